// The search index's upkeep on real files that other programs write too: its
// steps end on their budgets whatever the rows hold, texts longer than the
// index keeps are still found, a bulk edit makes it fill anew instead of
// noting every row, the largest id ends a fill, hand edits of its objects are
// noticed, and damage of the caller table is the file's.
#include "caller_db_test_support.h"
#include "held_checkpoint_vfs.h"
#include "wait_plainly.h"

#include "callerdb/caller_db_search_index.h"
#include "callerdb/caller_db_search_kept_texts.h"
#include "callerdb/caller_db_search_upkeep.h"
#include "callerdb/search_words.h"
#include "platform/format.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <utility>

using namespace caller_db_test;
using caller_db_search_index::SearchIndex;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

std::int64_t Count(SqliteConnection& sql, const std::string& query)
{
    SqliteStatement count = sql.Prepare(query);
    EXPECT_TRUE(count.Step()) << query << ": " << sql.LastError();
    return count.Int(0);
}

// Callers 2..count+1 named "Caller<n>", first name "Test", topic "topic<n>",
// each with the number "0301<n>"; written by another program.
void AddCallers(SqliteConnection& sql, int count, int first = 2)
{
    ASSERT_TRUE(sql.Execute(platform::Format(
        "WITH RECURSIVE n(i) AS (SELECT %d UNION ALL SELECT i + 1 FROM n WHERE i < %d) INSERT INTO QX4_Anrufer "
        "(AnruferID, Telefon, Name, Vorname, Thema) SELECT i, '0301' || i, 'Caller' || i, 'Test', 'topic' || i FROM n;"
        "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) SELECT Telefon, 'Private', AnruferID FROM "
        "QX4_Anrufer WHERE AnruferID >= %d;",
        first, first + count - 1, first)))
        << sql.LastError();
}

// A clock for the upkeep's budget that the test moves on: the check of the
// index's contents falls due without waiting.
struct MovableClock {
    std::shared_ptr<std::chrono::steady_clock::duration> ahead =
        std::make_shared<std::chrono::steady_clock::duration>();
    caller_db_search_index::StepBudget Budget() const
    {
        caller_db_search_index::StepBudget budget;
        budget.clock = [ahead = ahead] {
            return std::chrono::steady_clock::now() + *ahead;
        };
        return budget;
    }
    void PastTheNextCheck() { *ahead += caller_db_search_index::kCountCheckInterval + std::chrono::seconds(1); }
};

class SearchUpkeep : public CallerDbFixture {
protected:
    std::int64_t Rows(const std::string& table) { return Count(Sql(), "SELECT COUNT(*) FROM " + table); }

    // The numbers and topics are marked to be filled from the first caller.
    void FillAnew()
    {
        ASSERT_TRUE(Sql().Execute("UPDATE QX4_SearchBuild SET NextId = NULL; INSERT INTO QX4_SearchBuild VALUES (0, "
                                  "NULL), (1, NULL) ON CONFLICT DO NOTHING;"));
    }

    // The file anew with the callers AddCallers writes, the index caught up,
    // and the budget's clock the test's.
    void StartWith(int callers, const MovableClock& clock)
    {
        store.Close();
        ASSERT_TRUE(Sql().Execute("DELETE FROM QX4_Anrufer; DELETE FROM QX4_PhoneNumbers;"));
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened);
        store.SetSearchUpkeepBudget(clock.Budget());
        AddCallers(Sql(), callers);
        CatchUpSearchIndex(store);
        ASSERT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
    }

    void WriteWithTriggersDropped(const std::string& writes)
    {
        caller_db_test::WriteWithTriggersDropped(Sql(), writes);
    }

    // The search through the index finds what reading every row finds.
    void ExpectSameAsRows(const std::vector<std::string>& searches)
    {
        CallerDbStore plain;
        ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened) << plain.GetLastError();
        plain.IgnoreSearchIndex();
        for (const std::string& search : searches)
            EXPECT_EQ(Found(store, search), Found(plain, search)) << search;
    }
};

// A clock that moves a second each time it is asked: every step is over its
// time at once, after its first piece.
caller_db_search_index::StepBudget Budget(int rows, std::int64_t bytes, bool slowClock)
{
    caller_db_search_index::StepBudget budget;
    budget.rows = rows;
    budget.bytes = bytes;
    budget.time = std::chrono::hours(1);
    if (slowClock) {
        budget.time = std::chrono::milliseconds(150);
        auto now = std::make_shared<std::chrono::steady_clock::time_point>();
        budget.clock = [now] {
            return *now += std::chrono::seconds(1);
        };
    }
    return budget;
}

TEST_F(SearchUpkeep, EachStepEndsOnItsBudget)
{
    struct Case {
        const char* name;
        caller_db_search_index::StepBudget budget;
        std::int64_t mostRowsAStep;
    };
    const Case cases[] = {
        {"rows", Budget(100, 1 << 30, false), 100},
        // Number and topic of a caller: 11 bytes at least.
        {"bytes", Budget(100000, 4000, false), 4000 / 11 + 1},
        {"time", Budget(100000, 1 << 30, true), 64},
    };
    CatchUpSearchIndex(store);
    AddCallers(Sql(), 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.SetSearchUpkeepBudget(c.budget);
        FillAnew();
        int steps = 0;
        std::int64_t filled = 0;
        while (store.MaintainSearchIndex() && !caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics)) {
            const std::int64_t now = Rows("QX4_SearchCallers");
            EXPECT_LE(now - filled, c.mostRowsAStep);
            filled = std::max(filled, now);
            ASSERT_LT(++steps, 1000);
        }
        EXPECT_GE(steps, static_cast<int>(1000 / c.mostRowsAStep));
        EXPECT_EQ(Rows("QX4_SearchCallers"), 1000);
    }
    store.SetSearchUpkeepBudget({});
    CatchUpSearchIndex(store);
    ExpectSameAsRows({"topic77", "030188", "*aller12?"});
}

// Another program stored a topic of 50 MB: a step reads it once and ends,
// the index keeps its first characters, and the search still finds every
// word of it, as reading the row does; as it does a first name and a number
// beyond what the index keeps.
TEST_F(SearchUpkeep, TextsLongerThanTheIndexKeepsAreFoundAndEndTheirStep)
{
    CatchUpSearchIndex(store);
    AddCallers(Sql(), 10);
    const std::string fill = std::string(caller_db_search_index::kIndexedChars, 'a');
    ASSERT_TRUE(Sql().Execute(
        "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES (100, '0309', 'Long', "
        "'Topic', "
        "'start ' || replace(hex(zeroblob(25000000)), '00', 'ab') || ' middleword ' || "
        "replace(hex(zeroblob(10)), '00', 'cd') || ' endword');"
        "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES (101, '0310', 'Long', '" +
        fill +
        "qqzz', 'short');"
        "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) VALUES ('0310', 'Private', 101), ('" +
        std::string(caller_db_search_index::kIndexedChars, '5') + "4711', 'Private', 11);"));
    AddCallers(Sql(), 10, 200);
    FillAnew();
    // The callers before the long topic, then the long topic alone, read in
    // part: the step holds nothing like the topic's 50 MB.
    store.MaintainSearchIndex();
    EXPECT_EQ(Rows("QX4_SearchCallers"), 10);
    constexpr std::int64_t kFarBelowTheTopic = 8 << 20;
    EXPECT_LT(EngineMemoryPeakDuring([this] { store.MaintainSearchIndex(); }), kFarBelowTheTopic);
    EXPECT_EQ(Rows("QX4_SearchCallers"), 11);
    // The kept characters and the line feed that ends every indexed topic.
    EXPECT_EQ(Count(Sql(), "SELECT length(Thema) FROM QX4_SearchCallers WHERE rowid = 100"),
              caller_db_search_index::kIndexedChars + 1);
    CatchUpSearchIndex(store);
    ASSERT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
    ASSERT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
    EXPECT_THAT(Found(store, "middleword"), ElementsAre("Long,Topic"));
    EXPECT_THAT(Found(store, "*qqzz"), ElementsAre("Long," + fill + "qqzz"));
    EXPECT_THAT(Found(store, "*4711"), ElementsAre("Caller11,Test"));
    ExpectSameAsRows({"*dword", "*qz*", "topic5"});
    // Another program's change of the caller is brought up to date the same way.
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Telefon = '0311' WHERE AnruferID = 100"));
    EXPECT_LT(EngineMemoryPeakDuring([this] { CatchUpSearchIndex(store); }), kFarBelowTheTopic);
    EXPECT_THAT(Found(store, "0311"), ElementsAre("Long,Topic"));
    // A topic cut short again leaves the list of long rows.
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Thema = 'now short' WHERE AnruferID = 100"));
    CatchUpSearchIndex(store);
    EXPECT_EQ(Rows("QX4_SearchLongTexts WHERE Kind = 0"), 0);
    EXPECT_THAT(Found(store, "middleword"), ElementsAre());
}

// The part of a long text read through a blob handle is cut where the
// engine's substr cuts it, also in text that is not well-formed.
TEST(KeptTextParts, EndWhereTheEnginesSubstrEnds)
{
    SqliteConnection engine;
    ASSERT_TRUE(engine.Open(":memory:", true));
    // A hex escape would take the hex letters after it: they follow apart.
    const std::string texts[] = {
        "abc",    "Müller",        "中文字", std::string("a\xF0\x9F\x8E\xB5") + "b", std::string("a\x80\x80") + "bc",
        "ab\xC3", "\xC3\xC3\xA4x", ""};
    for (const std::string& text : texts) {
        for (const std::size_t chars : {0, 1, 2, 3, 10}) {
            SqliteStatement cut = engine.Prepare("SELECT length(CAST(substr(?, 1, ?) AS BLOB))");
            ASSERT_TRUE(cut.Bind(1, std::string_view(text)).Bind(2, static_cast<int>(chars)).Step());
            EXPECT_EQ(caller_db_search_index::BytesOfFirstChars(text, chars), static_cast<std::size_t>(cut.Int(0)))
                << "\"" << text << "\", " << chars;
        }
    }
}

// Another program may store any kind of value in a text column: a number, a
// blob, a text with a zero byte in it, a blob beyond what the index keeps.
// The upkeep indexes each and finishes, and searches find what reading every
// row finds.
TEST_F(SearchUpkeep, ValuesOfEveryKindAreIndexedAndFound)
{
    AddCallers(Sql(), 10);
    ASSERT_TRUE(Sql().Execute(
        "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES "
        "(100, 4711, 'Number', 'Topic', 12345), (101, '0311', 'Blob', 'Topic', CAST('blobword' AS BLOB)), "
        "(102, '0312', 'Zero', 'Topic', 'before' || char(0) || ' zeroword'), "
        "(103, '0313', 'Long', 'Blob', CAST('longblob ' || replace(hex(zeroblob(25000)), '00', 'xy') || ' tailword' "
        "AS BLOB)), (104, X'30333134', 'Blob', 'Number', NULL), (105, NULL, 'No', 'Number', 'nothing'), "
        "(106, '0316', 'BlobNul', 'Topic', CAST('blobnul' || char(0) || 'after' AS BLOB));"
        "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) VALUES (4711, 'Private', 100), "
        "(CAST('0311' AS BLOB), 'Private', 101), ('0312', 'Private', 102), ('0313', 'Private', 103);"));
    CatchUpSearchIndex(store);
    ASSERT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
    ASSERT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
    EXPECT_EQ(Rows("QX4_SearchCallers"), 17);
    EXPECT_EQ(Rows("QX4_SearchLongTexts WHERE Kind = 0 AND Id = 103"), 1);
    EXPECT_EQ(Rows("QX4_SearchLongTexts WHERE Kind = 0 AND Id = 106"), 1);
    ExpectSameAsRows({"12345", "*345", "blobword", "zeroword", "longblob", "tailword", "*word", "4711", "0311", "*314",
                      "nothing", "Topic", "*ob", "*after", "after", "blobnul*"});
    // The same brought up to date after another program's change.
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Thema = 'changed' || char(0) || ' afterzero', Name = 'Nul' || "
                              "char(0) || 'lname' WHERE AnruferID = 5"));
    CatchUpSearchIndex(store);
    ExpectSameAsRows({"afterzero", "*zero", "*lname", "Nul*", "zeroword"});
}

// A name longer than the index keeps is a candidate of the searches that look
// names up among their trigrams (a word that starts with a wildcard), and of
// no other: every other look-up of a name reads the whole name.
TEST_F(SearchUpkeep, ALongNameIsACandidateOnlyWhereTheNamesTrigramsAreRead)
{
    AddCallers(Sql(), 10);
    const std::string name = std::string(caller_db_search_index::kIndexedChars, 'a') + "qqzz";
    ASSERT_TRUE(Sql().Execute(
        "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES (101, '0310', 'Long', '" + name +
        "', 'short'); INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) VALUES ('0310', 'Private', "
        "101);"));
    CatchUpSearchIndex(store);
    ASSERT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
    ASSERT_EQ(Rows("QX4_SearchWordLongTexts WHERE Kind = 0 AND Id = 101"), 1);
    // The candidates as the search takes them.
    const auto candidates = [this](const char* search) {
        const caller_db_search_index::Candidates found =
            caller_db_search_index::BuildCandidates(SplitSearchWords(search), true, true, 101, true);
        SqliteStatement query = Sql().Prepare(caller_db_search_index::WithNotedChanges(
            caller_db_search_index::WithNotedChanges(found.sql, SearchIndex::NumbersAndTopics),
            SearchIndex::NamesAndLetters, found.namesByTrigrams));
        for (std::size_t i = 0; i < found.parameters.size(); ++i)
            query.Bind(static_cast<int>(i + 1), found.parameters[i]);
        std::vector<std::int64_t> ids;
        while (query.Step())
            ids.push_back(query.Int(0));
        return ids;
    };
    EXPECT_THAT(candidates("Caller3"), Not(Contains(101)));
    EXPECT_THAT(candidates("Lo*"), Not(Contains(101)));
    EXPECT_THAT(candidates("*qqzz"), Contains(101));
    EXPECT_THAT(Found(store, "*qqzz"), ElementsAre("Long," + name));
    ExpectSameAsRows({"Long", "*qqzz", "*aqq*", "Caller3"});
}

// A caller id of 2^63-1 ends a fill like any other.
TEST_F(SearchUpkeep, TheLargestIdEndsAFill)
{
    for (const int rows : {caller_db_search_index::kStepRows, 64, 7}) {
        SCOPED_TRACE(rows);
        ASSERT_TRUE(Sql().Execute("DELETE FROM QX4_Anrufer; DELETE FROM QX4_PhoneNumbers;"));
        AddCallers(Sql(), rows - 1);
        ASSERT_TRUE(Sql().Execute("INSERT INTO QX4_Anrufer (AnruferID, Name, Thema) VALUES (9223372036854775807, "
                                  "'Last', 'largest');"));
        FillAnew();
        store.SetSearchUpkeepBudget(Budget(rows, 1 << 30, false));
        EXPECT_LT(CatchUpSearchIndex(store), 1000);
        EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
        EXPECT_EQ(Rows("QX4_SearchCallers WHERE rowid = 9223372036854775807"), 1);
        EXPECT_EQ(Rows("QX4_SearchCallers"), rows);
    }
}

// The WAL frames the last checkpoint wrote back to the file: nBackfill of the
// WAL index the engine keeps in "<file>-shm". 0 until a checkpoint ran since
// the WAL began anew.
std::uint32_t FramesCheckpointed(const std::string& file)
{
    std::ifstream index(file + "-shm", std::ios::binary);
    index.seekg(96); // after the two copies of the index's header
    std::uint32_t frames = 0;
    index.read(reinterpret_cast<char*>(&frames), sizeof frames);
    return index ? frames : 0;
}

// The numbers and topics' upkeep on a connection of its own, whose automatic
// checkpoint is due after far fewer WAL pages than a step of these callers
// writes; the index is to be filled anew and the WAL is empty.
class HeldCheckpoints : public SearchUpkeep {
protected:
    static constexpr unsigned kCheckpointPages = 20;

    void SetUp() override
    {
        SearchUpkeep::SetUp();
        CatchUpSearchIndex(store);
        AddCallers(Sql(), 3000);
        ASSERT_TRUE(worker.Open(file, false));
        ASSERT_TRUE(worker.Execute(
            platform::Format("PRAGMA wal_autocheckpoint=%u; PRAGMA synchronous=FULL", kCheckpointPages)));
        ASSERT_TRUE(upkeep.Prepare());
        FillAnew();
        EmptyWal();
    }

    void EmptyWal()
    {
        ASSERT_TRUE(Sql().Execute("PRAGMA wal_checkpoint(TRUNCATE)")) << Sql().LastError();
        ASSERT_EQ(WalSize(), 0u);
        ASSERT_EQ(FramesCheckpointed(file), 0u);
    }

    std::uintmax_t WalSize() const { return std::filesystem::file_size(file + "-wal"); }

    const std::string file = File().string();
    SqliteConnection worker;
    caller_db_search_index::SearchIndexUpkeep upkeep{worker, SearchIndex::NumbersAndTopics};
};

// A step's commit writes thousands of WAL pages and would end in the
// engine's checkpoint, which took several times the step's own time: the
// step leaves it to its connection's owner, who runs it between steps; the
// connection's other writes checkpoint and sync as before.
TEST_F(HeldCheckpoints, AStepLeavesItsCheckpointForLater)
{
    EXPECT_FALSE(worker.CheckpointHeldBack()) << "nothing written yet";

    upkeep.Step();
    EXPECT_GT(Rows("QX4_SearchCallers"), 0);
    EXPECT_GT(WalSize(), kCheckpointPages * 4096u);
    EXPECT_EQ(FramesCheckpointed(file), 0u) << "the step's commit checkpointed";

    EXPECT_TRUE(worker.CheckpointHeldBack());
    EXPECT_GT(FramesCheckpointed(file), kCheckpointPages);
    EXPECT_FALSE(worker.CheckpointHeldBack()) << "run once";

    // An edit of the connection's own, outside a step: checkpointed and
    // synced as before.
    EXPECT_EQ(Count(worker, "PRAGMA synchronous"), 2);
    EmptyWal();
    ASSERT_TRUE(worker.Execute("UPDATE QX4_Anrufer SET Thema = Thema || ' edited'"));
    EXPECT_GT(FramesCheckpointed(file), kCheckpointPages);
}

// An owner that never runs the checkpoint between steps: each step runs the
// one its predecessor left before it writes, and the WAL stays about one
// step's size rather than growing with every step.
TEST_F(HeldCheckpoints, ACheckpointLeftUndoneRunsBeforeTheNextStep)
{
    upkeep.SetBudget(Budget(500, 1 << 30, false));
    ASSERT_TRUE(upkeep.Step());
    const std::uintmax_t oneStep = WalSize();
    int steps = 1;
    while (upkeep.Step() && steps < 100)
        ++steps;
    EXPECT_GE(steps, 6);
    EXPECT_EQ(Rows("QX4_SearchCallers"), 3000);
    // Steps differ in size: a bound well below what six steps write.
    EXPECT_LT(WalSize(), 3 * oneStep);
}

// The store's steps fill the index anew, each with the checkpoint after it,
// until one is due; it is held at its start.
class CheckpointAfterAStep : public HeldCheckpoints {
protected:
    void SetUp() override
    {
        HeldCheckpoints::SetUp();
        // Topics of many different trigrams: the steps write more WAL pages
        // than make the store's checkpoint due.
        ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Thema = hex(randomblob(400))"));
        FillAnew();
        EmptyWal();
        checkpoints.HoldNext();
        bool started = false;
        for (int steps = 0; !started && steps < 100 && store.MaintainSearchIndex(); ++steps)
            started = store.CheckpointAfterUpkeep();
        ASSERT_TRUE(started) << "no checkpoint fell due";
        ASSERT_TRUE(checkpoints.WaitUntilHeld());
    }

    HeldCheckpointVfs checkpoints;
};

// The checkpoint runs on a connection and a thread of its own: the store
// answers meanwhile, and the next step waits for its end without writing,
// so that the step after it begins the WAL anew rather than adding to it.
TEST_F(CheckpointAfterAStep, RunsBesideTheRequestsAndBeforeTheNextStep)
{
    EXPECT_TRUE(store.IsCheckpointRunning());
    EXPECT_EQ(Stored(2).m_name, "Caller2");
    const std::uintmax_t wal = WalSize();
    EXPECT_TRUE(store.MaintainSearchIndex()) << "the fill ended with the checkpoint under way";
    EXPECT_EQ(WalSize(), wal) << "a step wrote while the checkpoint ran";

    checkpoints.Release();
    ASSERT_TRUE(WaitPlainly([&] { return !store.IsCheckpointRunning(); }));
    EXPECT_GT(FramesCheckpointed(file), 0u);
    EXPECT_TRUE(store.MaintainSearchIndex());
    EXPECT_EQ(FramesCheckpointed(file), 0u) << "the WAL did not begin anew";
    CatchUpSearchIndex(store);
    EXPECT_EQ(Rows("QX4_SearchCallers"), 3000);
}

// Closing the store ends the checkpoint and its thread; the file stays whole.
TEST_F(CheckpointAfterAStep, ClosingTheStoreEndsIt)
{
    std::future<void> closed = std::async(std::launch::async, [&] { store.Close(); });
    checkpoints.Release();
    ASSERT_EQ(closed.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_FALSE(store.IsCheckpointRunning());
    EXPECT_EQ(Column("PRAGMA quick_check"), std::vector<std::string>{"ok"});
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    CatchUpSearchIndex(store);
    EXPECT_EQ(Rows("QX4_SearchCallers"), 3000);
}

// Another program's bulk edit of more callers than the notes keep: the
// notes stop, searches read rows (and find the edit) until the index is
// filled anew in steps, and the old tables are emptied step by step.
TEST_F(SearchUpkeep, ABulkEditMakesTheIndexFillAnew)
{
    constexpr int kCallers = caller_db_search_index::kMaxNotes + 2000;
    AddCallers(Sql(), kCallers);
    CatchUpSearchIndex(store);
    ASSERT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));

    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Thema = 'bulk' || AnruferID"));
    EXPECT_LE(Rows("QX4_SearchChanges"), caller_db_search_index::kMaxNotes + 1);
    EXPECT_LE(Rows("QX4_SearchWordChanges"), caller_db_search_index::kMaxNotes + 1);
    EXPECT_FALSE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
    EXPECT_THAT(Found(store, "bulk11999"), ElementsAre("Caller11999,Test"));
    EXPECT_THAT(Found(store, "topic11999"), ElementsAre());

    store.MaintainSearchIndex();
    EXPECT_EQ(Rows("QX4_SearchCallers"), 0);
    EXPECT_EQ(Rows("QX4_SearchChanges"), 0);
    EXPECT_GT(Rows("sqlite_master WHERE name LIKE 'QX4_SearchDiscarded%'"), 0);
    CatchUpSearchIndex(store);
    EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
    EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
    EXPECT_EQ(Rows("sqlite_master WHERE name LIKE 'QX4_SearchDiscarded%'"), 0);
    EXPECT_EQ(Rows("QX4_SearchCallers"), kCallers);
    EXPECT_THAT(Found(store, "bulk11999"), ElementsAre("Caller11999,Test"));
    ExpectSameAsRows({"bulk5*", "topic7", "*ulk12"});
}

// Hand edits of the index's objects: another program writes while they are
// in effect; the index notices and is made anew, at once or at the next
// open, and the search finds what reading every row finds.
// The check of the row counts and the test that the index has no work see one
// state of the file: another station's caller, written between the two, is
// noted work, not a disagreement that has a sound index made anew. The
// budget's clock is read between them, and writes that caller.
TEST_F(SearchUpkeep, ACallerWrittenDuringTheCountCheckDoesNotRemakeTheIndex)
{
    AddCallers(Sql(), 300);
    CatchUpSearchIndex(store);
    store.Close();
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened); // the counts are due
    bool armed = true;
    caller_db_search_index::StepBudget budget;
    budget.clock = [&] {
        if (std::exchange(armed, false))
            EXPECT_TRUE(Sql().Execute("INSERT INTO QX4_Anrufer (Telefon, Name, Vorname, Thema) VALUES ('0477', "
                                      "'Added', 'One', 'added')"));
        return std::chrono::steady_clock::now();
    };
    store.SetSearchUpkeepBudget(budget);
    // A set made anew is a new table of its own pages.
    const std::string firstPage = "SELECT rootpage FROM sqlite_master WHERE name = 'QX4_SearchCallers_content'";
    const std::int64_t page = Count(Sql(), firstPage);
    CatchUpSearchIndex(store);
    EXPECT_FALSE(armed);
    EXPECT_EQ(Count(Sql(), firstPage), page) << "the index was made anew";
    EXPECT_THAT(Found(store, "added"), ElementsAre("Added,One"));
    EXPECT_EQ(Rows("QX4_SearchCallers"), 301);
}

TEST_F(SearchUpkeep, HandEditsOfTheIndexAreNoticed)
{
    struct Case {
        const char* name;
        const char* edit; // empty: the triggers are dropped and put back as they were
        bool afterTheWrites;
        bool writesFailMeanwhile;
        bool noticedAtTheOpen;
        bool noticedBeforeAStep; // the search reads rows at once
    };
    const Case cases[] = {
        {"triggers dropped for a bulk load and put back", "", false, false, false, false},
        {"notes emptied", "DELETE FROM QX4_SearchChanges; DELETE FROM QX4_SearchWordChanges;", true, false, true,
         false},
        {"a trigger that notes nothing",
         "DROP TRIGGER QX4_SearchChanges_CallerUpdate; CREATE TRIGGER QX4_SearchChanges_CallerUpdate AFTER "
         "UPDATE OF "
         "Thema ON QX4_Anrufer BEGIN SELECT 1; END;",
         false, false, false, true},
        {"notes table of other columns",
         "DROP TABLE QX4_SearchChanges; CREATE TABLE QX4_SearchChanges (Id INTEGER, Note TEXT); CREATE INDEX "
         "QX4_SearchChanges_Id ON QX4_SearchChanges (Id);",
         false, true, false, false},
    };
    const std::string writes = "UPDATE QX4_Anrufer SET Thema = 'edited' || AnruferID WHERE AnruferID < 52;"
                               "INSERT INTO QX4_Anrufer (Telefon, Name, Vorname, Thema) VALUES ('0477', 'Added', "
                               "'One', 'added'), ('0478', 'Added', 'Two', 'added');";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.Close();
        ASSERT_TRUE(Sql().Execute("DELETE FROM QX4_Anrufer; DELETE FROM QX4_PhoneNumbers;"));
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened);
        AddCallers(Sql(), 300);
        CatchUpSearchIndex(store);
        ASSERT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
        if (std::string(c.edit).empty()) {
            WriteWithTriggersDropped(writes);
        } else {
            if (c.afterTheWrites)
                ASSERT_TRUE(Sql().Execute(writes));
            ASSERT_TRUE(Sql().Execute(c.edit));
            if (c.writesFailMeanwhile) {
                CCallerInfo caller = MakeCaller("Mine", "Saved", {"0499"});
                EXPECT_FALSE(store.WriteCaller(caller));
                store.MaintainSearchIndex();
                EXPECT_THAT(Column("SELECT sql FROM sqlite_master WHERE name = 'QX4_SearchChanges'"),
                            ElementsAre("CREATE TABLE QX4_SearchChanges (Kind INTEGER, Id INTEGER)"));
                EXPECT_TRUE(store.WriteCaller(caller)) << store.GetLastError();
            }
            if (!c.afterTheWrites)
                ASSERT_TRUE(Sql().Execute(writes)) << Sql().LastError();
        }
        if (c.noticedBeforeAStep) {
            EXPECT_FALSE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
            EXPECT_THAT(Found(store, "edited7"), ElementsAre("Caller7,Test"));
        }
        if (c.noticedAtTheOpen) {
            store.Close();
            ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened);
        }
        CatchUpSearchIndex(store);
        EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
        EXPECT_THAT(Found(store, "edited7"), ElementsAre("Caller7,Test"));
        EXPECT_THAT(Found(store, "added"), ElementsAre("Added,One", "Added,Two"));
        ExpectSameAsRows({"edited*", "topic9", "topic299", "*ded"});
    }
}

// Another program's tables whose names begin as the upkeep's discarded ones do:
// a name is never run as SQL, a table that is not of the program's own form is
// left as it is, and the program's own discarded tables are emptied and
// dropped as ever. Each name in a file of its own, whose index is made anew.
TEST_F(SearchUpkeep, TablesOfOtherProgramsWithNamesLikeDiscardedOnesAreLeftAlone)
{
    const std::string prefix = "QX4_SearchDiscarded";
    struct Case {
        std::string name;
        bool ours;          // of the program's own form: emptied and dropped with the rest
        std::string before; // a table of the program's form made first, or empty
    };
    const std::string injected =
        prefix + "8\"; DELETE FROM QX4_Anrufer; CREATE TEMP TABLE IF NOT EXISTS QX4_SearchDiscarded8 (x); --";
    const Case cases[] = {
        {injected, false, ""},
        {injected, false, prefix + "8"},
        {prefix + "9\" (x); DROP TABLE QX4_Anrufer; --", false, ""},
        {prefix + "3]; DELETE FROM QX4_Anrufer; --", false, ""},
        {prefix + "4`; DELETE FROM QX4_Anrufer; --", false, ""},
        {prefix + "5'; DELETE FROM QX4_Anrufer; --", false, ""},
        {prefix + "6_data\"; DELETE FROM QX4_PhoneNumbers; --", false, ""},
        {prefix + "7 ; DELETE FROM QX4_Anrufer", false, ""},
        {prefix + std::string(20000, 'x') + "\"; DELETE FROM QX4_Anrufer; --", false, ""},
        {prefix + std::string(20000, '1'), false, ""},
        {prefix, false, ""},
        {prefix + "X", false, ""},
        {prefix + "12_notes", false, ""},
        {prefix + "3_data2", false, ""},
        {prefix + "_data", false, ""},
        {"qx4_searchdiscarded5", false, ""},
        {prefix + "1234567890", false, ""},
        {prefix + "77", true, ""},
        {prefix + "78_content", true, ""},
    };
    const auto quoted = [](const std::string& name) {
        std::string text = "\"";
        for (const char c : name)
            text += c == '"' ? std::string("\"\"") : std::string(1, c);
        return text + "\"";
    };
    int at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 80));
        const std::filesystem::path file = dir.Path() / ("hostile" + std::to_string(at++) + ".db");
        CallerDbStore callers;
        ASSERT_EQ(callers.Open(file, false), CallerDbOpenStatus::Opened) << callers.GetLastError();
        SqliteConnection other;
        ASSERT_TRUE(other.Open(file.string(), false));
        AddCallers(other, 3);
        CatchUpSearchIndex(callers);
        if (!c.before.empty())
            ASSERT_TRUE(other.Execute("CREATE TABLE " + c.before + " (x); INSERT INTO " + c.before + " VALUES (1);"));
        ASSERT_TRUE(other.Execute("CREATE TABLE " + quoted(c.name) + " (x); INSERT INTO " + quoted(c.name) +
                                  " VALUES ('kept');"))
            << other.LastError();
        // A hand edit of a trigger: the set is made anew and its tables discarded.
        ASSERT_TRUE(other.Execute("DROP TRIGGER QX4_SearchChanges_CallerInsert"));
        // Bounded here: a step that keeps failing must fail the case, not hold it.
        int steps = 0;
        while (callers.MaintainSearchIndex() && ++steps < 200) {}
        EXPECT_LT(steps, 200);
        EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM QX4_Anrufer"), 3);
        EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM QX4_PhoneNumbers"), 3);
        SqliteStatement left = other.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE name = ?");
        ASSERT_TRUE(left.Bind(1, c.name).Step());
        EXPECT_EQ(left.Int(0), c.ours ? 0 : 1);
        if (!c.ours)
            EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM " + quoted(c.name) + " WHERE x = 'kept'"), 1);
        SqliteStatement discarded =
            other.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'QX4_SearchDiscarded%' AND name <> ?");
        ASSERT_TRUE(discarded.Bind(1, c.name).Step());
        EXPECT_EQ(discarded.Int(0), 0) << "a discarded table of the program's own is left";
        EXPECT_TRUE(caller_db_search_index::IsReady(other, SearchIndex::NumbersAndTopics));
        EXPECT_THAT(Found(callers, "topic3"), ElementsAre("Caller3,Test"));
    }
}

// Edits of other programs that leave every row count as it was, while the
// index missed them: the index is found out of step with the tables, by the
// running store or at the next open, and made anew; the search finds what
// reading every row finds.
TEST_F(SearchUpkeep, EditsThatKeepTheRowCountsAreNoticed)
{
    struct Case {
        const char* name;
        bool triggersDropped; // else the change notes are emptied by hand
        bool reopened;
    };
    const Case cases[] = {
        {"triggers dropped for a bulk update and put back", true, false},
        {"triggers dropped for a bulk update and put back, then reopened", true, true},
        {"change notes emptied by hand", false, false},
        {"change notes emptied by hand, then reopened", false, true},
    };
    const std::string writes = "UPDATE QX4_Anrufer SET Thema = 'edited' || AnruferID, Name = 'Renamed' || AnruferID "
                               "WHERE AnruferID < 52; UPDATE QX4_PhoneNumbers SET PhoneNumber = '0455' || AnruferID "
                               "WHERE AnruferID BETWEEN 100 AND 120;";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovableClock clock;
        StartWith(300, clock);
        if (c.triggersDropped) {
            WriteWithTriggersDropped(writes);
        } else {
            ASSERT_TRUE(Sql().Execute(writes));
            ASSERT_TRUE(Sql().Execute("DELETE FROM QX4_SearchChanges; DELETE FROM QX4_SearchWordChanges;"));
        }
        if (c.reopened) {
            store.Close();
            ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened);
            store.SetSearchUpkeepBudget(clock.Budget());
        } else {
            clock.PastTheNextCheck();
        }
        CatchUpSearchIndex(store);
        EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
        EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
        EXPECT_THAT(Found(store, "edited7"), ElementsAre("Renamed7,Test"));
        EXPECT_THAT(Found(store, "*named7"), ElementsAre("Renamed7,Test"));
        EXPECT_THAT(Found(store, "*455110"), ElementsAre("Caller110,Test"));
        ExpectSameAsRows({"edited*", "topic9", "topic51", "*named4*", "*ller4", "0455*", "030111*", "*1115"});
    }
}

// The check of the contents ends each step on its time, whatever the rows
// cost: with a clock that is past the step's time each time it is read, a
// step compares one piece of the fewest rows, and the next step goes on where
// it ended, so that an edit whose change note was lost is found wherever it lies,
// at the first caller, either side of a piece's end or at the last one.
TEST_F(SearchUpkeep, EachStepOfTheContentCheckEndsOnItsTime)
{
    constexpr int kCallers = 3000;
    constexpr int kPiece = caller_db_search_index::kFewestCheckedRows;
    struct Case {
        const char* name;
        int edited; // the caller whose topic the notes missed; 0: none
    };
    const Case cases[] = {
        {"none", 0},
        {"the first caller", 2},
        {"the last of the first piece", 1 + kPiece},
        {"the first of the second piece", 2 + kPiece},
        {"the last caller", kCallers + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovableClock clock;
        StartWith(kCallers, clock);
        if (c.edited != 0)
            ASSERT_TRUE(Sql().Execute(platform::Format(
                "UPDATE QX4_Anrufer SET Thema = 'edited' WHERE AnruferID = %d; DELETE FROM QX4_SearchChanges;",
                c.edited)));
        store.Close();
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened); // the check is due
        caller_db_search_index::StepBudget budget;
        auto now = std::make_shared<std::chrono::steady_clock::time_point>();
        budget.clock = [now, time = budget.time] {
            return *now += time;
        };
        store.SetSearchUpkeepBudget(budget);
        int steps = 0;
        bool more = true;
        bool found = false;
        while (more && !found && steps < 10000) {
            more = store.MaintainSearchIndex();
            ++steps;
            found = !caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics);
        }
        if (c.edited == 0) {
            EXPECT_FALSE(found) << "a sound index was found wrong";
            // The callers and the numbers against the numbers and topics, the
            // callers against the names.
            EXPECT_GE(steps, 3 * kCallers / kPiece);
        } else {
            EXPECT_TRUE(found);
            EXPECT_THAT(Found(store, "edited"), ElementsAre(platform::Format("Caller%d,Test", c.edited)));
        }
    }
}

// The index's own schema changes, and those of another station running this
// program on the same file, are accounted for: a sound index is not made
// anew for them, however often the stations take turns.
TEST_F(SearchUpkeep, SchemaChangesOfThisProgramDoNotRemakeASoundIndex)
{
    // Far more steps than the fills, checks and discards of 300 callers take:
    // stations that made each other's sets anew for ever would reach it.
    static constexpr int kMostSteps = 200;
    const auto catchUp = [](CallerDbStore& station) {
        EXPECT_LT(CatchUpSearchIndex(station, kMostSteps), kMostSteps) << "the upkeep does not end";
    };
    AddCallers(Sql(), 300);
    catchUp(store);
    CallerDbStore other;
    ASSERT_EQ(other.Open(File(), false), CallerDbOpenStatus::Opened);
    catchUp(other);
    const std::string firstPage = "SELECT group_concat(rootpage) FROM sqlite_master WHERE name IN "
                                  "('QX4_SearchCallers_content', 'QX4_SearchNames_content')";
    const std::string pages = Column(firstPage).at(0);
    // The other station makes the names anew (they were of an unknown form):
    // a schema change of this program's own, which leaves the numbers as they
    // are and has this store take the names as they are made.
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_SearchWordBuild SET NextId = NULL; INSERT INTO QX4_SearchWordBuild VALUES "
                              "(0, NULL) ON CONFLICT DO NOTHING;"));
    catchUp(other);
    const std::string namesMadeAnew = Column(firstPage).at(0);
    EXPECT_NE(namesMadeAnew, pages);
    for (int turn = 0; turn < 3; ++turn) {
        catchUp(store);
        catchUp(other);
        store.Close();
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened);
        catchUp(store);
    }
    EXPECT_EQ(Column(firstPage).at(0), namesMadeAnew) << "an index was made anew";
    EXPECT_EQ(Rows("sqlite_master WHERE name LIKE 'QX4_SearchDiscarded%'"), 0);
    ExpectSameAsRows({"topic9", "*ller4"});
}

// Another program's changes of the file's objects that leave the index's own
// as they are, and a station of the earlier version that drops at once the
// tables this one discarded, are a reason to look, not to remake: the sets
// stay in use throughout, none is made anew for them, and what the search
// finds stays what reading every row finds.
TEST_F(SearchUpkeep, SchemaChangesThatLeaveTheIndexSoundRemakeNothing)
{
    struct Case {
        const char* name;
        const char* before;     // once, before the first step
        const char* beforeEach; // before every step
        bool earlierStation;    // drops every discarded table after every step
    };
    const Case cases[] = {
        {"another program's table made and dropped", "CREATE TABLE Other (x); DROP TABLE Other;", "", false},
        {"the same before every step", "", "CREATE TABLE Other (x); DROP TABLE Other;", false},
        {"the triggers dropped and put back", "", "", false},
        {"the names made anew beside a station of the earlier version",
         "UPDATE QX4_SearchWordBuild SET NextId = NULL; INSERT INTO QX4_SearchWordBuild VALUES (0, NULL) ON CONFLICT "
         "DO NOTHING;",
         "", true},
    };
    // The earlier version takes every table whose name begins with the
    // prefix for one of its discarded ones and drops it.
    const auto earlierStationDrops = [this] {
        int dropped = 0;
        for (const bool virtualTables : {true, false}) {
            for (const std::string& table : Column(
                     platform::Format("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 19) = "
                                      "'QX4_SearchDiscarded' AND (sql LIKE 'CREATE VIRTUAL%%') = %d",
                                      virtualTables ? 1 : 0))) {
                EXPECT_TRUE(Sql().Execute("DROP TABLE IF EXISTS \"" + table + "\"")) << Sql().LastError();
                ++dropped;
            }
        }
        return dropped;
    };
    const std::string contents = "SELECT name || rootpage FROM sqlite_master WHERE name IN "
                                 "('QX4_SearchCallers_content', 'QX4_SearchNames_content', "
                                 "'QX4_SearchLongParts_content') ORDER BY name";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovableClock clock;
        StartWith(300, clock);
        const std::vector<std::string> pages = Column(contents);
        if (std::string(c.name).find("triggers") != std::string::npos)
            WriteWithTriggersDropped("");
        ASSERT_TRUE(Sql().Execute(c.before)) << Sql().LastError();
        int steps = 0;
        int dropped = 0;
        for (bool more = true; more && steps < 1000; ++steps) {
            // Another program that goes on changing the file keeps a check due:
            // it stops after a while, for the upkeep to end.
            if (steps < 50)
                ASSERT_TRUE(Sql().Execute(c.beforeEach)) << Sql().LastError();
            more = store.MaintainSearchIndex();
            EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics)) << "step " << steps;
            EXPECT_THAT(Found(store, "topic9"), ElementsAre("Caller9,Test"));
            if (c.earlierStation) {
                const int now = earlierStationDrops();
                dropped += now;
                more = more || now > 0;
            }
        }
        EXPECT_LT(steps, 1000);
        EXPECT_EQ(Rows("sqlite_master WHERE name LIKE 'QX4_SearchDiscarded%'"), 0);
        for (const SearchIndex set :
             {SearchIndex::NumbersAndTopics, SearchIndex::NamesAndLetters, SearchIndex::TopicParts})
            EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), set));
        const std::vector<std::string> now = Column(contents);
        if (c.earlierStation) {
            EXPECT_GT(dropped, 0) << "the earlier station had nothing to drop";
            EXPECT_EQ(now.at(0), pages.at(0)) << "the numbers and topics were made anew";
            EXPECT_EQ(now.at(1), pages.at(1)) << "the parts were made anew";
        } else {
            EXPECT_EQ(now, pages) << "an index was made anew";
        }
        ExpectSameAsRows({"topic9", "*ller4", "0301*", "Caller29"});
    }
}

// Rows the index holds otherwise than they stand agree with it: callers and
// numbers without some of their texts, and blobs with a zero byte in them
// (the full-text table's copy keeps the bytes after it, which some engines'
// tokenizers never reach: only what the index holds is probed). The check of
// the contents passes at every open and makes nothing anew.
TEST_F(SearchUpkeep, RowsWithoutTextsOrWithAZeroBytePassTheCheckOfTheContents)
{
    struct Case {
        const char* name;
        const char* rows;
        std::vector<std::string> searches;
    };
    const Case cases[] = {
        {"without texts",
         "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES (900, NULL, 'NoNumber', 'A', "
         "'topic'), (901, '0309', NULL, NULL, NULL), (902, NULL, NULL, NULL, NULL);"
         "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) VALUES (NULL, 'Private', 900);",
         {"NoNumber", "0309*", "topic*"}},
        {"200 blobs with a zero byte",
         "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1199) INSERT INTO QX4_Anrufer "
         "(AnruferID, Telefon, Name, Vorname, Thema) SELECT i, '0302' || i, 'Zero' || i, 'Blob', CAST('blob' || i || "
         "char(0) || replace(hex(zeroblob(40)), '00', 'zq ') AS BLOB) FROM n;",
         {"blob1000", "blob11*", "zq", "*zq*", "Zero1199"}},
    };
    const std::string firstPage = "SELECT group_concat(rootpage) FROM sqlite_master WHERE name IN "
                                  "('QX4_SearchCallers_content', 'QX4_SearchNames_content')";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovableClock clock;
        StartWith(50, clock);
        ASSERT_TRUE(Sql().Execute(c.rows)) << Sql().LastError();
        CatchUpSearchIndex(store);
        const std::string pages = Column(firstPage).at(0);
        for (int open = 0; open < 3; ++open) {
            store.Close();
            ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened);
            store.SetSearchUpkeepBudget(clock.Budget());
            clock.PastTheNextCheck();
            EXPECT_LT(CatchUpSearchIndex(store), 50);
            EXPECT_EQ(Column(firstPage).at(0), pages) << "an index was made anew at open " << open;
        }
        ExpectSameAsRows(c.searches);
    }
}

// Blocks of a full-text table zeroed by another program: the engine reads
// them without an error, as an index that holds no such words. The check of
// the contents finds it; from then on no search uses that index, and it is
// made anew.
TEST_F(SearchUpkeep, ZeroedBlocksOfTheIndexAreFoundAndNotSearched)
{
    struct Case {
        const char* name;
        const char* blocks;
    };
    const Case cases[] = {
        {"its structure", "id = 10"},
        {"every seventh block", "id > 10 AND id % 7 = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovableClock clock;
        StartWith(3000, clock);
        ASSERT_TRUE(
            Sql().Execute(platform::Format("UPDATE QX4_SearchCallers_data SET block = zeroblob(length(block)) WHERE %s;"
                                           "UPDATE QX4_SearchNames_data SET block = zeroblob(length(block)) WHERE %s;",
                                           c.blocks, c.blocks)));
        clock.PastTheNextCheck();
        // Step by step, as the worker runs them between look-ups: once a
        // step has found the index wrong, every search finds what reading
        // rows finds.
        bool found = false;
        for (int step = 0; step < 1000 && !found; ++step) {
            store.MaintainSearchIndex();
            found = !caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics) ||
                    !caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters);
        }
        EXPECT_TRUE(found);
        ExpectSameAsRows({"topic1", "topic777", "*aller15", "Caller29", "030129*"});
        CatchUpSearchIndex(store);
        EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
        EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
        EXPECT_TRUE(Sql().Execute("INSERT INTO QX4_SearchCallers (QX4_SearchCallers) VALUES ('integrity-check')"))
            << Sql().LastError();
        ExpectSameAsRows({"topic1", "topic777", "*aller15", "Caller29", "030129*"});
    }
}

// An index the check found wrong is not searched while it cannot be made
// anew yet: another station holds the write lock.
TEST_F(SearchUpkeep, AnIndexFoundWrongIsNotSearchedWhileItWaitsToBeMadeAnew)
{
    MovableClock clock;
    StartWith(3000, clock);
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_SearchCallers_data SET block = zeroblob(length(block)) WHERE id = 10;"
                              "UPDATE QX4_SearchNames_data SET block = zeroblob(length(block)) WHERE id = 10;"));
    clock.PastTheNextCheck();
    SqliteConnection station;
    ASSERT_TRUE(station.Open(File().string(), false));
    ASSERT_TRUE(station.Execute("BEGIN IMMEDIATE"));
    for (int step = 0; step < 10; ++step)
        store.MaintainSearchIndex();
    EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics)) << "made anew after all";
    EXPECT_THAT(Found(store, "topic777"), ElementsAre("Caller777,Test"));
    EXPECT_THAT(Found(store, "*aller777"), ElementsAre("Caller777,Test"));
    ASSERT_TRUE(station.Execute("COMMIT"));
    CatchUpSearchIndex(store);
    EXPECT_TRUE(Sql().Execute("INSERT INTO QX4_SearchCallers (QX4_SearchCallers) VALUES ('integrity-check')"))
        << Sql().LastError();
    ExpectSameAsRows({"topic777", "*aller777"});
}

// Pages of a full-text table overwritten: the engine cannot open it, which
// fails whatever names it, or meets them as it reads or drops its own tables
// (an engine may read a table's pages only once it drops it). The index is
// made anew all the same, in a few steps, and a failed attempt is not tried
// again before its pause. The damaged pages, taken out with their table's row
// of the schema, are given back by compacting the file once no other
// connection has it open: then the engine's integrity check passes.
TEST_F(SearchUpkeep, AFullTextTableWithOverwrittenPagesIsMadeAnew)
{
    for (const char* table : {"QX4_SearchCallers_data", "QX4_SearchNames_data", "QX4_SearchNames_content"}) {
        SCOPED_TRACE(table);
        store.Close();
        sql.Close();
        std::filesystem::remove(File());
        WriteCallerFile(File(), 3000);
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
        CatchUpSearchIndex(store);
        store.Close();
        DamagePages(File(), table);
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
        MovableClock clock;
        store.SetSearchUpkeepBudget(clock.Budget());
        // A failed attempt waits its pause; the clock moves past it.
        int rounds = 0;
        for (bool readable = false; !readable && rounds < 10; ++rounds) {
            EXPECT_LT(CatchUpSearchIndex(store), 100);
            // An engine may open the table and meet the damage when it reads.
            readable = Sql()
                           .Prepare("SELECT (SELECT COUNT(*) FROM QX4_SearchCallers) + (SELECT COUNT(*) FROM "
                                    "QX4_SearchNames)")
                           .Step() &&
                       caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics) &&
                       caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters);
            clock.PastTheNextCheck();
        }
        EXPECT_LE(rounds, 2);
        EXPECT_FALSE(store.IsDamaged()) << store.GetLastError();
        EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
        EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
        EXPECT_EQ(Rows("QX4_SearchCallers"), 3000);
        EXPECT_EQ(Rows("QX4_SearchNames"), 3000);
        ExpectSameAsRows({"Caller2999", "*aller15", "030129*"});
        CatchUpSearchIndex(store);
        const std::string version = Column("PRAGMA data_version").at(0);
        EXPECT_FALSE(store.MaintainSearchIndex());
        EXPECT_EQ(Column("PRAGMA data_version").at(0), version) << "compacted while another connection had the file";
        sql.Close();
        EXPECT_FALSE(store.MaintainSearchIndex());
        EXPECT_THAT(Column("PRAGMA integrity_check"), ElementsAre("ok"));
        ExpectSameAsRows({"Caller2999", "*aller15"});
    }
}

// Damage the upkeep meets in the caller table, not in the index, makes the
// file damaged as a request's would: the index is not made anew in it.
TEST_F(SearchUpkeep, DamagedCallerTableFoundByTheUpkeepMakesTheFileDamaged)
{
    store.Close();
    WriteCallerFile(File(), 3000);
    DropSearchIndex(Sql());
    sql.Close();
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    DamagePages(File());
    // Another program's write makes the store read the pages anew.
    ASSERT_TRUE(Sql().Execute("PRAGMA user_version = 7"));
    const std::int64_t objects = Rows("sqlite_master");
    EXPECT_FALSE(store.MaintainSearchIndex());
    EXPECT_TRUE(store.IsDamaged());
    EXPECT_NE(store.GetLastError().find("QX4_Anrufer"), std::string::npos) << store.GetLastError();
    EXPECT_FALSE(store.MaintainSearchIndex());
    EXPECT_EQ(Rows("sqlite_master"), objects);
}

} // namespace
