// Sharing a unit with other control stations, against the simulated unit over
// UDP: the configuration lock with its keep-alive, dynamic PRE TALK channels,
// and station messages, including the request to start a program on this PC.
#include "qx4_sim_fixture.h"

#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "registers/update_object.h"
#include "unit/config_lock_session.h"
#include "unit/unit_definitions.h"

#include <filesystem>

using namespace unittest;

namespace {

using Bytes = std::vector<int>;

class Qx4StationTest : public Qx4SimTest {
protected:
    bool PcSeesLockHolder(int station)
    {
        return PumpUntil([&] {
            return unit->GetQx4InfoBase()->configurationLockStation.GetValue() == static_cast<unsigned>(station);
        });
    }

    // Dynamic PRE TALK channels 0..5 carry the sources 27..32.
    void SetDynamicChannelSources()
    {
        auto& table = unit->GetQx4ConfigBase()->audioInterface.GetValue();
        for (std::size_t k = 0; k < 6; ++k)
            table[8 + k] = static_cast<std::uint8_t>(27 + k);
    }

    unitsim::SimStationMessage FromKeypad(int target, int subCommand, std::string text1, std::string text2 = "")
    {
        unitsim::SimStationMessage message;
        message.source = 1;
        message.target = target;
        message.subCommand = subCommand;
        message.text1 = std::move(text1);
        message.text2 = std::move(text2);
        return message;
    }
};

TEST_F(Qx4StationTest, ConfigLockClaimKeepAliveAndRelease)
{
    ConfigLockSession session(*unit, tile);
    const auto claimed = session.Acquire();
    ASSERT_TRUE(claimed);
    EXPECT_TRUE(claimed->acquired);
    EXPECT_TRUE(claimed->writable);
    EXPECT_EQ(Next(22), (Bytes{22, own}));
    EXPECT_EQ(unit->GetConfigLockHolder(), own);
    EXPECT_TRUE(session.IsKeepAliveRunning());
    ASSERT_TRUE(PcSeesLockHolder(own));

    // The window's timer 40 repeats the claim; other timers are not the session's.
    EXPECT_FALSE(session.OnTimer(ConfigLockSession::kKeepAliveTimerId + 1));
    EXPECT_TRUE(session.OnTimer(ConfigLockSession::kKeepAliveTimerId));
    EXPECT_EQ(Next(22), (Bytes{22, own}));
    EXPECT_EQ(lines->LockClaims(own), 2);

    // Held already by this station: claimed again without waiting, still held.
    const auto again = session.Acquire();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->acquired);
    EXPECT_EQ(Next(22), (Bytes{22, own}));

    session.Release();
    EXPECT_FALSE(session.IsKeepAliveRunning());
    EXPECT_EQ(Next(23), (Bytes{23, own}));
    EXPECT_TRUE(PcSeesLockHolder(0));
    EXPECT_EQ(lines->ConfigLockHolder(), 0);
}

TEST_F(Qx4StationTest, ConfigLockHeldByAnotherStationOrUnanswered)
{
    ConfigLockSession session(*unit, tile);
    // The unit answers a claim with the station that holds the lock.
    ASSERT_TRUE(lines->SecondStationHoldsLock(1));
    EXPECT_EQ(unit->ClaimConfigLock(true), 1);

    // Known from the information base: no claim at all, the holder's name.
    ASSERT_TRUE(PcSeesLockHolder(1));
    const auto taken = session.Acquire();
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->acquired);
    EXPECT_TRUE(taken->writable);
    EXPECT_EQ(taken->holderName,
              GetStationName(1, static_cast<int>(unit->GetQx4ConfigBase()->operationMode.GetMode())));
    EXPECT_FALSE(session.IsKeepAliveRunning());

    // A unit that does not answer: read-only, no name.
    ASSERT_TRUE(lines->SecondStationHoldsLock(0));
    ASSERT_TRUE(PcSeesLockHolder(0));
    lines->Options([](unitsim::LineModelOptions& o) { o.answerConfigLock = false; });
    const auto silent = session.Acquire();
    ASSERT_TRUE(silent);
    EXPECT_FALSE(silent->acquired);
    EXPECT_FALSE(silent->writable);
    EXPECT_EQ(silent->holderName, "");
    EXPECT_EQ(unit->GetConfigLockHolder(), -1);
}

TEST_F(Qx4StationTest, DynamicPreTalkIsRequestedForTarget253AndGivenBack)
{
    SetDynamicChannelSources();
    lines->Options([](unitsim::LineModelOptions& o) { o.dynamicPreTalkChannels = {2}; });

    ASSERT_TRUE(unit->SetLineAudioTarget(1, 253, own, true));
    EXPECT_EQ(Next(28), (Bytes{28, own}));
    EXPECT_EQ(Next(170), (Bytes{170, 1, 29, own, 1}));
    EXPECT_EQ(unit->GetDynamicPreTalkIndex(), 2);
    EXPECT_FALSE(unit->IsDynamicPreTalkRequested());
    EXPECT_NE(unit->GetDynamicPreTalkTick(), 0u);
    ASSERT_TRUE(PcSeesTarget(1, 29));

    // The unit takes the channel back: lines on it go to HOLD.
    ASSERT_TRUE(lines->TakeBackDynamicPreTalk(own));
    ASSERT_TRUE(PumpUntil([&] { return unit->GetDynamicPreTalkIndex() == -1; }));
    EXPECT_EQ(Next(170), (Bytes{170, 1, 0, own, 0}));

    // No channel free: the request is given back and the line goes to HOLD.
    lines->Options([](unitsim::LineModelOptions& o) { o.dynamicPreTalkChannels = {}; });
    ASSERT_TRUE(unit->SetLineAudioTarget(2, 253, own, true));
    EXPECT_EQ(Next(28), (Bytes{28, own}));
    EXPECT_EQ(Next(29), (Bytes{29, own}));
    EXPECT_EQ(Next(170), (Bytes{170, 2, 0, own, 1}));
    EXPECT_EQ(unit->GetDynamicPreTalkTick(), 0u);

    // Answers for other stations change nothing here.
    ASSERT_TRUE(sim.SendUnitTelegram({28, static_cast<std::uint8_t>(own + 1), 4}));
    ASSERT_TRUE(lines->SendKey(0, '1'));
    ASSERT_TRUE(PumpUntil([&] { return unit->GetLineKeyState(0).GetKeyCharacter() == '1'; }));
    EXPECT_EQ(unit->GetDynamicPreTalkIndex(), -1);
}

TEST_F(Qx4StationTest, WaitsForAnswersSurviveTheirOwnersGoingAway)
{
    // The unit object is destroyed by the drain that brings the channel's answer.
    SetDynamicChannelSources();
    tile.afterDrain = [&] {
        tile.unit = nullptr;
        unit.reset();
    };
    CQx4* const raw = unit.get();
    EXPECT_FALSE(raw->SetLineAudioTarget(1, 253, own, true));
    EXPECT_EQ(unit, nullptr);
}

TEST_F(Qx4StationTest, LockSessionClosedDuringItsClaim)
{
    auto session = std::make_unique<ConfigLockSession>(*unit, tile);
    tile.afterDrain = [&] {
        session.reset();
    };
    ConfigLockSession* const raw = session.get();
    EXPECT_FALSE(raw->Acquire().has_value());
    EXPECT_EQ(session, nullptr);
    tile.afterDrain = nullptr;
    EXPECT_EQ(Next(22), (Bytes{22, own}));
}

TEST_F(Qx4StationTest, StationMessagesFromThisPcOrForOthersAreIgnored)
{
    // Without data the message ends after text2; the keypad's below carry an empty data block.
    ASSERT_TRUE(unit->SendStationMessage(0, 126, 1, 2, 3, 4, "echo", "x"));
    EXPECT_EQ(Next(24), (Bytes{24, own, 0, 126, 1, 2, 0, 0, 0, 3, 0, 0, 0, 4, 4, 0, 'e', 'c', 'h', 'o', 1, 0, 'x'}));
    ASSERT_TRUE(lines->SecondStationSends(FromKeypad(own + 1, 126, "not for us")));
    ASSERT_TRUE(lines->SecondStationSends(FromKeypad(0, 126, "from the keypad")));
    // In order: once the keypad's message is logged, the echo and the other one were handled.
    ASSERT_TRUE(PumpUntil([&] { return LogHas("from the keypad"); }));
    EXPECT_FALSE(LogHas("echo"));
    EXPECT_FALSE(LogHas("not for us"));

    unit->GetUpdateObject().SetFlag(kFlagCallHistoryWritten, false);
    ASSERT_TRUE(lines->SecondStationSends(FromKeypad(own, 6, "")));
    EXPECT_TRUE(PumpUntil([&] { return unit->GetUpdateObject().IsFlagSet(kFlagCallHistoryWritten); }));

    // A message whose fields run past its end is dropped and logged.
    ASSERT_TRUE(sim.SendUnitTelegram({24, 1, 0, 126, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 'x'}));
    EXPECT_TRUE(PumpUntil([&] { return LogHas("station message runs past its end"); }));
}

TEST_F(Qx4StationTest, ProgramStartIsRefusedUnlessEnabledAndNeverUsesAShell)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    unit->SetProgramStarter([&](const std::string& program, const std::vector<std::string>& arguments) {
        started.emplace_back(program, arguments);
        return true;
    });
    ASSERT_TRUE(lines->SecondStationSends(FromKeypad(0, 127, "notepad.exe", "x.txt")));
    ASSERT_TRUE(PumpUntil([&] { return LogHas("refused"); }));
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(LogHas("notepad.exe"));

    // Enabled in this PC's settings: the program runs with an argument list.
    store.SetInt("Station", "AllowProgramStart", 1);
    unit->SetProgramStarter(nullptr);
    const testsupport::TempDir dir;
    const std::string spaced = dir / "a b";
    const std::string literal = dir / "$HOME";
    ASSERT_TRUE(lines->SecondStationSends(FromKeypad(0, 127, "touch", "\"" + spaced + "\" " + literal)));
    ASSERT_TRUE(PumpUntil([&] { return LogHas("started \"touch\""); }));
    EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(spaced) && std::filesystem::exists(literal); }));

    ASSERT_TRUE(lines->SecondStationSends(FromKeypad(0, 127, "", "x")));
    EXPECT_TRUE(PumpUntil([&] { return LogHas("without a name"); }));
}

} // namespace
