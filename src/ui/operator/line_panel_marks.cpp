/*
 * Turns mark values into a symbol, face and colour, and turns those into caption records for the
 * buttons and cells. Gender and mood share one lookup and differ only in their tables and colours.
 * The caption and menu functions then tell the three kinds of look apart by the symbol text alone:
 * empty, "?" or anything else.
 */
#include "ui/operator/line_panel_marks.h"

#include "platform/format.h"

namespace {

using platform::gui::COLORREF;

constexpr const char* kSymbolFace = "FontAwesome";
constexpr const char* kQuestionFace = "Arial Black";
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kCaptionColour = 0x1E1E1E;

struct Symbol {
    const char* inSymbolFont;
    const char* lookAlike;
};

PanelMarkLook MakeLook(int value, const Symbol* symbols, int count, bool symbolFont, const std::string& face,
                       COLORREF colour)
{
    if (value == 1)
        return {"?", kQuestionFace, kWhite};
    // Symbols start at value 2, so three of them cover 2 to 4. Every other value except 1 is
    // blank, including the blocked mood 7.
    if (value < 2 || value >= 2 + count)
        return {"", kQuestionFace, kWhite};
    const Symbol& symbol = symbols[value - 2];
    return {symbolFont ? symbol.inSymbolFont : symbol.lookAlike, symbolFont ? kSymbolFace : face, colour};
}

} // namespace

PanelMarkLook PanelGenderLook(int value, bool symbolFont, const std::string& face)
{
    static constexpr Symbol kSymbols[] = {{"\uF222", "\u2642"}, {"\uF221", "\u2640"}};
    return MakeLook(value, kSymbols, 2, symbolFont, face, kWhite);
}

PanelMarkLook PanelMoodLook(int value, bool symbolFont, const std::string& face)
{
    static constexpr Symbol kSymbols[] = {{"\uF118", "\u263A"}, {"\uF11A", "\u25CF"}, {"\uF119", "\u2639"}};
    static constexpr COLORREF kColours[] = {0x00C000, 0x017FFF, 0x0000C0};
    PanelMarkLook look = MakeLook(value, kSymbols, 3, symbolFont, face, kWhite);
    // Same range as the symbol table: it keeps the index inside kColours and leaves "?" and blank
    // marks white.
    if (value >= 2 && value <= 4)
        look.colour = kColours[value - 2];
    return look;
}

std::string PanelMarkCellCaption(const PanelMarkLook& look)
{
    const int height = look.symbol.empty() ? -28 : look.symbol == "?" ? -32 : -26;
    return platform::Format("0\t%s\t%s\t%d\t%d\t%lx\v", look.symbol, look.face, height, 900, look.colour);
}

PanelMarkMenuHeights PanelMarkMenuItemHeights(bool mood, const PanelMarkLook& look)
{
    // Only a real gender symbol gets the smaller pair; "?" and blank marks take the larger one
    // even in the gender menu.
    if (!mood && !look.symbol.empty() && look.symbol != "?")
        return {-26, -24};
    return {-28, -26};
}

std::string PanelSmallButtonCaption(const std::string& text, const std::string& face)
{
    // Two records, normal then pushed, each with tabs between its fields and closed by \v, so text
    // and face must contain neither character.
    return platform::Format("0\t%s\t%s\t%d\t%d\t%lx\v0\t%s\t%s\t%d\t%d\t%lx\v", text, face, -24, 600, kCaptionColour,
                            text, face, -22, 600, kCaptionColour);
}

std::string PanelRecallCaption(bool symbolFont, const std::string& face)
{
    const char* text = symbolFont ? "T" : "R";
    // The letter and its face depend on the same flag, as "T" is meant for the symbol font only.
    const std::string recordFace = symbolFont ? kSymbolFace : face;
    return platform::Format("0\t%s\t%s\t%d\t%d\t%lx\v0\t%s\t%s\t%d\t%d\t%lx\v", text, recordFace, -20, 900,
                            kCaptionColour, text, recordFace, -18, 700, kCaptionColour);
}
