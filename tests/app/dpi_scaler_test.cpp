/*
 * Checks the rounding of MulDiv and the scaling that CDpiScaler derives from a screen DPI source.
 * The source set through SetScreenDpiSource outlives a single scaler, so ScopedDpiSource clears it
 * on destruction to keep one test from affecting the next.
 */
#include "app/dpi_scaler.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Installs a DPI source for one test and removes it afterwards.
class ScopedDpiSource {
public:
    explicit ScopedDpiSource(ScreenDpiSource source) { SetScreenDpiSource(std::move(source)); }
    ~ScopedDpiSource() { SetScreenDpiSource({}); }
};

TEST(MulDiv, RoundsHalfAwayFromZeroAndRejectsWhatDoesNotFit)
{
    struct Case {
        int n, numerator, denominator, expected;
    };
    // 1*144/96 is 1.5 and rounds to 2, and -1 gives -2. A zero denominator or a result beyond int
    // gives -1, while INT_MAX*96/96 must survive an intermediate product wider than int.
    const Case cases[] = {
        {10, 144, 96, 15}, {1, 144, 96, 2},    {-1, 144, 96, -2}, {3, 1, 2, 2},
        {-3, 1, 2, -2},    {3, 1, -2, -2},     {7, 96, 120, 6},   {5, 0, 3, 0},
        {1, 1, 0, -1},     {INT_MAX, 2, 1, -1}, {INT_MAX, 96, 96, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.n, c.numerator, c.denominator), c.expected)
            << c.n << "*" << c.numerator << "/" << c.denominator;
}

TEST(DpiScaler, ReadsTheScreenOnceAndScalesFrom96)
{
    int asked = 0;
    ScopedDpiSource source([&]() -> std::optional<ScreenDpi> {
        ++asked;
        return ScreenDpi{120, 144};
    });
    CDpiScaler dpi;
    EXPECT_EQ(dpi.ScaleX(96), 120);
    EXPECT_EQ(dpi.ScaleY(10), 15);
    EXPECT_EQ(dpi.UnscaleY(15), 10);
    // Three conversions, on both axes, share one query.
    EXPECT_EQ(asked, 1);
}

TEST(DpiScaler, KeepsItsValuesWhenTheScreenCannotBeAsked)
{
    ScopedDpiSource source([]() -> std::optional<ScreenDpi> { return std::nullopt; });
    CDpiScaler dpi;
    EXPECT_EQ(dpi.ScaleX(50), 50);
    EXPECT_TRUE(dpi.IsInitialised());

    CDpiScaler withoutSource;
    SetScreenDpiSource({});
    // With no source the DPI stays at 96, so 33*96/96 is 33.
    EXPECT_EQ(withoutSource.ScaleY(33), 33);
    EXPECT_EQ(withoutSource.DpiY(), 96);
}

} // namespace
