/*
 * Checks the integer scaling behind DPI-aware layout: MulDiv computes n * numerator / denominator
 * with rounding, and CDpiScaler applies it with 96 as the base. The scaler takes its DPI from a
 * callable given to it, so the tests can supply a screen, a failing query or no source.
 */
#include "platform/gui/dpi_scaler.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(MulDiv, RoundsHalfAwayFromZeroAndRejectsWhatDoesNotFit)
{
    struct Case {
        int n, numerator, denominator, expected;
    };
    // For example 1*144/96 is 1.5 and gives 2, 3*1/-2 is -1.5 and gives -2, and 7*96/120 is 5.6
    // and gives 6. A zero denominator or a result beyond int gives -1, yet INT_MAX*96/96 must
    // survive its oversized product.
    const Case cases[] = {
        {10, 144, 96, 15},
        {1, 144, 96, 2},
        {-1, 144, 96, -2},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {3, 1, -2, -2},
        {7, 96, 120, 6},
        {5, 0, 3, 0},
        {1, 1, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MAX, 96, 96, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.n, c.numerator, c.denominator), c.expected)
            << c.n << "*" << c.numerator << "/" << c.denominator;
}

TEST(DpiScaler, ReadsTheScreenOnceAndScalesFrom96)
{
    int asked = 0;
    CDpiScaler dpi([&]() -> std::optional<ScreenDpi> {
        ++asked;
        return ScreenDpi{120, 144};
    });
    EXPECT_EQ(dpi.ScaleX(96), 120);
    EXPECT_EQ(dpi.ScaleY(10), 15);
    EXPECT_EQ(dpi.UnscaleY(15), 10);
    EXPECT_EQ(asked, 1);
}

TEST(DpiScaler, KeepsItsValuesWhenTheScreenCannotBeAsked)
{
    CDpiScaler dpi([]() -> std::optional<ScreenDpi> { return std::nullopt; });
    EXPECT_EQ(dpi.ScaleX(50), 50);
    EXPECT_TRUE(dpi.IsInitialised());

    CDpiScaler withoutSource{ScreenDpiSource{}};
    EXPECT_EQ(withoutSource.ScaleY(33), 33);
    EXPECT_EQ(withoutSource.DpiY(), 96);
}

} // namespace
