#pragma once
// What a message quotes of a field read from a file or sent by a unit. Such a
// field can be as long as the file; quoted whole, one refused line would make a
// message box the window needs minutes to lay out. Every refusal text quotes
// through here.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kFieldExcerptCharacters = 20;

// The text with "?" for each character that would not stay a visible part of
// its line: the control characters (C0, DEL and C1, among them NEL), the line
// and paragraph separators, and the direction marks, embeddings, overrides and
// isolates that would show the rest of the message reordered or reversed.
// Bytes that are no UTF-8 become U+FFFD, as the window would show them.
std::string QuotableText(std::string_view text);

// The field's first characters (kFieldExcerptCharacters unless a quote needs
// more of it to be understood) as QuotableText, then "…" when there were more,
// so the quote keeps to its line and its direction.
std::string FieldExcerpt(std::string_view field, std::size_t characters = kFieldExcerptCharacters);
