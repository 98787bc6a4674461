// A program killed while it writes the call history loses nothing it was told
// had been written, and leaves a file that opens.
#include "callerdb/caller_db_store.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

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

} // namespace
