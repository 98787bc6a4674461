#pragma once
// How the two flavours of multi-string count their capacity. Both keep bytes:
// the narrow flavour holds 8-bit text (normally UTF-8) and counts bytes; the wide
// flavour holds well-formed UTF-8 and counts UTF-16 code units, as the units'
// wide texts do. A cut for room never splits a character: the register texts go
// to the unit, and half a UTF-8 sequence there is a corrupted text.
#include <cstddef>
#include <string>
#include <string_view>

template <typename T>
struct MultiStringUnits;

template <>
struct MultiStringUnits<char> {
    static constexpr std::size_t kBytesPerUnit = 1;

    static std::size_t Count(std::string_view bytes) { return bytes.size(); }
    // Longest prefix of at most maxUnits bytes; when a UTF-8 sequence straddles the
    // cut it is left out whole. Bytes that are not UTF-8 (other 8-bit text) are cut
    // at maxUnits.
    static std::size_t PrefixBytes(std::string_view bytes, std::size_t maxUnits);
    // Narrow texts are stored as given.
    static std::string Prepare(std::string_view text) { return std::string(text); }
};

template <>
struct MultiStringUnits<wchar_t> {
    // A UTF-16 unit takes at most three UTF-8 bytes (a surrogate pair takes four for two).
    static constexpr std::size_t kBytesPerUnit = 3;

    static std::size_t Count(std::string_view utf8);
    // Longest prefix of at most maxUnits UTF-16 units that ends on a whole character.
    static std::size_t PrefixBytes(std::string_view utf8, std::size_t maxUnits);
    // The text as well-formed UTF-8 (ill-formed sequences become U+FFFD), so unit
    // counts and cuts stay exact.
    static std::string Prepare(std::string_view text);
};
