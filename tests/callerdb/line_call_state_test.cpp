// Calls on a unit's lines with the caller database: the look-up of a ringing
// line, the caller state it writes into the unit, the call-history record with
// the time spent per audio target, and what a PC that is not the master client
// leaves alone. The unit's link is in memory (what the unit object sends is
// read back from it), the clocks are the test's.
#include "controlled_clock.h"
#include "fake_caller_database.h"

#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "link/memory_transport.h"
#include "platform/tick.h"
#include "registers/caller_state_view.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "registers/update_object.h"
#include "support/temp_dir.h"
#include "unit/qx4.h"

#include "unit/unit_services.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Bytes = std::vector<int>;

constexpr int kLine = 2;
constexpr int kFree = 0, kRinging = 3, kConnected = 4;
constexpr int kHold = 0, kPreTalk = 16, kOnAir = 3;
constexpr const char* kNumber = "0301234";

// A product unit whose link is an in-memory transport without threads.
class MemoryLinkUnit : public CQx4 {
public:
    using CQx4::CQx4;
    MemoryTransport* Link() const { return m_transport; }

protected:
    std::unique_ptr<CCommInterface> CreateLink(int) override
    {
        auto link = std::make_unique<MemoryTransport>(MemoryTransport::Options{false, false, nullptr});
        m_transport = link.get();
        return link;
    }

private:
    MemoryTransport* m_transport = nullptr;
};

CCallerInfo Caller(std::int32_t id, const std::string& name, const std::string& firstName)
{
    CCallerInfo caller;
    caller.m_state = 4;
    caller.m_callerId = id;
    caller.m_name = name;
    caller.m_firstName = firstName;
    caller.m_number = kNumber;
    return caller;
}

class LineCallStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
        UnitServices services;
        services.settings = &store;
        AddCallerDatabaseServices(services);
        unit = std::make_unique<MemoryLinkUnit>(std::move(services));
        unit->CreateDataModel();
        ASSERT_TRUE(unit->Connect(CCommInterface::kUdp, platform::WindowHandle(), "1\\"));
        Info().softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(50);
        unit->SetSyncPhaseDone(-1, true);
        ASSERT_TRUE(unit->IsConnectedAndSynchronised());
        unit->GetLines().SetDatabase(&db);
        db.byNumber[kNumber] = Caller(42, "Meier", "Anna");
        Update();
        Sent();
    }

    void TearDown() override { unit.reset(); }

    CQx4InfoBase& Info() { return *unit->GetQx4InfoBase(); }
    CQx4ConfigBase& Config() { return *unit->GetQx4ConfigBase(); }
    CLineCallState& Line() { return unit->GetLines().GetLine(kLine); }
    const CCallerInfo& Record() { return *GetLineCallerInfo(Line().GetCallerRecord()); }

    void SetLine(int state, int target, const std::string& number = {})
    {
        Info().connectionStates.GetValue()[kLine] = static_cast<LineConnectionStateType>(state);
        Info().audioTargets.GetValue()[kLine] = static_cast<AudioLineType>(target);
        Info().lineNumberTexts[kLine].GetValue() = number;
    }
    void Update() { unit->GetLines().Update(); }
    void Advance(std::uint32_t ms)
    {
        tick += ms;
        clock.Advance(ms / 86400000.0);
    }
    void MakeNotMaster()
    {
        // The unit lists PC client 1 (station 4) first; this PC is station 3.
        Info().connectedPcAddresses[1].GetBytes() = {192, 168, 1, 20};
    }

    // What the unit object queued on its link since the last call, d0 onwards.
    std::vector<Bytes> Sent()
    {
        std::vector<Bytes> sent;
        TelegramPtr telegram;
        while (unit->Link()->PopSendTelegram(telegram)) {
            Bytes bytes;
            for (int k = 0; k < telegram->GetLength(); ++k)
                bytes.push_back(telegram->GetByte(k));
            sent.push_back(std::move(bytes));
        }
        return sent;
    }
    // The caller-state block of the line, when the telegram writes it.
    static std::optional<CallerStateStruct> BlockIn(const Bytes& telegram)
    {
        if (telegram.size() != 14 + caller_state::kRecordSize || telegram[8] != 9 || telegram[9] != 6 ||
            telegram[10] != 64 + kLine)
            return std::nullopt;
        CallerStateStruct block;
        for (std::size_t k = 0; k < block.bytes.size(); ++k)
            block.bytes[k] = static_cast<std::uint8_t>(telegram[14 + k]);
        return block;
    }
    static std::vector<CallerStateStruct> BlocksIn(const std::vector<Bytes>& sent)
    {
        std::vector<CallerStateStruct> blocks;
        for (const Bytes& telegram : sent) {
            if (const auto block = BlockIn(telegram))
                blocks.push_back(*block);
        }
        return blocks;
    }
    static bool HasCommand(const std::vector<Bytes>& sent, const Bytes& start)
    {
        for (const Bytes& telegram : sent) {
            if (telegram.size() >= 8 + start.size() && std::equal(start.begin(), start.end(), telegram.begin() + 8))
                return true;
        }
        return false;
    }

    // Declared first: the unit reads both clocks from its construction on.
    std::uint32_t tick = 500000;
    platform::ScopedTickSource ticks{[this] {
        return tick;
    }};
    ControlledClock clock;
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    FakeCallerDatabase db;
    std::unique_ptr<MemoryLinkUnit> unit;
};

TEST_F(LineCallStateTest, RingingLineLooksItsCallerUpAndSharesTheAnswer)
{
    SetLine(kRinging, kHold, "  0301234"); // the unit's text may start with blanks
    Update();
    EXPECT_EQ(db.requests, (std::vector<FakeCallerDatabase::Request>{{1, kNumber, 0, 0, 1}}));
    EXPECT_EQ(Line().GetRequestId(), 1);
    EXPECT_EQ(Record().m_state, 2);
    EXPECT_EQ(Line().GetDisplayState(), 0); // not shown before the caller is known
    std::vector<CallerStateStruct> blocks = BlocksIn(Sent());
    ASSERT_EQ(blocks.size(), 1u);
    CCallerStateView sentBlock(&blocks[0]);
    EXPECT_EQ(sentBlock.GetState(), 1); // a number to look up

    db.Answer(unit->GetLines());
    EXPECT_EQ(Record().m_state, 4);
    EXPECT_EQ(Record().m_callerId, 42);
    EXPECT_EQ(Line().GetCallerRecord().GetDisplayName(false, "", ""), "Anna Meier");
    EXPECT_EQ(Line().GetDisplayState(), kRinging);
    blocks = BlocksIn(Sent());
    ASSERT_EQ(blocks.size(), 1u);
    CCallerStateView answerBlock(&blocks[0]);
    EXPECT_EQ(answerBlock.GetState(), 4);
    EXPECT_EQ(answerBlock.GetCallerId(), 42);
    EXPECT_EQ(answerBlock.GetName(), "Meier");
    EXPECT_EQ(answerBlock.GetFirstName(), "Anna");

    // Nothing new on the line: no second look-up, nothing sent.
    Update();
    EXPECT_EQ(db.requests.size(), 1u);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(LineCallStateTest, HistoryRecordHoldsTheTimePerTarget)
{
    SetLine(kRinging, kHold, kNumber);
    Update();
    db.Answer(unit->GetLines());
    Advance(4000);
    SetLine(kConnected, kHold, kNumber);
    Update();
    const platform::DateTime connected = clock.Now();
    Advance(10000);
    SetLine(kConnected, kPreTalk, kNumber);
    Update();
    Advance(5000);
    SetLine(kConnected, kOnAir, kNumber);
    Update();
    Advance(20000);
    EXPECT_EQ(Line().GetCallSeconds(), 35);
    EXPECT_EQ(Line().GetSegmentSeconds(), 20);
    EXPECT_EQ(Line().GetMsSinceCallEnd(), -1);
    Sent();
    unit->GetUpdateObject().SetFlag(kFlagCallHistoryStored, false);
    Info().causeCodes.GetValue()[kLine] = 16;
    SetLine(kFree, 255);
    Update();

    ASSERT_EQ(db.history.size(), 1u);
    const CallHistoryRecord& call = db.history[0];
    EXPECT_EQ(call.preTalkSeconds, 5);
    EXPECT_EQ(call.holdSeconds, 10);
    EXPECT_EQ(call.onAirSeconds, 20);
    EXPECT_EQ(call.number, kNumber);
    EXPECT_EQ(call.recordId, 42);
    EXPECT_EQ(call.line, kLine);
    EXPECT_EQ(call.statusWord, 16);
    EXPECT_EQ(call.lineKind, 0);
    EXPECT_EQ(call.streamState, 0);
    EXPECT_EQ(call.value, 1); // the line counted as available
    EXPECT_EQ(call.name, "Anna Meier");
    EXPECT_EQ(call.text, "");
    EXPECT_TRUE(call.start == connected);
    EXPECT_TRUE(call.end == clock.Now());

    // The record is marked stored once the database took it; the line forgets
    // the caller everywhere. The other stations, which read their last calls
    // from the database, hear of it only once the record is written there.
    EXPECT_TRUE(unit->GetUpdateObject().IsFlagSet(kFlagCallHistoryStored));
    const std::vector<Bytes> sent = Sent();
    EXPECT_FALSE(HasCommand(sent, {24, unit->GetOwnStation(), 0, 6, kLine}));
    db.LandWrites();
    const std::vector<Bytes> written = Sent();
    EXPECT_EQ(written.size(), 1u);
    EXPECT_TRUE(HasCommand(written, {24, unit->GetOwnStation(), 0, 6, kLine}));
    db.LandWrites();
    EXPECT_TRUE(Sent().empty());
    const std::vector<CallerStateStruct> blocks = BlocksIn(sent);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].bytes, CallerStateStruct{}.bytes);
    EXPECT_EQ(Record().m_state, 0);
    EXPECT_EQ(Line().GetRequestId(), 0);
    EXPECT_EQ(Line().GetLastNumber(), kNumber);
    Advance(1500);
    EXPECT_EQ(Line().GetMsSinceCallEnd(), 1500);
    EXPECT_EQ(Line().GetCallSeconds(), 0);
}

// A database that could not take the record (the server away, its list of
// waiting writes not writable): no station is told that it was written.
TEST_F(LineCallStateTest, HistoryTheDatabaseDidNotTakeIsNotReportedAsWritten)
{
    db.takesHistory = false;
    SetLine(kRinging, kHold, kNumber);
    Update();
    db.Answer(unit->GetLines());
    SetLine(kConnected, kOnAir, kNumber);
    Update();
    Advance(3000);
    Sent();
    unit->GetUpdateObject().SetFlag(kFlagCallHistoryStored, false);
    SetLine(kFree, 255);
    Update();

    ASSERT_EQ(db.history.size(), 1u);
    EXPECT_FALSE(unit->GetUpdateObject().IsFlagSet(kFlagCallHistoryStored));
    db.LandWrites();
    EXPECT_FALSE(HasCommand(Sent(), {24, unit->GetOwnStation(), 0, 6, kLine}));
}

TEST_F(LineCallStateTest, PcThatIsNotTheMasterWritesNothing)
{
    MakeNotMaster();
    // An anonymous call: nothing to look up.
    SetLine(kRinging, kHold);
    Update();
    EXPECT_EQ(Record().m_state, 3);
    EXPECT_TRUE(db.requests.empty());

    // The master's caller state arrives: this PC asks its own database by the caller id.
    CCallerStateView block(&Info().GetPcDatabaseEntry(kLine)->GetRecord());
    block.SetState(4);
    block.SetCallerId(77);
    block.SetTexts("", "Schulz", "Eva", "Bonn", "");
    const CallerStateStruct masters = Info().GetPcDatabaseEntry(kLine)->GetRecord();
    Update();
    ASSERT_EQ(db.requests.size(), 1u);
    EXPECT_EQ(db.requests[0], (FakeCallerDatabase::Request{3, "", 77, 0, 1}));

    // Its database does not know the caller: the line shows the master's.
    db.Answer(unit->GetLines());
    EXPECT_EQ(Record().m_name, "Schulz");
    EXPECT_EQ(Record().m_town, "Bonn");
    EXPECT_EQ(Info().GetPcDatabaseEntry(kLine)->GetRecord().bytes, masters.bytes);

    SetLine(kConnected, kOnAir);
    Update();
    Advance(3000);
    SetLine(kFree, kHold);
    Update();
    EXPECT_TRUE(db.history.empty());
    EXPECT_FALSE(unit->GetUpdateObject().IsFlagSet(kFlagCallHistoryStored));
    EXPECT_TRUE(Sent().empty()); // no caller state, no station message
}

TEST_F(LineCallStateTest, BlockedCallerIsDroppedAndLeavesNoHistory)
{
    CCallerInfo blocked = Caller(42, "Meier", "Anna");
    blocked.SetBlocked(true);
    ASSERT_TRUE(blocked.IsBlocked());
    db.byNumber[kNumber] = blocked;
    SetLine(kRinging, kHold, kNumber);
    Update();
    Sent();

    db.Answer(unit->GetLines());
    EXPECT_TRUE(Line().IsCallStored());
    const std::vector<Bytes> sent = Sent();
    const std::vector<CallerStateStruct> blocks = BlocksIn(sent);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].bytes, CallerStateStruct{}.bytes); // nobody else sees the caller
    EXPECT_TRUE(HasCommand(sent, {166, kLine}));

    SetLine(kFree, kHold);
    Update();
    EXPECT_TRUE(db.history.empty());
}

TEST_F(LineCallStateTest, NumbersThatCannotBeDialledAreNoNumbers)
{
    SetLine(kRinging, kHold, "anonymous");
    Update();
    EXPECT_TRUE(db.requests.empty());
    EXPECT_EQ(Record().m_state, 3);
    SetLine(kConnected, kHold, "anonymous");
    Update();
    SetLine(kFree, kHold);
    Update();
    ASSERT_EQ(db.history.size(), 1u);
    EXPECT_EQ(db.history[0].number, "");
    EXPECT_EQ(db.history[0].name, "Unknown");
}

// A database that is not open (a server away, a file in a folder away) looks
// nobody up, but it is handed the record of every call that ends: it keeps it
// until it can write it. Only a line without a database writes none.
TEST_F(LineCallStateTest, WithoutDatabaseTheLineStillFollowsTheCall)
{
    db.open = false;
    SetLine(kRinging, kHold, kNumber);
    Update();
    EXPECT_TRUE(db.requests.empty());
    EXPECT_EQ(Record().m_state, 3);
    EXPECT_EQ(Line().GetDisplayState(), kRinging);
    std::vector<CallerStateStruct> blocks = BlocksIn(Sent());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(CCallerStateView(&blocks[0]).GetState(), 3);
    SetLine(kFree, kHold);
    Update();
    ASSERT_EQ(db.history.size(), 1u);
    EXPECT_EQ(db.history[0].number, kNumber);
    EXPECT_EQ(db.history[0].line, kLine);
    Sent();

    unit->GetLines().SetDatabase(nullptr);
    SetLine(kRinging, kHold, kNumber);
    Update();
    SetLine(kFree, kHold);
    Update();
    EXPECT_EQ(db.history.size(), 1u);
    unit->GetLines().SetDatabase(&db);
    Sent();

    // A preselected number is named so when the caller-name options ask for it.
    Info().GetPreselectionEntry(kLine).GetValue() = "H0301";
    Config().userInterfaceOptions.GetValue() = 0x81;
    Update();
    EXPECT_EQ(Record().m_name, "");
    EXPECT_TRUE(Sent().empty());
    Config().userInterfaceOptions.GetValue() = 0x80;
    Update();
    EXPECT_EQ(Record().m_name, "PRESELECTION");
    blocks = BlocksIn(Sent());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(CCallerStateView(&blocks[0]).GetName(), "PRESELECTION");
    Update();
    EXPECT_TRUE(Sent().empty()); // already in the unit

    // Once the database opens, the preselected number is looked up.
    db.open = true;
    Line().RequestCallerLookup();
    EXPECT_EQ(db.requests, (std::vector<FakeCallerDatabase::Request>{{1, "0301", 0, 0, 1}}));
    EXPECT_EQ(Record().m_state, 2);
}

TEST_F(LineCallStateTest, BusyLineAsksForTheCallerItsStateNames)
{
    SetLine(kConnected, kOnAir);
    CCallerStateView(&Info().GetPcDatabaseEntry(kLine)->GetRecord()).SetCallerId(9);
    Line().RequestCallerLookup();
    EXPECT_TRUE(db.requests.empty()); // the state names no found caller
    CCallerStateView(&Info().GetPcDatabaseEntry(kLine)->GetRecord()).SetState(4);
    Line().RequestCallerLookup();
    EXPECT_EQ(db.requests, (std::vector<FakeCallerDatabase::Request>{{3, "", 9, 0, 1}}));
    // Answers to the spare line are ignored.
    unit->GetLines().GetLine(6).UpdateCallerRecord(1, CallerInfoLineRecord(Caller(1, "X", "Y")));
    EXPECT_EQ(GetLineCallerInfo(unit->GetLines().GetLine(6).GetCallerRecord())->m_state, 0);
}

} // namespace
