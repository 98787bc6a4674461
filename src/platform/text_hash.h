#pragma once
// Short stable stand-ins for texts in file names: the 64-bit FNV-1a hash of a
// text's bytes, and a number as lower-case hex digits.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline std::uint64_t Fnv1a(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The last `digits` hex digits of the value, zero-padded.
inline std::string Hex(std::uint64_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return out;
}

} // namespace platform
