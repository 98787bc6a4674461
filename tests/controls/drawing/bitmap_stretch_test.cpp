/*
 * Checks the resizing of strips that hold several frames side by side, once with the corners kept
 * and once as a whole. For the first, a synthetic strip gives the edges and the centre of a frame
 * one solid colour each and the corners a pattern, so the expected colour of any result pixel can
 * be computed from its position. ColoursOf serves both the builder and the checker, which keeps
 * the two in step. Both functions under test change the bitmap in place and report the resulting
 * frame size through their first argument. On refusal the bitmap keeps its cacheKey, and that
 * argument holds the frame width passed in and the current height.
 */
#include "controls/drawing/bitmap_stretch.h"

#include "bitmap_test_images.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using bitmaptest::PatternColour;

// The five solid parts of frame f; the corners carry a pattern that differs per pixel.
struct FrameColours {
    QRgb top, bottom, left, right, centre;
};

// The frame number goes into every part's colour, so a part taken from the wrong frame is noticed
// as well as one taken from the wrong place. Frame 2, for example, has the top (200, 20, 0) and
// the centre (50, 23, 150).
FrameColours ColoursOf(int frame)
{
    return {qRgb(200, 10 * frame, 0), qRgb(0, 200, 10 * frame), qRgb(10 * frame, 0, 200),
            qRgb(100, 100, 10 * frame + 1), qRgb(50, 10 * frame + 3, 150)};
}

constexpr QRgb kStrayColour = qRgb(0, 255, 0);

// A strip of nine-patch frames, with extraColumns of another colour after the last frame.
QImage NinePatchStrip(int frames, int width, int height, int corner, int extraColumns = 0)
{
    QImage strip(frames * width + extraColumns, height, QImage::Format_RGB888);
    // Filling first leaves this colour in the extra columns, since the loops below write the
    // frames only. If those columns leaked into a result, the solid parts would no longer match.
    strip.fill(QColor::fromRgb(kStrayColour));
    for (int f = 0; f < frames; ++f) {
        const FrameColours c = ColoursOf(f);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool cornerColumn = x < corner || x >= width - corner;
                const bool cornerRow = y < corner || y >= height - corner;
                QRgb colour = c.centre;
                // The pattern is taken at strip coordinates, not frame coordinates, so the corners
                // of different frames differ too. The corner test comes first because a corner
                // pixel also meets the edge conditions below.
                if (cornerColumn && cornerRow)
                    colour = PatternColour(f * width + x, y);
                else if (y < corner)
                    colour = c.top;
                else if (y >= height - corner)
                    colour = c.bottom;
                else if (x < corner)
                    colour = c.left;
                else if (x >= width - corner)
                    colour = c.right;
                strip.setPixel(f * width + x, y, colour);
            }
        }
    }
    return strip;
}

// Checks every pixel of every frame of the result: the corners equal the source
// corners pixel for pixel, the edges and the centre have their part's colour.
void ExpectNinePatchFrames(const QImage& result, const QImage& source, int frames, QSize oldFrame, QSize newFrame,
                           int corner)
{
    // ASSERT_ macros return from the function they stand in, so this helper has to be void, and a
    // failure here ends the helper but not the calling test. Checking the size first keeps the
    // pixel reads below inside the image.
    ASSERT_EQ(result.size(), QSize(frames * newFrame.width(), newFrame.height()));
    const int k = corner;
    const int w = newFrame.width();
    const int h = newFrame.height();
    for (int f = 0; f < frames; ++f) {
        const FrameColours c = ColoursOf(f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool cornerColumn = x < k || x >= w - k;
                const bool cornerRow = y < k || y >= h - k;
                QRgb expected = c.centre;
                if (cornerColumn && cornerRow) {
                    // Right and bottom corners are measured from the far side. With an old width
                    // of 10, a new width of 20 and a corner of 4, column 16 comes from 10 - (20 -
                    // 16) = 6 and column 19 from 9.
                    const int sourceX = x < k ? x : oldFrame.width() - (w - x);
                    const int sourceY = y < k ? y : oldFrame.height() - (h - y);
                    expected = source.pixel(f * oldFrame.width() + sourceX, sourceY);
                } else if (y < k) {
                    expected = c.top;
                } else if (y >= h - k) {
                    expected = c.bottom;
                } else if (x < k) {
                    expected = c.left;
                } else if (x >= w - k) {
                    expected = c.right;
                }
                ASSERT_EQ(result.pixel(f * w + x, y), expected) << "frame " << f << " at " << x << "," << y;
            }
        }
    }
}

TEST(StretchBitmapKeepCorners, KeepsCornersAndStretchesEachPart)
{
    struct Case {
        int frames;
        QSize oldFrame;
        int corner;     // as asked
        // The source strip is drawn with this value, so its pattern ends exactly where the kept
        // corners end. For a corner of 50 with new frames of 4 x 4, half the new side gives 2.
        int usedCorner; // after clamping to half of every side
        QSize newFrame;
        int extraColumns;
    };
    const Case cases[] = {
        {3, {10, 10}, 4, 4, {20, 16}, 0}, // growing: 60 x 16
        {3, {10, 10}, 4, 4, {20, 8}, 0},  // wider but lower
        {3, {10, 10}, 4, 4, {9, 16}, 0},  // narrower but higher
        {3, {20, 16}, 4, 4, {10, 10}, 0}, // shrinking: averaged centre, edges copied back
        {2, {10, 10}, 50, 2, {4, 4}, 0},  // corner clamped to half the new frame
        {2, {10, 10}, 3, 3, {16, 12}, 5}, // columns after the last frame take no part
        {2, {12, 12}, 3, 3, {8, 8}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames " << c.oldFrame.width() << "x" << c.oldFrame.height()
                                        << " to " << c.newFrame.width() << "x" << c.newFrame.height() << " corner "
                                        << c.corner);
        const QImage source =
            NinePatchStrip(c.frames, c.oldFrame.width(), c.oldFrame.height(), c.usedCorner, c.extraColumns);
        // The copy shares its pixels with source until it is changed, so source still holds the
        // old corners for the comparison.
        QImage bitmap = source;
        QSize out;
        ASSERT_TRUE(StretchBitmapKeepCorners(out, bitmap, c.oldFrame.width(), c.corner, c.newFrame.width(),
                                             c.newFrame.height(), false));
        EXPECT_EQ(out, c.newFrame);
        ExpectNinePatchFrames(bitmap, source, c.frames, c.oldFrame, c.newFrame, c.usedCorner);
    }
}

TEST(StretchBitmapKeepCorners, MaskFlagGivesAMask)
{
    QImage bitmap = NinePatchStrip(2, 10, 10, 3);
    QSize out;
    // New frames of 6 x 6 with corners of 3 consist of corners alone, so the mask is made from
    // patterned pixels with many different values.
    ASSERT_TRUE(StretchBitmapKeepCorners(out, bitmap, 10, 3, 6, 6, true));
    ASSERT_EQ(bitmap.size(), QSize(12, 6));
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar* row = bitmap.constScanLine(y);
        // The loop covers three bytes per pixel and stops there, because a scan line may be padded
        // at its end.
        for (int i = 0; i < bitmap.width() * 3; ++i)
            ASSERT_TRUE(row[i] == 0 || row[i] == 0xFF) << int(row[i]);
    }
}

TEST(StretchBitmapKeepCorners, RefusesWhatItCannotMakeAndLeavesTheBitmap)
{
    struct Case {
        int frameWidth, newFrameWidth, newHeight;
    };
    const Case cases[] = {
        {0, 20, 20},                                    // no frame width
        {-10, 20, 20},   {31, 20, 20},                  // frame wider than the strip
        {10, 0, 20},                                    // no width
        {10, -5, 20},    {10, 20, 0},  {10, 30000, 20}, // 3 frames of 30000: wider than 65535
        {10, 20, 70000},
    };
    const QImage original = NinePatchStrip(3, 10, 10, 2);
    for (const Case& c : cases) {
        QImage bitmap = original;
        // Starts at a size that no case expects, so the check below proves that a refused call
        // still writes it.
        QSize out(-1, -1);
        EXPECT_FALSE(StretchBitmapKeepCorners(out, bitmap, c.frameWidth, 2, c.newFrameWidth, c.newHeight, false))
            << c.frameWidth << " " << c.newFrameWidth << " " << c.newHeight;
        EXPECT_EQ(bitmap.cacheKey(), original.cacheKey());
        // The frame width is handed back as given, even when it is 0, negative or wider than the
        // strip.
        EXPECT_EQ(out, QSize(c.frameWidth, 10));
    }
    QImage none;
    QSize out;
    EXPECT_FALSE(StretchBitmapKeepCorners(out, none, 10, 2, 20, 20, false));
}

TEST(FitBitmapToSize, ResizesOnlyWhatIsNotClose)
{
    struct Case {
        int newFrameWidth, newHeight;
        bool changed;
        QSize frame;  // out
        QSize bitmap; // size of the strip of 3 frames afterwards
    };
    // A strip of three 20 x 20 frames.
    const Case cases[] = {
        {22, 22, false, {20, 20}, {60, 20}},                                     // both within 2: nothing changes
        {18, 18, false, {20, 20}, {60, 20}}, {22, 23, true, {20, 23}, {60, 23}}, // only the height
        {30, 21, true, {30, 20}, {90, 20}},                                      // only the width
        {10, 40, true, {10, 40}, {30, 40}},
    };
    for (const Case& c : cases) {
        const QImage original = bitmaptest::PatternImage(60, 20);
        QImage bitmap = original;
        QSize out;
        // The call succeeds even when both sides are close enough and nothing is resized.
        EXPECT_TRUE(FitBitmapToSize(out, bitmap, 20, c.newFrameWidth, c.newHeight, false));
        EXPECT_EQ(out, c.frame) << c.newFrameWidth << "x" << c.newHeight;
        EXPECT_EQ(bitmap.size(), c.bitmap);
        // The copy starts with the key of the original, so a different key means that the pixels
        // were replaced or written.
        EXPECT_EQ(bitmap.cacheKey() != original.cacheKey(), c.changed);
    }
}

TEST(FitBitmapToSize, RefusesWhatItCannotMakeAndLeavesTheBitmap)
{
    struct Case {
        int frameWidth, newFrameWidth, newHeight;
    };
    const Case cases[] = {
        {0, 30, 30},   {-20, 30, 30}, {20, 0, 30}, // a width of 0 is refused, not made into an empty strip
        {20, -40, 20}, {20, 30, 0},   {20, 30, -8}, {20, 30000, 20}, // 90000 wide
    };
    const QImage original = bitmaptest::PatternImage(60, 20);
    for (const Case& c : cases) {
        QImage bitmap = original;
        QSize out;
        EXPECT_FALSE(FitBitmapToSize(out, bitmap, c.frameWidth, c.newFrameWidth, c.newHeight, false))
            << c.frameWidth << " " << c.newFrameWidth << " " << c.newHeight;
        // As with the corner-keeping stretch, a refusal reports the given frame width with the
        // height the bitmap still has.
        EXPECT_EQ(out, QSize(c.frameWidth, 20));
        EXPECT_EQ(bitmap.cacheKey(), original.cacheKey());
    }
}

} // namespace
