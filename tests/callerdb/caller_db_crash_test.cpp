// A program killed while it writes the call history loses nothing it was told
// had been written, and leaves a file that opens.
#include "callerdb/call_history_text.h"
#include "callerdb/caller_db_store.h"
#include "callerdb/sqlite_caller_database.h"
#include "callerdb/write_journal.h"
#include "platform/folders.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include "caller_db_test_support.h"
#include "held_checkpoint_vfs.h"
#include "wait_plainly.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(CallerDbCrash, KilledDuringHistoryWritesKeepsEveryCommittedRow)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "caller.db";
    {
        CallerDbStore create;
        ASSERT_EQ(create.Open(file, false), CallerDbOpenStatus::Opened) << create.GetLastError();
    }
    testsupport::ChildProcess writer([&file] {
        CallerDbStore store;
        if (store.Open(file, false) != CallerDbOpenStatus::Opened)
            return 2;
        for (int n = 1;; ++n) {
            const std::string record =
                "0301|" + std::to_string(n) + "|0|0|1|0|2024/05/15 10:00:00|2024/05/15 10:01:00|0|0|0|0|Burst|";
            if (!store.WriteCallHistory(record))
                return 3;
            // Told to the parent only once the row is committed.
            const std::string line = std::to_string(n) + "\n";
            if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                return 4;
        }
    });
    ASSERT_TRUE(writer.Started());
    int committed = 0;
    while (committed < 200) {
        const std::string line = writer.ReadLine(20s);
        ASSERT_FALSE(line.empty()) << "the writer stopped: " << writer.Stderr();
        committed = std::stoi(line);
    }
    writer.Stop(SIGKILL, 10s);
    // Lines that arrived between the last read and the kill are committed too.
    for (std::string line = writer.ReadLine(100ms); !line.empty(); line = writer.ReadLine(100ms))
        committed = std::stoi(line);

    CallerDbStore store;
    ASSERT_EQ(store.Open(file, false), CallerDbOpenStatus::Opened) << store.GetLastError();
    SqliteConnection sql;
    ASSERT_TRUE(sql.Open(file.string(), false));
    SqliteStatement check = sql.Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.Text(0), "ok");
    SqliteStatement rows = sql.Prepare("SELECT COUNT(*), MIN(AnruferID), MAX(AnruferID) FROM QX4_History");
    ASSERT_TRUE(rows.Step());
    EXPECT_GE(rows.Int(0), committed);
    EXPECT_EQ(rows.Int(1), 1);
    EXPECT_EQ(rows.Int(0), rows.Int(2)) << "no row is missing in between";
    std::vector<std::string> listed;
    ASSERT_TRUE(store.ListCallHistory("", listed));
    EXPECT_EQ(listed.size(), 101u);
}

// Where a program that writes the records a waiting list kept is killed.
enum class KillPoint {
    InsideTheCommit, // the first record's transaction is being written to the WAL
    BeforeStrikeOff, // the first record is committed, not yet struck off the list
};

// The back end of a program that stops at the kill point of the first
// record it writes, until it is killed.
class StoppingDatabase : public CQx4SqliteDatabase {
public:
    StoppingDatabase(KillPoint point, HeldCheckpointVfs& files) : m_point(point), m_files(files) {}
    ~StoppingDatabase() override { Stop(); }
    bool HandleWriteCallHistory(CDbMessageData& request) override
    {
        if (m_point == KillPoint::InsideTheCommit)
            m_files.HoldNextWriteTo("-wal");
        return CQx4SqliteDatabase::HandleWriteCallHistory(request);
    }
    void NoteHistoryWritten(const CDbMessageData& request) override
    {
        if (m_point != KillPoint::BeforeStrikeOff)
            return CQx4SqliteDatabase::NoteHistoryWritten(request);
        stopped = true;
        for (;;)
            pause();
    }
    std::atomic<bool> stopped{false};

private:
    KillPoint m_point;
    HeldCheckpointVfs& m_files;
};

CallHistoryRecord AnsweredCall(std::string number, std::string name, int line)
{
    CallHistoryRecord record;
    record.number = std::move(number);
    record.name = std::move(name);
    record.line = line;
    record.start = platform::DateTime::FromParts(2024, 5, 15, 10, 0, 0);
    record.end = platform::DateTime::FromParts(2024, 5, 15, 10, 1, 35);
    return record;
}

// A program writing the records an earlier run left on the waiting list
// (the file had been away) is killed while it writes the first one; its next
// run writes each record once: none is lost, none is written twice. Two of
// the records make alike rows (calls without a number that rang on two lines
// at the same second): both are kept.
TEST(CallerDbCrash, KilledWhileWritingWaitingRecordsTheNextRunWritesEachOnce)
{
    struct Case {
        const char* what;
        KillPoint point;
        const char* rowsAtTheKill; // the history rows in the file when it came
    };
    const Case cases[] = {
        {"inside the first record's commit", KillPoint::InsideTheCommit, "0"},
        {"after the first record's commit, before it is struck off", KillPoint::BeforeStrikeOff, "1"},
    };
    const std::vector<CallHistoryRecord> records = {AnsweredCall("", "", 1), AnsweredCall("", "", 2),
                                                    AnsweredCall("0301234", "Meier", 3)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
        const std::filesystem::path file = dir.Path() / "caller.db";
        const std::filesystem::path list =
            write_journal::SlotPath(platform::PerUserDataFolder(), "qx4-caller-file-0", 1);
        {
            CallerDbStore create;
            ASSERT_EQ(create.Open(file, false), CallerDbOpenStatus::Opened) << create.GetLastError();
            std::filesystem::create_directories(list.parent_path());
            WriteJournal earlier(list, "the caller database file");
            for (const CallHistoryRecord& record : records)
                ASSERT_TRUE(earlier.Add({MakeWriteKey(), FormatCallHistoryText(record)}));
        }
        testsupport::ChildProcess program([&] {
            HeldCheckpointVfs files;
            StoppingDatabase db(c.point, files);
            db.SetPath(file.string(), 0);
            db.ApplyNumberTypes(CallerDbConfig{}, 0, 0);
            if (!db.Start())
                return 2;
            const bool stopped = c.point == KillPoint::InsideTheCommit ? files.WaitUntilHeld()
                                                                       : WaitPlainly([&] { return db.stopped.load(); });
            if (!stopped)
                return 3;
            if (write(STDOUT_FILENO, "stopped\n", 8) != 8)
                return 4;
            for (;;)
                pause();
        });
        ASSERT_TRUE(program.WaitForOutput("stopped\n", 60s)) << program.Stderr();
        EXPECT_EQ(caller_db_test::HistoryRows(file.string(), "COUNT(*)"), std::vector<std::string>{c.rowsAtTheKill});
        EXPECT_EQ(ParseWriteJournal(testsupport::FileBytesNow(list)).entries.size(), records.size())
            << "struck off before the commit";
        ASSERT_TRUE(program.Stop(SIGKILL, 10s).has_value());

        CQx4SqliteDatabase next;
        next.SetPath(file.string(), 0);
        next.ApplyNumberTypes(CallerDbConfig{}, 0, 0);
        ASSERT_TRUE(next.Start());
        EXPECT_TRUE(WaitPlainly([&] { return next.IsOpen() && next.GetWaitingWrites() == 0; }))
            << next.GetWaitingWrites() << " " << next.GetLastError();
        next.Stop();
        EXPECT_EQ(caller_db_test::HistoryRows(file.string(), "PhoneNumber || '|' || Name || '|' || Duration"),
                  (std::vector<std::string>{"||95", "||95", "0301234|Meier|95"}));
        EXPECT_FALSE(std::filesystem::exists(list));
    }
}

} // namespace
