#pragma once
// Placeholders in texts of the configuration (line labels, night-service
// messages): a field "{name}" or "{name:n}" is replaced by a value; n > 0 keeps
// the value's last n characters, n < 0 its first -n characters.
#include <string>
#include <string_view>

// Finds the name (given with its braces, "{number}"; a last "}" is dropped for the
// search) and the first "}" after it: that field, "{number}", "{number:4}" or also
// "{number2}", is the placeholder. Its ":n" cuts the value, and every occurrence
// of exactly the field's text is replaced; fields of the name with another text
// ("{number:-2}" beside "{number}") stay. Returns whether a field was found; the
// text is unchanged otherwise.
bool ReplacePlaceholder(std::string& text, std::string_view name, std::string_view value);
