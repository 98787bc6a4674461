// The time a call spends on each kind of audio target, on ticks the test gives.
#include "unit/line_time_counter.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kHardware = 50;
// States and targets are both plain ints and overlap in value: 0 is kFree as well as kHold, and 3
// is kRinging as well as kOnAir. Swapping two arguments still compiles.
constexpr int kFree = 0, kCalling = 2, kRinging = 3, kConnected = 4;
constexpr int kHold = 0, kPreTalk = 16, kOnAir = 3;

// The second state comes last so that steps can leave it out; the 0 it then gets equals kFree.
// Update takes it before the target.
struct Step {
    std::uint32_t tick;
    int state;
    int target;
    int second = 0;
};

// Step ticks are offsets from start, so an absolute time a test expects is the offset plus 1000 by
// default. The constant 1 passed here is what GetKeptValue gives back.
CLineTimeCounter Feed(std::initializer_list<Step> steps, std::uint32_t start = 1000)
{
    CLineTimeCounter counter;
    for (const Step& step : steps)
        counter.Update(step.state, step.second, step.target, 1, kHardware, start + step.tick);
    return counter;
}

TEST(LineTimeCounter, ConnectedCallIsSplitByTarget)
{
    // Rings for 4 s, then 10 s on HOLD, 5 s PRE TALK, 20 s ON AIR.
    const CLineTimeCounter counter = Feed({{0, kRinging, kHold},
                                           {4000, kConnected, kHold},
                                           {14000, kConnected, kPreTalk},
                                           {19000, kConnected, kOnAir},
                                           {39000, kFree, 255}});
    EXPECT_EQ(counter.GetHoldTime(), 10000u);
    EXPECT_EQ(counter.GetPreTalkTime(), 5000u);
    EXPECT_EQ(counter.GetOnAirTime(), 20000u);
    EXPECT_EQ(counter.GetConnectedDuration(), 35000u); // the ringing does not count
    // The start is the tick of the connection (1000 + 4000), not of the first ring.
    EXPECT_EQ(counter.GetCallStart(), 5000u);
    EXPECT_EQ(counter.GetCallEnd(), 40000u);
    EXPECT_EQ(counter.GetKeptValue(), 1);
}

TEST(LineTimeCounter, TargetsOutsideTheThreeKindsAddNothing)
{
    const CLineTimeCounter counter = Feed({{0, kCalling, 100},
                                           {1000, kConnected, 100},
                                           {3000, kConnected, kOnAir},
                                           {4000, kConnected, 253},
                                           {9000, kFree, 253}});
    // Only the stretch from 3000 to 4000 is ON AIR; the 8000 connected ticks below run on through
    // targets 100 and 253.
    EXPECT_EQ(counter.GetOnAirTime(), 1000u);
    EXPECT_EQ(counter.GetHoldTime() + counter.GetPreTalkTime(), 0u);
    EXPECT_EQ(counter.GetConnectedDuration(), 8000u);
}

TEST(LineTimeCounter, CallThatNeverConnectedEndsWithoutDurations)
{
    const CLineTimeCounter counter = Feed({{0, kRinging, kPreTalk}, {3000, kRinging, kOnAir}, {6000, kFree, kHold}});
    EXPECT_EQ(counter.GetPreTalkTime() + counter.GetOnAirTime() + counter.GetHoldTime(), 0u);
    EXPECT_EQ(counter.GetConnectedDuration(), 0u);
    // The end is recorded even though no connection came before it.
    EXPECT_EQ(counter.GetCallEnd(), 7000u);
}

TEST(LineTimeCounter, NextCallStartsFromZero)
{
    CLineTimeCounter counter;
    const auto at = [&counter](std::uint32_t tick, int state, int target) {
        return counter.Update(state, 0, target, 0, kHardware, tick);
    };
    at(1000, kRinging, kOnAir);
    at(2000, kConnected, kOnAir);
    at(9000, kFree, kOnAir);
    // The totals stay readable after the call has ended; the ringing of the next call clears them.
    EXPECT_EQ(counter.GetOnAirTime(), 7000u);
    EXPECT_TRUE(at(20000, kRinging, kHold));
    EXPECT_EQ(counter.GetOnAirTime(), 0u);
    EXPECT_EQ(counter.GetCallEnd(), 0u);
    EXPECT_FALSE(at(21000, kRinging, kHold)); // nothing changed
}

TEST(LineTimeCounter, DurationsSurviveTheTickWrap)
{
    // TickDiff counts one less across the wrap.
    const CLineTimeCounter counter =
        Feed({{0, kConnected, kOnAir}, {3000, kConnected, kHold}, {5000, kFree, kHold}}, 0xFFFFF000u);
    EXPECT_EQ(counter.GetOnAirTime(), 3000u);
    EXPECT_EQ(counter.GetHoldTime(), 1999u);
    EXPECT_EQ(counter.GetConnectedDuration(), 4999u);
}

TEST(LineTimeCounter, SecondStateBusyPeriod)
{
    const CLineTimeCounter counter = Feed({{0, kConnected, kHold, kFree},
                                           {1000, kConnected, kHold, kCalling},
                                           {2000, kConnected, kHold, kConnected},
                                           {5000, kConnected, kHold, kFree}});
    // The period begins when the second state reaches kConnected (1000 + 2000), not at kCalling a
    // second earlier.
    EXPECT_EQ(counter.GetSecondBusyStart(), 3000u);
    EXPECT_EQ(counter.GetSecondBusyEnd(), 6000u);
}

} // namespace
