/*
 * Converts colours to and from a packed hue, lightness and saturation form and derives shades from
 * them. AdjustHLS goes through both conversions and moves two bytes in between, while
 * LightenTowardsWhite and DarkenTowardsBlack work directly on the RGB channels. Fractions are cut
 * rather than rounded, so a round trip may not return the same colour: pure blue has lightness
 * 127.5, stored as 127, and comes back slightly darker.
 */
#include "platform/gui/colour_hls.h"

#include <algorithm>

using platform::gui::COLORREF;
using platform::gui::GetBValue;
using platform::gui::GetGValue;
using platform::gui::GetRValue;

namespace {

// The conversions run in single precision and truncate, as the stored shades
// were computed; a byte is clamped only against rounding at the ends.
unsigned TruncateToByte(float value)
{
    return static_cast<unsigned>(std::clamp(static_cast<int>(value), 0, 255));
}

// Value of one channel on a curve that rises from m1 to m2 over 0..60 degrees, stays at m2 until
// 180, falls back to m1 by 240 and stays there. One wrap is enough because the callers pass a hue
// of 0..360 shifted by at most 120.
float HueChannel(float m1, float m2, float hue)
{
    if (hue < 0.0f)
        hue += 360.0f;
    else if (hue > 360.0f)
        hue -= 360.0f;
    if (hue < 60.0f)
        return m1 + (m2 - m1) * hue / 60.0f;
    if (hue < 180.0f)
        return m2;
    if (hue < 240.0f)
        return m1 + (m2 - m1) * (240.0f - hue) / 60.0f;
    return m1;
}

// The integer division truncates: 100 moved by 50 gives 100 + 155 * 50 / 100 = 177, and by -50
// gives 50.
unsigned MoveByPercent(unsigned value, int percent)
{
    percent = std::clamp(percent, -100, 100);
    const int v = static_cast<int>(value);
    if (percent > 0)
        return static_cast<unsigned>(v + (255 - v) * percent / 100);
    return static_cast<unsigned>(v * (100 + percent) / 100);
}

COLORREF RGBBytes(unsigned red, unsigned green, unsigned blue)
{
    return platform::gui::RGB(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
}

bool IsUsableFraction(double fraction)
{
    return fraction > 0.0 && fraction <= 1.0; // false for NaN too
}

} // namespace

std::uint32_t RGBToHLS(COLORREF colour)
{
    const float red = static_cast<float>(GetRValue(colour));
    const float green = static_cast<float>(GetGValue(colour));
    const float blue = static_cast<float>(GetBValue(colour));
    const float smallest = std::min({red, green, blue});
    const float largest = std::max({red, green, blue});
    const float sum = smallest + largest;
    const float lightness = sum / 510.0f;

    float hue = 0.0f;
    float saturation = 0.0f;
    if (smallest != largest) {
        const float delta = largest - smallest;
        // Neither divisor can be zero: a sum of 0 or 510 needs equal extremes, which the test
        // above excludes.
        saturation = lightness <= 0.5f ? delta / sum : delta / (510.0f - sum);
        const float redDistance = (largest - red) / delta;
        const float greenDistance = (largest - green) / delta;
        const float blueDistance = (largest - blue) / delta;
        // For (200, 100, 50) red is largest, the green distance is 2/3 and the blue distance 1, so
        // the hue is (6 + 1 - 2/3) * 60 = 380, wrapped to 20 degrees.
        if (blue == largest)
            hue = (4.0f + greenDistance - redDistance) * 60.0f;
        else if (green == largest)
            hue = (2.0f + redDistance - blueDistance) * 60.0f;
        else
            hue = (6.0f + blueDistance - greenDistance) * 60.0f;
        // Exactly 360 stays, so pure red is packed as hue 255, which HLSToRGB turns back into 360
        // degrees.
        if (hue > 360.0f)
            hue -= 360.0f;
    }
    return TruncateToByte(hue * 255.0f / 360.0f) | TruncateToByte(lightness * 255.0f) << 8 |
           TruncateToByte(saturation * 255.0f) << 16;
}

COLORREF HLSToRGB(std::uint32_t packedHls)
{
    const unsigned hueByte = packedHls & 0xFFu;
    const unsigned lightnessByte = packedHls >> 8 & 0xFFu;
    const unsigned saturationByte = packedHls >> 16 & 0xFFu;
    if (saturationByte == 0)
        return RGBBytes(lightnessByte, lightnessByte, lightnessByte);

    const float saturation = static_cast<float>(saturationByte) / 255.0f;
    const float lightness = static_cast<float>(lightnessByte) / 255.0f;
    // m2 becomes the largest channel and m1 the smallest; their mean is the lightness.
    const float m2 =
        lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    const float m1 = 2.0f * lightness - m2;
    const float hue = static_cast<float>(hueByte) * 360.0f / 255.0f;
    return RGBBytes(TruncateToByte(HueChannel(m1, m2, hue + 120.0f) * 255.0f),
                    TruncateToByte(HueChannel(m1, m2, hue) * 255.0f),
                    TruncateToByte(HueChannel(m1, m2, hue - 120.0f) * 255.0f));
}

COLORREF AdjustHLS(COLORREF colour, int lightnessPercent, int saturationPercent)
{
    const std::uint32_t hls = RGBToHLS(colour);
    const unsigned lightness = MoveByPercent(hls >> 8 & 0xFFu, lightnessPercent);
    const unsigned saturation = MoveByPercent(hls >> 16 & 0xFFu, saturationPercent);
    // A grey carries hue 0, so raising the saturation of a mid grey tints it red.
    return HLSToRGB((hls & 0xFFu) | lightness << 8 | saturation << 16);
}

COLORREF LightenTowardsWhite(COLORREF colour, double fraction)
{
    if (!IsUsableFraction(fraction))
        return colour;
    const auto lighten = [fraction](int channel) {
        return static_cast<unsigned>((255.0 - channel) * fraction + channel);
    };
    return RGBBytes(lighten(GetRValue(colour)), lighten(GetGValue(colour)), lighten(GetBValue(colour)));
}

COLORREF DarkenTowardsBlack(COLORREF colour, double fraction)
{
    if (!IsUsableFraction(fraction))
        return colour;
    const auto darken = [fraction](int channel) {
        return static_cast<unsigned>(channel - channel * fraction);
    };
    return RGBBytes(darken(GetRValue(colour)), darken(GetGValue(colour)), darken(GetBValue(colour)));
}
