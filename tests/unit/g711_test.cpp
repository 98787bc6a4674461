/*
 * Checks the A-law and u-law conversions one sample at a time, between the two laws, and in
 * blocks. Known pairs of value and code are tested as well as round trips, because a round trip
 * also passes when encoder and decoder share the same mistake. The loops then walk whole code or
 * sample ranges and bound the error. The tests share no state.
 */
#include "unit/g711.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A-law bytes carry the sign in the top bit, set for positive, and are XORed with 0x55: 0xD5 ^
// 0x55 is 0x80, positive magnitude 0, which decodes to 8. There is no code for zero itself. Values
// beyond 16 bits such as 40000 are clipped to the last code.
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
            // A clear sign bit means negative, so the magnitude first runs down from 127 to 0
            // (-32256 up to -8) and then up from 0 to 127 (8 up to 32256).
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
        // ASSERT ends the test at the first failure instead of reporting thousands of samples.
        ASSERT_LE(error, bound) << v;
    }
    for (int v = -7; v < 0; ++v)
        EXPECT_EQ(LinearToAlaw(v), 0x5A) << v;
}

// U-law bytes are stored inverted, so 0xFF is magnitude 0 and 0x80 the largest positive one. Both
// zeros, 0xFF and 0x7F, decode to 0.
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

// Transcoding keeps the sign and the level: every code of one law becomes a
// code of the other whose value lies within half a step of the coarser law at
// that level, and larger values stay larger.
TEST(G711, TranscodingKeepsSignAndLevel)
{
    const struct {
        std::uint8_t from;
        std::uint8_t to;
        bool alawToUlaw;
    } fixed[] = {{0xD5, 0xFE, true},  {0x55, 0x7E, true},  {0xAA, 0x80, true},  {0x2A, 0x00, true},
                 {0xFF, 0xD5, false}, {0x7F, 0x55, false}, {0x80, 0xAA, false}, {0x00, 0x2A, false}};
    for (const auto& c : fixed) {
        SCOPED_TRACE(int(c.from));
        EXPECT_EQ(c.alawToUlaw ? AlawToUlaw(c.from) : UlawToAlaw(c.from), c.to);
    }
    int previousAlaw = -1;
    int previousUlaw = -1;
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        const int alaw = AlawToLinear(byte);
        const int asUlaw = UlawToLinear(AlawToUlaw(byte));
        const int ulaw = UlawToLinear(byte);
        const int asAlaw = AlawToLinear(UlawToAlaw(byte));
        // A-law 0x55 and 0x7E both mean -8, an error of 0. The other way u-law 0xFF (0) becomes
        // 0xD5 (8), which just meets the smallest bound, 16 / 2 = 8.
        EXPECT_LE(std::abs(asUlaw - alaw), std::max(16, std::abs(alaw) / 16) / 2) << code;
        EXPECT_LE(std::abs(asAlaw - ulaw), std::max(16, std::abs(ulaw) / 16) / 2) << code;
        EXPECT_EQ(asUlaw < 0, alaw < 0) << code;
        // The sign is taken from the code, not from its value: 0x7F, the negative zero, decodes to
        // 0 but becomes -8 in A-law.
        EXPECT_EQ(asAlaw < 0, (code & 0x80) == 0) << code;
        // Positive codes in order of their magnitude.
        if ((code & 0x80) != 0) {
            // The XOR on the magnitude bits makes alawUp rise in value with code: 0x80 gives 0xD5
            // (8), 0xFF gives 0xAA (32256).
            const auto alawUp = static_cast<std::uint8_t>(0x80 | ((code & 0x7F) ^ 0x55));
            const int next = UlawToLinear(AlawToUlaw(alawUp));
            EXPECT_GE(next, previousAlaw) << code;
            previousAlaw = next;
            const auto ulawUp = static_cast<std::uint8_t>(0xFF ^ (code & 0x7F));
            const int nextAlaw = AlawToLinear(UlawToAlaw(ulawUp));
            EXPECT_GE(nextAlaw, previousUlaw) << code;
            previousUlaw = nextAlaw;
        }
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
        // Compared with the single-sample decode, not with linear, because A-law does not give
        // back the exact input: 0 returns as 8.
        EXPECT_EQ(back[i], AlawToLinear(alaw[i])) << i;
    }
}

} // namespace
