#include "util/crc16.h"

std::uint16_t Crc16X25(const void* bytes, std::size_t count)
{
    // Bit by bit, as the units compute it; the frames are short.
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : static_cast<std::uint16_t>(crc >> 1);
    }
    return static_cast<std::uint16_t>(crc ^ 0xFFFF);
}
