/*
 * Checks area-averaged resizing, the levelling of an image to bytes of 0 or 255, and the scale
 * that fits one size into another. Expected values are worked out by hand from the share of each
 * source pixel that a target pixel covers. ResizeBitmap returns a new image, and a null one when
 * it refuses, while MakeMaskFromBitmap changes its argument and reports success. The last argument
 * of ResizeBitmap joins the two steps: it levels the averaged pixels at the automatic threshold.
 */
#include "controls/drawing/bitmap_resample.h"

#include "bitmap_test_images.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bitmaptest::Filled;
using bitmaptest::GreyImage;
using bitmaptest::GreyRow;

TEST(ResizeBitmap, EnlargesAndReducesByArea)
{
    const QImage enlarged = ResizeBitmap(GreyImage({0, 255}), 4, 1, false);
    ASSERT_EQ(enlarged.size(), QSize(4, 1));
    EXPECT_EQ(GreyRow(enlarged), (std::vector<int>{0, 0, 255, 255}));

    // Going back to two columns averages the pairs (0, 0) and (255, 255), so the original values
    // return exactly.
    const QImage reduced = ResizeBitmap(enlarged, 2, 1, false);
    ASSERT_EQ(reduced.size(), QSize(2, 1));
    EXPECT_EQ(GreyRow(reduced), (std::vector<int>{0, 255}));

    // Uneven ratio: each target pixel covers one and a half source pixels.
    EXPECT_EQ(GreyRow(ResizeBitmap(GreyImage({30, 90, 150}), 2, 1, false)), (std::vector<int>{50, 130}));
    // Here a target pixel covers two thirds of a source pixel. The middle one takes a third from
    // either side, which gives (90 + 30) / 2 = 60.
    EXPECT_EQ(GreyRow(ResizeBitmap(GreyImage({90, 30}), 3, 1, false)), (std::vector<int>{90, 60, 30}));
}

TEST(ResizeBitmap, GrowsOneWayAndShrinksTheOtherInOnePass)
{
    // Columns 0 | 255, four rows high, to four columns and two rows.
    const QImage result = ResizeBitmap(GreyImage({0, 255}, 4), 4, 2, false);
    ASSERT_EQ(result.size(), QSize(4, 2));
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(GreyRow(result, y), (std::vector<int>{0, 0, 255, 255}));
}

TEST(ResizeBitmap, PlainAreasKeepTheirValueAtAnyRatio)
{
    // The weights of every target pixel add up to a whole pixel, so white stays
    // white (no darkening from rounded weights).
    const QSize sizes[] = {{7, 5}, {3, 2}, {13, 1}, {1, 9}, {64, 3}};
    for (const QSize from : sizes) {
        for (const QSize to : sizes) {
            // Equal sizes are skipped because ResizeBitmap returns a null image when there is
            // nothing to resize.
            if (from == to)
                continue;
            const QImage result =
                ResizeBitmap(Filled(from.width(), from.height(), qRgb(255, 255, 255)), to.width(), to.height(), false);
            ASSERT_EQ(result.size(), to);
            for (int y = 0; y < to.height(); ++y)
                for (const int value : GreyRow(result, y))
                    ASSERT_EQ(value, 255)
                        << from.width() << "x" << from.height() << " to " << to.width() << "x" << to.height();
        }
    }
}

TEST(ResizeBitmap, RefusesSizesItCannotMakeAndLeavesTheSourceAlone)
{
    const QImage source = GreyImage({10, 20, 30});
    const qint64 key = source.cacheKey();
    // The first entry is the size the source already has. The others have an empty or negative
    // side, or one above 65535.
    const QSize refused[] = {{3, 1}, {0, 1}, {1, 0}, {-4, 2}, {65536, 1}, {1, 70000}};
    for (const QSize size : refused)
        EXPECT_TRUE(ResizeBitmap(source, size.width(), size.height(), false).isNull())
            << size.width() << "x" << size.height();
    EXPECT_TRUE(ResizeBitmap(QImage(), 2, 2, false).isNull());
    EXPECT_EQ(source.cacheKey(), key);
    EXPECT_EQ(GreyRow(source), (std::vector<int>{10, 20, 30}));
}

TEST(ResizeBitmap, AveragesImagesWithAlphaWithoutColourFringes)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(255, 0, 0, 255));
    const QImage half = ResizeBitmap(image, 1, 1, false);
    ASSERT_TRUE(half.hasAlphaChannel());
    const QColor mixed = half.pixelColor(0, 0);
    // The average of 0 and 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ(mixed.alpha(), 127);
    // Colour has to be weighted by alpha: a plain average of the red values 0 and 255 would give
    // about 127. The margin of 2 leaves room for rounding.
    EXPECT_GE(mixed.red(), 253); // still red, not darkened by the transparent black
    EXPECT_EQ(mixed.green(), 0);
}

TEST(ResizeBitmap, TwoLevelResultIsAMask)
{
    const QImage result = ResizeBitmap(GreyImage({0, 40, 200, 255}), 2, 1, true);
    ASSERT_FALSE(result.hasAlphaChannel());
    // Averages 20 and 227; automatic threshold 20 + (227 - 20) / 16 = 32.
    EXPECT_EQ(GreyRow(result), (std::vector<int>{0, 255}));
}

TEST(MakeMaskFromBitmap, LevelsBytesAtTheGivenOrAutomaticThreshold)
{
    struct Case {
        std::vector<int> row;
        // 0 asks for the automatic threshold. A value equal to the threshold becomes 0, and one
        // above it becomes 255.
        int threshold;
        std::vector<int> mask;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, {0, 0, 0}},                // all black: threshold 16, all 0
        {{16, 17, 255}, 0, {0, 255, 255}},        // darkest 16 or less: threshold 16
        {{40, 50, 51, 200}, 0, {0, 0, 255, 255}}, // threshold 40 + 160 / 16 = 50
        {{100, 128, 129}, 128, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        // The row is a vector here, which GreyImage cannot take as its initializer list, so the
        // pixels are set one by one.
        QImage image(static_cast<int>(c.row.size()), 1, QImage::Format_RGB888);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, 0, qRgb(c.row[x], c.row[x], c.row[x]));
        ASSERT_TRUE(MakeMaskFromBitmap(image, c.threshold));
        EXPECT_EQ(GreyRow(image), c.mask) << "threshold " << c.threshold;
    }

    QImage none;
    EXPECT_FALSE(MakeMaskFromBitmap(none, 0));
}

TEST(GetFitScale, SmallerRatioKeepsTheAspect)
{
    struct Case {
        QSize from;
        QSize to;
        float scale;
    };
    // The first case has the ratios 200 / 100 = 2 and 200 / 50 = 4, and the smaller one wins. With
    // no usable side the scale is 1, and a negative target side gives 0 instead of a negative
    // scale.
    const Case cases[] = {
        {{100, 50}, {200, 200}, 2.0f},   {{100, 50}, {50, 50}, 0.5f},
        {{1024, 115}, {512, 115}, 0.5f}, {{0, 50}, {100, 100}, 2.0f}, // an empty side takes no part
        {{0, 0}, {100, 100}, 1.0f},      {{10, 10}, {-5, 20}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetFitScale(c.from, c.to), c.scale)
            << c.from.width() << "x" << c.from.height() << " into " << c.to.width() << "x" << c.to.height();
}

} // namespace
