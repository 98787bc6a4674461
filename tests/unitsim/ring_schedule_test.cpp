// The caller who rings on a simulated unit's line every few seconds.
#include "registers/line_states.h"
#include "unitsim/line_model.h"
#include "unitsim/ring_schedule.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = unitsim::RingSchedule::Clock;

TEST(RingSchedule, RingsOnAFreeLineAndGivesUpWhenNobodyAnswers)
{
    struct Case {
        const char* what;
        std::uint8_t state;
        unitsim::RingAction action;
    };
    const Case cases[] = {
        {"free line", kLineDisconnected, unitsim::RingAction::Ring},
        {"still ringing", kLineIncomingCall, unitsim::RingAction::HangUp},
        {"answered", kLineConnected, unitsim::RingAction::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Time is passed in to Step, so a fixed starting point is enough and the test never
        // sleeps.
        const Clock::time_point start{};
        // The settings are the period, the line and the caller's number.
        unitsim::RingSchedule schedule({3s, 0, "1"}, start);
        EXPECT_EQ(schedule.Step(start + 2999ms, c.state), unitsim::RingAction::None) << "not yet due";
        EXPECT_EQ(schedule.Step(start + 3s, c.state), c.action);
        // The next time moves on by one period whatever the action was, even when an answered line
        // is left alone.
        EXPECT_EQ(schedule.NextDue(), start + 6s);
        EXPECT_EQ(schedule.Step(start + 3s, c.state), unitsim::RingAction::None) << "once per period";
    }
}

TEST(RingSchedule, ALongSleepRingsOnceAndWithoutAPeriodNothingRings)
{
    const Clock::time_point start{};
    unitsim::RingSchedule schedule({2s, 0, "1"}, start);
    // The times 2, 4, 6, 8 and 10 s have all passed, yet only one ring follows. The next one stays
    // on the two-second grid: 12 s, not 11 + 2 = 13 s.
    EXPECT_EQ(schedule.Step(start + 11s, kLineDisconnected), unitsim::RingAction::Ring);
    EXPECT_EQ(schedule.NextDue(), start + 12s);

    // A period of 0 switches the schedule off.
    unitsim::RingSchedule never({0s, 0, "1"}, start);
    EXPECT_FALSE(never.Active());
    EXPECT_EQ(never.Step(start + 1h, kLineDisconnected), unitsim::RingAction::None);
}

TEST(RingSchedule, DrivesTheUnitsLine)
{
    unitsim::SimulatedUnit unit{unitsim::UnitOptions{.tcp = false}};
    ASSERT_TRUE(unit.Start());
    unitsim::LineModel lines(unit);
    const Clock::time_point start{};
    unitsim::RingSchedule schedule({5s, 4, "0301234"}, start);

    std::vector<int> states;
    // Given the model instead of a state, Step reads the line and carries out the action itself.
    schedule.Step(start + 5s, lines); // rings
    states.push_back(lines.Line(4).state);
    EXPECT_EQ(lines.Line(4).number, "0301234");
    schedule.Step(start + 10s, lines); // nobody answered: the caller gives up
    states.push_back(lines.Line(4).state);
    schedule.Step(start + 15s, lines);  // rings again
    // Handed straight to the model without the network. It must come before the step at 20 s,
    // which would otherwise find the line still ringing and hang up.
    lines.HandleFromPc({169, 4, 1, 3}); // the operator takes the call
    states.push_back(lines.Line(4).state);
    schedule.Step(start + 20s, lines); // an answered call is left alone
    states.push_back(lines.Line(4).state);
    EXPECT_EQ(states, (std::vector<int>{kLineIncomingCall, kLineDisconnected, kLineConnected, kLineConnected}));
    // The schedule must touch no line but its own.
    for (int other = 0; other < unitsim::kSimLineCount; ++other) {
        if (other != 4) {
            EXPECT_EQ(lines.Line(other).state, kLineDisconnected);
        }
    }
}

} // namespace
