// The main window's keys, closing and unit-change rules.
#include "app/ui/message_box_types.h"
#include "ui/operator/main_window_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Exercises the main window's decisions as free functions, with no window, unit or message box:
// inputs go in as plain values and the answer is compared. Where a rule depends on several inputs,
// a table lists the combinations, and the trace printed for a row holds its inputs, so a failure
// can be matched to its row. The rules share no state, so the tests can run in any order.
TEST(MainWindowRules, EnterAndEscapeNeverCloseTheWindow)
{
    EXPECT_FALSE(OkEndsMainWindow());
    struct Case {
        bool closing;
        bool closeLocked;
        bool ends;
    };
    // Cancel ends the window only when a close is under way and not locked: {true, true} keeps it
    // open, {true, false} ends it.
    const Case cases[] = {{false, false, false}, {false, true, false}, {true, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.closing << c.closeLocked);
        EXPECT_EQ(CancelEndsMainWindow(c.closing, c.closeLocked), c.ends);
    }
}

TEST(MainWindowRules, NightServiceAsksBeforeClosing)
{
    struct Case {
        bool locked;
        int answer;
        bool goesOn;
    };
    // Without the lock the answer is not consulted, so 0 goes on. With it only IDYES does; 7 and 2
    // both stop the close.
    const Case cases[] = {{false, 0, true}, {true, IDYES, true}, {true, 7 /*IDNO*/, false}, {true, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locked << " " << c.answer);
        EXPECT_EQ(CloseGoesOn(c.locked, c.answer), c.goesOn);
    }
    EXPECT_EQ(NightServiceQuestion("Night Service is active.\nMake sure at least one %s software is running."),
              "Night Service is active.\nMake sure at least one ROVAN QX4 Riredovo software is running.");
    EXPECT_EQ(NightServiceQuestion("broken %d %s"), "broken %d %s") << "a text that does not fit stays as it is";
}

TEST(MainWindowRules, PositionIsStoredOnlyOnScreen)
{
    EXPECT_TRUE(StoresWindowPosition(0, 0));
    // -9 is the last stored value on both axes; one axis at -10 is enough to refuse the position,
    // as the next two checks show.
    EXPECT_TRUE(StoresWindowPosition(-9, -9));
    EXPECT_FALSE(StoresWindowPosition(-10, 0));
    EXPECT_FALSE(StoresWindowPosition(0, -10));
    EXPECT_FALSE(StoresWindowPosition(-32000, -32000));
}

TEST(MainWindowRules, UnitChangeRefreshesByFlag)
{
    struct Case {
        std::set<int> flags;
        bool title;
        bool status;
        bool monitor;
    };
    // Reactions of several flags add up: 15 alone gives the title, 2 alone gives status and
    // monitor, and {15, 2} gives all three. An empty set and flag 25 refresh nothing.
    const Case cases[] = {
        {{}, false, false, false},   {{15}, true, false, false}, {{1}, true, true, true},
        {{2}, false, true, true},    {{19}, false, false, true}, {{24}, false, false, true},
        {{25}, false, false, false}, {{26}, false, false, true}, {{29}, false, false, true},
        {{32}, false, false, true},  {{33}, true, false, false}, {{15, 2}, true, true, true},
        {{13}, true, false, false},  {{18}, true, false, false}, {{5}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.flags));
        // The rule asks for flags through a callback, so a plain set can stand for the unit's
        // change here.
        const UnitChangeReactions r = ReactionsToUnitChange([&](int flag) { return c.flags.count(flag) != 0; });
        EXPECT_EQ(r.updateTitle, c.title);
        EXPECT_EQ(r.updateStatus, c.status);
        EXPECT_EQ(r.refreshMonitor, c.monitor);
    }
    // A selection sets every flag: everything refreshes.
    const UnitChangeReactions all = ReactionsToUnitChange([](int) { return true; });
    EXPECT_TRUE(all.updateTitle && all.updateStatus && all.refreshMonitor);
}

TEST(MainWindowRules, TestCallsDialFreeLinesAndDropBusyOnes)
{
    for (int line = 0; line < 6; ++line) {
        SCOPED_TRACE(line);
        const TestCallStep free = TestCallStepForLine(line, true);
        EXPECT_TRUE(free.dial);
        EXPECT_EQ(free.number, "3" + std::to_string(3 + line));
        EXPECT_FALSE(TestCallStepForLine(line, false).dial);
    }
}

} // namespace
