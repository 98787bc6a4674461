#pragma once
// Shared fixtures of the phone-book tests: the entry "Studio" and its bytes.
#include "callerdb/tel_book_entry_data.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tel_book_test {

using namespace std::string_view_literals;

// "Studio": Flags 0, no AuxText, Type 1, Numbers part 0 empty and part 1 "12345".
inline constexpr std::string_view kStudioForm = "Studio\0\0\0\x01\0"
                                                "12345\0"sv;
// The file that holds nothing but "Studio".
inline constexpr std::string_view kStudioFile = "\x01\x02\x32\xFF"
                                                "Studio\0\0\0\x01\0"
                                                "12345\0"sv;

inline CTelBookEntryData MakeStudio()
{
    CTelBookEntryData entry(50, 2);
    entry.SetName("Studio");
    entry.SetType(1);
    entry.SetNumberPart(1, "12345");
    return entry;
}

inline std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

inline std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

inline std::string Hex(std::string_view bytes)
{
    std::string hex;
    for (const char c : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

} // namespace tel_book_test
