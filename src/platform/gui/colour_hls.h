#pragma once
// Colour conversions between COLORREF and a packed HLS form, and the lightness and
// saturation adjustments the owner-drawn controls use for their hover and
// selection shades.
//
// Packed HLS: hue in bits 0..7 (0..255 for 0..360 degrees), lightness in bits
// 8..15 and saturation in bits 16..23 (each 0..255 for 0..1).
#include "platform/gui/colour.h"

#include <cstdint>

std::uint32_t RGBToHLS(platform::gui::COLORREF colour);

// Bits 24..31 of the packed value are ignored; a saturation of 0 gives the grey
// of the lightness byte.
platform::gui::COLORREF HLSToRGB(std::uint32_t packedHls);

// The framework's spelling of the same two conversions.
inline std::uint32_t RgbToHls(platform::gui::COLORREF colour)
{
    return RGBToHLS(colour);
}
inline platform::gui::COLORREF HlsToRgb(std::uint32_t packedHls)
{
    return HLSToRGB(packedHls);
}

// Moves the lightness byte by lightnessPercent and the saturation byte by
// saturationPercent: a positive percentage moves the byte towards 255 by that share
// of the distance, a negative one scales it down towards 0. Percentages are taken
// within -100..100 so the bytes stay bytes. The hue is kept.
platform::gui::COLORREF AdjustHLS(platform::gui::COLORREF colour, int lightnessPercent, int saturationPercent);

// Each channel moved towards white (or black) by fraction, for 0 < fraction <= 1;
// any other fraction (including NaN) returns the colour unchanged.
platform::gui::COLORREF LightenTowardsWhite(platform::gui::COLORREF colour, double fraction);
platform::gui::COLORREF DarkenTowardsBlack(platform::gui::COLORREF colour, double fraction);
