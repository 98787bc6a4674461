#include "platform/quotable_text.h"

#include "platform/utf.h"

#include <QChar>

namespace platform {
namespace {

// Characters drawn as nothing that Unicode does not count as format
// characters (its default-ignorable code points outside that category).
bool IsDrawnAsNothing(char32_t c)
{
    return c == 0x034F                        // combining grapheme joiner
           || c == 0x115F || c == 0x1160      // Hangul choseong and jungseong fillers
           || c == 0x3164 || c == 0xFFA0      // Hangul filler, halfwidth Hangul filler
           || c == 0x17B4 || c == 0x17B5      // Khmer inherent vowels
           || (c >= 0x180B && c <= 0x180F)    // Mongolian variation selectors, vowel separator
           || (c >= 0x2060 && c <= 0x206F)    // word joiner .. nominal digit shapes, unassigned ones too
           || (c >= 0xFE00 && c <= 0xFE0F)    // variation selectors
           || (c >= 0xFFF0 && c <= 0xFFFB)    // reserved specials, interlinear annotation
           || (c >= 0xE0000 && c <= 0xE0FFF); // tags, variation selectors supplement, their reserve
}

bool BreaksTheQuote(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return IsDrawnAsNothing(c);
    }
}

bool IsLeadSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsTrailSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::string QuotableText(std::string_view text)
{
    const std::u16string units = Utf8ToUtf16(text);
    std::u16string quoted;
    quoted.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const bool pair = IsLeadSurrogate(units[i]) && i + 1 < units.size() && IsTrailSurrogate(units[i + 1]);
        const char32_t c = pair ? 0x10000 + ((char32_t(units[i]) - 0xD800) << 10) + (units[i + 1] - 0xDC00) : units[i];
        if (BreaksTheQuote(c))
            quoted += u'?';
        else
            quoted.append(units, i, pair ? 2 : 1);
        if (pair)
            ++i;
    }
    return Utf16ToUtf8(quoted);
}

} // namespace platform
