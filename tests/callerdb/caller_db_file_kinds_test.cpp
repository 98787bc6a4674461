// The caller database's store on files that are not simply its own: another
// application's SQLite file, a missing path, a file without read or write
// permission and a file with damaged pages. Each is a real file; what the
// store may not touch is compared byte for byte.
#include "caller_db_test_support.h"

#include "support/child_process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <chrono>

using namespace caller_db_test;
using ::testing::HasSubstr;

namespace {

TEST(CallerDbFileKinds, AnotherApplicationsSqliteFileIsRefusedAndLeftByteForByte)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "notes.sqlite";
    {
        SqliteConnection other;
        ASSERT_TRUE(other.Open(file.string(), true));
        ASSERT_TRUE(other.Execute("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
                                  "INSERT INTO notes (text) VALUES ('keep me');"));
    }
    const std::string before = Bytes(file);
    for (const bool oldTables : {false, true}) {
        CallerDbStore store;
        EXPECT_EQ(store.Open(file, oldTables), CallerDbOpenStatus::NotSqlite);
        EXPECT_FALSE(store.IsOpen());
        EXPECT_THAT(store.GetLastError(), HasSubstr("another application"));
        EXPECT_THAT(store.GetLastError(), HasSubstr(file.string()));
    }
    EXPECT_EQ(Bytes(file), before);
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

TEST(CallerDbFileKinds, AMissingFileIsCreatedAndSaidOnce)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "calers.db";
    CallerDbStore store;
    ASSERT_EQ(store.Open(file, false), CallerDbOpenStatus::Opened) << store.GetLastError();
    EXPECT_TRUE(store.WasCreated());
    EXPECT_THAT(store.OpenNotice(), HasSubstr("\"" + file.string() + "\""));
    EXPECT_THAT(store.OpenNotice(), HasSubstr("created"));
    store.Close();
    ASSERT_EQ(store.Open(file, false), CallerDbOpenStatus::Opened) << store.GetLastError();
    EXPECT_FALSE(store.WasCreated());
    EXPECT_EQ(store.OpenNotice(), "");
}

TEST(CallerDbFileKinds, DamagedPagesAreFoundAtTheOpenAndTheFileLeftAlone)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "caller.db";
    WriteCallerFile(file, 3000);
    DamagePages(file);
    const std::string before = Bytes(file);
    CallerDbStore store;
    EXPECT_EQ(store.Open(file, false), CallerDbOpenStatus::Damaged);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_THAT(store.GetLastError(), HasSubstr("is damaged"));
    EXPECT_THAT(store.GetLastError(), HasSubstr(file.string()));
    EXPECT_EQ(Bytes(file), before);
}

// Permissions bind only a user without the right to pass them by: as root, the
// checks run in a child process that has become the user "nobody".
TEST(CallerDbFileKinds, ReadOnlyFileServesLookUpsAndUnreadableFileIsSaidSo)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::filesystem::path readOnly = dir.Path() / "readonly.db";
    WriteCallerFile(readOnly, 5);
    {
        // A file of an earlier version: the search has no index, and a
        // read-only file never gets it.
        SqliteConnection sql;
        ASSERT_TRUE(sql.Open(readOnly.string(), false));
        DropSearchIndex(sql);
    }
    const std::filesystem::path unreadable = dir.Path() / "unreadable.db";
    WriteCallerFile(unreadable, 5);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
    const std::string before = Bytes(readOnly);

    testsupport::ChildProcess child([&] {
        int failures = 0;
        const auto check = [&failures](bool ok, const std::string& what) {
            if (!ok) {
                ++failures;
                std::printf("failed: %s\n", what.c_str());
            }
        };
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 100;
        {
            CallerDbStore store;
            const CallerDbOpenStatus status = store.Open(readOnly, false);
            check(status == CallerDbOpenStatus::Opened, "read-only opens: " + store.GetLastError());
            check(store.IsReadOnly(), "read-only is known");
            check(store.OpenNotice().find("read-only") != std::string::npos, "notice: " + store.OpenNotice());
            TestNumberTypes types;
            CCallerInfo found;
            check(store.LookupCaller(1, "03014", 0, found, &types) && found.m_name == "Caller4",
                  "look-up finds Caller4, got " + found.m_name + " " + store.GetLastError());
            std::list<CCallerInfo> searched;
            check(store.SearchPhoneBook("014", true, false, &types, searched) && searched.size() == 1 &&
                      searched.front().m_name == "Caller4",
                  "search finds Caller4 " + store.GetLastError());
            CCallerInfo added = MakeCaller("New", "Caller", {"0409"});
            check(!store.WriteCaller(added), "a write is refused");
            check(store.GetLastError().find("read-only: the change was not saved") != std::string::npos,
                  "write refusal: " + store.GetLastError());
        }
        {
            CallerDbStore store;
            check(store.Open(unreadable, false) == CallerDbOpenStatus::Failed, "unreadable fails");
            check(store.GetLastError().find("cannot be read (Permission denied)") != std::string::npos,
                  "unreadable reason: " + store.GetLastError());
        }
        std::fflush(stdout);
        return failures;
    });
    ASSERT_TRUE(child.Started());
    const std::optional<int> code = child.WaitForExit(std::chrono::seconds(60));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << child.Stdout() << child.Stderr();
    EXPECT_EQ(Bytes(readOnly), before);
    ::chmod(unreadable.c_str(), 0600);
}

} // namespace
