#include "unit/g711.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kQuantMask = 0x0F;
constexpr int kSegmentShift = 4;
constexpr int kSegmentMask = 0x70;
constexpr int kSignBit = 0x80;
constexpr int kUlawBias = 0x84;

// The upper end of each of the eight segments.
constexpr std::array<int, 8> kSegmentEnds = {0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF, 0x3FFF, 0x7FFF};

// The first segment whose end is at or above the value; 8 beyond the last one.
int Segment(int value)
{
    int segment = 0;
    while (segment < static_cast<int>(kSegmentEnds.size()) && value > kSegmentEnds[static_cast<std::size_t>(segment)])
        ++segment;
    return segment;
}

} // namespace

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
    const int code = (segment << kSegmentShift) | ((value >> shift) & kQuantMask);
    return static_cast<std::uint8_t>(code ^ mask);
}

int AlawToLinear(std::uint8_t alaw)
{
    const int code = alaw ^ 0x55;
    int magnitude = (code & kQuantMask) << 4;
    const int segment = (code & kSegmentMask) >> kSegmentShift;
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
    return (code & kSignBit) != 0 ? kUlawBias - magnitude : magnitude - kUlawBias;
}

void AlawDecodeBlock(const std::uint8_t* alaw, std::int16_t* linear, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        linear[i] = static_cast<std::int16_t>(AlawToLinear(alaw[i]));
}

void AlawEncodeBlock(const std::int16_t* linear, std::uint8_t* alaw, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        alaw[i] = LinearToAlaw(linear[i]);
}
