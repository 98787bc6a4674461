#include "app/ui/message_rtf.h"

#include "controls/drawing/rtf_text.h"
#include "platform/format.h"

namespace {

constexpr char kControlWordMarker = '|';
constexpr std::string_view kSmallFontsFace = "Small Fonts";

} // namespace

MessageTextFont DefaultMessageTextFont()
{
    return {"Arial", 22};
}

MessageTextFont MessageTextFontForWidth(int maxWidth, std::string_view face)
{
    if (maxWidth < 1 || maxWidth > 120)
        return {std::string(face), 20};
    if (maxWidth > 100)
        return {std::string(face), 18};
    if (maxWidth > 80)
        return {std::string(face), 16};
    if (maxWidth > 70)
        return {std::string(face), 14};
    return {std::string(kSmallFontsFace), 14};
}

std::string BuildMessageRtf(std::string_view text, platform::gui::COLORREF textColour, const MessageTextFont& font)
{
    const bool controlWords = text.find(kControlWordMarker) != std::string_view::npos;
    // Every character of the message is escaped, so a backslash or brace in it
    // shows as written and cannot end the document early; only the marker makes
    // control words. Line ends become paragraphs.
    const std::string body = EscapeRtfText(text, controlWords ? kControlWordMarker : '\0');
    // The face sits in the font table, where a brace or semicolon would end it.
    std::string face = EscapeRtfText(font.face);
    std::erase(face, ';');
    return platform::Format("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1031\\deftab708"
                            "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 %s;}}"
                            "{\\colortbl ;\\red%d\\green%d\\blue%d;}"
                            "\\viewkind4\\uc1\\pard\\nowidctlpar\\cf1\\lang1031\\f0\\fs%d%s %s%s\\par}",
                            face, platform::gui::GetRValue(textColour), platform::gui::GetGValue(textColour),
                            platform::gui::GetBValue(textColour), font.halfPoints, controlWords ? "" : "\\b", body,
                            controlWords ? "" : "\\b0");
}
