#include "util/tick_math.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(TickDiff, CountsForwardAndAcrossTheWrap)
{
    struct Case {
        std::uint32_t from, to, expected;
    };
    const Case cases[] = {
        {1000, 1000, 0},
        {1000, 6001, 5001},
        {0, 0xFFFFFFFF, 0xFFFFFFFF},
        // Across the wrap: one less than the plain modular difference.
        {0xFFFFFFF0, 0x10, 0x1F},
        {0xFFFFFFFF, 0, 0},
        {1, 0, 0xFFFFFFFE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TickDiff(c.from, c.to), c.expected) << c.from << " -> " << c.to;
        if (c.to < c.from) {
            EXPECT_EQ(TickDiff(c.from, c.to), static_cast<std::uint32_t>(c.to - c.from) - 1);
        }
    }
}

TEST(TickDistance, TakesTheShorterWaySigned)
{
    struct Case {
        std::uint32_t a, b;
        std::int32_t expected;
    };
    const Case cases[] = {
        {500, 500, 0},
        {500, 800, 300},
        {800, 500, -300},
        {0xFFFFFF00, 0x100, 0x1FF},   // forward across the wrap
        {0x100, 0xFFFFFF00, -0x1FF},  // backward across the wrap
        {0, 0x7FFFFFFF, 0x7FFFFFFF},  // the longest forward way
        {0, 0x80000000, -0x7FFFFFFF}, // one further is shorter backwards
    };
    for (const auto& c : cases)
        EXPECT_EQ(TickDistance(c.a, c.b), c.expected) << c.a << " / " << c.b;
}
