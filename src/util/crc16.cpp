#include "util/crc16.h"

#include <array>

namespace {

// Slicing-by-8 tables: kTables[0] advances the CRC over one byte;
// kTables[k] advances a byte that still has k bytes behind it, so eight
// lookups fold eight bytes in at once.
using CrcTable = std::array<std::uint16_t, 256>;
using CrcTables = std::array<CrcTable, 8>;

constexpr std::uint16_t kReflectedPolynomial = 0x8408;

constexpr CrcTables MakeTables()
{
    CrcTables tables{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned crc = value;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1;
        tables[0][value] = static_cast<std::uint16_t>(crc);
    }
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (unsigned value = 0; value < 256; ++value) {
            const std::uint16_t previous = tables[k - 1][value];
            tables[k][value] = static_cast<std::uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    return tables;
}

constexpr CrcTables kTables = MakeTables();

} // namespace

std::uint16_t Crc16X25(const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    unsigned crc = 0xFFFF;
    // The 16-bit CRC overlaps the first two bytes of each block of eight.
    for (; count >= 8; count -= 8, p += 8) {
        const unsigned first = crc ^ (p[0] | (static_cast<unsigned>(p[1]) << 8));
        crc = kTables[7][first & 0xFF] ^ kTables[6][first >> 8] ^ kTables[5][p[2]] ^ kTables[4][p[3]] ^
              kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
    }
    for (; count > 0; --count, ++p)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF];
    return static_cast<std::uint16_t>(crc ^ 0xFFFF);
}
