#include "util/crc16.h"

#include <gtest/gtest.h>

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
