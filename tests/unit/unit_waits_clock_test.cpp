// WaitPumping's time limits on a tick clock the test steps by hand: every read
// of the tick moves it on by a fixed step, so the elapsed tick time at the end
// of a wait shows which limit it kept.
#include "unit_test_support.h"

#include "app/message_pump_wait.h"
#include "platform/tick.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace unittest;

namespace {

class SteppedClockWaitTest : public ::testing::Test {
protected:
    void SetUp() override { unit.CreateDataModel(); }

    // Runs a wait that nothing ends early; returns the tick time it took.
    std::uint32_t TimedWait(std::uint32_t start, std::uint32_t step, std::uint32_t time, bool inSeconds)
    {
        std::atomic<std::uint32_t> tick{start};
        platform::ScopedTickSource source([&] { return tick.fetch_add(step) + step; });
        EXPECT_FALSE(unit.WaitPumping(9, time, inSeconds));
        return tick.load() - start;
    }

    ScriptedUnit unit;
};

TEST_F(SteppedClockWaitTest, WaitsKeepTheirLimits)
{
    struct Case {
        std::uint32_t time;
        bool inSeconds;
        std::uint32_t step;
        std::uint32_t least; // tick time the wait must at least take
    };
    for (const Case c : {Case{701, false, 20, 301}, Case{700, false, 50, 700}, Case{2, true, 100, 2000},
                         Case{5000, false, 200, 4600}}) {
        const std::uint32_t took = TimedWait(1000, c.step, c.time, c.inSeconds);
        EXPECT_GE(took, c.least) << c.time;
        // Read a few times around the last slice, never much longer.
        EXPECT_LE(took, c.least + 4 * c.step) << c.time;
    }
}

TEST_F(SteppedClockWaitTest, TickWrapDuringTheWaitIsNoTimeOut)
{
    const std::uint32_t took = TimedWait(0xFFFFFF00u, 50, 700, false);
    EXPECT_GE(took, 700u);
    EXPECT_LE(took, 900u);
}

TEST_F(SteppedClockWaitTest, TickGoingBackEndsTheWait)
{
    std::atomic<int> reads{0};
    // The first read starts the wait; every later one lies before it.
    platform::ScopedTickSource source([&] { return reads.fetch_add(1) == 0 ? 100000u : 50000u; });
    EXPECT_FALSE(unit.WaitPumping(9, 700));
    EXPECT_LE(reads.load(), 3);
}

TEST_F(SteppedClockWaitTest, ANoticeWithTheFlagEndsTheWaitBeforeItsTime)
{
    TileWindow tile;
    unit.SetNotifyTarget(tile.Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
    std::atomic<std::uint32_t> tick{0};
    int reads = 0;
    platform::ScopedTickSource source([&] {
        // After a few slices the unit's answer comes in.
        if (++reads == 4) {
            unit.GetUpdateObject().SetFlag(52, true);
            unit.NotifyWindow();
        }
        return tick += 10;
    });
    EXPECT_TRUE(unit.WaitPumping(52, 700));
    EXPECT_LT(tick.load(), 200u);
}

} // namespace
