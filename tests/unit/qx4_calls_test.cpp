// Handling calls on the unit's lines against the simulated unit over UDP:
// routing audio with exclusive targets, dialling, accepting, dropping, and the
// waits that must survive the line or the unit going away.
#include "qx4_sim_fixture.h"

#include "platform/tick.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "registers/update_object.h"

using namespace unittest;

namespace {

using Bytes = std::vector<int>;

const std::string k45Digits = "012345678901234567890123456789012345678901234";

class Qx4CallsTest : public Qx4SimTest {
protected:
    CQx4ConfigBase& Config() { return *unit->GetQx4ConfigBase(); }
};

TEST_F(Qx4CallsTest, ExclusiveTargetMovesTheOtherLinesToHoldFirst)
{
    ASSERT_TRUE(lines->SetAudioTarget(0, 3));
    ASSERT_TRUE(lines->SetAudioTarget(4, 3));
    ASSERT_TRUE(PcSeesTarget(4, 3));
    Config().operationMode.SetMode(0);

    ASSERT_TRUE(unit->SetLineAudioTarget(2, 3, own, true));
    EXPECT_EQ(Next(170), (Bytes{170, 0, 0, own, 0}));
    EXPECT_EQ(Next(170), (Bytes{170, 4, 0, own, 0}));
    EXPECT_EQ(Next(170), (Bytes{170, 2, 3, own, 1}));
    ASSERT_TRUE(PcSeesTarget(2, 3));
    EXPECT_EQ(unit->GetLineAudioTarget(0), 0);

    // ON AIR targets shared (bit 5): only the line's own telegram.
    ASSERT_TRUE(lines->SetAudioTarget(0, 3));
    ASSERT_TRUE(PcSeesTarget(0, 3));
    Config().operationMode.SetSwitch(1, true);
    ASSERT_TRUE(unit->SetLineAudioTarget(5, 3, own, true));
    EXPECT_EQ(Next(170), (Bytes{170, 5, 3, own, 1}));

    // Mode 5 has no holding stations: station and flag are 0 whatever is asked.
    Config().operationMode.SetMode(5);
    ASSERT_TRUE(unit->SetLineAudioTarget(1, 18, own, true));
    EXPECT_EQ(Next(170), (Bytes{170, 1, 18, 0, 0}));
    EXPECT_FALSE(unit->SetLineAudioTarget(6, 3, own, true));
}

TEST_F(Qx4CallsTest, DialCutsTheNumberAndKeepsItWholeInTheHistory)
{
    ASSERT_TRUE(unit->Dial(1, 0, 0, k45Digits, own, false));
    Bytes expected{164, 1, 0, 0};
    for (const char c : k45Digits.substr(0, 40))
        expected.push_back(c);
    expected.push_back(0);
    EXPECT_EQ(Next(164), expected);
    EXPECT_EQ(unit->GetLastDialledNumbers().GetAt(0), k45Digits);
    // The unit takes the line through calling to connected.
    EXPECT_TRUE(PcSeesState(1, 4));
    EXPECT_EQ(lines->Line(1).number, k45Digits.substr(0, 40));

    // With a holding station the audio target follows; kind 2 uses command 163.
    ASSERT_TRUE(unit->Dial(2, 2, 18, "0301", own, true));
    EXPECT_EQ(Next(163), (Bytes{163, 2, 18, own, 2, '0', '3', '0', '1', 0}));
    EXPECT_EQ(Next(170), (Bytes{170, 2, 18, own, 1}));

    // A number sent to a line is kept the same way.
    ASSERT_TRUE(unit->SendLineNumber(1, k45Digits));
    expected[0] = 167;
    expected.erase(expected.begin() + 2, expected.begin() + 4);
    EXPECT_EQ(Next(167), expected);

    EXPECT_FALSE(unit->Dial(1, 0, 0, "", own, false));
    EXPECT_FALSE(unit->Dial(6, 0, 0, "1", own, false));
    EXPECT_FALSE(unit->Dial(1, 3, 0, "1", own, false));
    EXPECT_EQ(unit->GetLastDialledNumbers().GetCount(), 2);
}

TEST_F(Qx4CallsTest, AcceptWorksOnlyOnARingingLine)
{
    EXPECT_FALSE(unit->AcceptCall(3, 18, own, true)) << "the line does not ring";
    ASSERT_TRUE(lines->IncomingCall(3, "0891234"));
    ASSERT_TRUE(PcSeesState(3, 3));
    EXPECT_EQ(*unit->GetQx4InfoBase()->GetLineNumberText(3), "0891234");
    EXPECT_FALSE(unit->AcceptCall(2, 18, own, true));

    ASSERT_TRUE(unit->AcceptCall(3, 18, own, true));
    // The first accept the unit sees is the one for the ringing line.
    EXPECT_EQ(Next(169), (Bytes{169, 3, 18, own}));
    EXPECT_EQ(Next(170), (Bytes{170, 3, 18, own, 1}));
    EXPECT_TRUE(PcSeesState(3, 4));
    EXPECT_EQ(lines->RefusedCommands(), 0);
}

TEST_F(Qx4CallsTest, DropLineReturnsWhenTheUnitReportsTheLineFree)
{
    ASSERT_TRUE(lines->IncomingCall(0, "1"));
    ASSERT_TRUE(PcSeesState(0, 3));
    ASSERT_TRUE(unit->AcceptCall(0, 0, own, false));
    ASSERT_TRUE(PcSeesState(0, 4));

    EXPECT_TRUE(unit->DropLine(0, 5));
    EXPECT_EQ(unit->GetLineConnectionState(0), 0);
    EXPECT_EQ(Next(166), (Bytes{166, 0}));
    EXPECT_EQ(unit->GetQx4InfoBase()->causeCodes.GetValue()[0], 16);

    // Already free, or not waiting: true at once.
    EXPECT_TRUE(unit->DropLine(0, 5));
    EXPECT_TRUE(unit->DropLine(1, -1));
    EXPECT_FALSE(unit->DropLine(6, 5));

    // A unit that keeps the line busy: the wait runs out.
    lines->Options([](unitsim::LineModelOptions& o) { o.freeDroppedLines = false; });
    ASSERT_TRUE(lines->IncomingCall(2, "2"));
    ASSERT_TRUE(PcSeesState(2, 3));
    EXPECT_FALSE(unit->DropLine(2, 1));
}

TEST_F(Qx4CallsTest, WaitsEndWhenTheUnitOrItsDataGoAway)
{
    lines->Options([](unitsim::LineModelOptions& o) { o.freeDroppedLines = false; });
    ASSERT_TRUE(lines->IncomingCall(1, "1"));
    ASSERT_TRUE(PcSeesState(1, 3));

    // The data model is released by something that runs during the wait.
    tile.afterDrain = [&] {
        unit->ReleaseDataModel();
    };
    ASSERT_TRUE(lines->SendKey(1, '1')); // any telegram drains
    EXPECT_FALSE(unit->DropLine(1, 30));
    EXPECT_EQ(unit->GetQx4InfoBase(), nullptr);
    tile.afterDrain = nullptr;
}

TEST_F(Qx4CallsTest, DropLineSurvivesTheUnitBeingDestroyedDuringTheWait)
{
    lines->Options([](unitsim::LineModelOptions& o) { o.freeDroppedLines = false; });
    ASSERT_TRUE(lines->IncomingCall(4, "1"));
    ASSERT_TRUE(PcSeesState(4, 3));
    tile.afterDrain = [&] {
        tile.unit = nullptr;
        unit.reset();
    };
    ASSERT_TRUE(lines->SendKey(4, '1'));
    CQx4* const raw = unit.get();
    EXPECT_FALSE(raw->DropLine(4, 30));
    EXPECT_EQ(unit, nullptr);
    tile.afterDrain = nullptr;
}

TEST_F(Qx4CallsTest, WaitEndsWhenTheLinkIsClosed)
{
    lines->Options([](unitsim::LineModelOptions& o) { o.freeDroppedLines = false; });
    ASSERT_TRUE(lines->IncomingCall(5, "1"));
    ASSERT_TRUE(PcSeesState(5, 3));
    tile.afterDrain = [&] {
        unit->CloseInterface();
    };
    ASSERT_TRUE(lines->SendKey(5, '1'));
    EXPECT_FALSE(unit->WaitForLineState(5, IsLineFree, 30));
    EXPECT_EQ(unit->GetLink(), nullptr);
    tile.afterDrain = nullptr;
}

TEST_F(Qx4CallsTest, LineDialKeepsAPreTalkTargetAndDtmfCarriesTheDigits)
{
    ASSERT_TRUE(lines->SetAudioTarget(2, 19));
    ASSERT_TRUE(PcSeesTarget(2, 19));
    ASSERT_TRUE(unit->SendLineDial(64, 2, "77", 99));
    EXPECT_EQ(Next(159), (Bytes{159, 64, 2, 19, '7', '7', 0}));
    ASSERT_TRUE(unit->SendLineDial(67, 3, "", 99));
    EXPECT_EQ(Next(159), (Bytes{159, 67, 3, 99, 0}));

    ASSERT_TRUE(unit->SendDtmfDigit(2, "4"));
    EXPECT_EQ(Next(160), (Bytes{160, 2, '4'}));
    EXPECT_EQ(lines->Line(2).dtmf, "4");
    EXPECT_FALSE(unit->SendDtmfDigit(2, ""));
}

TEST_F(Qx4CallsTest, LocksAndMarks)
{
    ASSERT_TRUE(unit->SetLineLocks(0b000110, true, 1, 2));
    EXPECT_EQ(Next(9), (Bytes{9, 3, 31, 0, 1, 2, 0x21, 0x21}));
    EXPECT_TRUE(PumpUntil([&] { return lines->Line(2).lock == 0x21; }));
    EXPECT_EQ(unit->GetQx4InfoBase()->lineLocks.GetLockByte(1), 0x21);

    ASSERT_TRUE(unit->WriteInfoValue(true, 0x05));
    EXPECT_EQ(Next(9), (Bytes{9, 4, 64, 0, 5, 0, 0, 0}));
    ASSERT_TRUE(unit->WriteInfoBit(false, 2));
    EXPECT_EQ(Next(9), (Bytes{9, 5, 64, 0, 4, 0, 0, 0}));
}

// Keys need no link: received telegrams are dispatched by hand on a clock the test steps.
TEST(Qx4Keys, GameShowPicksTheOwnLineWhoseCallerPressedFirst)
{
    std::uint32_t now = 10000;
    platform::ScopedTickSource clock([&] { return now; });
    CQx4 unit;
    unit.CreateDataModel();
    unit.GetQx4ConfigBase()->lineAssignment.SetRange(0, 1, 4); // own lines 1..4
    unit.ResetAllLineStates(LineKeyState::kModeGameShow);
    EXPECT_EQ(unit.SelectQuickestKeyLine(), -1) << "no key yet";

    for (const auto& [line, at] :
         std::vector<std::pair<int, std::uint32_t>>{{0, 10100}, {3, 10700}, {1, 10400}, {1, 10450}, {5, 10200}}) {
        now = at;
        EXPECT_TRUE(unit.DispatchTelegram(*UnitTelegram({161, line, '5'})));
    }
    EXPECT_EQ(unit.GetLineKeyState(1).GetKeyDelay(), 400) << "only the first key counts";
    EXPECT_EQ(unit.SelectQuickestKeyLine(), 1) << "lines 0 and 5 are not own lines";
    EXPECT_EQ(unit.GetPreferredLine(), 1);
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagLineKeys));

    // Outside game-show mode nothing is selected; a reset forgets the preferred line.
    unit.ResetAllLineStates(LineKeyState::kModeStandard);
    EXPECT_EQ(unit.GetPreferredLine(), -1);
    EXPECT_EQ(unit.SelectQuickestKeyLine(), -1);
    EXPECT_FALSE(unit.DispatchTelegram(*UnitTelegram({161, 6, '1'})));
    EXPECT_FALSE(unit.DispatchTelegram(*UnitTelegram({161, 2})));
}

TEST_F(Qx4CallsTest, LevelsFillTheirSetsAndReachTheMeters)
{
    // Before the unit reports a level, no meter shows one.
    for (int k = 0; k < kMeterLevelCount; ++k) {
        EXPECT_EQ(GetMeterLevel(unit->GetLevelSetA(), k), kNoMeterLevel);
        EXPECT_EQ(GetMeterLevel(unit->GetLevelSetB(), k), kNoMeterLevel);
    }
    struct Meter : LevelMeterListener {
        int telegrams = 0;
        void OnAudioLevels(const CBasicTelegram&) override { ++telegrams; }
        void DetachFromUnit() override {}
    } meter;
    unit->AddObserver(meter);
    std::vector<std::int8_t> levels(30, 0);
    for (int k = 0; k < 15; ++k)
        levels[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(-k - 1);
    ASSERT_TRUE(lines->SendLevels(4, levels));
    ASSERT_TRUE(PumpUntil([&] { return meter.telegrams == 1; }));
    EXPECT_EQ(unit->GetLevelSetA()[14], -15);
    EXPECT_EQ(unit->GetLevelSetA()[15], kNoMeterLevel); // not reported yet
    EXPECT_TRUE(unit->GetUpdateObject().IsFlagSet(kFlagLevels));

    // Too short for its kind: not decoded, logged, still handed to the meters.
    levels.resize(10);
    ASSERT_TRUE(lines->SendLevels(6, levels));
    ASSERT_TRUE(PumpUntil([&] { return meter.telegrams == 2; }));
    EXPECT_EQ(unit->GetLevelSetA()[0], -1);
    EXPECT_TRUE(LogHas("audio levels shorter"));
    unit->RemoveObserver(meter);
}

TEST_F(Qx4CallsTest, HoldSignalCommandsWaitForTheUnitsAnswer)
{
    EXPECT_TRUE(unit->SaveHoldSignal(3));
    EXPECT_EQ(Next(15), (Bytes{15}));
    EXPECT_TRUE(unit->ReloadHoldSignal(3));
    EXPECT_EQ(Next(19), (Bytes{19}));

    // An answer with an error is no success.
    lines->Options([](unitsim::LineModelOptions& o) { o.holdSignalError = 3; });
    EXPECT_FALSE(unit->SaveHoldSignal(3));
    // Without an answer: false after the wait, true when not waiting.
    lines->Options([](unitsim::LineModelOptions& o) { o.answerHoldSignal = false; });
    EXPECT_TRUE(unit->ReloadHoldSignal(0));
    EXPECT_FALSE(unit->ReloadHoldSignal(1));
}

} // namespace
