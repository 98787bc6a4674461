#pragma once
// A search word as a LIKE pattern: "*" stands for any run of characters and
// "?" for any one character, as the phone book's search has always read them
// (the dial dialog opens its phone book with "*" to list everyone). Every other
// character matches only itself: the engine's own wildcards and the escape
// character are escaped. Both caller-database back ends build their patterns
// here; the server's access library takes it as a header only.
#include <string>
#include <string_view>

// specials: the characters besides "%", "_" and the escape that the engine
// reads as pattern syntax ("[" for an engine with character classes).
inline std::string SearchWordLikePattern(std::string_view word, char escape, std::string_view specials = {})
{
    std::string pattern;
    pattern.reserve(word.size());
    for (const char c : word) {
        if (c == '*') {
            pattern.push_back('%');
        } else if (c == '?') {
            pattern.push_back('_');
        } else {
            if (c == '%' || c == '_' || c == escape || specials.find(c) != std::string_view::npos)
                pattern.push_back(escape);
            pattern.push_back(c);
        }
    }
    return pattern;
}

// The word holds "*" or "?".
inline bool HasSearchWildcard(std::string_view word)
{
    return word.find_first_of("*?") != std::string_view::npos;
}
