/*
 * Turns the program's texts into RTF source by scanning them once from start to end and appending
 * to a new string. One of the escapers prepares a body, then WrapRtf sets it into a document
 * template. Escaping has to come before wrapping, because WrapRtf copies the body unexamined.
 */
#include "controls/drawing/rtf_text.h"

#include "platform/utf.h"

#include <cstdint>

namespace {

void AppendUnicode(std::string& out, char16_t unit)
{
    out += "\\u";
    out += std::to_string(static_cast<std::int16_t>(unit));
    out += '?';
}

} // namespace

std::string EscapeRtfText(std::string_view text, char controlWordMarker)
{
    const std::u16string units = platform::Utf8ToUtf16(text);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (controlWordMarker != '\0' && c == static_cast<unsigned char>(controlWordMarker)) {
            out += '\\';
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\r' || c == u'\n') {
            // Stepping over the LF keeps a CR LF pair from giving two paragraphs.
            if (c == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
                ++i;
            out += "\\par ";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            AppendUnicode(out, c);
        }
    }
    return out;
}

std::string EscapeRtfBraces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

std::string WrapRtf(std::string_view wrapper, std::string_view body)
{
    std::string out;
    out.reserve(wrapper.size() + body.size());
    bool placed = false;
    for (std::size_t i = 0; i < wrapper.size(); ++i) {
        if (wrapper[i] == '%' && i + 1 < wrapper.size()) {
            if (wrapper[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Later "%s" marks are copied as they stand, and percent signs inside the body are not
            // read as marks.
            if (wrapper[i + 1] == 's' && !placed) {
                out += body;
                placed = true;
                ++i;
                continue;
            }
        }
        out += wrapper[i];
    }
    return out;
}
