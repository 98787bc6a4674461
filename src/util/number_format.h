#pragma once
// Small printf-style jobs on one number: control names such as "LineId%d",
// counts with a unit. Patterns may come from the resource library, so they are
// checked: a pattern that does not take exactly one integer gives an empty text.
#include <string>
#include <string_view>

// Sets buffer to the index formatted with the pattern and returns it.
const std::string& FormatIndexedText(std::string& buffer, int index, std::string_view pattern);

// The value formatted with the pattern.
std::string FormatInt(int value, std::string_view pattern);

// "%d%s": the value followed by the suffix.
std::string FormatNumberSuffix(int value, std::string_view suffix);
