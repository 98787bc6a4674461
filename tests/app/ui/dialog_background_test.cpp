/*
 * Checks BackgroundCopies, which lists the rectangles where a background bitmap is drawn for a
 * client size, a bitmap size and a mode. Tiling gives many rectangles, the other known modes one,
 * and impossible input an empty list.
 */
#include "app/ui/dialog_background.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogBackground, TilesCoverTheClientAreaFromTheTopLeft)
{
    // Three columns (0, 40, 80) and two rows (0, 30) are needed to cover 100 x 50. The last ones
    // reach past the edge to 120 and 60 uncut, and the list runs row by row.
    const auto tiles = BackgroundCopies(QSize(100, 50), QSize(40, 30), kBackgroundTiled);
    const std::vector<QRect> expected = {QRect(0, 0, 40, 30),  QRect(40, 0, 40, 30),  QRect(80, 0, 40, 30),
                                         QRect(0, 30, 40, 30), QRect(40, 30, 40, 30), QRect(80, 30, 40, 30)};
    EXPECT_EQ(tiles, expected);
}

TEST(DialogBackground, SingleCopiesByMode)
{
    struct Case {
        QSize client, bitmap;
        int mode;
        QRect target;
    };
    // Centring halves the space left and rounds down: (100 - 41) / 2 = 29 and (50 - 31) / 2 = 9.
    const Case cases[] = {
        {{100, 50}, {40, 30}, kBackgroundCentred, {30, 10, 40, 30}},
        {{100, 50}, {41, 31}, kBackgroundCentred, {29, 9, 41, 31}},
        // Wider than the client area: that side starts at 0.
        {{100, 50}, {140, 30}, kBackgroundCentred, {0, 10, 140, 30}},
        {{100, 50}, {40, 30}, kBackgroundStretched, {0, 0, 100, 50}},
        {{100, 50}, {40, 30}, kBackgroundTopLeft, {0, 0, 40, 30}},
    };
    for (const Case& c : cases) {
        const auto copies = BackgroundCopies(c.client, c.bitmap, c.mode);
        ASSERT_EQ(copies.size(), 1u) << c.mode;
        EXPECT_EQ(copies.front(), c.target) << c.mode;
    }
}

TEST(DialogBackground, NothingWithoutAreaOrForAnUnknownMode)
{
    // A zero step would never end the tiling loops.
    for (int mode = kBackgroundTiled; mode <= kBackgroundTopLeft; ++mode) {
        EXPECT_TRUE(BackgroundCopies(QSize(100, 50), QSize(0, 30), mode).empty()) << mode;
        EXPECT_TRUE(BackgroundCopies(QSize(100, 50), QSize(40, 0), mode).empty()) << mode;
        EXPECT_TRUE(BackgroundCopies(QSize(100, 50), QSize(-4, -4), mode).empty()) << mode;
        EXPECT_TRUE(BackgroundCopies(QSize(0, 50), QSize(40, 30), mode).empty()) << mode;
    }
    // 4 and -1 lie just outside the range of modes looped over above.
    EXPECT_TRUE(BackgroundCopies(QSize(100, 50), QSize(40, 30), 4).empty());
    EXPECT_TRUE(BackgroundCopies(QSize(100, 50), QSize(40, 30), -1).empty());
}

} // namespace
