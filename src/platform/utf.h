#pragma once
// UTF-8 is the text form of the core. Where the program counts characters of a
// wide string (capacities, cuts, sort order) it counts UTF-16 code units; these
// helpers convert and count without going through a wide string type.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Invalid UTF-8 sequences become U+FFFD; unpaired surrogates likewise.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Number of UTF-16 code units the text takes.
std::size_t Utf16Length(std::string_view utf8);

// Longest prefix of the text that takes at most maxUnits UTF-16 units and ends on a
// whole character (never splits a UTF-8 sequence or a surrogate pair). Returns its byte length.
std::size_t Utf8PrefixForUtf16Units(std::string_view utf8, std::size_t maxUnits);

// Longest prefix of at most maxBytes bytes that ends on a whole UTF-8 character.
std::size_t Utf8PrefixForBytes(std::string_view utf8, std::size_t maxBytes);

// Compares as the platform's wide strings do: by unsigned UTF-16 code units.
// Negative, zero or positive like strcmp.
int CompareUtf16Units(std::string_view a, std::string_view b);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

} // namespace platform
