#include "util/field_excerpt.h"

#include "platform/utf.h"

namespace {

bool BreaksTheQuote(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F)         // C0, DEL, C1 (NEL, CSI)
           || c == 0x2028 || c == 0x2029                // line and paragraph separator
           || c == 0x061C || c == 0x200E || c == 0x200F // direction marks
           || (c >= 0x202A && c <= 0x202E)              // embeddings and overrides
           || (c >= 0x2066 && c <= 0x2069);             // isolates
}

} // namespace

std::string QuotableText(std::string_view text)
{
    std::u16string units = platform::Utf8ToUtf16(text);
    for (char16_t& c : units)
        if (BreaksTheQuote(c))
            c = u'?';
    return platform::Utf16ToUtf8(units);
}

std::string FieldExcerpt(std::string_view field, std::size_t characters)
{
    const std::size_t kept = platform::Utf8PrefixForUtf16Units(field, characters);
    std::string excerpt = QuotableText(field.substr(0, kept));
    if (kept < field.size())
        excerpt += "\u2026";
    return excerpt;
}
