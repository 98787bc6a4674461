/*
 * Turns one integer into text, through a checked pattern or by plain appending.
 */
#include "util/number_format.h"

#include "platform/format.h"

const std::string& FormatIndexedText(std::string& buffer, int index, std::string_view pattern)
{
    // The result is complete before the assignment, so pattern may view buffer itself.
    buffer = FormatInt(index, pattern);
    return buffer;
}

std::string FormatInt(int value, std::string_view pattern)
{
    return platform::FormatChecked(pattern, value).value_or(std::string{});
}

std::string FormatNumberSuffix(int value, std::string_view suffix)
{
    // The suffix is never read as a pattern: 50 and "%" give "50%".
    std::string text = std::to_string(value);
    text.append(suffix);
    return text;
}
