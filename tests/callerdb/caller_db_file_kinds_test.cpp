// The caller database's store on files that are not simply its own: another
// application's SQLite file, a missing path, a file without read or write
// permission and a file with damaged pages. Each is a real file; what the
// store may not touch is compared byte for byte.
#include "caller_db_test_support.h"

#include "support/child_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <thread>

using namespace caller_db_test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

TEST(CallerDbFileKinds, AnotherApplicationsSqliteFileIsRefusedAndLeftByteForByte)
{
    // Only a caller table with its key columns makes a file a caller
    // database; a table that merely bears one of the other names does not.
    const char* const files[] = {
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes (text) VALUES ('keep me');",
        "CREATE TABLE T_History (id INTEGER PRIMARY KEY, event TEXT, at TEXT);"
        "CREATE TABLE accounts (id INTEGER PRIMARY KEY, owner TEXT); INSERT INTO T_History (event) VALUES ('login');",
        "CREATE TABLE QX4_History (ID INTEGER PRIMARY KEY, AnruferID INTEGER);"
        "CREATE TABLE QX4_PhoneNumbers (ID INTEGER PRIMARY KEY, PhoneNumber TEXT, AnruferID INTEGER);",
        "CREATE TABLE T_Anrufer (id INTEGER PRIMARY KEY, Name TEXT);",
    };
    for (const char* const tables : files) {
        SCOPED_TRACE(tables);
        testsupport::TempDir dir;
        const std::filesystem::path file = dir.Path() / "notes.sqlite";
        {
            SqliteConnection other;
            ASSERT_TRUE(other.Open(file.string(), true));
            ASSERT_TRUE(other.Execute(tables));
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
}

TEST(CallerDbFileKinds, AnOldFileThatCannotTakeTheTablesSaysWhyAndKeepsItsJournal)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "old.mdb";
    {
        SqliteConnection other;
        ASSERT_TRUE(other.Open(file.string(), true));
        ASSERT_TRUE(other.Execute("CREATE TABLE T_Anrufer (AnruferID INTEGER PRIMARY KEY, Telefon TEXT, Name TEXT, "
                                  "Vorname TEXT); CREATE TABLE T_History (id INTEGER PRIMARY KEY, event TEXT);"));
    }
    const std::string before = Bytes(file);
    CallerDbStore store;
    EXPECT_EQ(store.Open(file, true), CallerDbOpenStatus::Failed);
    EXPECT_THAT(store.GetLastError(), HasSubstr("no such column"));
    EXPECT_THAT(store.GetLastError(), HasSubstr("left untouched"));
    EXPECT_THAT(store.GetLastError(), Not(HasSubstr("not an error")));
    store.Close();
    EXPECT_EQ(Bytes(file), before);
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

// Another program swaps a FIFO and the caller file under the same name again
// and again while the database opens it: every open comes back.
TEST(CallerDbFileKinds, AFifoSwappedInDuringTheOpenNeverHoldsItUp)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "caller.db";
    const std::filesystem::path spare = dir.Path() / "spare.db";
    const std::filesystem::path fifo = dir.Path() / "fifo";
    WriteCallerFile(file, 5);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::ChildProcess child([&] {
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            // file <-> fifo through the spare name, every few microseconds.
            std::error_code ignored;
            while (!done) {
                std::filesystem::rename(file, spare, ignored);
                std::filesystem::rename(fifo, file, ignored);
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                std::filesystem::rename(file, fifo, ignored);
                std::filesystem::rename(spare, file, ignored);
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
        for (int i = 0; i < 1000; ++i) {
            CallerDbStore store;
            store.Open(file, false);
        }
        done = true;
        swapper.join();
        return 0;
    });
    ASSERT_TRUE(child.Started());
    const std::optional<int> code = child.WaitForExit(std::chrono::seconds(120));
    ASSERT_TRUE(code.has_value()) << "an open did not come back";
    EXPECT_EQ(*code, 0) << child.Stdout() << child.Stderr();
}

// Whether another process sees a lock on the engine's lock bytes of the file
// (from 1 GiB on), as a program that checks for other users before it
// removes the write-ahead log would: 1 locked, 0 free.
int LockSeenByAnotherProcess(const std::filesystem::path& file)
{
    testsupport::ChildProcess child([&file] {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000000;
        lock.l_len = 512;
        if (fd < 0 || ::fcntl(fd, F_GETLK, &lock) != 0)
            return 2;
        return lock.l_type == F_UNLCK ? 0 : 1;
    });
    return child.WaitForExit(std::chrono::seconds(30)).value_or(3);
}

// Opening the file once more in the same process (a second store, the
// database settings' check) keeps the locks the engine holds on it for the
// connection already open: a lock dropped under it lets another program take
// the file for unused and delete the write-ahead log and shared memory in use.
TEST(CallerDbFileKinds, OpeningTheFileAgainKeepsTheLocksOfTheOpenConnection)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "caller.db";
    CallerDbStore first;
    ASSERT_EQ(first.Open(file, false), CallerDbOpenStatus::Opened) << first.GetLastError();
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
    ASSERT_TRUE(first.WriteCaller(anna));
    SqliteConnection reader;
    ASSERT_TRUE(reader.Open(file.string(), false));
    SqliteReadTransaction reading(reader);
    SqliteStatement read = reader.Prepare("SELECT COUNT(*) FROM QX4_Anrufer");
    ASSERT_TRUE(read.Step());
    ASSERT_EQ(LockSeenByAnotherProcess(file), 1) << "the engine holds no lock on the file to begin with";

    CallerDbStore second;
    ASSERT_EQ(second.Open(file, false), CallerDbOpenStatus::Opened) << second.GetLastError();
    EXPECT_EQ(LockSeenByAnotherProcess(file), 1);
    second.Close();
    EXPECT_EQ(LockSeenByAnotherProcess(file), 1);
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

// The search index is not the caller data: the open checks only the tables
// that hold the data, and when the engine cannot read the index, whether its
// blocks or its pages are broken, the search reads rows.
TEST(CallerDbFileKinds, ADamagedSearchIndexNeitherRefusesTheFileNorStopsTheSearch)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const Case cases[] = {
        {"blocks of the index unreadable",
         [](const std::filesystem::path& file) {
             SqliteConnection sql;
             ASSERT_TRUE(sql.Open(file.string(), false));
             ASSERT_TRUE(sql.Execute("UPDATE QX4_SearchCallers_data SET block = x'ffffffffffffffff'"));
         }},
        {"pages of the index damaged",
         [](const std::filesystem::path& file) {
             DamagePages(file, "QX4_SearchCallers_data");
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        testsupport::TempDir dir;
        const std::filesystem::path file = dir.Path() / "caller.db";
        WriteCallerFile(file, 3000);
        CallerDbStore store;
        ASSERT_EQ(store.Open(file, false), CallerDbOpenStatus::Opened) << store.GetLastError();
        CatchUpSearchIndex(store);
        store.Close();
        test.damage(file);

        ASSERT_EQ(store.Open(file, false), CallerDbOpenStatus::Opened) << store.GetLastError();
        TestNumberTypes types;
        for (const char* search : {"Caller2999", "*xxxx*"}) {
            std::list<CCallerInfo> results;
            EXPECT_TRUE(store.SearchPhoneBook(search, true, false, &types, results)) << store.GetLastError();
            ASSERT_FALSE(results.empty()) << search;
            EXPECT_EQ(results.front().m_name, search[0] == 'C' ? "Caller2999" : "Caller10") << search;
        }
        EXPECT_FALSE(store.IsDamaged());
    }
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
        // A file of an earlier version: the search has no index, nor have
        // the numbers' look-up keys, and there are no place tables; a
        // read-only file never gets them.
        SqliteConnection sql;
        ASSERT_TRUE(sql.Open(readOnly.string(), false));
        DropSearchIndex(sql);
        ASSERT_TRUE(sql.Execute("DROP INDEX QX4_PhoneNumbers_PhoneNumberKey; DROP TABLE QX4_Parameters;"));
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
            for (const char* number : {"03014", "030 14", "(030) 14"}) {
                found = {};
                check(store.LookupCaller(1, number, 0, found, &types) && found.m_name == "Caller4",
                      std::string("look-up of ") + number + " finds Caller4, got " + found.m_name + " " +
                          store.GetLastError());
            }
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
