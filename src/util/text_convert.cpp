#include "util/text_convert.h"

#include "platform/cp1252.h"
#include "platform/utf.h"

#include <array>

namespace {

// Combining marks that have no width of their own. The blocks of combining
// diacritics cover what text typed or pasted by users carries.
bool IsNonSpacingMark(char16_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The precomposed letters of Windows-1252 by combining mark: bases[i] + mark
// composes to composed[i].
struct Composition {
    char16_t mark;
    std::u16string_view bases;
    std::u16string_view composed;
};

constexpr std::array<Composition, 8> kCompositions{{
    {0x0300, u"AEIOUaeiou", u"\u00C0\u00C8\u00CC\u00D2\u00D9\u00E0\u00E8\u00EC\u00F2\u00F9"},
    {0x0301, u"AEIOUYaeiouy", u"\u00C1\u00C9\u00CD\u00D3\u00DA\u00DD\u00E1\u00E9\u00ED\u00F3\u00FA\u00FD"},
    {0x0302, u"AEIOUaeiou", u"\u00C2\u00CA\u00CE\u00D4\u00DB\u00E2\u00EA\u00EE\u00F4\u00FB"},
    {0x0303, u"ANOano", u"\u00C3\u00D1\u00D5\u00E3\u00F1\u00F5"},
    {0x0308, u"AEIOUYaeiouy", u"\u00C4\u00CB\u00CF\u00D6\u00DC\u0178\u00E4\u00EB\u00EF\u00F6\u00FC\u00FF"},
    {0x030A, u"Aa", u"\u00C5\u00E5"},
    {0x030C, u"SZsz", u"\u0160\u017D\u0161\u017E"},
    {0x0327, u"Cc", u"\u00C7\u00E7"},
}};

// The precomposed character of base + mark, or 0 when the code page has none.
char16_t Compose(char16_t base, char16_t mark)
{
    for (const Composition& entry : kCompositions) {
        if (entry.mark != mark)
            continue;
        const auto at = entry.bases.find(base);
        return at == std::u16string_view::npos ? char16_t{0} : entry.composed[at];
    }
    return 0;
}

// Folds base + combining mark into precomposed letters and drops the marks
// that remain, as the code-page conversion expects its input.
std::u16string ComposeAndDropMarks(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (!IsNonSpacingMark(c)) {
            out += c;
            continue;
        }
        if (!out.empty()) {
            if (const char16_t composed = Compose(out.back(), c))
                out.back() = composed;
        }
    }
    return out;
}

} // namespace

std::string AnsiToWide1252(std::string_view cp1252)
{
    return platform::Cp1252ToUtf8(cp1252);
}

std::string WideToAnsi1252(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const std::u16string composed = ComposeAndDropMarks(platform::Utf8ToUtf16(utf8));
    return platform::Utf8ToCp1252(platform::Utf16ToUtf8(composed));
}

std::string WideToUtf8(std::string_view text)
{
    if (platform::IsValidUtf8(text))
        return std::string(text);
    return platform::Utf16ToUtf8(platform::Utf8ToUtf16(text));
}

std::string Utf8ToWide(std::string_view utf8)
{
    return WideToUtf8(utf8);
}
