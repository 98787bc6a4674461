#pragma once
// Caller names: the display name made of first and last name, and the split of
// a typed full name into the two.
#include <string>
#include <string_view>

// "first last" when both are given, the given one alone, "Unknown" when both are empty.
std::string CombineNames(std::string_view first, std::string_view last);

// Splits a caller's full name into first and last name:
// "Last, First" at the comma (the first name keeps its leading blank); a single
// word is the first name; two words split at the blank; with more words the
// last name starts at the first name particle ("von ", "dr. ", "o'", ... as a
// word of its own, looked for in a fixed order) or else at the last word.
void SplitPersonName(std::string_view name, std::string& first, std::string& last);
