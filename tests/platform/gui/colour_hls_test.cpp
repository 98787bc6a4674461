#include "platform/gui/colour_hls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using platform::gui::COLORREF;

struct HlsCase {
    COLORREF colour;
    std::uint32_t hls; // RGBToHLS(colour)
    COLORREF back;     // HLSToRGB(hls): truncation loses a step on full channels
};

TEST(ColourHls, PrimariesAndGreysConvertBothWays)
{
    const HlsCase cases[] = {
        {0x0000FF, 0xFF7FFF, 0x0000FE}, // red: hue 360 degrees, lightness 127, full saturation
        {0x00FF00, 0xFF7F55, 0x00FE00}, // green: 120 degrees
        {0xFF0000, 0xFF7FAA, 0xFE0000}, // blue: 240 degrees
        {0x000000, 0x000000, 0x000000}, {0xFFFFFF, 0x00FF00, 0xFFFFFF},
        {0x808080, 0x008000, 0x808080}, // a grey: hue and saturation 0
    };
    for (const HlsCase& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(RGBToHLS(c.colour), c.hls);
        EXPECT_EQ(HLSToRGB(c.hls), c.back);
        EXPECT_EQ(RgbToHls(c.colour), c.hls);
        EXPECT_EQ(HlsToRgb(c.hls), c.back);
    }
}

TEST(ColourHls, ZeroSaturationGivesTheGreyOfTheLightnessByte)
{
    EXPECT_EQ(HLSToRGB(0x00'00'40'99), 0x404040u); // hue is ignored without saturation
    EXPECT_EQ(HLSToRGB(0xAB'00'C8'00), 0xC8C8C8u); // bits 24..31 are ignored
}

TEST(ColourHls, AdjustMovesLightnessAndSaturationWithinBytes)
{
    const COLORREF red = 0x0000FF; // lightness 127, saturation 255
    // +50: the lightness goes halfway to 255 (127 + 64 = 191), the hue stays.
    const std::uint32_t lighter = RGBToHLS(AdjustHLS(red, 50, 0));
    EXPECT_NEAR(static_cast<int>(lighter >> 8 & 0xFF), 191, 1);
    EXPECT_EQ(lighter & 0xFF, RGBToHLS(red) & 0xFF);
    EXPECT_EQ(AdjustHLS(red, 100, 0), 0xFFFFFFu);
    EXPECT_EQ(AdjustHLS(red, -100, 0), 0x000000u);
    EXPECT_EQ(AdjustHLS(red, 0, -100), 0x7F7F7Fu);
    // Percentages beyond 100 act as 100 instead of running the bytes past their range.
    EXPECT_EQ(AdjustHLS(red, 250, 0), AdjustHLS(red, 100, 0));
    EXPECT_EQ(AdjustHLS(red, -1000, 0), AdjustHLS(red, -100, 0));
}

TEST(ColourHls, LightenAndDarkenOnlyForFractionsInRange)
{
    const COLORREF colour = 0x123456;
    for (const double unusable : {0.0, -0.5, 1.5, std::nan("")}) {
        EXPECT_EQ(LightenTowardsWhite(colour, unusable), colour);
        EXPECT_EQ(DarkenTowardsBlack(colour, unusable), colour);
    }
    EXPECT_EQ(LightenTowardsWhite(colour, 1.0), 0xFFFFFFu);
    EXPECT_EQ(DarkenTowardsBlack(colour, 1.0), 0x000000u);
    // Highlight 0x0078D7 lightened by 0.4, as the list boxes' selection: each c + (255 - c) * 0.4.
    EXPECT_EQ(LightenTowardsWhite(0xD77800, 0.4), platform::gui::RGB(102, 174, 231));
    EXPECT_EQ(DarkenTowardsBlack(0x808080, 0.5), 0x404040u);
}

} // namespace
