#include "util/field_excerpt.h"

#include "platform/utf.h"

std::string FieldExcerpt(std::string_view field)
{
    const std::size_t kept = platform::Utf8PrefixForUtf16Units(field, kFieldExcerptCharacters);
    std::string excerpt(field.substr(0, kept));
    for (char& c : excerpt)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    if (kept < field.size())
        excerpt += "\u2026";
    return excerpt;
}
