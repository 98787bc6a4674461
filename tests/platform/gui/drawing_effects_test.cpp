/*
 * Checks two colour effects: shifting a colour's lightness through the HLS conversion, and drawing
 * text with a white shadow. Lightness results are compared in HLS form or as limit colours, and
 * the embossed text is judged by counting pixels in an off-screen image.
 */
#include "platform/gui/drawing_effects.h"

#include "platform/gui/draw_text.h"

#include "platform/gui/colour_hls.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

int Lightness(platform::gui::COLORREF colour)
{
    // RgbToHls packs hue in the lowest byte and lightness in the one above it, hence the shift by
    // 8.
    return static_cast<int>((RgbToHls(colour) >> 8) & 0xFF);
}

TEST(AdjustColorLightness, MovesOnlyTheLightnessWithinItsByte)
{
    // A COLORREF holds red in its lowest byte, so 0x000000FF is pure red.
    const platform::gui::COLORREF red = 0x000000FF;
    const platform::gui::COLORREF lighter = AdjustColorLightness(red, 64);
    EXPECT_EQ(Lightness(lighter), Lightness(red) + 64);
    EXPECT_EQ(RgbToHls(lighter) & 0xFF, RgbToHls(red) & 0xFF); // same hue

    EXPECT_EQ(AdjustColorLightness(red, 400), 0x00FFFFFFu);
    EXPECT_EQ(AdjustColorLightness(0x00C0C0C0, 72), 0x00FFFFFFu);
    // A darker shade stops at black instead of spilling into hue and saturation.
    EXPECT_EQ(AdjustColorLightness(red, -400), 0x00000000u);
}

TEST(DrawEmbossedText, WhiteShadowBelowTheColouredText)
{
    // The ground is black so that white pixels can come only from the shadow, and the pen is green
    // so that red ones can come only from the colour argument.
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QFont font("Tahoma");
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::green);
    const int height =
        DrawEmbossedText(painter, "IIII", QRect(0, 0, 120, 40), DT_SINGLELINE | DT_VCENTER | DT_CENTER, 0x000000FF);
    EXPECT_GT(height, 0);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green)); // the pen is the caller's again
    painter.end();

    int white = 0;
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            white += pixel == QColor(Qt::white);
            // The limits are loose because antialiased edges blend the red with what lies beneath.
            red += pixel.red() > 200 && pixel.green() < 60;
        }
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(red, 0);
}

} // namespace
