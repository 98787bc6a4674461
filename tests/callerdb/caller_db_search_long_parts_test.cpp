// Topics longer than the index keeps, indexed in parts by the upkeep: once a
// caller's parts are all in, a search whose word they do not hold leaves its
// topic unread, and what every search finds stays what reading every row
// finds, for words at and across the parts' edges too. Callers the parts
// cannot decide stay candidates of every search.
#include "caller_db_test_support.h"

#include "callerdb/caller_db_search_long_parts.h"
#include "callerdb/caller_db_search_upkeep.h"
#include "platform/format.h"

#include <gmock/gmock.h>

#include <random>

using namespace caller_db_test;
using caller_db_search_index::kIndexedChars;
using caller_db_search_index::kLongPartBytes;
using caller_db_search_index::kLongPartOverlap;
using caller_db_search_index::SearchIndex;
using ::testing::ElementsAre;

namespace {

// Below the long topic's size, above what a search needs beside it (its
// statements, a few parts of the topic).
constexpr std::int64_t kTopicBytes = 3 << 20;
constexpr std::int64_t kTopicUnread = 2 << 20;

// Where the parts of an ASCII topic start: each one back by the overlap.
std::int64_t PartStart(int part)
{
    return part * (kLongPartBytes - kLongPartOverlap);
}

// A topic of "ab" letters with words put in at the given bytes.
std::string TopicWith(const std::vector<std::pair<std::int64_t, std::string>>& words)
{
    std::string topic;
    topic.reserve(static_cast<std::size_t>(kTopicBytes));
    while (static_cast<std::int64_t>(topic.size()) < kTopicBytes)
        topic += "ab";
    for (const auto& [at, word] : words)
        topic.replace(static_cast<std::size_t>(at), word.size(), " " + word.substr(1, word.size() - 2) + " ");
    return topic;
}

class LongTopicParts : public CallerDbFixture {
protected:
    void SetUp() override
    {
        CallerDbFixture::SetUp();
        ASSERT_TRUE(Sql().Execute(
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 40) INSERT INTO QX4_Anrufer "
            "(AnruferID, Telefon, Name, Vorname, Thema) SELECT i, '0301' || i, 'Caller' || i, 'Test', 'topic' || i "
            "FROM n; INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) SELECT Telefon, 'Private', "
            "AnruferID FROM QX4_Anrufer;"));
    }

    void WriteTopic(std::int64_t id, const std::string& topic, const std::string& number = "0309")
    {
        SqliteStatement write = Sql().Prepare("INSERT OR REPLACE INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, "
                                              "Thema) VALUES (?, ?, 'Long', 'Topic', ?)");
        ASSERT_TRUE(write.Bind(1, id).Bind(2, std::string_view(number)).Bind(3, std::string_view(topic)).Run())
            << Sql().LastError();
    }

    // Whether the search loaded the long topic, which costs the engine at
    // least its size.
    bool ReadsTheTopic(const std::string& search)
    {
        return EngineMemoryPeakDuring([&] { Found(store, search); }) > kTopicUnread;
    }

    void ExpectSameAsRows(const std::string& search)
    {
        CallerDbStore plain;
        ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
        plain.IgnoreSearchIndex();
        EXPECT_EQ(Found(store, search), Found(plain, search)) << search;
    }

    std::int64_t Rows(const std::string& table) { return std::stoll(Column("SELECT COUNT(*) FROM " + table).at(0)); }
};

TEST_F(LongTopicParts, WordsThePartsDoNotHoldLeaveTheTopicUnread)
{
    // Words straddling the ends of the first parts (each in the next part
    // whole, thanks to the overlap), one before the kept part's end, one at
    // the topic's end, one with a character of two bytes across a part's end.
    const std::int64_t firstEnd = kLongPartBytes;
    const std::int64_t secondEnd = PartStart(1) + kLongPartBytes;
    const std::int64_t end = kTopicBytes - 12;
    WriteTopic(100, TopicWith({{100, " keptword "},
                               {firstEnd - 6, " edgeone "},
                               {secondEnd - 4, " edgetwo "},
                               {PartStart(3) + kLongPartBytes - 5, " kürzel "},
                               {end, " lastword "}}));
    CatchUpSearchIndex(store);
    ASSERT_EQ(Rows("QX4_SearchLongParted WHERE NextByte < 0"), 1);
    struct Case {
        const char* search;
        std::vector<std::string> found;
        // The topic is loaded: its parts cannot decide the word. Where they
        // do, only the parts that may hold it are read, and a caller found is
        // listed with the start of its topic.
        bool read;
    };
    const Case cases[] = {
        {"nowhere", {}, false},
        {"Caller7", {"Caller7,Test"}, false},
        {"0301*", {}, false}, // numbers: the number index decides
        {"keptword", {"Long,Topic"}, false},
        {"edgeone", {"Long,Topic"}, false},
        {"*DGETW*", {"Long,Topic"}, false},
        {"edg?two", {"Long,Topic"}, false},
        {"KÜRZEL", {"Long,Topic"}, false}, // letters beyond ASCII match in either case
        {"kürzel", {"Long,Topic"}, false},
        {"lastword", {"Long,Topic"}, false},
        {"edge*two", {"Long,Topic"}, true}, // a match may span parts
        {"no", {}, true},                   // no trigram
        {"x?y?z", {}, true},                // no three characters in a row
        {"ab'ba", {}, false},               // a quote in the word
        {"\"abc\"", {}, false},             // double quotes are part of the word
        {"nowhere ab", {}, false}           // one decided word is enough
    };
    for (const Case& c : cases) {
        if (std::string(c.search) != "0301*")
            EXPECT_THAT(Found(store, c.search), testing::ContainerEq(c.found)) << c.search;
        ExpectSameAsRows(c.search);
        EXPECT_EQ(ReadsTheTopic(c.search), c.read) << c.search;
    }
}

// The parts of a caller who sorts first by name (no name at all) hold every
// trigram of the words searched, never the words: each way a search reads
// callers, the candidates in name order, the first callers in name order and
// every row in the file's order (a word of wildcards alone leaves the index
// nothing to look up), reads no more than the parts that may hold a word.
TEST_F(LongTopicParts, PartsWithAWordsLettersButNotTheWordLeaveTheTopicUnread)
{
    // The callers without number rows are the ones searched by "Telefon".
    ASSERT_TRUE(Sql().Execute("DELETE FROM QX4_PhoneNumbers"));
    std::vector<std::pair<std::int64_t, std::string>> words;
    for (const int part : {2, 5, 9}) {
        words.emplace_back(PartStart(part) + 1000, " nowh ");
        words.emplace_back(PartStart(part) + 3000, " where ");
    }
    words.emplace_back(kTopicBytes - 20, " farword ");
    SqliteStatement write = Sql().Prepare("INSERT INTO QX4_Anrufer (AnruferID, Thema) VALUES (100, ?)");
    ASSERT_TRUE(write.Bind(1, std::string_view(TopicWith(words))).Run()) << Sql().LastError();
    CatchUpSearchIndex(store);
    ASSERT_EQ(Rows("QX4_SearchLongParted WHERE NextByte < 0"), 1);
    for (const char* search : {"nowhere", "*owhere", "nowher?", "NOWHERE*", "? nowhere", "nowhere *"}) {
        EXPECT_FALSE(ReadsTheTopic(search)) << search;
        ExpectSameAsRows(search);
    }
    for (const char* search : {"farword", "*arword", "* farword", "where nowh"}) {
        EXPECT_THAT(Found(store, search), testing::Contains(",")) << search;
        ExpectSameAsRows(search);
    }
}

// Each case takes a caller whose parts were in and makes it one the parts
// cannot decide: its parts go, and it stays a candidate of every search,
// words with wildcards too. Another caller's parts stay in beside it.
TEST_F(LongTopicParts, CallersThePartsCannotDecideStayCandidates)
{
    const std::string topic = TopicWith({{kTopicBytes - 20, " farword "}});
    WriteTopic(101, TopicWith({{kTopicBytes / 2, " besideword "}}));
    struct Case {
        const char* what;
        std::string topic;
        std::string number;
    };
    std::string withZero = topic;
    withZero[static_cast<std::size_t>(kLongPartBytes * 2)] = '\0';
    const Case cases[] = {
        {"a number longer than the index keeps", topic, std::string(kIndexedChars + 10, '7')},
        {"a zero byte in the topic", withZero, "0309"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTopic(100, topic);
        CatchUpSearchIndex(store);
        ASSERT_EQ(Rows("QX4_SearchLongParted WHERE NextByte < 0"), 2);
        const std::int64_t partsOfBoth = Rows("QX4_SearchLongParts");
        WriteTopic(100, c.topic, c.number);
        CatchUpSearchIndex(store);
        EXPECT_EQ(Rows("QX4_SearchLongParted WHERE Id = 100"), 0);
        EXPECT_EQ(Rows("QX4_SearchLongPartsOf WHERE Id = 100"), 0);
        EXPECT_LT(Rows("QX4_SearchLongParts"), partsOfBoth);
        EXPECT_GT(Rows("QX4_SearchLongParts"), 0);
        EXPECT_EQ(Rows("QX4_SearchLongPartsOf"), Rows("QX4_SearchLongParts"));
        for (const char* search : {"nowhere", "now*ere", "n?where", "*owher*", "farword", "far*ord", "f?rword",
                                   "*arwor*", "besideword", "be*deword", "besid?word", "?esideword*"}) {
            EXPECT_TRUE(ReadsTheTopic(search)) << search;
            ExpectSameAsRows(search);
        }
    }
}

// A blob another program stored, with a run of bytes in 0x80-0xBF longer
// than a part (continuation bytes without a first byte): the cut moves on
// through it, in about as many parts as its size needs, and the upkeep ends.
TEST_F(LongTopicParts, ARunOfContinuationBytesIsCutInFewPartsAndTheUpkeepEnds)
{
    constexpr std::size_t kBlobBytes = 100 << 10;
    // Far more steps than cutting a blob of this size takes.
    constexpr int kMostSteps = 100;
    for (const std::size_t runFrom : {std::size_t{30000}, std::size_t{0}}) {
        std::string topic = runFrom > 0 ? " headword " : "";
        while (topic.size() < runFrom)
            topic += "ab";
        topic.resize(runFrom);
        topic.append(kBlobBytes - runFrom - 10, '\xA5');
        topic += " tailword ";
        SqliteStatement write = Sql().Prepare("INSERT OR REPLACE INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, "
                                              "Thema) VALUES (100, '0309', 'Long', 'Topic', CAST(? AS BLOB))");
        ASSERT_TRUE(write.Bind(1, std::string_view(topic)).Run()) << Sql().LastError();
        int steps = 1;
        while (store.MaintainSearchIndex() && steps < kMostSteps)
            ++steps;
        EXPECT_LT(steps, kMostSteps) << runFrom;
        EXPECT_EQ(Rows("QX4_SearchLongParted WHERE NextByte < 0"), 1) << runFrom;
        EXPECT_LE(Rows("QX4_SearchLongParts"), kBlobBytes / (kLongPartBytes - kLongPartOverlap) + 1) << runFrom;
        EXPECT_THAT(Found(store, "tailword"), ElementsAre("Long,Topic")) << runFrom;
        for (const char* search : {"headword", "tailword", "*ailwor*", "nowhere", "ab?b", "Caller7"})
            ExpectSameAsRows(search);
    }
}

TEST_F(LongTopicParts, ACallerBeingCutOrChangedIsACandidateUntilItsPartsAreIn)
{
    caller_db_search_index::StepBudget small;
    small.bytes = kLongPartBytes;
    store.SetSearchUpkeepBudget(small);
    WriteTopic(100, TopicWith({{kTopicBytes - 20, " farword "}}));
    for (int step = 0; step < 100 && Rows("QX4_SearchLongParted WHERE NextByte > 0") == 0; ++step)
        store.MaintainSearchIndex();
    ASSERT_EQ(Rows("QX4_SearchLongParted WHERE NextByte > 0"), 1);
    EXPECT_TRUE(ReadsTheTopic("nowhere"));
    EXPECT_THAT(Found(store, "farword"), ElementsAre("Long,Topic"));
    CatchUpSearchIndex(store);
    EXPECT_FALSE(ReadsTheTopic("nowhere"));

    // Another program puts the word in: the noted change makes the caller a
    // candidate, and its new parts hold the word.
    WriteTopic(100, TopicWith({{kTopicBytes / 2, " nowhere "}}));
    EXPECT_THAT(Found(store, "nowhere"), ElementsAre("Long,Topic"));
    CatchUpSearchIndex(store);
    EXPECT_THAT(Found(store, "nowhere"), ElementsAre("Long,Topic"));
    EXPECT_THAT(Found(store, "farword"), ElementsAre());
    EXPECT_EQ(Rows("QX4_SearchLongPartsOf WHERE Id IS NULL"), 0);
    EXPECT_EQ(Rows("QX4_SearchLongPartsOf"), Rows("QX4_SearchLongParts"));

    // A topic made short again takes its parts away.
    WriteTopic(100, "now short");
    CatchUpSearchIndex(store);
    EXPECT_EQ(Rows("QX4_SearchLongParts"), 0);
    EXPECT_EQ(Rows("QX4_SearchLongParted"), 0);
}

// Another program rewrites a long topic with the index's triggers dropped
// and put back, so that no change note tells of it: the content check, which
// the change of the file's objects starts at once, finds the parts that no
// longer hold the topic, and the new word finds the caller. The sets the
// rewrite left sound are not made anew.
TEST_F(LongTopicParts, ATopicRewrittenWithoutItsNoteIsFoundByItsNewWord)
{
    struct Case {
        const char* what;
        const char* rewrite; // of the long topic (caller 100) or another
        const char* found;
        bool topicsSound; // the numbers' and topics' own rows still agree
    };
    const Case cases[] = {
        {"a word put in, the size kept",
         "UPDATE QX4_Anrufer SET Thema = substr(Thema, 1, 1500000) || ' newword ' || substr(Thema, 1500010) WHERE "
         "AnruferID = 100",
         "Long,Topic", true},
        {"a word added at the end", "UPDATE QX4_Anrufer SET Thema = Thema || ' newword' WHERE AnruferID = 100",
         "Long,Topic", true},
        {"cut to half, the word at its end",
         "UPDATE QX4_Anrufer SET Thema = substr(Thema, 1, 1500000) || ' newword' WHERE AnruferID = 100", "Long,Topic",
         true},
        {"made short", "UPDATE QX4_Anrufer SET Thema = 'short newword' WHERE AnruferID = 100", "Long,Topic", true},
        {"a blob of the same bytes and the word",
         "UPDATE QX4_Anrufer SET Thema = CAST(Thema || ' newword' AS BLOB) WHERE AnruferID = 100", "Long,Topic", true},
        {"a short topic made long",
         "UPDATE QX4_Anrufer SET Thema = (SELECT Thema FROM QX4_Anrufer WHERE AnruferID = 100) || ' newword' WHERE "
         "AnruferID = 7",
         "Caller7,Test", false},
    };
    const auto page = [this](const char* table) {
        return Column(std::string("SELECT rootpage FROM sqlite_master WHERE name = '") + table + "'").at(0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Thema = 'topic7' WHERE AnruferID = 7"));
        WriteTopic(100, TopicWith({{kTopicBytes - 20, " farword "}}));
        CatchUpSearchIndex(store);
        ASSERT_EQ(Rows("QX4_SearchLongParted WHERE NextByte < 0"), 1);
        ASSERT_THAT(Found(store, "newword"), ElementsAre());
        const std::string topics = page("QX4_SearchCallers_content");
        const std::string names = page("QX4_SearchNames_content");
        WriteWithTriggersDropped(Sql(), c.rewrite);
        CatchUpSearchIndex(store);
        EXPECT_THAT(Found(store, "newword"), ElementsAre(c.found));
        ExpectSameAsRows("newword");
        ExpectSameAsRows("farword");
        EXPECT_FALSE(ReadsTheTopic("nowhere")) << "the parts are not in use again";
        EXPECT_EQ(page("QX4_SearchNames_content"), names) << "the names were made anew";
        if (c.topicsSound)
            EXPECT_EQ(page("QX4_SearchCallers_content"), topics) << "the numbers and topics were made anew";
    }
}

// Topics of words of random letters, as many trigrams as prose has, five of
// 300 KB among 2,000 callers; one word at 150 KB.
class DamagedParts : public LongTopicParts {
protected:
    static constexpr std::int64_t kFirstLong = 3001;
    static constexpr std::int64_t kWordAt = 150000;

    void SetUp() override
    {
        LongTopicParts::SetUp();
        ASSERT_TRUE(Sql().Execute(
            "WITH RECURSIVE n(i) AS (SELECT 41 UNION ALL SELECT i + 1 FROM n WHERE i < 2001) INSERT INTO QX4_Anrufer "
            "(AnruferID, Telefon, Name, Vorname, Thema) SELECT i, '0301' || i, 'Caller' || i, 'Test', 'topic' || i "
            "FROM n;"));
        std::minstd_rand random(7);
        for (std::int64_t id = kFirstLong; id < kFirstLong + 5; ++id) {
            std::string topic;
            while (topic.size() < 300000) {
                const int letters = 3 + static_cast<int>(random() % 6);
                for (int i = 0; i < letters; ++i)
                    topic += static_cast<char>('a' + random() % 26);
                topic += ' ';
            }
            if (id == kFirstLong + 2)
                topic.replace(static_cast<std::size_t>(kWordAt), 12, " needleword ");
            WriteTopic(id, topic);
        }
        store.SetSearchUpkeepBudget(clock.Budget());
        // A step that did work ends the catch-up: the check due since the
        // open follows in the next one.
        CatchUpSearchIndex(store);
        CatchUpSearchIndex(store);
        ASSERT_EQ(Rows("QX4_SearchLongParted WHERE NextByte < 0"), 5);
        ASSERT_THAT(Found(store, "needleword"), ElementsAre("Long,Topic"));
    }

    // The part that holds the word.
    std::string PartOfTheWord() const
    {
        return platform::Format("(SELECT Part FROM QX4_SearchLongPartsOf WHERE Id = %d AND Start < %d AND Start + "
                                "Bytes > %d)",
                                static_cast<int>(kFirstLong + 2), static_cast<int>(kWordAt),
                                static_cast<int>(kWordAt + 12));
    }

    MovableClock clock;
};

// Damage to the parts' own tables: a row of the full-text table the searches
// read deleted or its text changed, a row of the list of parts deleted (a gap
// in the middle of a topic), blocks of the full-text table zeroed. The search
// misses the caller until the next check of the contents, after an open,
// after another program's change of the file's objects or at the check every
// 10 minutes; that check finds it, and the caller is found again. The other
// sets are not made anew, nor the parts of other callers for a damage of one
// caller's rows.
TEST_F(DamagedParts, AreFoundByTheNextCheck)
{
    struct Damage {
        const char* what;
        std::string sql;
        bool onlyTheCaller; // the parts of the other callers stay as they were
        bool unseen = true; // no engine meets the damage as it searches
    };
    const Damage damages[] = {
        {"a part of the full-text table deleted", "DELETE FROM QX4_SearchLongParts WHERE rowid = " + PartOfTheWord(),
         true},
        {"a part's text changed",
         "UPDATE QX4_SearchLongParts SET Part = replace(Part, 'needleword', 'needlework') WHERE rowid = " +
             PartOfTheWord(),
         true},
        {"a part missing from the list", "DELETE FROM QX4_SearchLongPartsOf WHERE Part = " + PartOfTheWord(), true},
        {"the full-text table's structure zeroed",
         "UPDATE QX4_SearchLongParts_data SET block = zeroblob(length(block)) WHERE id = 10", false},
        // A newer engine finds this one as the search reads the blocks: the
        // search then reads rows, and the set is made anew.
        {"every block of its segments zeroed",
         "UPDATE QX4_SearchLongParts_data SET block = zeroblob(length(block)) WHERE id > 10", false, false},
    };
    const char* const checks[] = {"an open", "another program's change", "the check every 10 minutes"};
    const auto page = [this](const char* table) {
        return Column(std::string("SELECT rootpage FROM sqlite_master WHERE name = '") + table + "'").at(0);
    };
    for (const Damage& damage : damages) {
        for (const std::string check : checks) {
            SCOPED_TRACE(std::string(damage.what) + ", found after " + check);
            const std::string topics = page("QX4_SearchCallers_content");
            const std::string names = page("QX4_SearchNames_content");
            const std::string parts = page("QX4_SearchLongParts_content");
            const std::string otherParts =
                Column("SELECT group_concat(Part) FROM QX4_SearchLongPartsOf WHERE Id <> 3003").at(0);
            ASSERT_TRUE(Sql().Execute(damage.sql)) << Sql().LastError();
            // No check is due yet: the searches use the parts as they are.
            CatchUpSearchIndex(store);
            if (damage.unseen)
                ASSERT_THAT(Found(store, "needleword"), ElementsAre());
            if (check == "an open") {
                store.Close();
                ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened);
                store.SetSearchUpkeepBudget(clock.Budget());
            } else if (check == "another program's change") {
                ASSERT_TRUE(Sql().Execute("CREATE TABLE Other (x); DROP TABLE Other;"));
            } else {
                clock.PastTheNextCheck();
            }
            CatchUpSearchIndex(store);
            EXPECT_THAT(Found(store, "needleword"), ElementsAre("Long,Topic"));
            ExpectSameAsRows("needleword");
            EXPECT_EQ(Rows("QX4_SearchLongParted WHERE NextByte < 0"), 5) << "the parts are not in use again";
            for (const SearchIndex set :
                 {SearchIndex::NumbersAndTopics, SearchIndex::NamesAndLetters, SearchIndex::TopicParts})
                EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), set));
            EXPECT_EQ(page("QX4_SearchCallers_content"), topics) << "the numbers and topics were made anew";
            EXPECT_EQ(page("QX4_SearchNames_content"), names) << "the names were made anew";
            if (damage.onlyTheCaller) {
                EXPECT_EQ(page("QX4_SearchLongParts_content"), parts) << "the parts were made anew";
                EXPECT_EQ(Column("SELECT group_concat(Part) FROM QX4_SearchLongPartsOf WHERE Id <> 3003").at(0),
                          otherParts);
            }
        }
    }
}

// Another program's trigger spoils each part's hash as the part is listed:
// the check finds the caller, notes it again, and finds it again once it is
// cut anew. Cutting it once more would never end: the parts' set is made
// anew (its tables, the trigger with them, discarded), and the upkeep ends.
TEST_F(LongTopicParts, ACallerThatDisagreesAgainOnceCutAnewHasThePartsMadeAnew)
{
    std::string topic(200000, 'a');
    topic.replace(150000, 9, " farword ");
    WriteTopic(100, topic);
    CatchUpSearchIndex(store);
    ASSERT_EQ(Rows("QX4_SearchLongParted WHERE NextByte < 0"), 1);
    const std::string parts = "SELECT rootpage FROM sqlite_master WHERE name = 'QX4_SearchLongParts_content'";
    const std::string before = Column(parts).at(0);
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_SearchLongPartsOf SET Hash = Hash + 1; CREATE TRIGGER Spoil AFTER INSERT ON "
                              "QX4_SearchLongPartsOf BEGIN UPDATE QX4_SearchLongPartsOf SET Hash = Hash + 1 WHERE "
                              "Part = new.Part; END;"));
    EXPECT_LT(CatchUpSearchIndex(store, 300), 300) << "the upkeep does not end";
    EXPECT_NE(Column(parts).at(0), before) << "the parts were not made anew";
    EXPECT_EQ(Rows("sqlite_master WHERE name = 'Spoil'"), 0);
    EXPECT_EQ(Rows("QX4_SearchLongParted WHERE NextByte < 0"), 1);
    EXPECT_THAT(Found(store, "farword"), ElementsAre("Long,Topic"));
    ExpectSameAsRows("farword");
}

// A station of a version that does not know the parts brings the numbers'
// and topics' notes up to date: the parts keep notes of their own.
TEST_F(LongTopicParts, AVersionWithoutThePartsTakesNoneOfTheirNotes)
{
    WriteTopic(100, TopicWith({{kTopicBytes - 20, " farword "}}));
    CatchUpSearchIndex(store);
    ASSERT_FALSE(ReadsTheTopic("nowhere"));
    WriteTopic(100, TopicWith({{kTopicBytes / 2, " nowhere "}}));
    ASSERT_TRUE(Sql().Execute("DELETE FROM QX4_SearchChanges; DELETE FROM QX4_SearchWordChanges"));
    EXPECT_THAT(Found(store, "nowhere"), ElementsAre("Long,Topic"));
    CatchUpSearchIndex(store);
    EXPECT_THAT(Found(store, "nowhere"), ElementsAre("Long,Topic"));
}

TEST_F(LongTopicParts, AFileWithoutThePartsGetsThemAndTheOldOnesAreDiscarded)
{
    WriteTopic(100, TopicWith({{kTopicBytes - 20, " farword "}}));
    CatchUpSearchIndex(store);
    ASSERT_GT(Rows("QX4_SearchLongParts"), 0);
    // A file an earlier version kept: the parts' objects are not there.
    for (const char* earlier : {"DROP TABLE QX4_SearchLongParted", "DROP INDEX QX4_SearchLongPartsOf_Id"}) {
        ASSERT_TRUE(Sql().Execute(earlier));
        CallerDbStore reopened;
        ASSERT_EQ(reopened.Open(File(), false), CallerDbOpenStatus::Opened);
        CatchUpSearchIndex(reopened);
        EXPECT_EQ(Rows("QX4_SearchLongParted WHERE NextByte < 0"), 1) << earlier;
        EXPECT_EQ(Rows("sqlite_master WHERE name LIKE 'QX4_SearchDiscarded%'"), 0) << earlier;
        EXPECT_EQ(Rows("QX4_SearchLongPartsOf"), Rows("QX4_SearchLongParts")) << earlier;
        EXPECT_THAT(Found(reopened, "farword"), ElementsAre("Long,Topic"));
    }
}

TEST(LongPartsQuery, TermsAreTheTrigramsOfDecidableWords)
{
    using caller_db_search_index::LongPartsQuery;
    const std::pair<const char*, const char*> cases[] = {
        {"abcd", "\"abc\" \"bcd\""},
        {"*abc*", "\"abc\""},
        {"ab?cde", "\"cde\""},
        {"a\"bc", "\"\"\"bc\" \"a\"\"b\""},
        {"Müll", "\"Mül\" \"üll\""},
        {"ab*cd", ""},
        {"ab", ""},
        {"a?b?c", ""},
        {"***", ""},
    };
    for (const auto& [word, query] : cases)
        EXPECT_EQ(LongPartsQuery(word), query) << word;
}

} // namespace
