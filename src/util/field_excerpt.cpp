/*
 * Shortens a field for a message: cuts it at a UTF-16 unit count, makes the piece quotable and
 * marks the cut.
 */
#include "util/field_excerpt.h"

#include "platform/utf.h"

std::string FieldExcerpt(std::string_view field, std::size_t characters)
{
    const std::size_t kept = platform::Utf8PrefixForUtf16Units(field, characters);
    std::string excerpt = QuotableText(field.substr(0, kept));
    if (kept < field.size())
        excerpt += "\u2026";
    return excerpt;
}
