#include "util/crc16.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

TEST(Crc16X25, MatchesThePublishedCheckValues)
{
    const std::string_view check = "123456789";
    EXPECT_EQ(Crc16X25(check.data(), check.size()), 0x906E);
    EXPECT_EQ(Crc16X25(nullptr, 0), 0x0000);
    EXPECT_EQ(Crc16X25(check.data(), 0), 0x0000);
}

TEST(Crc16X25, AppendedLowByteFirstTheFrameChecksToTheResidue)
{
    // A frame carries the CRC low byte first; the CRC over data plus CRC is then
    // the X-25 good-frame residue (0xF0B8 before the final inversion).
    std::uint8_t frame[] = {0x10, 0xFE, 0x00, 0x7F, 0x80, 0xFF, 0, 0};
    const std::uint16_t crc = Crc16X25(frame, 6);
    frame[6] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[7] = static_cast<std::uint8_t>(crc >> 8);
    EXPECT_EQ(Crc16X25(frame, sizeof frame), 0xF0B8 ^ 0xFFFF);
}

namespace {

// The CRC the way the units compute it, one bit at a time.
std::uint16_t BitwiseCrc16X25(const std::uint8_t* p, std::size_t count)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : static_cast<std::uint16_t>(crc >> 1);
    }
    return static_cast<std::uint16_t>(crc ^ 0xFFFF);
}

} // namespace

TEST(Crc16X25, AgreesWithTheBitwiseCrcForEveryLengthAndOffset)
{
    // The table-driven CRC takes eight bytes at a time: every length around the
    // block size and every start offset must give the bitwise result.
    std::uint8_t bytes[300];
    std::uint32_t seed = 12345;
    for (auto& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    for (std::size_t offset = 0; offset < 8; ++offset)
        for (std::size_t count = 0; count + offset <= sizeof bytes; ++count)
            ASSERT_EQ(Crc16X25(bytes + offset, count), BitwiseCrc16X25(bytes + offset, count))
                << "offset " << offset << ", count " << count;
    const std::uint8_t ones[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Crc16X25(ones, sizeof ones), BitwiseCrc16X25(ones, sizeof ones));
}
