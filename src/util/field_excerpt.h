#pragma once
// What a message quotes of a field read from a file or sent by a unit. Such a
// field can be as long as the file; quoted whole, one refused line would make a
// message box the window needs minutes to lay out. Every refusal text quotes
// through here.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kFieldExcerptCharacters = 20;

// The field's first kFieldExcerptCharacters characters, then "…" when there
// were more. A control character becomes "?", so the quote keeps to its line.
std::string FieldExcerpt(std::string_view field);
