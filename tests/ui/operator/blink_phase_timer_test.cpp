// The main window's blink timer toggles the program-wide phase every 500 ms.
#include "manual_clock.h"

#include "ui/operator/blink_phase_timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BlinkPhaseTimer, TogglesThePhaseEvery500Ms)
{
    testsupport::ManualClock clock;
    std::uint8_t phase = 0;
    CBlinkPhaseTimer timer(&phase, clock.TimerFactory());
    ASSERT_TRUE(timer.Start());
    std::vector<int> seen;
    // Steps of half a period show the moment of each change: the phase is still 0 at 250 ms, turns
    // 1 at 500, stays 1 at 750 and turns 0 at 1000. Eight steps make 2000 ms and four changes.
    for (int step = 0; step < 8; ++step) {
        clock.Advance(250);
        seen.push_back(phase);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 0, 0, 1, 1, 0}));
    timer.Stop();
    clock.Advance(2000);
    EXPECT_EQ(phase, 0);
}

TEST(BlinkPhaseTimer, WithoutAPhaseNothingRuns)
{
    testsupport::ManualClock clock;
    CBlinkPhaseTimer timer(nullptr, clock.TimerFactory());
    EXPECT_FALSE(timer.Start());
    EXPECT_FALSE(timer.IsRunning());
}

} // namespace
