#pragma once
// Splitting a text file's content into its lines.
#include <string_view>
#include <vector>

// Splits at LF and drops one CR before it; a last line without LF counts too.
// The views point into the text.
std::vector<std::string_view> SplitTextLines(std::string_view text);
