#pragma once
// Placeholders in texts of the configuration (line labels, night-service
// messages): a field "{name}" or "{name:n}" is replaced by a value; n > 0 keeps
// the value's last n characters, n < 0 its first -n characters.
#include <string>
#include <string_view>

// Replaces every field of the given name in the text by the value, each field
// cut by its own ":n". The name is given with its braces ("{number}"); a
// field is the name followed by "}" or by ":" and the text up to the next "}".
// Returns whether any field was replaced; the text is unchanged otherwise.
bool ReplacePlaceholder(std::string& text, std::string_view name, std::string_view value);
