#pragma once
// What a message quotes of a field read from a file or sent by a unit. Such a
// field can be as long as the file; quoted whole, one refused line would make a
// message box the window needs minutes to lay out. Every refusal text quotes
// through here.
#include "platform/quotable_text.h"

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kFieldExcerptCharacters = 20;

// The file readers' messages in the platform layer quote through it too.
using platform::QuotableText;

// The field's first characters (kFieldExcerptCharacters unless a quote needs
// more of it to be understood) as QuotableText, then "…" when there were more,
// so the quote keeps to its line and its direction.
std::string FieldExcerpt(std::string_view field, std::size_t characters = kFieldExcerptCharacters);
