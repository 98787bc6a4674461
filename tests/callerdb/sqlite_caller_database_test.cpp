// The SQLite back end through the caller database's front end, on a real file
// in a scratch folder: requests, answers and notifications as the program's
// windows and lines see them.
#include "callerdb/call_history_text.h"
#include "callerdb/caller_db_store.h"
#include "callerdb/sqlite_caller_database.h"
#include "callerdb/sqlite_connection.h"
#include "callerdb/write_journal.h"
#include "platform/window.h"
#include "support/temp_dir.h"

#include "caller_db_test_support.h"
#include "held_checkpoint_vfs.h"
#include "wait_plainly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::vector<std::string> Parts(const CCallerInfo::NumberList& list)
{
    std::vector<std::string> parts;
    parts.reserve(static_cast<std::size_t>(std::max(list.GetPartCount(), 0)));
    for (int i = 0; i < list.GetPartCount(); ++i)
        parts.push_back(list.GetPart(i));
    return parts;
}

class Recorder : public platform::Window {
protected:
    void OnCommand(std::uint32_t, std::intptr_t) override {}
};

class SqliteCallerDatabase : public ::testing::Test {
protected:
    void SetUp() override { Prepare(db); }

    void Prepare(CQx4SqliteDatabase& database)
    {
        database.SetNotifyTarget(window.Handle(), 40095, 0);
        database.SetPath(File(), 0);
        database.ApplyNumberTypes(CallerDbConfig{}, 0, 0);
    }

    void Open() { Open(db); }
    // Another back end on the test's file (prepared first).
    static void Open(CQx4SqliteDatabase& database)
    {
        ASSERT_TRUE(database.Start());
        ASSERT_TRUE(WaitPlainly([&] { return database.IsOpen() || !database.IsEnabled(); }));
        ASSERT_TRUE(database.IsOpen()) << database.GetLastError();
    }

    std::string File() const { return dir / "caller.mdb"; }

    std::vector<std::string> Column(const std::string& query) const
    {
        SqliteConnection sql;
        EXPECT_TRUE(sql.Open(File(), false));
        std::vector<std::string> values;
        SqliteStatement statement = sql.Prepare(query);
        while (statement.Step())
            values.push_back(statement.Text(0));
        return values;
    }

    // The worker has filled the search index and brought it up to date.
    bool SearchIndexFilled() const
    {
        SqliteConnection sql;
        using caller_db_search_index::SearchIndex;
        return sql.OpenReadOnly(File()) && caller_db_search_index::IsReady(sql, SearchIndex::NumbersAndTopics) &&
               caller_db_search_index::IsReady(sql, SearchIndex::NamesAndLetters) &&
               caller_db_search_index::IsReady(sql, SearchIndex::TopicParts) &&
               Column("SELECT COUNT(*) FROM QX4_SearchChanges") == std::vector<std::string>{"0"} &&
               Column("SELECT COUNT(*) FROM QX4_SearchWordChanges") == std::vector<std::string>{"0"} &&
               Column("SELECT COUNT(*) FROM QX4_SearchPartChanges") == std::vector<std::string>{"0"};
    }

    std::vector<int> NotificationTypes()
    {
        std::vector<int> types;
        while (std::optional<CallerDbNotification> n = db.PopNotification())
            types.push_back(n->type);
        return types;
    }

    testsupport::TempDir dir;
    // Call records wait on a list in the user's data folder until written.
    const testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    Recorder window;
    CQx4SqliteDatabase db;
};

CCallerInfo Caller(std::string name, const std::string& number)
{
    CCallerInfo caller;
    caller.m_name = std::move(name);
    if (!number.empty())
        caller.SetCurrentNumber(number, 0);
    return caller;
}

TEST_F(SqliteCallerDatabase, WrittenCallerIsFoundByNumberAndById)
{
    Open();
    CCallerInfo written = Caller("Berger", "0301234");
    written.m_firstName = "Anna";
    ASSERT_TRUE(db.WriteCallerSync(written));
    EXPECT_EQ(written.m_state, caller_record::kFound);
    ASSERT_GT(written.m_callerId, 1);

    struct Case {
        int subtype;
        std::string text;
        std::int32_t value;
        std::int32_t state;
        std::string name;
    };
    const Case cases[] = {
        {db_lookup::kByNumber, "0301234", 0, caller_record::kFound, "Berger"},
        {db_lookup::kByCallerId, "", written.m_callerId, caller_record::kFound, "Berger"},
        {db_lookup::kByNumber, "0309999", 0, caller_record::kNotFound, ""},
        {db_lookup::kByCallerId, "", written.m_callerId + 1, caller_record::kNotFound, ""},
    };
    for (const Case& c : cases) {
        CCallerInfo found;
        EXPECT_TRUE(db.FindCaller(c.subtype, c.text, c.value, false, 6, found)) << c.text << c.value;
        EXPECT_EQ(found.m_state, c.state) << c.text << c.value;
        EXPECT_EQ(found.m_name, c.name) << c.text << c.value;
    }
    // The number of a number id is not known here: no empty number passes as an answer.
    std::string number = "kept";
    EXPECT_FALSE(db.GetNumberOfRecord(1, number));
    EXPECT_EQ(number, "kept");
}

// A file of an early version gets its search index filled by the worker,
// step by step between requests, while look-ups are answered.
TEST_F(SqliteCallerDatabase, TheWorkerFillsTheSearchIndexBetweenRequests)
{
    constexpr int kCallers = caller_db_search_index::kStepRows + 500;
    caller_db_test::WriteCallerFile(File(), kCallers);
    {
        SqliteConnection sql;
        ASSERT_TRUE(sql.Open(File(), false));
        caller_db_test::DropSearchIndex(sql);
    }
    Open();
    CCallerInfo found;
    EXPECT_TRUE(db.FindCaller(db_lookup::kByNumber, "03012345", 0, false, 6, found));
    EXPECT_EQ(found.m_name, "Caller2345");
    ASSERT_TRUE(WaitPlainly([&] { return SearchIndexFilled(); }));
    EXPECT_EQ(Column("SELECT COUNT(*) FROM QX4_SearchCallers"), std::vector<std::string>{std::to_string(kCallers)});
    EXPECT_EQ(Column("SELECT COUNT(*) FROM QX4_SearchNumbers"), std::vector<std::string>{std::to_string(kCallers)});
}

// The checkpoint after a step of the index's fill writes the step's pages
// back to the file and syncs it, which takes a while on a large file: held
// at its start, it holds up neither a ringing line's look-up nor the end of
// the database, and the fill goes on once it has ended.
TEST_F(SqliteCallerDatabase, ALookUpIsAnsweredWhileTheCheckpointAfterAStepRuns)
{
    // Topics of many different trigrams: the fill's steps write more WAL
    // pages than make a checkpoint due.
    caller_db_test::WriteCallerFile(File(), caller_db_search_index::kStepRows + 500);
    {
        SqliteConnection sql;
        ASSERT_TRUE(sql.Open(File(), false));
        caller_db_test::DropSearchIndex(sql);
        ASSERT_TRUE(sql.Execute("UPDATE QX4_Anrufer SET Thema = hex(randomblob(400))"));
    }
    HeldCheckpointVfs checkpoints;
    checkpoints.HoldNext();
    Open();
    ASSERT_TRUE(checkpoints.WaitUntilHeld()) << "no checkpoint came";

    DbRequest lookUp = MakeDbRequest(DbRequestType::LookupCaller, db_lookup::kByNumber);
    lookUp->m_text = "03012345";
    lookUp->SetWaiting(true);
    db.QueueRequest(lookUp);
    EXPECT_TRUE(WaitPlainly([&] { return lookUp->m_event->IsSet(); })) << "the look-up waited for the checkpoint";
    EXPECT_TRUE(checkpoints.IsHolding());
    EXPECT_EQ(lookUp->m_result, 1);
    EXPECT_EQ(lookUp->m_record.m_name, "Caller2345");

    checkpoints.Release();
    EXPECT_TRUE(WaitPlainly([&] { return SearchIndexFilled(); }));
    std::future<bool> stopped = std::async(std::launch::async, [&] { return db.Stop(); });
    ASSERT_EQ(stopped.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
}

TEST_F(SqliteCallerDatabase, NumberlessCallerGetsItsPlaceholderNumber)
{
    Open();
    CCallerInfo caller = Caller("Nobody", "");
    ASSERT_TRUE(db.WriteCallerSync(caller));
    CCallerInfo found;
    ASSERT_TRUE(db.FindCaller(db_lookup::kByCallerId, "", caller.m_callerId, false, 0, found));
    const std::string placeholder = "?" + std::to_string(caller.m_callerId);
    EXPECT_EQ(Parts(found.m_numbers), std::vector<std::string>{placeholder});
    EXPECT_EQ(Parts(found.m_numberTypes), std::vector<std::string>{"?"});
}

TEST_F(SqliteCallerDatabase, SearchNumbersInUseAndDelete)
{
    Open();
    CCallerInfo anna = Caller("Berger", "0301234");
    anna.m_firstName = "Anna";
    CCallerInfo hd = Caller("Bergmann", "0307777");
    hd.m_numberTypes.SetPart(0, "HD");
    ASSERT_TRUE(db.WriteCallerSync(anna));
    ASSERT_TRUE(db.WriteCallerSync(hd));

    struct Search {
        bool ordinary;
        bool hdOnly;
        std::vector<TelBookListRow> rows;
    };
    for (const Search& search : {Search{true, false, {{"Berger, Anna", anna.m_callerId}}},
                                 Search{false, true, {{"Bergmann, ", hd.m_callerId}}}}) {
        db.SetSearchFilter(search.ordinary, search.hdOnly);
        std::vector<TelBookListRow> rows;
        ASSERT_TRUE(db.FillTelBookCombo("Berg", rows));
        EXPECT_EQ(rows, search.rows);
    }

    CCallerInfo::NumberList numbers;
    numbers.AppendPart("0301234");
    numbers.AppendPart("0309999");
    CCallerInfo::NumberList inUse;
    EXPECT_TRUE(db.IsNumberInUse(numbers, hd.m_callerId, &inUse));
    EXPECT_EQ(Parts(inUse), std::vector<std::string>{"0301234"});
    EXPECT_FALSE(db.IsNumberInUse(numbers, anna.m_callerId, &inUse));

    EXPECT_TRUE(db.DeleteCaller(anna.m_callerId));
    CCallerInfo found;
    ASSERT_TRUE(db.FindCaller(db_lookup::kByNumber, "0301234", 0, false, 0, found));
    EXPECT_EQ(found.m_state, caller_record::kNotFound);
    ASSERT_TRUE(db.FindCaller(db_lookup::kByCallerId, "", hd.m_callerId, false, 0, found));
    EXPECT_EQ(found.m_name, "Bergmann");
}

TEST_F(SqliteCallerDatabase, FailedWritesAnswerFalse)
{
    Open();
    CCallerInfo nameless = Caller("", "0301234");
    EXPECT_FALSE(db.WriteCallerSync(nameless));
    EXPECT_EQ(nameless.m_state, caller_record::kEmpty);
    EXPECT_EQ(db.GetLastError(), caller_record::kNamelessRefused); // as the server says it
    EXPECT_FALSE(db.SaveCaller(nameless));
    EXPECT_EQ(nameless.m_state, caller_record::kEmpty);
    EXPECT_TRUE(Column("SELECT Name FROM QX4_Anrufer").empty());
    EXPECT_FALSE(db.DeleteCaller(4711));
}

TEST_F(SqliteCallerDatabase, WaitingRequestsAreServedBeforeAsynchronousOnes)
{
    // Queued while the worker is not running; it takes them all once it runs.
    const auto history = [](const std::string& name, bool waiting) {
        DbRequest request = MakeDbRequest(DbRequestType::WriteCallHistory);
        request->m_text = "0301234|0|0|0|6|0|2024/05/17 10:30:00|2024/05/17 10:31:00|0|0|0|0|" + name + "|";
        request->SetWaiting(waiting);
        return request;
    };
    for (const auto& [name, waiting] :
         {std::pair{"async 1", false}, {"async 2", false}, {"async 3", false}, {"wait 1", true}, {"wait 2", true}})
        db.QueueRequest(history(name, waiting));
    Open();
    ASSERT_TRUE(WaitPlainly([&] { return db.GetQueuedCount() == 0 && db.GetReplyCount() == 2; }));
    db.Stop();
    EXPECT_EQ(Column("SELECT Name FROM QX4_History ORDER BY ID"),
              (std::vector<std::string>{"wait 2", "wait 1", "async 1", "async 2", "async 3"}));
    EXPECT_EQ(Column("SELECT Duration FROM QX4_History GROUP BY Duration"), std::vector<std::string>{"60"});
}

// A search that reads for long gives way to a ringing line's look-up at once
// and takes up again behind it; stopping the database ends it without
// waiting for its end.
TEST_F(SqliteCallerDatabase, LongSearchGivesWayToLookUpsAndToStop)
{
    Open();
    CCallerInfo ringing = Caller("Berger", "0301234");
    ASSERT_TRUE(db.WriteCallerSync(ringing));
    // Topics of 50,000 words, and a word of wildcards only, so every row is
    // read and the word is tried from every word start of every topic: some
    // tenths of a second a caller. The rows go in once the worker has filled
    // the index, as changes it has noted but not yet taken in.
    ASSERT_TRUE(WaitPlainly([&] { return SearchIndexFilled(); }));
    {
        SqliteConnection sql;
        ASSERT_TRUE(sql.Open(File(), false));
        ASSERT_TRUE(sql.Execute("PRAGMA busy_timeout = 60000;"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                "INSERT INTO QX4_Anrufer (Name, Thema) "
                                "SELECT 'Slow' || i, replace(hex(zeroblob(50000)), '00', 'a ') FROM n"))
            << sql.LastError();
    }
    const std::string word(254, '?');
    DbRequest search = MakeDbRequest(DbRequestType::FillTelBook, db_lookup::kByPrefixedText);
    search->m_text = "TEL|" + word;
    search->SetWaiting(true);
    db.QueueRequest(search);
    ASSERT_TRUE(WaitPlainly([&] { return db.GetQueuedCount() == 0; }));

    DbRequest lookUp = MakeDbRequest(DbRequestType::LookupCaller, db_lookup::kByNumber);
    lookUp->m_text = "0301234";
    lookUp->SetWaiting(true);
    db.QueueRequest(lookUp);
    ASSERT_TRUE(WaitPlainly([&] { return lookUp->m_event->IsSet(); }));
    EXPECT_EQ(lookUp->m_result, 1);
    EXPECT_EQ(lookUp->m_record.m_name, "Berger");
    EXPECT_FALSE(search->m_event->IsSet()) << "the search ended before it was stopped";

    std::future<bool> stopped = std::async(std::launch::async, [&] { return db.Stop(); });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
    EXPECT_TRUE(search->m_event->IsSet());
    EXPECT_EQ(search->m_result, 0);
}

// Lines that ring again and again: while they ring, each look-up the worker
// serves queues the next one, so a look-up always waits behind whatever the
// worker does, however the threads are scheduled.
class RingingLinesDatabase : public CQx4SqliteDatabase {
public:
    static constexpr int kMostLookUps = 1000;

    // The worker uses the handler below: it ends first.
    ~RingingLinesDatabase() override { Stop(); }

    std::atomic<bool> ringing{false};
    std::atomic<int> lookUps{0};

    bool HandleLookupCaller(CDbMessageData& request) override
    {
        if (ringing && ++lookUps < kMostLookUps) {
            DbRequest next = MakeDbRequest(DbRequestType::LookupCaller, db_lookup::kByNumber);
            next->m_text = request.m_text;
            QueueRequest(std::move(next));
        }
        return CQx4SqliteDatabase::HandleLookupCaller(request);
    }
};

// A search that gives way to the look-ups of ringing lines goes on and is
// answered while they still ring, with what it finds on a quiet worker.
TEST_F(SqliteCallerDatabase, SearchIsAnsweredWhileLinesKeepRinging)
{
    caller_db_test::WriteCallerFile(File(), 20000);
    RingingLinesDatabase lines;
    Prepare(lines);
    Open(lines);
    if (HasFatalFailure())
        return;
    const auto search = [&] {
        DbRequest request = MakeDbRequest(DbRequestType::FillTelBook, db_lookup::kByPrefixedText);
        request->m_text = "TEL|Caller1?";
        request->SetWaiting(true);
        lines.QueueRequest(request);
        EXPECT_TRUE(WaitPlainly([&] { return request->m_event->IsSet(); }));
        return request;
    };
    const auto callers = [](const DbRequest& request) {
        std::vector<std::string> found;
        for (const CCallerInfo& caller : request->m_results)
            found.push_back(std::to_string(caller.m_callerId) + " " + caller.m_name);
        return found;
    };
    const DbRequest quiet = search();
    ASSERT_EQ(quiet->m_result, 1) << quiet->m_failure;
    ASSERT_FALSE(callers(quiet).empty());

    lines.ringing = true;
    DbRequest firstRing = MakeDbRequest(DbRequestType::LookupCaller, db_lookup::kByNumber);
    firstRing->m_text = "030112";
    lines.QueueRequest(std::move(firstRing));
    const DbRequest ringing = search();
    const int lookUpsBefore = lines.lookUps;
    lines.ringing = false;
    EXPECT_EQ(ringing->m_result, 1) << ringing->m_failure;
    EXPECT_EQ(callers(ringing), callers(quiet));
    EXPECT_GT(lookUpsBefore, 0);
    EXPECT_LT(lookUpsBefore, RingingLinesDatabase::kMostLookUps) << "answered only once the lines stopped ringing";
}

// Another program stored long topics of many different trigrams: the
// search index's upkeep steps stay short while it fills the index, so
// ringing lines' look-ups are answered and stopping the database ends the
// step in hand at once.
TEST_F(SqliteCallerDatabase, LongTopicsKeepTheUpkeepStepsShort)
{
    caller_db_test::WriteCallerFile(File(), 2000);
    {
        SqliteConnection sql;
        ASSERT_TRUE(sql.Open(File(), false));
        caller_db_test::DropSearchIndex(sql);
        ASSERT_TRUE(sql.Execute("UPDATE QX4_Anrufer SET Thema = hex(randomblob(10000))"));
    }
    Open();
    for (const char* number : {"03012", "030110", "030120", "030130", "030140", "030150"}) {
        CCallerInfo found;
        EXPECT_TRUE(db.FindCaller(db_lookup::kByNumber, number, 0, false, 0, found)) << number;
        EXPECT_EQ(found.m_name, std::string("Caller") + (number + 4)) << number;
    }
    ASSERT_TRUE(WaitPlainly([&] {
        return Column("SELECT NextId FROM QX4_SearchBuild WHERE Kind = 0 AND NextId IS "
                      "NOT NULL")
                   .size() == 1;
    }));
    std::future<bool> stopped = std::async(std::launch::async, [&] { return db.Stop(); });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
}

// Upkeep steps that each hold the file's write lock for a while, as a step
// of a large fill does, taken on a connection of their own: as many as make
// the lock held for longer than another station's writer waits.
class LockHoldingDatabase : public CQx4SqliteDatabase {
public:
    static constexpr int kSteps = 25;
    static constexpr auto kHeld = 120ms;

    // The worker uses the side connection: it ends first.
    ~LockHoldingDatabase() override { Stop(); }

    std::atomic<int> steps{0};

protected:
    bool DoUpkeepStep() override
    {
        if (steps >= kSteps)
            return false;
        if (!m_side.IsOpen())
            m_side.Open(GetPath(), false);
        if (m_side.Execute("BEGIN IMMEDIATE")) {
            std::this_thread::sleep_for(kHeld);
            m_side.Execute("COMMIT");
        }
        return ++steps < kSteps;
    }

private:
    SqliteConnection m_side;
};

// Another station writes a history row every 20 ms while the worker runs
// upkeep steps back to back, and this station's lines ask a look-up every
// 10 ms: every write gets in between two steps (each waits with the
// program's own 2 s), and the look-ups do not cut the pause between steps
// short.
TEST_F(SqliteCallerDatabase, AnotherStationWritesBetweenUpkeepSteps)
{
    CallerDbStore station;
    ASSERT_EQ(station.Open(File(), false), CallerDbOpenStatus::Opened) << station.GetLastError();
    LockHoldingDatabase busy;
    Prepare(busy);
    Open(busy);
    if (HasFatalFailure())
        return;
    std::atomic<bool> done{false};
    std::thread lines([&] {
        while (!done) {
            DbRequest lookUp = MakeDbRequest(DbRequestType::LookupCaller, db_lookup::kByNumber);
            lookUp->m_text = "0301234";
            busy.QueueRequest(lookUp);
            std::this_thread::sleep_for(10ms);
        }
    });
    int written = 0;
    std::vector<int> failed;
    const auto deadline = std::chrono::steady_clock::now() + 120s; // a bound for a loaded machine
    while (busy.steps < LockHoldingDatabase::kSteps && std::chrono::steady_clock::now() < deadline) {
        const std::string record =
            "030" + std::to_string(written) + "|0|0|0|1|0|2024/05/15 10:00:00|2024/05/15 10:03:20|0|0|0|0|Caller|";
        if (!station.WriteCallHistory(record))
            failed.push_back(written);
        ++written;
        std::this_thread::sleep_for(20ms);
    }
    done = true;
    lines.join();
    EXPECT_EQ(busy.steps, LockHoldingDatabase::kSteps) << "the upkeep steps did not end";
    EXPECT_TRUE(failed.empty()) << failed.size() << " of " << written << " writes failed: " << station.GetLastError();
    EXPECT_GT(written, LockHoldingDatabase::kSteps);
    busy.Stop();
}

TEST_F(SqliteCallerDatabase, CallHistoryIsListedNewestFirst)
{
    Open();
    for (int minute = 0; minute < 3; ++minute) {
        CallHistoryRecord record;
        record.number = "030123" + std::to_string(minute);
        record.start = platform::DateTime::FromParts(2024, 5, 17, 10, minute, 0);
        record.end = platform::DateTime::FromParts(2024, 5, 17, 10, minute, 30);
        record.name = "Call " + std::to_string(minute);
        ASSERT_TRUE(db.PostCallHistory(record));
    }
    // A waited request goes before the writes still queued: let them land first.
    ASSERT_TRUE(WaitPlainly([&] { return Column("SELECT ID FROM QX4_History").size() == 3; }));
    std::vector<std::string> rows;
    ASSERT_TRUE(db.FillCallHistory("", rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.front().substr(0, 19), "2024/05/17 10:02:00");
    EXPECT_NE(rows.front().find("|0301232|Call 2|30|0|"), std::string::npos) << rows.front();
}

// A worker whose call-history writes wait until the test lets them go on.
class HeldHistoryDatabase : public CQx4SqliteDatabase {
public:
    ~HeldHistoryDatabase() override
    {
        release.Set();
        Stop();
    }
    bool HandleWriteCallHistory(CDbMessageData& request) override
    {
        ++entered;
        release.Wait(60s);
        return !refuse && CQx4SqliteDatabase::HandleWriteCallHistory(request);
    }
    std::atomic<int> entered{0};
    std::atomic<bool> refuse{false}; // as a file that refuses the write
    platform::Event release{true};
};

// What the poster of a call-history record asks to run (the line tells the
// other stations) runs on the thread that takes the notices, once the worker
// has written the record, and once; never for a record not written.
TEST_F(SqliteCallerDatabase, APostersWrittenNoticeRunsOnceTheRecordIsInTheFile)
{
    HeldHistoryDatabase held;
    Prepare(held);
    Open(held);
    if (HasFatalFailure())
        return;
    const auto rows = [&] {
        return Column("SELECT COUNT(*) FROM QX4_History").at(0);
    };
    int runs = 0;
    std::string rowsWhenRun;
    CallHistoryRecord record;
    record.number = "0301234";
    record.name = "Held";
    ASSERT_TRUE(held.PostCallHistory(record, [&] {
        ++runs;
        rowsWhenRun = rows();
    }));
    int served = 0;
    const auto takeNotices = [&] {
        while (std::optional<CallerDbNotification> notice = held.PopNotification()) {
            served += notice->type == static_cast<int>(CallerDbNotificationType::CallHistoryWritten) ? 1 : 0;
            RunIfHistoryWritten(*notice);
        }
    };
    ASSERT_TRUE(WaitPlainly([&] { return held.entered == 1; }));
    takeNotices();
    EXPECT_EQ(runs, 0) << "told before the write landed";
    held.release.Set();
    ASSERT_TRUE(WaitPlainly([&] {
        takeNotices();
        return runs != 0;
    }));
    EXPECT_EQ(rowsWhenRun, "1");
    takeNotices();
    EXPECT_EQ(runs, 1);

    held.refuse = true;
    ASSERT_TRUE(held.PostCallHistory(record, [&] { ++runs; }));
    ASSERT_TRUE(WaitPlainly([&] {
        takeNotices();
        return served == 2;
    }));
    EXPECT_EQ(runs, 1) << "a record not written was said written";
}

TEST_F(SqliteCallerDatabase, PlaceRequestsAreAnsweredFromThePlaceTables)
{
    Open();
    {
        SqliteConnection sql;
        ASSERT_TRUE(sql.Open(File(), false));
        ASSERT_TRUE(sql.Execute("INSERT INTO QX4_Countries (ID, Name, DialCode) VALUES (1, 'Germany', '49');"
                                "INSERT INTO QX4_Cities (ID, Name, AreaCode, CountryID, Mobile) VALUES "
                                "(10, 'Berlin', '30', 1, 0), (13, 'Mobile D1', '151', 1, 1);"
                                "INSERT INTO QX4_ZipCodes (ZIP, CityID) VALUES ('10115', 10);"
                                "INSERT INTO QX4_Parameters (Name, Value) VALUES ('HomeCountryCode', '49'), "
                                "('HomeAreaCode', '30');"));
    }
    std::vector<std::string> rows{"left over"};
    ASSERT_TRUE(db.FillCityCombo("be", 0, false, 0, rows));
    EXPECT_EQ(rows, std::vector<std::string>{"Berlin|30|Germany|10"});
    ASSERT_TRUE(db.FillCityCombo("15", 0, true, 0, rows));
    EXPECT_EQ(rows, std::vector<std::string>{"Mobile D1|151|Germany|13"});
    ASSERT_TRUE(db.FillZipCombo("101", false, rows));
    EXPECT_EQ(rows, std::vector<std::string>{"10115|Berlin|10"});
    ASSERT_TRUE(db.FillCountryCombo("G", 0, 0, rows));
    EXPECT_EQ(rows, std::vector<std::string>{"Germany|49|1"});

    std::string city;
    std::string country;
    std::uint8_t mobile = 9;
    ASSERT_TRUE(db.GetCityAndCountry("0151 777", 0, city, country, mobile));
    EXPECT_EQ(city, "Mobile D1");
    EXPECT_EQ(country, "Germany");
    EXPECT_EQ(mobile, 1);
    EXPECT_FALSE(db.GetCityAndCountry("+1 555 0100", 0, city, country, mobile)) << "no country of that number";
    EXPECT_EQ(city, "Mobile D1") << "the outputs keep what they had";

    std::string normalised;
    std::string formatted;
    ASSERT_TRUE(db.NormalizeNumber("1234567", 6, 0, normalised, formatted));
    EXPECT_EQ(normalised, "+49301234567");
    EXPECT_EQ(formatted, "+49 30 1234567");
    // Nothing went wrong, so the main window heard only that the file opened.
    EXPECT_EQ(NotificationTypes(), std::vector<int>{1});
}

TEST_F(SqliteCallerDatabase, WrittenNumberTypesReplaceTheMapWhenReloaded)
{
    Open();
    EXPECT_FALSE(db.ReloadNumberTypes()) << "a new file has no types of its own";
    EXPECT_EQ(db.GetNumberTypeName(2), "Mobile");
    NumberTypeMapPayload types;
    types.map = {{1, "Privat|0|0|0"}, {2, "Handy|0|0|0"}, {3, "Büro|0|0|0"}, {4, "HD|2|0|0"}};
    ASSERT_TRUE(db.WriteNumberTypes(types));
    EXPECT_EQ(db.GetNumberTypeName(2), "Handy");
    EXPECT_EQ(db.FindNumberTypeIdByName("hd"), 4);
    EXPECT_EQ(db.GetNumberTypeKind(4), 2);
    types.map[0] = "Nothing|0|0|0";
    EXPECT_FALSE(db.WriteNumberTypes(types));
    EXPECT_EQ(db.GetNumberTypeName(0), "?") << "the refused map was not stored";
}

TEST_F(SqliteCallerDatabase, AsynchronousListsAndStatesAnswerAsNotifications)
{
    Open();
    NotificationTypes();
    {
        SqliteConnection sql;
        ASSERT_TRUE(sql.Open(File(), false));
        ASSERT_TRUE(sql.Execute("INSERT INTO QX4_History (AnruferID, Letzter_Anruf, PhoneNumber, Name) VALUES "
                                "(5, '2024-05-01 09:00:00', '0301', 'first'), (5, '2024-05-03 09:00:00', '0301', "
                                "'second'), (6, '2024-05-04 09:00:00', '0302', 'other');"));
    }
    ASSERT_TRUE(db.WriteCallBackStates({7, 1, 2, 3}, {0, 1, 2, 3, 4}));
    ASSERT_TRUE(db.RequestGenericList(5, platform::DateTime::FromParts(2024, 5, 2), false, 10, 77));
    ASSERT_TRUE(db.RequestListType11(1, "text", 2, platform::DateTime::Now(), true, 3, 78));
    ASSERT_TRUE(db.RequestListType12(1, "text", 79));
    std::vector<DbRequest> answers;
    ASSERT_TRUE(WaitPlainly([&] {
        DbRequest answer;
        while (db.PopNotification(answer)) {
            // The open's own notice may come late on a loaded machine.
            if (answer->m_type == static_cast<int>(DbRequestType::WriteCallBackStates) ||
                answer->m_type == static_cast<int>(DbRequestType::GenericList))
                answers.push_back(answer);
        }
        return answers.size() >= 4;
    }));
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0]->m_type, static_cast<int>(DbRequestType::WriteCallBackStates));
    EXPECT_EQ(answers[0]->m_result, 1);
    EXPECT_EQ(answers[0]->m_value, 7);
    EXPECT_EQ(Column("SELECT State5 FROM QX4_CallBackStates WHERE EntryID = 7"), std::vector<std::string>{"4"});

    EXPECT_EQ(answers[1]->m_result, 1);
    EXPECT_EQ(answers[1]->m_value2, 77);
    const auto* history = dynamic_cast<const TextRowsPayload*>(answers[1]->GetData());
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->rows.size(), 1u);
    EXPECT_NE(history->rows[0].find("|0301|second|"), std::string::npos) << history->rows[0];
    // The local database keeps no messages and no accounts: those lists fail.
    for (const DbRequest& unanswerable : {answers[2], answers[3]}) {
        EXPECT_EQ(unanswerable->m_type, static_cast<int>(DbRequestType::GenericList));
        EXPECT_EQ(unanswerable->m_result, 0);
        EXPECT_EQ(unanswerable->GetData(), nullptr);
    }
}

TEST_F(SqliteCallerDatabase, FileThatIsNotSqliteIsRefusedAndLeftAlone)
{
    const std::string content = std::string("Standard Jet DB\0\0\0", 18) + std::string(2000, 'x');
    {
        std::ofstream out(File(), std::ios::binary);
        out << content;
    }
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(WaitPlainly([&] { return !db.IsEnabled(); }));
    EXPECT_FALSE(db.IsOpen());
    db.Stop();
    std::ifstream in(File(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    EXPECT_EQ(NotificationTypes(), (std::vector<int>{17, 1}));
    EXPECT_NE(db.GetLastError().find("not an SQLite database"), std::string::npos) << db.GetLastError();
}

// Damage the open did not see (it came later) ends the look-ups with one
// message, however many lines ring meanwhile.
TEST_F(SqliteCallerDatabase, DamageFoundInUseIsSaidOnceAndEndsTheLookUps)
{
    caller_db_test::WriteCallerFile(File(), 3000);
    Open();
    CCallerInfo found;
    ASSERT_TRUE(db.FindCaller(db_lookup::kByNumber, "03012", 0, false, 0, found));
    EXPECT_EQ(found.m_name, "Caller2");
    // The worker's own writes are done before the pages are damaged.
    ASSERT_TRUE(WaitPlainly([&] { return SearchIndexFilled(); }));
    caller_db_test::DamagePages(File());
    {
        // Another program's write makes the database read its pages anew.
        SqliteConnection other;
        ASSERT_TRUE(other.Open(File(), false));
        ASSERT_TRUE(other.Execute("PRAGMA user_version = 7"));
    }
    NotificationTypes();
    std::vector<std::int32_t> ids;
    for (const char* number : {"030110", "030120", "030130", "030140"}) {
        std::int32_t id = 0;
        if (db.PostRequest(db_lookup::kByNumber, number, 1, false, 0, id))
            ids.push_back(id);
    }
    ASSERT_FALSE(ids.empty());
    // Each posted look-up is answered (found nobody) as a notification.
    std::vector<int> types;
    const auto answers = [&] {
        return std::count(types.begin(), types.end(), 2);
    };
    EXPECT_TRUE(WaitPlainly([&] {
        const std::vector<int> more = NotificationTypes();
        types.insert(types.end(), more.begin(), more.end());
        return answers() >= static_cast<long>(ids.size());
    })) << ::testing::PrintToString(types);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(std::count(types.begin(), types.end(), 17), 1) << ::testing::PrintToString(types);
    EXPECT_NE(db.GetLastError().find("is damaged"), std::string::npos) << db.GetLastError();
}

// A waiting list an earlier run left damaged is said as the file's list, not
// the server's; the records it still held are written to the file.
TEST_F(SqliteCallerDatabase, ADamagedWaitingListIsSaidAsTheFilesList)
{
    const testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    const std::filesystem::path list = db.GetJournalPath();
    ASSERT_EQ(list.filename(), "qx4-caller-file-0.waiting");
    CallHistoryRecord record;
    record.number = "0309999";
    std::filesystem::create_directories(list.parent_path());
    {
        std::ofstream out(list, std::ios::binary);
        out << FormatWriteJournal(std::vector<JournalEntry>{{MakeWriteKey(), FormatCallHistoryText(record)}})
            << "damaged";
    }
    Open();
    std::vector<std::string> errors;
    while (std::optional<CallerDbNotification> n = db.PopNotification())
        if (n->type == static_cast<int>(CallerDbNotificationType::Error))
            errors.push_back(n->text);
    ASSERT_EQ(errors.size(), 1U) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind("The list of writes waiting for the caller database file \"" + list.string() + "\"", 0),
              0U)
        << errors[0];
    EXPECT_TRUE(WaitPlainly([&] { return Column("SELECT PhoneNumber FROM QX4_History").size() == 1; }));
}

// Two calls without a number rang on lines 1 and 2 in the same second and
// lasted 12 s: the first is written; then the file's folder goes away, the
// second and a third call wait on the list, and the program ends. Its next
// run, the folder back, writes both waiting records: identical rows in the
// file (the first call's, another station's call) do not make a record
// count as written.
TEST_F(SqliteCallerDatabase, WaitingRecordsAreWrittenWhateverIdenticalRowsTheFileHolds)
{
    const auto call = [](int line, int second, std::string number) {
        CallHistoryRecord record;
        record.number = std::move(number);
        record.line = line;
        record.start = platform::DateTime::FromParts(2024, 5, 17, 10, 0, second);
        record.end = platform::DateTime::FromParts(2024, 5, 17, 10, 0, second + 12);
        return record;
    };
    struct Case {
        const char* what;
        bool otherStation;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"alone", false, {"|12", "|12", "0301|12"}},
        {"another station wrote the same call meanwhile", true, {"|12", "|12", "|12", "0301|12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path share = dir.Path() / "share";
        const std::filesystem::path away = dir.Path() / "share-away";
        std::filesystem::remove_all(share);
        std::filesystem::create_directories(share);
        const std::string file = (share / "caller.mdb").string();
        {
            CQx4SqliteDatabase first;
            Prepare(first);
            first.SetPath(file, 0);
            Open(first);
            ASSERT_TRUE(first.PostCallHistory(call(1, 0, "")));
            ASSERT_TRUE(WaitPlainly([&] { return first.GetWaitingWrites() == 0; }));
            first.Stop();
            std::filesystem::rename(share, away);
            ASSERT_TRUE(first.Start());
            ASSERT_TRUE(WaitPlainly([&] { return first.IsConnectionLost(); }));
            ASSERT_TRUE(first.PostCallHistory(call(2, 0, "")));
            ASSERT_TRUE(first.PostCallHistory(call(3, 5, "0301")));
            EXPECT_EQ(first.GetWaitingWrites(), 2u);
        }
        if (c.otherStation) {
            SqliteConnection station;
            ASSERT_TRUE(station.Open((away / "caller.mdb").string(), false));
            ASSERT_TRUE(station.Execute("INSERT INTO QX4_History (ID, AnruferID, PhoneNumber, Name, Letzter_Anruf, "
                                        "Duration, Flags, Thema, Prize, Winner) SELECT 9, AnruferID, PhoneNumber, "
                                        "Name, Letzter_Anruf, Duration, Flags, Thema, Prize, Winner FROM QX4_History"));
        }
        std::filesystem::rename(away, share);
        CQx4SqliteDatabase next;
        Prepare(next);
        next.SetPath(file, 0);
        Open(next);
        EXPECT_TRUE(WaitPlainly([&] { return next.GetWaitingWrites() == 0; })) << next.GetWaitingWrites();
        next.Stop();
        EXPECT_EQ(caller_db_test::HistoryRows(file, "PhoneNumber || '|' || Duration"), c.rows);
    }
}

// The file the settings name lies in a folder that is away; the folder comes
// back without it: the worker's quiet try again makes a new, empty file and
// says so, as a first open would.
TEST_F(SqliteCallerDatabase, AFileMadeAnewWhenItsFolderComesBackIsSaid)
{
    const std::filesystem::path folder = dir.Path() / "share";
    db.SetPath((folder / "caller.mdb").string(), 0);
    db.SetPathNamed(true);
    ASSERT_TRUE(db.Start());
    std::vector<std::string> said;
    const auto errors = [&] {
        while (std::optional<CallerDbNotification> n = db.PopNotification())
            if (n->type == static_cast<int>(CallerDbNotificationType::Error))
                said.push_back(n->text);
        return said.size();
    };
    ASSERT_TRUE(WaitPlainly([&] { return errors() == 1; })); // the folder away, said once
    said.clear();
    std::filesystem::create_directories(folder);
    CallHistoryRecord record;
    record.number = "0309999";
    ASSERT_TRUE(db.PostCallHistory(record)); // a call's end has the file tried again at once
    ASSERT_TRUE(WaitPlainly([&] { return db.IsOpen() && db.GetWaitingWrites() == 0; }));
    ASSERT_EQ(errors(), 1u) << ::testing::PrintToString(said);
    EXPECT_NE(said[0].find("a new, empty one was created"), std::string::npos) << said[0];
}

// A record the file refuses for its content (here a rule another program put
// on the table) would be refused again: it goes to the list's refused file,
// said, and the records after it are written.
TEST_F(SqliteCallerDatabase, ARecordTheFileRefusesForItsContentIsSetAside)
{
    Open();
    SqliteConnection other;
    ASSERT_TRUE(other.Open(File(), false));
    ASSERT_TRUE(other.Execute("CREATE TRIGGER refuse BEFORE INSERT ON QX4_History WHEN NEW.PhoneNumber = '0302' "
                              "BEGIN SELECT RAISE(ABORT, 'not this number'); END"));
    std::vector<CallHistoryRecord> records(3);
    for (std::size_t n = 0; n < records.size(); ++n) {
        records[n].number = "030" + std::to_string(n + 1);
        ASSERT_TRUE(db.PostCallHistory(records[n]));
    }
    ASSERT_TRUE(WaitPlainly([&] { return db.GetWaitingWrites() == 0; })) << db.GetWaitingWrites();
    EXPECT_EQ(Column("SELECT PhoneNumber FROM QX4_History ORDER BY ID"), (std::vector<std::string>{"0301", "0303"}));
    const std::filesystem::path refused = db.GetJournalPath().string() + ".refused";
    EXPECT_NE(db.GetLastError().find(refused.string()), std::string::npos) << db.GetLastError();
    const JournalReading reading = ParseWriteJournal(testsupport::FileBytesNow(refused));
    ASSERT_EQ(reading.entries.size(), 1u) << reading.problem;
    EXPECT_EQ(reading.entries[0].text, FormatCallHistoryText(records[1]));
}

TEST_F(SqliteCallerDatabase, StopClosesTheFileAndTellsTheMainWindow)
{
    Open();
    EXPECT_TRUE(db.Stop());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(NotificationTypes(), (std::vector<int>{1, 1}));
    // Started again on the same file, the callers are still there.
    CCallerInfo caller = Caller("Berger", "0301234");
    Open();
    ASSERT_TRUE(db.WriteCallerSync(caller));
    db.Stop();
    Open();
    CCallerInfo found;
    ASSERT_TRUE(db.FindCaller(db_lookup::kByNumber, "0301234", 0, false, 0, found));
    EXPECT_EQ(found.m_callerId, caller.m_callerId);
}

} // namespace
