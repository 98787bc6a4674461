#include "util/stopwatch.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(Stopwatch, MeasuresWholeMicrosecondsFromStartToStop)
{
    CStopwatch watch(true, "query");
    EXPECT_EQ(watch.GetName(), "query");
    std::this_thread::sleep_for(20ms);
    const std::int64_t elapsed = watch.Stop();
    EXPECT_GE(elapsed, 20'000);
    EXPECT_LT(elapsed, 20'000'000); // microseconds, not nanoseconds
}

TEST(Stopwatch, FirstReadingStopsTheWatch)
{
    CStopwatch watch(true);
    std::this_thread::sleep_for(2ms);
    const std::int64_t first = watch.Elapsed();
    EXPECT_GE(first, 2'000);
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(watch.Elapsed(), first);
    // Stop always takes a new reading.
    EXPECT_GE(watch.Stop(), first + 5'000);
}

TEST(Stopwatch, NeverStartedMeasuresZero)
{
    CStopwatch watch(false, "idle");
    EXPECT_EQ(watch.Elapsed(), 0);
    EXPECT_EQ(watch.Stop(), 0);
    EXPECT_TRUE(watch.Start());
    std::this_thread::sleep_for(1ms);
    EXPECT_GE(watch.Elapsed(), 1'000);
}

TEST(Stopwatch, RestartForgetsTheEarlierStop)
{
    CStopwatch watch(true);
    watch.Stop();
    std::this_thread::sleep_for(2ms);
    EXPECT_TRUE(watch.Start());
    std::this_thread::sleep_for(1ms);
    EXPECT_GE(watch.Elapsed(), 1'000); // not the old stop minus the new start
}
