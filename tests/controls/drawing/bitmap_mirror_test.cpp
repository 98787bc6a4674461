/*
 * Checks mirroring and centring on images a few pixels wide, whose grey values show where a pixel
 * came from. A helper builds the image, the function under test changes it or returns a new one,
 * and GreyRow reads the pixels back. Refused calls are also checked through cacheKey, because Qt
 * gives an image a new key when its pixels are altered.
 */
#include "controls/drawing/bitmap_mirror.h"

#include "bitmap_test_images.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bitmaptest::GreyImage;
using bitmaptest::GreyRow;

TEST(CreateMirroredBitmap, MirrorsLeftRightOrUpsideDown)
{
    QImage image = GreyImage({1, 2, 3}, 2);
    // Row 1 becomes {9, 2, 3}; with two equal rows an upside-down result would look like the
    // unchanged image.
    image.setPixel(0, 1, qRgb(9, 9, 9));

    const QImage leftRight = CreateMirroredBitmap(image, true);
    EXPECT_EQ(GreyRow(leftRight, 0), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(GreyRow(leftRight, 1), (std::vector<int>{3, 2, 9}));

    const QImage upsideDown = CreateMirroredBitmap(image, false);
    EXPECT_EQ(GreyRow(upsideDown, 0), (std::vector<int>{9, 2, 3}));
    EXPECT_EQ(GreyRow(upsideDown, 1), (std::vector<int>{1, 2, 3}));

    EXPECT_TRUE(CreateMirroredBitmap(QImage(), true).isNull());

    ASSERT_TRUE(MirrorBitmapInPlace(image));
    EXPECT_EQ(GreyRow(image, 0), (std::vector<int>{3, 2, 1}));
}

TEST(MirrorFrames, MirrorsEachFrameInItsPlace)
{
    // Two frames of three and one column after them.
    QImage strip = GreyImage({1, 2, 3, 4, 5, 6, 7});
    ASSERT_TRUE(MirrorFrames(strip, 3, true));
    EXPECT_EQ(GreyRow(strip), (std::vector<int>{3, 2, 1, 6, 5, 4, 7}));

    QImage tall = GreyImage({1, 2}, 2);
    tall.setPixel(0, 1, qRgb(8, 8, 8));
    ASSERT_TRUE(MirrorFrames(tall, 1, false));
    EXPECT_EQ(GreyRow(tall, 0), (std::vector<int>{8, 2}));

    // Zero, negative, and wider than the strip of 7: no whole frame fits, so the call returns
    // false.
    for (const int frameWidth : {0, -1, 8}) {
        QImage unchanged = GreyImage({1, 2, 3, 4, 5, 6, 7});
        const qint64 key = unchanged.cacheKey();
        EXPECT_FALSE(MirrorFrames(unchanged, frameWidth, true)) << frameWidth;
        EXPECT_EQ(unchanged.cacheKey(), key);
    }
}

TEST(CenterBitmapOnCanvas, CentresOrCutsEvenly)
{
    // Smaller than the canvas: background around it.
    QImage small = GreyImage({50, 60});
    // The margins are (6 - 2) / 2 = 2 columns and (3 - 1) / 2 = 1 row on either side.
    ASSERT_TRUE(CenterBitmapOnCanvas(small, 6, 3, 0x202020));
    EXPECT_EQ(GreyRow(small, 0), (std::vector<int>(6, 0x20)));
    EXPECT_EQ(GreyRow(small, 1), (std::vector<int>{0x20, 0x20, 50, 60, 0x20, 0x20}));

    // Larger than the canvas: the middle stays, both sides are cut.
    QImage large = GreyImage({1, 2, 3, 4, 5, 6, 7}, 3);
    // The cut starts at column (7 - 3) / 2 = 2 and row (3 - 1) / 2 = 1, so this pixel ends up in
    // the middle.
    large.setPixel(3, 1, qRgb(99, 99, 99));
    ASSERT_TRUE(CenterBitmapOnCanvas(large, 3, 1, 0));
    EXPECT_EQ(GreyRow(large), (std::vector<int>{3, 99, 5}));

    QImage kept = GreyImage({1, 2});
    const qint64 key = kept.cacheKey();
    EXPECT_FALSE(CenterBitmapOnCanvas(kept, 0, 4, 0));
    EXPECT_FALSE(CenterBitmapOnCanvas(kept, 4, 70000, 0));
    EXPECT_EQ(kept.cacheKey(), key);
}

} // namespace
