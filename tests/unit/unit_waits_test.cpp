// Waiting for the unit while the event loop runs, and what happens when a
// unit is destroyed by something that runs inside such a wait.
#include "unit_test_support.h"

#include "app/message_pump_wait.h"
#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace unittest;

namespace {

constexpr std::uint32_t kRunAction = 1;

// Runs the action it is given when its command arrives.
class ActionWindow : public platform::Window {
public:
    std::function<void()> action;
    void Post() { Handle().PostCommand(kRunAction); }

protected:
    void OnCommand(std::uint32_t id, std::intptr_t) override
    {
        if (id == kRunAction && action)
            action();
    }
};

class UnitWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit = std::make_unique<ScriptedUnit>();
        unit->CreateDataModel();
        tile.unit = unit.get();
        unit->SetNotifyTarget(tile.Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
    }
    void TearDown() override { ClearQuitRequest(); }

    // What the unit does when information data arrives: flag 9 set, the window told.
    void RaiseAndNotify(int flag)
    {
        unit->GetUpdateObject().SetFlag(flag, true);
        unit->NotifyWindow();
    }

    std::unique_ptr<ScriptedUnit> unit;
    TileWindow tile;
    ActionWindow actions;
};

TEST(UnitWaitTime, ShortWaitsAsGivenLongerOnesShortenedSecondsScaled)
{
    EXPECT_EQ(GetWaitPumpingTime(0, false), 0ms);
    EXPECT_EQ(GetWaitPumpingTime(700, false), 700ms);
    EXPECT_EQ(GetWaitPumpingTime(701, false), 301ms);
    EXPECT_EQ(GetWaitPumpingTime(5000, false), 4600ms);
    EXPECT_EQ(GetWaitPumpingTime(2, true), 2000ms);
    EXPECT_EQ(GetWaitPumpingTime(0xFFFFFFFFu, true), std::chrono::milliseconds(4294967295000LL));
}

TEST_F(UnitWaitTest, EndsOnAChangeNoticeThatCarriesTheFlag)
{
    actions.action = [&] {
        RaiseAndNotify(kFlagRegisterData);
    };
    actions.Post();
    EXPECT_TRUE(unit->WaitPumping(kFlagRegisterData, 5, true));
}

TEST_F(UnitWaitTest, ANoticeForAnotherFlagDoesNotEndIt)
{
    actions.action = [&] {
        RaiseAndNotify(kFlagRegisterData);
    };
    actions.Post();
    EXPECT_FALSE(unit->WaitPumping(kFlagInfoAnswer, 300));
    EXPECT_FALSE(unit->WaitPumping(0, 100)); // a plain delay
}

TEST_F(UnitWaitTest, AFlagSetBeforeTheWaitCountsOnlyWithANotice)
{
    unit->GetUpdateObject().SetFlag(kFlagInfoAnswer, true);
    EXPECT_FALSE(unit->WaitPumping(kFlagInfoAnswer, 200));
    actions.action = [&] {
        RaiseAndNotify(kFlagRegisterData);
    };
    actions.Post();
    EXPECT_TRUE(unit->WaitPumping(kFlagInfoAnswer, 5, true));
}

TEST_F(UnitWaitTest, CancelledWaitsAndQuitRequestsEndAtOnce)
{
    actions.action = [&] {
        unit->CancelWaits();
    };
    actions.Post();
    EXPECT_FALSE(unit->WaitPumping(kFlagRegisterData, 60, true));
    EXPECT_FALSE(unit->WaitPumping(kFlagRegisterData, 60, true)); // cancelled for good

    auto other = std::make_unique<ScriptedUnit>();
    actions.action = [] {
        PostQuitRequest();
    };
    actions.Post();
    EXPECT_FALSE(other->WaitPumping(kFlagRegisterData, 60, true));
    EXPECT_TRUE(IsQuitRequested()); // left for the main loop
}

TEST_F(UnitWaitTest, AUnitDestroyedDuringItsWaitIsNotTouchedAgain)
{
    actions.action = [&] {
        tile.unit = nullptr;
        unit.reset();
    };
    actions.Post();
    ScriptedUnit* waiting = unit.get();
    EXPECT_FALSE(waiting->WaitPumping(kFlagRegisterData, 60, true));
    EXPECT_EQ(unit, nullptr);
}

TEST_F(UnitWaitTest, AUnitDestroyedInsideItsOwnDrainIsNotTouchedAgain)
{
    ASSERT_TRUE(unit->Connect(4, platform::WindowHandle(), "1\\"));
    PumpBriefly();
    // The link-up notice resynchronises, which pumps; the unit's window goes away meanwhile.
    actions.action = [&] {
        tile.unit = nullptr;
        unit.reset();
    };
    unit->Link()->Deliver(Notice({1}));
    unit->Link()->Deliver(Notice({178}));
    actions.Post();
    EXPECT_TRUE(PumpUntil([&] { return unit == nullptr; }));
    PumpBriefly();
}

TEST_F(UnitWaitTest, NestedDrainsOfTheSameUnitEachTakeTheirTelegrams)
{
    // What a unit operation that waits for the unit does inside a drain: the
    // first remote-control notice waits pumping, and the telegrams behind it
    // are taken meanwhile, by a nested drain.
    struct WaitingObserver : UnitObserver {
        void OnRemoteControlNotice(std::uint32_t code, std::uint32_t) override
        {
            if (code == 176 && !waited) {
                waited = true;
                unit->WaitPumping(0, 200);
            }
        }
        CKplBase* unit = nullptr;
        bool waited = false;
    } waiting;
    waiting.unit = unit.get();
    unit->AddObserver(waiting);
    ASSERT_TRUE(unit->Connect(4, platform::WindowHandle(), "1\\"));
    PumpBriefly();
    tile.changedCommands = 0;
    unit->Link()->Deliver(Notice({176}));
    unit->Link()->Deliver(Notice({1}));
    unit->Link()->Deliver(Notice({177}));
    unit->Link()->Deliver(RawTelegram(kTelegramTypePoll, {}, 8));
    ASSERT_TRUE(PumpUntil([&] { return unit->Link()->GetReceivedCount() == 0 && tile.changedCommands >= 2; }))
        << tile.receivedCommands << " received, " << tile.changedCommands << " changed";
    PumpBriefly();
    EXPECT_EQ(unit->Link()->GetReceivedCount(), 0);
    EXPECT_EQ(unit->GetLastRemoteControlCode(), 177u);
    EXPECT_EQ(unit->GetConnectionState(), CKplBase::kStateOffline);
    EXPECT_EQ(tile.changedCommands, 2); // one per drain that changed something
    unit->RemoveObserver(waiting);
}

} // namespace
