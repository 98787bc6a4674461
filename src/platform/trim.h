#pragma once
// Trimming of narrow text. Blanks are space and TAB; white space adds the line
// and page breaks (what isspace takes in the C locale).
#include <string_view>

inline constexpr std::string_view kBlankChars = " \t";
inline constexpr std::string_view kWhiteSpaceChars = " \t\r\n\v\f";

// The text without the given characters at either end.
constexpr std::string_view TrimChars(std::string_view text, std::string_view chars)
{
    const std::size_t first = text.find_first_not_of(chars);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

constexpr std::string_view TrimBlanks(std::string_view text)
{
    return TrimChars(text, kBlankChars);
}
constexpr std::string_view TrimWhiteSpace(std::string_view text)
{
    return TrimChars(text, kWhiteSpaceChars);
}
