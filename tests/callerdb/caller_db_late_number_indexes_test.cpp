// The indexes of the numbers' ends and look-up keys on a file that lacks them,
// on real files beside other connections: a file of few numbers gets them at
// once; a larger one only once no other station has the file open, so that an
// open beside another station writes nothing and the other station's writes
// never wait for them; their making gives way to a request of the station and
// to a station that opens the file; what a search or a look-up finds is the
// same with them and without.
#include "caller_db_test_support.h"

#include "callerdb/caller_db_late_number_indexes.h"
#include "callerdb/caller_db_search_index.h"
#include "platform/format.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace caller_db_test;
using namespace std::chrono_literals;
using caller_db_late_indexes::kNumbersMadeAtOnce;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr int kCallers = 3000;
constexpr const char* kIndexSql = "SELECT sql FROM sqlite_master WHERE name = 'QX4_PhoneNumbers_PhoneNumberEnd'";

// Words that end numbers (and one that does not), each of which finds callers.
constexpr const char* kNumberWords[] = {"1777", "09177", "0309*77", "17?7", "Caller177*"};

class LateNumberIndexes : public CallerDbFixture {
protected:
    // A file as an earlier version left it: without the indexes, and with one
    // number more than an open indexes at once (each caller's, and more of
    // some callers).
    void SetUp() override
    {
        WriteCallerFile(File(), kCallers);
        ASSERT_TRUE(Sql().Execute(platform::Format(
            "DROP INDEX QX4_PhoneNumbers_PhoneNumberEnd; DROP INDEX QX4_PhoneNumbers_PhoneNumberKey; WITH RECURSIVE "
            "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
            "FROM n WHERE i < %d) INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) SELECT '0309' || i, "
            "'Mobile', 2 + i %% %d FROM n",
            kNumbersMadeAtOnce + 1 - kCallers, kCallers)))
            << Sql().LastError();
        ASSERT_THAT(Column("SELECT COUNT(*) FROM QX4_PhoneNumbers"),
                    ElementsAre(std::to_string(kNumbersMadeAtOnce + 1)));
        sql.Close();
    }

    // The store opened anew on the file, with the test's clock of pauses.
    void Reopen(caller_db_compaction::Settings settings = {})
    {
        store.Close();
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
        settings.clock = [ahead = ahead, start = std::chrono::steady_clock::now()] {
            return start + *ahead;
        };
        store.SetCompaction(std::move(settings));
    }

    // The search index filled beside another connection, which keeps the
    // store from making the index of the numbers' ends meanwhile. The test's
    // steps follow each other without the worker's pauses, in which another
    // station's writes get in.
    void FillSearchIndex()
    {
        ASSERT_TRUE(Sql().Prepare("SELECT 1 FROM QX4_Anrufer LIMIT 1").Step());
        Reopen();
        CatchUpSearchIndex(store);
        ASSERT_FALSE(Indexed());
    }

    bool Indexed()
    {
        const bool indexed = !Column(kIndexSql).empty();
        sql.Close();
        return indexed;
    }

    std::vector<std::vector<std::string>> Searches()
    {
        std::vector<std::vector<std::string>> found;
        for (const char* word : kNumberWords) {
            found.push_back(Found(store, word));
            EXPECT_THAT(found.back(), ::testing::Not(IsEmpty())) << word;
        }
        return found;
    }

    // The callers of numbers asked in other spellings than stored.
    std::vector<std::int32_t> LookUps()
    {
        std::vector<std::int32_t> found;
        for (const char* number : {"0309-17", "(0309) 4711", "0309 1 9"}) {
            std::int32_t id = 0;
            EXPECT_TRUE(store.FindCallerIdByNumber(number, id)) << number << ": " << store.GetLastError();
            found.push_back(id);
        }
        return found;
    }

    std::shared_ptr<std::chrono::steady_clock::duration> ahead =
        std::make_shared<std::chrono::steady_clock::duration>();
};

// Another station has the file open and writes all the time, as at the end of
// each call: the open and the upkeep beside it leave the index out, and none
// of the station's writes fails. Once the station has gone, the next idle
// step makes the index, as this version makes it in a new file, and every
// search finds what it found without it.
TEST_F(LateNumberIndexes, IsMadeOnceNoOtherStationHasTheFileOpen)
{
    FillSearchIndex();
    store.Close();
    SqliteConnection station;
    ASSERT_TRUE(station.Open(File().string(), false));
    ASSERT_TRUE(station.Execute("PRAGMA busy_timeout = 2000; SELECT COUNT(*) FROM QX4_History"));
    std::atomic<bool> writing{true};
    std::atomic<int> written{0};
    std::atomic<int> failed{0};
    std::string whyFailed;
    std::thread writer([&] {
        for (int n = 0; writing; ++n) {
            if (station.Execute(
                    platform::Format("INSERT INTO QX4_History (AnruferID, Thema) VALUES (2, 'write %d')", n)))
                ++written;
            else if (++failed == 1)
                whyFailed = station.LastError();
            std::this_thread::sleep_for(5ms);
        }
    });
    Reopen();
    const bool indexedAtOpen = Indexed();
    std::vector<std::vector<std::string>> before;
    for (int round = 0; round < 3; ++round) {
        CatchUpSearchIndex(store);
        *ahead += 300s;
    }
    before = Searches();
    const std::vector<std::int32_t> lookedUpBefore = LookUps();
    const bool indexedBesideTheStation = Indexed();
    writing = false;
    writer.join();
    station.Close();
    EXPECT_FALSE(indexedAtOpen);
    EXPECT_FALSE(indexedBesideTheStation);
    EXPECT_EQ(failed, 0) << whyFailed;
    EXPECT_GT(written, 0);

    CatchUpSearchIndex(store);
    EXPECT_THAT(Column(kIndexSql), ElementsAre(caller_db_search_index::NumberEndIndexSql("QX4_PhoneNumbers")));
    sql.Close();
    EXPECT_THAT(Column("SELECT COUNT(*) FROM sqlite_master WHERE name = 'QX4_PhoneNumbers_PhoneNumberKey'"),
                ElementsAre("1"));
    sql.Close();
    EXPECT_EQ(store.GetLateNumberIndexes().Builds(), 2);
    EXPECT_EQ(Searches(), before);
    EXPECT_EQ(LookUps(), lookedUpBefore);
    EXPECT_THAT(Column("SELECT COUNT(*) FROM QX4_History WHERE Thema LIKE 'write %'"),
                ElementsAre(std::to_string(written.load())));
    EXPECT_THAT(Column("PRAGMA integrity_check"), ElementsAre("ok"));
}

// A second program instance opens the file while the first is in the middle
// of a write: the index is all the file lacks, and the open waits for no write
// lock, again and again.
TEST_F(LateNumberIndexes, AnOpenBesideAWriteWritesNothing)
{
    ASSERT_TRUE(Sql().Execute("BEGIN IMMEDIATE; INSERT INTO QX4_History (AnruferID, Thema) VALUES (2, 'pending')"));
    for (int open = 0; open < 2; ++open) {
        store.Close();
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
        EXPECT_THAT(Found(store, "1777"),
                    ElementsAre("Caller1777,Test", "Caller1779,Test", "Caller2779,Test", "Caller777,Test"));
    }
    ASSERT_TRUE(Sql().Execute("COMMIT")) << Sql().LastError();
    EXPECT_THAT(Column(kIndexSql), IsEmpty());
}

// Up to kNumbersMadeAtOnce numbers the open makes the index at once, even
// beside another station; one more and it is left to the upkeep.
TEST_F(LateNumberIndexes, FewNumbersAreIndexedAtOnce)
{
    struct Case {
        int numbers;
        bool atOnce;
    };
    for (const Case& test :
         {Case{kNumbersMadeAtOnce + 1, false}, Case{kNumbersMadeAtOnce, true}, Case{kCallers, true}}) {
        SCOPED_TRACE(test.numbers);
        store.Close();
        ASSERT_TRUE(Sql().Execute(platform::Format(
            "DROP INDEX IF EXISTS QX4_PhoneNumbers_PhoneNumberEnd; DELETE FROM QX4_PhoneNumbers WHERE ID > %d",
            test.numbers)))
            << Sql().LastError();
        ASSERT_THAT(Column("SELECT COUNT(*) FROM QX4_PhoneNumbers"), ElementsAre(std::to_string(test.numbers)));
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
        EXPECT_EQ(Column(kIndexSql).size(), test.atOnce ? 1u : 0u);
        EXPECT_EQ(store.GetLateNumberIndexes().IsWanted(), !test.atOnce);
    }
}

// The making gives way, within a few hundredths of a second, to a request of
// the station (a ringing line's look-up) and to another station that opens the
// file, whose write then gets in at once. What it made is rolled back, and it
// is tried again after its pause.
TEST_F(LateNumberIndexes, ItsMakingGivesWay)
{
    struct Case {
        const char* name;
        bool request; // else another station opens the file
    };
    for (const Case& test : {Case{"request", true}, Case{"station", false}}) {
        SCOPED_TRACE(test.name);
        SqliteConnection station;
        auto asked = std::make_shared<int>(0);
        caller_db_compaction::Settings settings;
        settings.giveWay = [&, asked] {
            if (++*asked != 3)
                return false;
            if (test.request)
                return true;
            EXPECT_TRUE(station.Open(File().string(), false) &&
                        station.Prepare("SELECT COUNT(*) FROM QX4_Anrufer").Step());
            // The making's next look at the file.
            std::this_thread::sleep_for(caller_db_late_indexes::kLookEvery + 5ms);
            return false;
        };
        FillSearchIndex();
        Reopen(settings);
        CatchUpSearchIndex(store);
        EXPECT_EQ(store.GetLateNumberIndexes().Failures(), 1);
        EXPECT_STREQ(store.GetLateNumberIndexes().LastFailure(),
                     test.request ? "gave way to a request" : "gave way to another station");
        EXPECT_EQ(store.GetLateNumberIndexes().Builds(), 0);
        if (!test.request) {
            ASSERT_TRUE(station.IsOpen());
            sqlite3_busy_timeout(station.Handle(), 0);
            EXPECT_TRUE(station.Execute("INSERT INTO QX4_History (AnruferID, Thema) VALUES (2, 'right away')"))
                << station.LastError();
            station.Close();
        }
        EXPECT_FALSE(Indexed());
        // Not before its pause.
        CatchUpSearchIndex(store);
        EXPECT_EQ(store.GetLateNumberIndexes().Failures(), 1);
        *ahead += 1s;
        CatchUpSearchIndex(store);
        EXPECT_EQ(store.GetLateNumberIndexes().Builds(), 2);
        EXPECT_TRUE(Indexed());
        store.Close();
        ASSERT_TRUE(
            Sql().Execute("DROP INDEX QX4_PhoneNumbers_PhoneNumberEnd; DROP INDEX QX4_PhoneNumbers_PhoneNumberKey"));
        sql.Close();
    }
    EXPECT_THAT(Column("SELECT Thema FROM QX4_History"), ElementsAre("right away"));
}

} // namespace
