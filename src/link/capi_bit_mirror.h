#pragma once
// The ISDN B-channel carries every byte bit-reversed: bit 0 and bit 7 change
// places, so do 1 and 6, 2 and 5, 3 and 4. One table serves both directions.
#include <array>
#include <cstdint>

namespace capi_detail {
constexpr std::array<std::uint8_t, 256> BuildMirrorTable()
{
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        int mirrored = 0;
        for (int bit = 0; bit < 8; ++bit)
            if ((value & (1 << bit)) != 0)
                mirrored |= 1 << (7 - bit);
        table[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(mirrored);
    }
    return table;
}
inline constexpr std::array<std::uint8_t, 256> kMirrorTable = BuildMirrorTable();
} // namespace capi_detail

constexpr std::uint8_t MirrorBits(std::uint8_t value)
{
    return capi_detail::kMirrorTable[value];
}

// Mirrors `count` bytes in place.
inline void MirrorBytes(std::uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = MirrorBits(bytes[i]);
}
