#pragma once
// The letter set of a caller's texts: the distinct ASCII letters (in lower
// case) and digits they hold, one a token ("a b n 0 3"). A full-text table of
// these sets finds the callers a search word may match when the word has no
// three characters in a row to look up ("*a*b*c*"): every text the word
// matches holds each of its letters and digits, whatever the case. Other
// characters (non-ASCII ones among them) are left out: the set only narrows.
#include <string>
#include <string_view>
#include <vector>

// The letter set of the texts together, its tokens in ascending order.
std::string SearchLetters(const std::vector<std::string_view>& texts);

// The full-text query for the texts that hold the word's rarest letter or
// digit (by how often it stands in names, numbers and German or English
// text); empty when the word has none outside its wildcards.
std::string SearchLettersQuery(std::string_view word);
