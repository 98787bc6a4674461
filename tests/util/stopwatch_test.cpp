#include "util/stopwatch.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

// A time that moves only when the test says so.
struct SteppedTime {
    CStopwatch::TimePoint now{std::chrono::hours(5)};
    CStopwatch::Clock Reader()
    {
        return [this] {
            return now;
        };
    }
};

TEST(Stopwatch, MeasuresWholeMicrosecondsFromStartToStop)
{
    SteppedTime time;
    CStopwatch watch(true, "query", time.Reader());
    EXPECT_EQ(watch.GetName(), "query");
    time.now += 20ms + 3us + 999ns; // the nanoseconds are cut off, not rounded
    EXPECT_EQ(watch.Stop(), 20'003);
}

TEST(Stopwatch, FirstReadingStopsTheWatch)
{
    SteppedTime time;
    CStopwatch watch(true, {}, time.Reader());
    time.now += 2ms;
    EXPECT_EQ(watch.Elapsed(), 2'000);
    time.now += 5ms;
    EXPECT_EQ(watch.Elapsed(), 2'000);
    // Stop always takes a new reading.
    EXPECT_EQ(watch.Stop(), 7'000);
}

TEST(Stopwatch, NeverStartedMeasuresZero)
{
    SteppedTime time;
    CStopwatch watch(false, "idle", time.Reader());
    time.now += 3ms;
    EXPECT_EQ(watch.Elapsed(), 0);
    EXPECT_EQ(watch.Stop(), 0);
    EXPECT_TRUE(watch.Start());
    time.now += 1ms;
    EXPECT_EQ(watch.Elapsed(), 1'000);
}

TEST(Stopwatch, RestartForgetsTheEarlierStop)
{
    SteppedTime time;
    CStopwatch watch(true, {}, time.Reader());
    time.now += 4ms;
    EXPECT_EQ(watch.Stop(), 4'000);
    time.now += 2ms;
    EXPECT_TRUE(watch.Start());
    time.now += 1ms;
    EXPECT_EQ(watch.Elapsed(), 1'000); // not the old stop minus the new start
}

TEST(Stopwatch, RunsOnTheSteadyClockByDefault)
{
    CStopwatch watch(true);
    std::this_thread::sleep_for(2ms);
    EXPECT_GE(watch.Stop(), 2'000); // a lower bound only: a loaded machine sleeps longer
}

} // namespace
