/*
 * Converts 16-bit linear samples to one-byte A-law or mu-law codes and back, and one law to the
 * other. An encoder clamps the sample, finds its segment, packs segment and four mantissa bits,
 * and XORs in a mask that also carries the sign. A decoder undoes the mask and rebuilds the middle
 * of the quantization step. The transcoders work by table alone, and the block functions run the
 * A-law pair over arrays. No state is kept between calls.
 */
#include "unit/g711.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kQuantMask = 0x0F;
constexpr int kSegmentShift = 4;
constexpr int kSegmentMask = 0x70;
constexpr int kSignBit = 0x80;
// 132 is 128 + 4: it lifts even sample 0 up to bit 7, so every mu-law segment has a leading one
// above its mantissa bits.
constexpr int kUlawBias = 0x84;

// The upper end of each of the eight segments.
constexpr std::array<int, 8> kSegmentEnds = {0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF, 0x3FFF, 0x7FFF};

// The first segment whose end is at or above the value; 8 beyond the last one.
int Segment(int value)
{
    // The size test comes first in the loop, so the table is not read past its end. 255 gives 0,
    // 256 gives 1, 1000 gives 2.
    int segment = 0;
    while (segment < static_cast<int>(kSegmentEnds.size()) && value > kSegmentEnds[static_cast<std::size_t>(segment)])
        ++segment;
    return segment;
}

// The transcoding tables of G.711 over the magnitude codes 0..127 (larger code,
// larger magnitude; A-law with its even bits inverted, mu-law with all bits
// inverted). Mu-law to A-law entries are one above the A-law code.
constexpr std::array<std::uint8_t, 128> kUlawToAlaw = {
    1,   1,   2,   2,   3,   3,   4,   4,   5,   5,   6,   6,   7,   7,   8,   8,   9,   10,  11,  12,  13,  14,
    15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  27,  29,  31,  33,  34,  35,  36,  37,  38,  39,  40,
    41,  42,  43,  44,  46,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  64,  65,
    66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  82,  83,  84,  85,  86,  87,  88,
    89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
    111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128};
constexpr std::array<std::uint8_t, 128> kAlawToUlaw = {
    1,   3,   5,   7,   9,   11,  13,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,
    30,  31,  32,  32,  33,  33,  34,  34,  35,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,
    48,  48,  49,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  64,  65,  66,
    67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  80,  81,  82,  83,  84,  85,  86,  87,
    88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
    110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

} // namespace

std::uint8_t AlawToUlaw(std::uint8_t alaw)
{
    // XOR with 0xD5 or 0x55 clears the sign and the even-bit inversion in one step, which keeps
    // the index within 0..127.
    if ((alaw & kSignBit) != 0)
        return static_cast<std::uint8_t>(0xFF ^ kAlawToUlaw[alaw ^ 0xD5]);
    return static_cast<std::uint8_t>(0x7F ^ kAlawToUlaw[alaw ^ 0x55]);
}

std::uint8_t UlawToAlaw(std::uint8_t ulaw)
{
    // The entry is reduced by one before the mask; an unreduced 128 would flip the sign bit. Code
    // 0xFF has index 0 and entry 1, giving 0xD5.
    if ((ulaw & kSignBit) != 0)
        return static_cast<std::uint8_t>(0xD5 ^ (kUlawToAlaw[0xFF ^ ulaw] - 1));
    return static_cast<std::uint8_t>(0x55 ^ (kUlawToAlaw[0x7F ^ ulaw] - 1));
}

std::uint8_t LinearToAlaw(int value)
{
    value = std::clamp(value, -32768, 32767); // 16-bit samples; keeps -value defined
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        value = -value - 8;
    }
    const int segment = Segment(value);
    if (segment >= 8)
        return static_cast<std::uint8_t>(0x7F ^ mask);
    // value >> n of a value above -8 stays within the 4 mantissa bits after the mask.
    const int shift = segment < 2 ? 4 : segment + 3;
    // Sample 1000 is in segment 2, shift 5: 1000 >> 5 is 31, mantissa 15, code 0x2F, and 0xD5
    // turns it into 0xFA.
    const int code = (segment << kSegmentShift) | ((value >> shift) & kQuantMask);
    return static_cast<std::uint8_t>(code ^ mask);
}

int AlawToLinear(std::uint8_t alaw)
{
    const int code = alaw ^ 0x55;
    int magnitude = (code & kQuantMask) << 4;
    const int segment = (code & kSegmentMask) >> kSegmentShift;
    // Segment 0 has no implied leading bit, only the half step of 8. The others add 0x100 as well,
    // so 0xFA decodes to (240 + 264) << 1 = 1008.
    if (segment == 0) {
        magnitude += 8;
    } else {
        magnitude += 0x108;
        magnitude <<= segment - 1;
    }
    return (code & kSignBit) != 0 ? magnitude : -magnitude;
}

std::uint8_t LinearToUlaw(int value)
{
    value = std::clamp(value, -32768, 32767);
    int mask = 0xFF;
    if (value < 0) {
        value = kUlawBias - value;
        mask = 0x7F;
    } else {
        value += kUlawBias;
    }
    const int segment = Segment(value);
    // The bias can push a clamped sample past 0x7FFF: from 32636 up the result is the top code
    // 0x80.
    if (segment >= 8)
        return static_cast<std::uint8_t>(0x7F ^ mask);
    const int code = (segment << kSegmentShift) | ((value >> (segment + 3)) & kQuantMask);
    return static_cast<std::uint8_t>(code ^ mask);
}

int UlawToLinear(std::uint8_t ulaw)
{
    const int code = ~ulaw & 0xFF;
    int magnitude = ((code & kQuantMask) << 3) + kUlawBias;
    magnitude <<= (code & kSegmentMask) >> kSegmentShift;
    // The complemented sign bit is set for negative samples, the reverse of A-law. Code 0xCE gives
    // 140 << 3 = 1120, less the bias 988.
    return (code & kSignBit) != 0 ? kUlawBias - magnitude : magnitude - kUlawBias;
}

void AlawDecodeBlock(const std::uint8_t* alaw, std::int16_t* linear, std::size_t n)
{
    // Decoded values stay within -32256..32256, so the narrowing loses nothing.
    for (std::size_t i = 0; i < n; ++i)
        linear[i] = static_cast<std::int16_t>(AlawToLinear(alaw[i]));
}

void AlawEncodeBlock(const std::int16_t* linear, std::uint8_t* alaw, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        alaw[i] = LinearToAlaw(linear[i]);
}
