// A call from the simulated unit, end to end through the caller database on a
// real SQLite file: the ringing line is looked up and shows the caller's name,
// and the end of the call writes one history row with its duration. The
// database's answers reach the lines the way the main window hands them on.
#include "../unit/qx4_sim_fixture.h"
#include "caller_db_test_support.h"
#include "controlled_clock.h"

#include "callerdb/callerdb_unit_adapter.h"
#include "callerdb/sqlite_caller_database.h"
#include "callerdb/sqlite_connection.h"
#include "platform/tick.h"
#include "registers/qx4_info_base.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "unit/line_call_state.h"

#include <gmock/gmock.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace unittest;

namespace {

constexpr int kLine = 2;
constexpr const char* kKnownNumber = "0301234";

// The main window's part: every answer goes to the line that waits for it.
class MainWindowStub : public platform::Window {
public:
    std::function<CLineCallStateSet*()> lines;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t) override
    {
        if (id != 40095 || database == nullptr)
            return;
        while (std::optional<CallerDbNotification> n = database->PopNotification()) {
            CLineCallStateSet* const set = lines ? lines() : nullptr;
            if (n->type != 2 || !n->caller || set == nullptr)
                continue;
            for (int line = 0; line < CLineCallStateSet::kLineCount; ++line) {
                if (set->GetLine(line).GetRequestId() == static_cast<int>(n->requestId))
                    set->GetLine(line).UpdateCallerRecord(n->subtype, CallerInfoLineRecord(*n->caller));
            }
        }
    }

public:
    CDatabase* database = nullptr;
};

class CallerDbSimTest : public Qx4SimTest {
protected:
    void SetUp() override
    {
        Qx4SimTest::SetUp();
        MarkSynchronised();

        mainWindow.database = &db;
        mainWindow.lines = [this]() -> CLineCallStateSet* {
            return unit ? &unit->GetLines() : nullptr;
        };
        db.SetNotifyTarget(mainWindow.Handle(), 40095, 0);
        db.SetPath(dir / "caller.mdb", 0);
        db.ApplyNumberTypes(CallerDbConfig{}, 0, 0);
        ASSERT_TRUE(db.Start());
        ASSERT_TRUE(PumpUntil([&] { return db.IsOpen(); }, kAnswerTime));
        callerId = caller_db_test::WriteKnownCaller(db, kKnownNumber);
        ASSERT_NE(callerId, 0);
        unit->GetLines().SetDatabase(&db);
    }

    void TearDown() override
    {
        if (unit)
            unit->GetLines().SetDatabase(nullptr);
        db.Stop();
        Qx4SimTest::TearDown();
    }

    CLineCallState& Line() { return unit->GetLines().GetLine(kLine); }

    // One call: it rings, is connected, lasts the given seconds and ends.
    void Call(const std::string& number, int seconds, const std::function<void()>& whileRinging)
    {
        ASSERT_TRUE(lines->IncomingCall(kLine, number));
        ASSERT_TRUE(PcSeesState(kLine, 3));
        whileRinging();
        ASSERT_TRUE(lines->SetLineState(kLine, 4));
        ASSERT_TRUE(PcSeesState(kLine, 4));
        // The line measures its calls on the tick and dates them by the clock.
        tickOffset += static_cast<std::uint32_t>(seconds) * 1000u;
        clock.Advance(seconds / 86400.0);
        ASSERT_TRUE(lines->RemoteHangsUp(kLine));
        ASSERT_TRUE(PcSeesState(kLine, 0));
    }

    // The file lies in a folder that is away when the program starts (a
    // network folder not mounted yet): the worker keeps trying it.
    void StartWithTheFileAway()
    {
        std::filesystem::create_directories(share);
        db.Stop();
        std::filesystem::rename(dir.Path() / "caller.mdb", share / "caller.mdb");
        std::filesystem::rename(share, away);
        db.SetPath((share / "caller.mdb").string(), 0);
        ASSERT_TRUE(db.Start());
        ASSERT_TRUE(PumpUntil([&] { return db.IsConnectionLost(); }, kAnswerTime));
        PumpBriefly(200ms);
        EXPECT_TRUE(db.IsEnabled()); // it keeps trying
        EXPECT_FALSE(db.IsOpen());
    }

    // The folder comes back: the file's rows (of the expression) once it holds
    // the count and nothing waits.
    std::vector<std::string> BringTheFileBack(const std::string& expression, std::size_t count)
    {
        std::filesystem::rename(away, share);
        const auto rows = [&] {
            return caller_db_test::HistoryRows((share / "caller.mdb").string(), expression);
        };
        EXPECT_TRUE(PumpUntil([&] { return db.IsOpen() && db.GetWaitingWrites() == 0; },
                              CWorkerDatabase::kReopenWait + kAnswerTime));
        EXPECT_TRUE(PumpUntil([&] { return rows().size() == count; }, kAnswerTime));
        PumpBriefly(200ms);
        return rows();
    }

    std::vector<std::string> HistoryRows()
    {
        return caller_db_test::HistoryRows(dir / "caller.mdb", "PhoneNumber || '|' || AnruferID || '|' || Duration");
    }

    // The system tick moved on by the test's offset: the link keeps its real timing.
    std::atomic<std::uint32_t> tickOffset{0};
    platform::ScopedTickSource ticks{[this] {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
        return static_cast<std::uint32_t>(ms.count()) + tickOffset.load();
    }};
    ControlledClock clock;
    testsupport::TempDir dir;
    // Call records wait on a list in the user's data folder until written.
    const testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    const std::filesystem::path share = dir.Path() / "share";
    const std::filesystem::path away = dir.Path() / "share-away";
    MainWindowStub mainWindow;
    CQx4SqliteDatabase db;
    std::int32_t callerId = 0;
};

TEST_F(CallerDbSimTest, KnownCallerIsNamedOnTheLineAndItsCallWrittenOnce)
{
    Call(kKnownNumber, 95, [&] {
        ASSERT_TRUE(
            PumpUntil([&] { return Line().GetCallerRecord().GetDisplayName(false, "", "") == "Meier"; }, kAnswerTime));
        EXPECT_EQ(Line().GetCallerRecord().GetCallerId(), callerId);
    });
    ASSERT_TRUE(PumpUntil([&] { return HistoryRows().size() == 1; }, kAnswerTime));
    PumpBriefly(200ms);
    EXPECT_EQ(HistoryRows(),
              std::vector<std::string>{std::string(kKnownNumber) + "|" + std::to_string(callerId) + "|95"});
}

TEST_F(CallerDbSimTest, UnknownNumberIsWrittenToo)
{
    Call("0309999", 30, [&] {
        ASSERT_TRUE(PumpUntil([&] { return Line().GetCallerRecord().GetState() == line_caller::kNothingToLookUp; },
                              kAnswerTime));
    });
    ASSERT_TRUE(PumpUntil([&] { return HistoryRows().size() == 1; }, kAnswerTime));
    EXPECT_EQ(HistoryRows(), std::vector<std::string>{"0309999|0|30"});
}

// The file lies in a folder that is away when the program starts (a network
// folder not mounted yet): the worker keeps trying it, and the call that ends
// meanwhile waits on the list of waiting records, which the panel counts,
// until the file can be opened; then it is written there once.
TEST_F(CallerDbSimTest, CallEndingWhileTheFileIsAwayIsWrittenOnceItIsBack)
{
    ASSERT_NO_FATAL_FAILURE(StartWithTheFileAway());
    EXPECT_EQ(db.GetWaitingText(), "Caller database file away");

    Call("0309999", 40, [] {});
    EXPECT_EQ(db.GetWaitingWrites(), 1u);
    EXPECT_EQ(db.GetWaitingText(), "Caller database file away: 1 call waits");
    EXPECT_TRUE(std::filesystem::exists(db.GetJournalPath())) << db.GetJournalPath();

    const auto rows = BringTheFileBack("PhoneNumber || '|' || Duration", 1);
    EXPECT_EQ(rows, std::vector<std::string>{"0309999|40"});
    EXPECT_EQ(db.GetWaitingText(), "");
    EXPECT_FALSE(std::filesystem::exists(db.GetJournalPath()));
}

// A known caller's call that ended while the file was away is written with
// the caller the file names for the number, as her call with the file there.
TEST_F(CallerDbSimTest, AKnownCallersCallThatWaitedIsWrittenWithTheCaller)
{
    Call(kKnownNumber, 30, [&] {
        ASSERT_TRUE(PumpUntil([&] { return Line().GetCallerRecord().GetCallerId() == callerId; }, kAnswerTime));
    });
    ASSERT_TRUE(PumpUntil([&] { return HistoryRows().size() == 1; }, kAnswerTime));
    ASSERT_NO_FATAL_FAILURE(StartWithTheFileAway());
    Call(kKnownNumber, 40, [&] {
        PumpBriefly(200ms);
        EXPECT_EQ(Line().GetCallerRecord().GetCallerId(), 0); // nobody answered the look-up
    });
    const auto rows = BringTheFileBack("PhoneNumber || '|' || AnruferID || '|' || Name || '|' || Duration", 2);
    ASSERT_EQ(rows.size(), 2u);
    const std::string caller = std::string(kKnownNumber) + "|" + std::to_string(callerId) + "|";
    EXPECT_THAT(rows[0], ::testing::StartsWith(caller));
    EXPECT_EQ(rows[1], rows[0].substr(0, rows[0].rfind('|')) + "|40");
}

// Another program holds the file's write lock for 8 s, longer than a write
// waits for it, while call B ends: B waits on the list, the panel says why,
// and it is written after the lock is gone, before call C and once.
TEST_F(CallerDbSimTest, ACallEndingWhileAnotherProgramHoldsTheFileIsWrittenInItsOrder)
{
    const std::string file = dir / "caller.mdb";
    Call("0301111", 10, [] {});
    ASSERT_TRUE(PumpUntil([&] { return HistoryRows().size() == 1; }, kAnswerTime));

    testsupport::ChildProcess holder([&file] {
        SqliteConnection other;
        if (!other.Open(file, false) || !other.Execute("BEGIN EXCLUSIVE"))
            return 2;
        if (write(STDOUT_FILENO, "held\n", 5) != 5)
            return 3;
        std::this_thread::sleep_for(8s);
        return other.Execute("COMMIT") ? 0 : 4;
    });
    ASSERT_TRUE(holder.WaitForOutput("held\n", 30s)) << holder.Stderr();
    Call("0302222", 20, [] {});
    ASSERT_TRUE(
        PumpUntil([&] { return db.GetWaitingText() == "Caller database file locked by another program: 1 call waits"; },
                  kAnswerTime))
        << db.GetWaitingText();
    EXPECT_TRUE(std::filesystem::exists(db.GetJournalPath()));
    ASSERT_EQ(holder.WaitForExit(60s), std::optional<int>(0)) << holder.Stderr();

    Call("0303333", 30, [] {});
    ASSERT_TRUE(PumpUntil([&] { return HistoryRows().size() == 3 && db.GetWaitingWrites() == 0; }, kAnswerTime));
    PumpBriefly(200ms);
    EXPECT_EQ(HistoryRows(), (std::vector<std::string>{"0301111|0|10", "0302222|0|20", "0303333|0|30"}));
    EXPECT_EQ(db.GetWaitingText(), "");
}

// Root writes a file whatever its permissions: run as an ordinary user.
class CallerDbSimUnprivileged : public CallerDbSimTest {};

// A file the program found read-only keeps the calls that end on the list,
// which the panel counts; once it may be written again they are written, in
// their order, before the next call.
TEST_F(CallerDbSimUnprivileged, CallsEndingWhileTheFileIsReadOnlyAreWrittenOnceItIsWritable)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes a read-only file";
    const std::string file = dir / "caller.mdb";
    Call("0301111", 10, [] {});
    ASSERT_TRUE(PumpUntil([&] { return HistoryRows().size() == 1; }, kAnswerTime));
    db.Stop();
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(PumpUntil([&] { return db.IsOpen(); }, kAnswerTime));

    Call("0302222", 20, [] {});
    Call("0303333", 30, [] {});
    ASSERT_TRUE(
        PumpUntil([&] { return db.GetWaitingText() == "Caller database file read-only: 2 calls wait"; }, kAnswerTime))
        << db.GetWaitingText();
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // Tried again after its pause at the latest, and at once when a call ends.
    ASSERT_TRUE(PumpUntil([&] { return HistoryRows().size() == 3; }, CWorkerDatabase::kHeldPauseMost + kAnswerTime));
    Call("0304444", 40, [] {});
    ASSERT_TRUE(PumpUntil([&] { return HistoryRows().size() == 4 && db.GetWaitingWrites() == 0; }, kAnswerTime));
    EXPECT_EQ(HistoryRows(),
              (std::vector<std::string>{"0301111|0|10", "0302222|0|20", "0303333|0|30", "0304444|0|40"}));
    EXPECT_EQ(db.GetWaitingText(), "");
}

} // namespace
