#include "unit/g711.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

TEST(G711, AlawValuesOfTheTable)
{
    const struct {
        int linear;
        std::uint8_t alaw;
    } encodes[] = {
        {0, 0xD5},
        {-8, 0x55},
        {-1, 0x5A},
        {32767, 0xAA},
        // Segment ends and the largest magnitudes.
        {0xFF, 0xDA},
        {0x100, 0xC5},
        {-32768, 0x2A},
        {40000, 0xAA},
        {-40000, 0x2A},
    };
    for (const auto& c : encodes) {
        SCOPED_TRACE(c.linear);
        EXPECT_EQ(LinearToAlaw(c.linear), c.alaw);
    }
    const struct {
        std::uint8_t alaw;
        int linear;
    } decodes[] = {{0xD5, 8}, {0x55, -8}, {0xAA, 32256}, {0x2A, -32256}, {0xDA, 248}, {0xC5, 264}};
    for (const auto& c : decodes) {
        SCOPED_TRACE(c.alaw);
        EXPECT_EQ(AlawToLinear(c.alaw), c.linear);
    }
}

TEST(G711, EveryAlawCodeSurvivesDecodeAndEncode)
{
    int previous = 0;
    // Codes in order of their value: the decoded values rise strictly.
    for (int sign = 0; sign < 2; ++sign) {
        for (int step = 0; step < 128; ++step) {
            const int magnitudeCode = sign == 0 ? 127 - step : step;
            const auto code = static_cast<std::uint8_t>(((sign << 7) | magnitudeCode) ^ 0x55);
            const int linear = AlawToLinear(code);
            EXPECT_EQ(LinearToAlaw(linear), code) << int(code);
            if (sign + step > 0) {
                EXPECT_GT(linear, previous) << int(code);
            }
            previous = linear;
        }
    }
}

TEST(G711, AlawErrorStaysWithinHalfAStep)
{
    for (int v = -32768; v <= 32767; ++v) {
        // -7..-1 fall into the code of -248 (the companding's bias for negatives).
        if (v > -8 && v < 0)
            continue;
        const int error = std::abs(AlawToLinear(LinearToAlaw(v)) - v);
        // Negative values are coded 8 lower in magnitude first.
        const int bound = std::max(8, std::abs(v) / 32 + 1) + (v < 0 ? 8 : 0);
        ASSERT_LE(error, bound) << v;
    }
    for (int v = -7; v < 0; ++v)
        EXPECT_EQ(LinearToAlaw(v), 0x5A) << v;
}

TEST(G711, UlawRoundTripAndFullScale)
{
    EXPECT_EQ(LinearToUlaw(0), 0xFF);
    EXPECT_EQ(UlawToLinear(0xFF), 0);
    EXPECT_EQ(UlawToLinear(0x7F), 0);
    EXPECT_EQ(UlawToLinear(0x80), 32124);
    EXPECT_EQ(UlawToLinear(0x00), -32124);
    EXPECT_EQ(LinearToUlaw(32767), 0x80);
    EXPECT_EQ(LinearToUlaw(-32768), 0x00);
    for (int code = 0; code < 256; ++code) {
        if (code == 0x7F)
            continue; // the second zero encodes as 0xFF
        EXPECT_EQ(LinearToUlaw(UlawToLinear(static_cast<std::uint8_t>(code))), code) << code;
    }
}

TEST(G711, BlocksConvertEachSample)
{
    const std::int16_t linear[] = {0, -8, -1, 32767, -32768, 1000};
    std::uint8_t alaw[6] = {};
    AlawEncodeBlock(linear, alaw, 6);
    std::int16_t back[6] = {};
    AlawDecodeBlock(alaw, back, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(alaw[i], LinearToAlaw(linear[i])) << i;
        EXPECT_EQ(back[i], AlawToLinear(alaw[i])) << i;
    }
}

} // namespace
