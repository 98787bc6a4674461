// The compaction of a caller file whose repair left pages unused, on real
// files beside other connections: the need survives a restart, the WAL is cut
// back after it, an attempt without room or with a failed copy waits its
// pause, its copy back gives way within a piece to the station's own requests
// and to a station that opens the file, and no other station's write is lost
// to it or fails; a copy being made or kept survives another station's open,
// a copy no running station holds does not, and a failed copy goes at once.
#include "caller_db_test_support.h"
#include "held_checkpoint_vfs.h"
#include "support/child_process.h"

#include "callerdb/caller_db_compaction.h"
#include "callerdb/caller_db_search_upkeep.h"
#include "platform/format.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

using namespace caller_db_test;
using namespace std::chrono_literals;
using caller_db_search_index::SearchIndex;
using ::testing::ElementsAre;

namespace {

// A clock the test moves on, for the pauses of the index's repair, and one
// that moves only so, for the compaction's.
struct MovedClock {
    std::shared_ptr<std::chrono::steady_clock::duration> ahead =
        std::make_shared<std::chrono::steady_clock::duration>();
    std::function<std::chrono::steady_clock::time_point()> Now() const
    {
        return [ahead = ahead] {
            return std::chrono::steady_clock::now() + *ahead;
        };
    }
    std::function<std::chrono::steady_clock::time_point()> Stopped() const
    {
        return [ahead = ahead, start = std::chrono::steady_clock::now()] {
            return start + *ahead;
        };
    }
    void Move(std::chrono::steady_clock::duration by) const { *ahead += by; }
};

class Compaction : public CallerDbFixture {
protected:
    void SetUp() override
    {
        WriteCallerFile(File(), 3000);
        CallerDbFixture::SetUp();
        CatchUpSearchIndex(store);
    }

    // The store opened anew on the file, with the test's clock and settings.
    void Reopen(caller_db_compaction::Settings settings = {})
    {
        store.Close();
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
        caller_db_search_index::StepBudget budget;
        budget.clock = clock.Now();
        store.SetSearchUpkeepBudget(budget);
        settings.clock = compactionClock.Stopped();
        store.SetCompaction(std::move(settings));
    }

    // A full-text table of the index with overwritten pages, repaired by the
    // store while the fixture's connection keeps the file from being
    // compacted: its pages are left unused.
    void RepairDamagedIndex()
    {
        store.Close();
        sql.Close();
        DamagePages(File(), "QX4_SearchCallers_data");
        ASSERT_TRUE(Sql().Prepare("SELECT 1 FROM QX4_Anrufer LIMIT 1").Step());
        Reopen();
        for (int round = 0; round < 3 && !caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics);
             ++round) {
            CatchUpSearchIndex(store);
            clock.Move(caller_db_search_index::kCountCheckInterval + 1s);
        }
        CatchUpSearchIndex(store);
        ASSERT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
        ASSERT_FALSE(store.IsDamaged()) << store.GetLastError();
        ASSERT_THAT(Column("PRAGMA integrity_check"), ::testing::Not(ElementsAre("ok")));
    }

    bool Noted() { return caller_db_compaction::PagesLeftUnused(Sql()); }

    // The store opened anew and stepped until its compacted copy is being
    // made, held at its first write until the test releases it.
    void ReopenAndHoldTheCopy(HeldCheckpointVfs& vfs)
    {
        vfs.HoldNextWriteTo("-compact");
        Reopen();
        for (int step = 0; step < 1000 && !vfs.IsHolding(); ++step)
            store.MaintainSearchIndex();
        ASSERT_TRUE(vfs.WaitUntilHeld());
    }

    std::uintmax_t Size(const std::string& suffix) const
    {
        std::error_code missing;
        const std::uintmax_t size = std::filesystem::file_size(File().string() + suffix, missing);
        return missing ? 0 : size;
    }

    MovedClock clock;
    MovedClock compactionClock;
};

// The station that repaired the index is ended before it could compact the
// file: the next start finds the need in the file, compacts it once it is
// alone, and cuts the WAL, which the copy back made as large as the file,
// back to nothing.
TEST_F(Compaction, TheNeedIsFoundAgainAfterARestartAndTheWalIsCutBackAfter)
{
    RepairDamagedIndex();
    EXPECT_FALSE(store.MaintainSearchIndex()) << "compacted while another connection had the file";
    Reopen();
    sql.Close();
    CatchUpSearchIndex(store);
    EXPECT_EQ(store.GetCompaction().Compactions(), 1);
    EXPECT_LT(Size("-wal"), Size("") / 10) << "WAL of " << Size("-wal") << " bytes beside a file of " << Size("");
    EXPECT_THAT(Column("PRAGMA integrity_check"), ElementsAre("ok"));
    EXPECT_FALSE(Noted());
    EXPECT_FALSE(std::filesystem::exists(caller_db_compaction::CopyOf(File())));
    // The copy back's schema version is this program's own: no set looks at the file again.
    EXPECT_THAT(Column("SELECT COUNT(*) FROM QX4_SearchSchemaSeen WHERE SchemaVersion = (SELECT schema_version FROM "
                       "pragma_schema_version)"),
                ElementsAre("3"));
    EXPECT_THAT(Found(store, "0301777"), ElementsAre("Caller777,Test"));
}

// Without room for the copy and the WAL, or when the copy fails, nothing is
// tried again before a pause that doubles from a second up to five minutes.
TEST_F(Compaction, AnAttemptThatFailsWaitsItsPause)
{
    ASSERT_TRUE(caller_db_compaction::NotePagesLeftUnused(Sql()));
    sql.Close();
    struct Case {
        const char* name;
        bool room;
    };
    for (const Case& test : {Case{"no room", false}, Case{"the copy fails", true}}) {
        SCOPED_TRACE(test.name);
        // The copy cannot be made where a folder holds its name.
        std::filesystem::create_directories(caller_db_compaction::CopyOf(File()) / "taken");
        auto probes = std::make_shared<int>(0);
        caller_db_compaction::Settings settings;
        settings.freeSpace = [probes, room = test.room](const std::filesystem::path&) {
            ++*probes;
            return std::optional<std::uint64_t>(room ? 1ull << 40 : 4u << 20);
        };
        Reopen(settings);
        const std::chrono::milliseconds pauses[] = {1s, 2s, 4s, 8s, 16s, 32s, 64s, 128s, 256s, 300s, 300s};
        for (int attempt = 1; attempt <= static_cast<int>(std::size(pauses)); ++attempt) {
            CatchUpSearchIndex(store);
            for (int step = 0; step < 5; ++step)
                store.MaintainSearchIndex();
            EXPECT_EQ(store.GetCompaction().Failures(), attempt);
            EXPECT_EQ(*probes, attempt);
            compactionClock.Move(pauses[attempt - 1] - 10ms);
            CatchUpSearchIndex(store);
            EXPECT_EQ(store.GetCompaction().Failures(), attempt) << "before the pause of attempt " << attempt;
            compactionClock.Move(10ms);
        }
        EXPECT_EQ(store.GetCompaction().Compactions(), 0);
        EXPECT_TRUE(Noted());
        sql.Close();
    }
    std::filesystem::remove_all(caller_db_compaction::CopyOf(File()));
    compactionClock.Move(300s);
    CatchUpSearchIndex(store);
    EXPECT_EQ(store.GetCompaction().Compactions(), 1);
    EXPECT_FALSE(Noted());
}

// The copy back gives way between two pieces: to a request of the station
// (a ringing line's look-up) and to another station that opened the file,
// whose write then gets in at once. The pieces copied are rolled back, and
// the compaction comes again after its pause.
TEST_F(Compaction, TheCopyBackGivesWayWithinAPiece)
{
    ASSERT_TRUE(caller_db_compaction::NotePagesLeftUnused(Sql()));
    sql.Close();
    struct Case {
        const char* name;
        bool request; // else another station opens the file
    };
    for (const Case& test : {Case{"request", true}, Case{"station", false}}) {
        SCOPED_TRACE(test.name);
        SqliteConnection station;
        auto asked = std::make_shared<int>(0);
        caller_db_compaction::Settings settings;
        settings.piecePages = 4;
        settings.giveWay = [&, asked] {
            if (++*asked < 3)
                return false;
            if (test.request)
                return true;
            if (!station.IsOpen())
                EXPECT_TRUE(station.Open(File().string(), false) &&
                            station.Prepare("SELECT COUNT(*) FROM QX4_Anrufer").Step());
            return false;
        };
        Reopen(settings);
        CatchUpSearchIndex(store);
        EXPECT_EQ(*asked, 3) << "pieces copied after the request or the other station came";
        EXPECT_EQ(store.GetCompaction().Failures(), 1);
        EXPECT_EQ(store.GetCompaction().Compactions(), 0);
        EXPECT_TRUE(Noted());
        if (!test.request) {
            ASSERT_TRUE(station.IsOpen());
            sqlite3_busy_timeout(station.Handle(), 0);
            EXPECT_TRUE(station.Execute("INSERT INTO QX4_History (AnruferID, Thema) VALUES (2, 'right away')"))
                << station.LastError();
            station.Close();
        }
        sql.Close();
    }
    Reopen();
    CatchUpSearchIndex(store);
    EXPECT_EQ(store.GetCompaction().Compactions(), 1);
    EXPECT_THAT(Column("SELECT Thema FROM QX4_History"), ElementsAre("right away"));
    EXPECT_THAT(Column("PRAGMA integrity_check"), ElementsAre("ok"));
}

// A write between the making of the copy and its copy back, of another
// station or of this one, outdates the copy: it is not copied back, and the
// next attempt, after its pause, compacts the file with the write in it.
TEST_F(Compaction, AWriteBetweenTheCopyAndItsCopyBackIsKept)
{
    ASSERT_TRUE(caller_db_compaction::NotePagesLeftUnused(Sql()));
    sql.Close();
    for (const bool otherStation : {true, false}) {
        SCOPED_TRACE(otherStation ? "another station" : "this station");
        // The copy is held at its first write until the steps have seen it
        // being made: it cannot be made and copied back in one go.
        HeldCheckpointVfs vfs;
        ASSERT_NO_FATAL_FAILURE(ReopenAndHoldTheCopy(vfs));
        ASSERT_TRUE(store.IsMakingCompactedCopy());
        vfs.Release();
        while (store.IsMakingCompactedCopy())
            std::this_thread::sleep_for(1ms);
        const std::string name = otherStation ? "Elsewhere" : "Here";
        if (otherStation) {
            SqliteConnection station;
            ASSERT_TRUE(station.Open(File().string(), false));
            ASSERT_TRUE(station.Execute("INSERT INTO QX4_Anrufer (Name, Vorname, Telefon) VALUES ('" + name +
                                        "', 'Test', '0309999')"))
                << station.LastError();
        } else {
            CCallerInfo caller = MakeCaller(name, "Test", {"0308888"});
            ASSERT_TRUE(store.WriteCaller(caller)) << store.GetLastError();
        }
        // The index takes the new caller in first, in as many steps as its
        // time allows; then the copy back finds the copy outdated.
        CatchUpSearchIndex(store);
        EXPECT_EQ(store.GetCompaction().Failures(), 1);
        EXPECT_EQ(store.GetCompaction().Compactions(), 0);
        compactionClock.Move(1s);
        CatchUpSearchIndex(store);
        EXPECT_EQ(store.GetCompaction().Compactions(), 1);
        EXPECT_THAT(Found(store, name), ElementsAre(name + ",Test"));
        EXPECT_THAT(Column("SELECT COUNT(*) FROM QX4_Anrufer WHERE Name = '" + name + "'"), ElementsAre("1"));
        ASSERT_TRUE(caller_db_compaction::NotePagesLeftUnused(Sql()));
        sql.Close();
    }
}

// Another station opens the file (and closes it again) while the copy is
// being made: the copy stays, and the compaction ends once it is made. A
// station's open removes only a copy no running station holds.
TEST_F(Compaction, AnotherStationsOpenLeavesTheCopyBeingMade)
{
    ASSERT_TRUE(caller_db_compaction::NotePagesLeftUnused(Sql()));
    sql.Close();
    HeldCheckpointVfs vfs;
    ASSERT_NO_FATAL_FAILURE(ReopenAndHoldTheCopy(vfs));
    {
        CallerDbStore other;
        ASSERT_EQ(other.Open(File(), false), CallerDbOpenStatus::Opened) << other.GetLastError();
        EXPECT_THAT(Found(other, "0301777"), ElementsAre("Caller777,Test"));
    }
    EXPECT_TRUE(std::filesystem::exists(caller_db_compaction::CopyOf(File())));
    vfs.Release();
    CatchUpSearchIndex(store);
    EXPECT_EQ(store.GetCompaction().Failures(), 0) << store.GetCompaction().LastFailure();
    EXPECT_EQ(store.GetCompaction().Compactions(), 1);
    EXPECT_FALSE(Noted());
    EXPECT_FALSE(std::filesystem::exists(caller_db_compaction::CopyOf(File())));
    EXPECT_FALSE(std::filesystem::exists(caller_db_compaction::CopyLockOf(File())));
}

// The copy's lock, held by another process as a station making a copy holds
// it: an open leaves the copy and does not wait; once that process is killed,
// the lock file it left holds nobody up, and the next open removes the copy.
TEST_F(Compaction, ACopyGoesOnlyOnceNoRunningProcessHoldsItsLock)
{
    store.Close();
    const std::filesystem::path copy = caller_db_compaction::CopyOf(File());
    const std::filesystem::path lockFile = caller_db_compaction::CopyLockOf(File());
    std::ofstream(copy) << "half a copy";
    testsupport::ChildProcess station([&lockFile] {
        const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
        if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0)
            return 2;
        if (::write(STDOUT_FILENO, "held\n", 5) != 5)
            return 3;
        for (;;)
            ::pause();
    });
    ASSERT_TRUE(station.Started());
    ASSERT_TRUE(station.WaitForOutput("held\n", 20s)) << station.Stderr();
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    EXPECT_TRUE(std::filesystem::exists(copy)) << "removed while a running process held its lock";
    store.Close();
    ASSERT_TRUE(station.Stop(SIGKILL, 20s).has_value());
    ASSERT_TRUE(std::filesystem::exists(lockFile));
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(lockFile));
}

// The copy fails on a full disk after it wrote some of its pages: the attempt
// removes what it wrote at once, rather than leaving it to take the room
// until another station opens the file.
TEST_F(Compaction, ACopyThatFailsIsRemoved)
{
    ASSERT_TRUE(caller_db_compaction::NotePagesLeftUnused(Sql()));
    sql.Close();
    HeldCheckpointVfs vfs;
    vfs.FailWritesTo("-compact", 8);
    Reopen();
    CatchUpSearchIndex(store);
    EXPECT_EQ(store.GetCompaction().Failures(), 1);
    EXPECT_STREQ(store.GetCompaction().LastFailure(), "the copy failed");
    EXPECT_FALSE(std::filesystem::exists(caller_db_compaction::CopyOf(File())));
    EXPECT_FALSE(std::filesystem::exists(caller_db_compaction::CopyLockOf(File())));
    vfs.Release();
    compactionClock.Move(1s);
    CatchUpSearchIndex(store);
    EXPECT_EQ(store.GetCompaction().Compactions(), 1);
}

// Another station writes all the time, opening the file for each write: none
// of its writes fails, and none is lost to a copy made before it. The disk is
// slow for a writer meanwhile (20 ms a page read), so that a compaction
// holding the write lock for the whole file (a plain VACUUM: seconds) keeps
// the station waiting past its 2 s, while a piece of the copy back, after
// which it gives way, takes a fraction of that.
TEST_F(Compaction, NoWriteOfAnotherStationIsLost)
{
    RepairDamagedIndex();
    sql.Close();
    HeldCheckpointVfs vfs;
    Reopen([] {
        caller_db_compaction::Settings settings;
        settings.piecePages = 16;
        return settings;
    }());
    std::atomic<bool> writing{true};
    std::atomic<int> written{0};
    std::atomic<int> failed{0};
    vfs.SlowWritersReads(20ms);
    std::thread station([&] {
        for (int n = 0; writing; ++n) {
            SqliteConnection db;
            if (!db.Open(File().string(), false) || !db.Execute("PRAGMA busy_timeout = 2000") ||
                !db.Execute(platform::Format("INSERT INTO QX4_History (AnruferID, Thema) VALUES (2, 'write %d')", n)))
                ++failed;
            else
                ++written;
            db.Close();
            std::this_thread::sleep_for(10ms);
        }
    });
    // The station's first write empties the store's cache of pages: the
    // compaction reads the file from the disk.
    for (const auto bound = std::chrono::steady_clock::now() + 60s;
         written + failed == 0 && std::chrono::steady_clock::now() < bound;)
        std::this_thread::sleep_for(1ms);
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < until && store.GetCompaction().Compactions() == 0) {
        CatchUpSearchIndex(store);
        compactionClock.Move(300s);
    }
    writing = false;
    station.join();
    vfs.SlowWritersReads(0ms);
    // A copy kept from before the last write is found outdated first.
    for (int round = 0; round < 3 && store.GetCompaction().Compactions() == 0; ++round) {
        compactionClock.Move(300s);
        CatchUpSearchIndex(store);
    }
    EXPECT_EQ(failed, 0);
    EXPECT_GT(written, 0);
    EXPECT_EQ(store.GetCompaction().Compactions(), 1);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM QX4_History").at(0), std::to_string(written.load()));
    EXPECT_THAT(Column("PRAGMA integrity_check"), ElementsAre("ok"));
}

} // namespace
