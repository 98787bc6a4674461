// A unit's lines against the simulated unit over UDP: calls of a locked line
// forwarded to a fixed number, what happens when the call ends or the unit goes
// away while the forwarding waits for the unit, and a line moved onto this
// PC's dynamic PRE TALK channel.
#include "qx4_sim_fixture.h"

#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "unit/line_call_state.h"
#include "unit/line_caller_lookup.h"

#include <functional>
#include <utility>

using namespace unittest;

namespace {

using Bytes = std::vector<int>;

constexpr int kLine = 1;
constexpr int kFixedNumber = 3; // the lock's high half: which fixed number

// A caller database that keeps the history records; their writes land when
// the test says so (held, as a busy worker or a server that is away holds them).
class HistoryDatabase : public LineCallerDatabase {
public:
    std::vector<CallHistoryRecord> history;
    std::vector<std::function<void()>> held;
    bool IsOpen() const override { return true; }
    void PostRequest(int, std::string_view, std::int32_t, int, int& requestId) override { requestId = 1; }
    bool WriteCallHistory(const CallHistoryRecord& record, std::function<void()> written) override
    {
        history.push_back(record);
        held.push_back(std::move(written));
        return true;
    }
};

// Runs an action once, a while after it was armed, from the event loop.
class DelayedAction : public platform::Window {
public:
    void Arm(std::uint32_t milliseconds, std::function<void()> action)
    {
        m_action = std::move(action);
        SetTimer(1, milliseconds);
    }

protected:
    void OnTimer(std::uint32_t id) override
    {
        KillTimer(id);
        if (auto action = std::exchange(m_action, nullptr))
            action();
    }

private:
    std::function<void()> m_action;
};

class LineCallSimTest : public Qx4SimTest {
protected:
    void SetUp() override
    {
        Qx4SimTest::SetUp();
        MarkSynchronised();
        unit->GetQx4ConfigBase()->nightServiceNumbers.GetValue().SetPart(kFixedNumber, " 0891234");
        unit->GetLines().SetDatabase(&database);
    }

    void LockLine()
    {
        ASSERT_TRUE(unit->SetLineLocks(1u << kLine, true, 1, kFixedNumber));
        ASSERT_TRUE(PumpUntil([&] { return lines->Line(kLine).lock == 0x31; }, kAnswerTime));
    }

    int CommandCount(std::uint8_t command) const
    {
        int count = 0;
        for (const unitsim::UnitCommand& received : lines->Commands())
            count += received.Command() == command ? 1 : 0;
        return count;
    }
    CLineCallState& Line() { return unit->GetLines().GetLine(kLine); }
    // The station messages "call history written" of the line the unit got.
    int HistoryWrittenMessages() const
    {
        int count = 0;
        for (const unitsim::UnitCommand& received : lines->Commands())
            count += received.bytes.size() >= 5 && received.bytes[0] == 24 && received.bytes[3] == 6 &&
                             received.bytes[4] == kLine
                         ? 1
                         : 0;
        return count;
    }

    HistoryDatabase database;
};

TEST_F(LineCallSimTest, LockedLineForwardsAnIncomingCallToTheFixedNumber)
{
    LockLine();
    ASSERT_TRUE(lines->IncomingCall(kLine, "0301999"));
    ASSERT_TRUE(PumpUntil([&] { return CommandCount(159) == 1; }, 6000ms));
    EXPECT_EQ(Next(169), (Bytes{169, kLine, 99, 0}));
    EXPECT_EQ(Next(170), (Bytes{170, kLine, 99, own, 0}));
    EXPECT_EQ(Next(159), (Bytes{159, 64, kLine, 99, '0', '8', '9', '1', '2', '3', '4', 0}));
    EXPECT_FALSE(Line().IsBeingForwarded());
    // The updates that ran during the waits did not start a second forwarding.
    PumpBriefly(200ms);
    EXPECT_EQ(CommandCount(169), 1);
}

TEST_F(LineCallSimTest, UnlockedLineIsNotForwarded)
{
    LockLine();
    ASSERT_TRUE(unit->SetLineLocks(1u << kLine, false, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return lines->Line(kLine).lock == 0; }, kAnswerTime));
    ASSERT_TRUE(lines->IncomingCall(kLine, "0301999"));
    ASSERT_TRUE(PcSeesState(kLine, 3));
    PumpBriefly(200ms);
    EXPECT_EQ(CommandCount(169), 0);
}

TEST_F(LineCallSimTest, CallThatEndsWhileTheForwardingWaitsIsWrittenOnce)
{
    LockLine();
    // Once the call is connected and parked, the far end hangs up while the
    // forwarding lets the connection settle.
    DelayedAction hangUp;
    bool hungUp = false;
    tile.afterDrain = [&] {
        if (!hungUp && unit && Line().IsBeingForwarded() && unit->GetLineConnectionState(kLine) == 4) {
            hungUp = true;
            hangUp.Arm(300, [&] { lines->RemoteHangsUp(kLine); });
        }
    };
    ASSERT_TRUE(lines->IncomingCall(kLine, "0301999"));
    ASSERT_TRUE(PumpUntil([&] { return hungUp && !Line().IsBeingForwarded(); }, 6000ms));
    ASSERT_TRUE(PcSeesState(kLine, 0));
    // The line is reported again: the call it saw end does not end a second time.
    ASSERT_TRUE(lines->ReportAll());
    PumpBriefly(300ms);
    ASSERT_EQ(database.history.size(), 1u);
    EXPECT_EQ(database.history[0].number, "0301999");
}

// The other stations refresh their last calls from the database when told
// that a record was written: they are told once the write has landed (the
// worker wrote it, or the server took it), once, not when the line handed
// the record over. The line marks the record stored as soon as it is taken.
TEST_F(LineCallSimTest, OtherStationsHearOfACallRecordOnceItIsWritten)
{
    ASSERT_TRUE(lines->IncomingCall(kLine, "0301999"));
    ASSERT_TRUE(PcSeesState(kLine, 3));
    ASSERT_TRUE(lines->RemoteHangsUp(kLine));
    ASSERT_TRUE(PcSeesState(kLine, 0));
    ASSERT_TRUE(PumpUntil([&] { return database.history.size() == 1; }, kAnswerTime));
    EXPECT_TRUE(unit->GetUpdateObject().IsFlagSet(kFlagCallHistoryStored));
    PumpBriefly(300ms);
    EXPECT_EQ(HistoryWrittenMessages(), 0);

    ASSERT_EQ(database.held.size(), 1u);
    for (const std::function<void()>& written : std::exchange(database.held, {}))
        written();
    EXPECT_TRUE(PumpUntil([&] { return HistoryWrittenMessages() == 1; }, kAnswerTime));
    PumpBriefly(300ms);
    EXPECT_EQ(HistoryWrittenMessages(), 1);
    EXPECT_EQ(database.history.size(), 1u);

    // A write that lands after the unit object went says nothing to anyone.
    ASSERT_TRUE(lines->IncomingCall(kLine, "0301998"));
    ASSERT_TRUE(PcSeesState(kLine, 3));
    ASSERT_TRUE(lines->RemoteHangsUp(kLine));
    ASSERT_TRUE(PumpUntil([&] { return database.history.size() == 2; }, kAnswerTime));
    tile.unit = nullptr;
    unit.reset();
    for (const std::function<void()>& written : std::exchange(database.held, {}))
        written();
    PumpBriefly(300ms);
    EXPECT_EQ(HistoryWrittenMessages(), 1);
}

TEST_F(LineCallSimTest, UnitDestroyedWhileTheForwardingWaits)
{
    LockLine();
    tile.afterDrain = [&] {
        if (unit && Line().IsBeingForwarded() && unit->GetLineConnectionState(kLine) == 4) {
            tile.unit = nullptr;
            unit.reset();
        }
    };
    ASSERT_TRUE(lines->IncomingCall(kLine, "0301999"));
    ASSERT_TRUE(PumpUntil([&] { return unit == nullptr; }, 6000ms));
    PumpBriefly(1500ms); // longer than the rest of the forwarding would have taken
    EXPECT_EQ(CommandCount(159), 0);
}

TEST_F(LineCallSimTest, LineOnTheOwnPreTalkSourceMovesToTheDynamicChannel)
{
    // This PC (station 3) takes its PRE TALK (source 18) through a dynamic channel.
    CQx4ConfigBase& config = *unit->GetQx4ConfigBase();
    config.switches244.GetValue() = 1u << (18 - 16);
    config.audioInterface.GetValue()[8] = static_cast<AudioLineType>(27); // channel 0
    ASSERT_TRUE(lines->IncomingCall(0, "0301999"));
    ASSERT_TRUE(PcSeesState(0, 3));
    ASSERT_TRUE(lines->SetAudioTarget(0, 18));
    ASSERT_TRUE(PumpUntil([&] { return CommandCount(170) == 1; }, 6000ms));
    EXPECT_FALSE(Next(28).empty());
    EXPECT_EQ(Next(170), (Bytes{170, 0, 27, own, 1}));
    ASSERT_TRUE(PcSeesTarget(0, 27));
    EXPECT_EQ(CommandCount(28), 1); // the updates during the request asked for no second channel
    // On PRE TALK of another station nothing moves.
    ASSERT_TRUE(lines->IncomingCall(3, "0301998"));
    ASSERT_TRUE(lines->SetAudioTarget(3, 19));
    ASSERT_TRUE(PcSeesTarget(3, 19));
    PumpBriefly(200ms);
    EXPECT_EQ(CommandCount(170), 1);
}

} // namespace

namespace {

// The caller database is taken from the lines while a call that begins on this
// PC's own PRE TALK source waits (in vain) for its dynamic channel: the call
// goes on without a look-up instead of asking the database that is gone.
TEST_F(LineCallSimTest, DatabaseDetachedWhileTheDynamicChannelIsRequested)
{
    CQx4ConfigBase& config = *unit->GetQx4ConfigBase();
    config.switches244.GetValue() = 1u << (18 - 16);
    config.audioInterface.GetValue()[8] = static_cast<AudioLineType>(27);
    lines->Options([](unitsim::LineModelOptions& options) { options.answerDynamicPreTalk = false; });
    ASSERT_TRUE(lines->SetAudioTarget(0, 18));
    ASSERT_TRUE(PcSeesTarget(0, 18));
    // Once the request is out, the database goes away while the line waits.
    DelayedAction detach;
    std::function<void()> detachOnceRequested = [&] {
        if (unit->IsDynamicPreTalkRequested())
            unit->GetLines().SetDatabase(nullptr);
        else
            detach.Arm(20, detachOnceRequested);
    };
    detach.Arm(20, detachOnceRequested);
    ASSERT_TRUE(lines->IncomingCall(0, "0301999"));
    // The request runs out; the line goes to HOLD.
    ASSERT_TRUE(PumpUntil([&] { return CommandCount(29) == 1; }, 8000ms));
    const CLineCallState& line = unit->GetLines().GetLine(0);
    EXPECT_EQ(line.GetDatabase(), nullptr);
    EXPECT_EQ(Next(170), (Bytes{170, 0, 0, own, 1}));
    EXPECT_EQ(line.GetCallerRecord().GetState(), line_caller::kNothingToLookUp);
}

} // namespace
