#pragma once
// Whether the user works in an English locale; the operator windows choose some
// button captions by it.
#include <string>
#include <string_view>

// The user's locale name as the C library would take it: LC_ALL, else LANG.
// Empty when neither is set.
std::string UserLocaleName();

// True for the English locales: "en" alone or followed by '_', '.' or '@'
// ("en_US.UTF-8", "en_GB", "en.UTF-8"). The C and POSIX locales are not English.
bool IsEnglishLocaleName(std::string_view localeName);
