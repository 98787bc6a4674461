// The phone-book search through its index: it finds the same callers as the
// search that reads every row, follows every write (this program's and other
// programs'), is made for a file that lacks it and filled in steps, and never
// stands in the way of a writer or of the search itself.
#include "caller_db_test_support.h"

#include "callerdb/caller_db_search_functions.h"
#include "callerdb/caller_db_search_index.h"
#include "callerdb/search_words.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <utility>

using namespace caller_db_test;
using caller_db_search_index::SearchIndex;
using ::testing::ElementsAre;

namespace {

// What a search found through the index (store), checked against reading
// every row (plain), and the engine's steps of each.
struct SearchSteps {
    std::vector<std::string> found;
    int indexed = 0;
    int everyRow = 0;
};
SearchSteps StepsOfSearch(CallerDbStore& store, CallerDbStore& plain, const std::string& search)
{
    SearchSteps steps;
    store.SetSearchStop([&steps] { return ++steps.indexed < 0; });
    plain.SetSearchStop([&steps] { return ++steps.everyRow < 0; });
    steps.found = Found(store, search);
    EXPECT_EQ(steps.found, Found(plain, search));
    store.SetSearchStop({});
    plain.SetSearchStop({});
    return steps;
}

TEST_F(CallerDbFixture, IndexedSearchFindsWhatReadingEveryRowFinds)
{
    struct Caller {
        const char* name;
        const char* firstName;
        std::vector<std::string> numbers;
        const char* topic;
    };
    const Caller callers[] = {
        {"Berg", "Anna", {"0301234", "017155501"}, "quiz\r\nwinner, 2024"},
        {"Bach", "Bert", {"0402345"}, "quizmaster"},
        {"Müller", "Jörg", {"+49 89 1234"}, "Ärger mit dem Nachbarn"},
        {"MÜLLER", "Ute", {"0891234"}, "o'clock news,weather"},
        {"100%", "A_B", {"0301"}, "50% off"},
        {"Back\\slash", "x", {"0302"}, "a\\b c_d"},
        {"Al", "Bo", {"*31#"}, "TV"},
        {"Zed", "", {"1234"}, ""},
        {"Quinn", "Abba", {"0555 12 34"}, "abba abbaabba ab"},
        {"Hausmann", "Karl", {"0306789"}, "Mannschaft und Trainer"},
        {"Kaufmann", "Cab", {"0307"}, "ab cd ef"},
        {"Quast", "Olaf", {"0308"}, "Besuch bei Hausmann"},
        {"Ernst", "Eva", {"0309"}, "Preis 5 € beim Bäcker, Öl? Aßlar, Özil und Ärzte in München 中文"},
    };
    // The index is filled (empty) first: what follows reaches the search as
    // noted changes, and after the next catch-up through the index itself.
    CatchUpSearchIndex(store);
    for (const Caller& c : callers) {
        CCallerInfo caller = MakeCaller(c.name, c.firstName, c.numbers);
        caller.m_topic = c.topic;
        ASSERT_TRUE(store.WriteCaller(caller)) << store.GetLastError();
    }
    // Only in "Telefon", and one without any text.
    ASSERT_TRUE(Sql().Execute("INSERT INTO QX4_Anrufer (Telefon, Name, Vorname, Thema) VALUES "
                              "('0899999', 'Solo', 'Sam', 'solo show'), (NULL, NULL, NULL, NULL)"));
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
    plain.IgnoreSearchIndex();
    for (const bool caughtUp : {false, true}) {
        if (caughtUp)
            CatchUpSearchIndex(store);
        EXPECT_EQ(Column("SELECT COUNT(*) FROM QX4_SearchChanges").at(0) == "0", caughtUp);
        for (const char* search : {"b",
                                   "BERG",
                                   "anna",
                                   "1234",
                                   "34",
                                   "4",
                                   "0301",
                                   "*1234",
                                   "12?4",
                                   "quiz",
                                   "QUIZ winner",
                                   "quiz*",
                                   "*in?er",
                                   "win",
                                   "2024",
                                   "müller",
                                   "MÜLLER",
                                   "jörg",
                                   "ärger",
                                   "Ärger",
                                   "100%",
                                   "50%",
                                   "A_B",
                                   "c_d",
                                   "a\\b",
                                   "Back\\",
                                   "*slash",
                                   "?ack",
                                   "o'clock",
                                   "o",
                                   "news",
                                   "weather",
                                   "tv",
                                   "t?",
                                   "*31#",
                                   "31#",
                                   "al bo",
                                   "abba",
                                   "ab",
                                   "abbaabba",
                                   "ab*ba",
                                   "9999",
                                   "solo",
                                   "show",
                                   "0555",
                                   "12 34",
                                   "x') OR 1=1 --",
                                   "nobody",
                                   "Zed 1234",
                                   "?rger",
                                   "??rger",
                                   "m?ller",
                                   "j?rg",
                                   "*ller",
                                   "*LLER",
                                   "*nna",
                                   "*örg",
                                   "?üller",
                                   "*ach",
                                   "*0%",
                                   "*A_B",
                                   "*ash",
                                   "*nn",
                                   "*sla?h",
                                   "*ab* *ll",
                                   "*mann",
                                   "*MANN",
                                   "*a*b*c*",
                                   "*ann*",
                                   "*rainer",
                                   "*ner",
                                   "*ef",
                                   "*uch",
                                   "*d e*",
                                   "*c*",
                                   "*mann*x",
                                   "*st",
                                   "*olaf",
                                   "*f",
                                   "*8",
                                   "*0*8",
                                   "*-*",
                                   "*?",
                                   "?*",
                                   "*s?",
                                   "k*mann",
                                   "*show",
                                   "*ow",
                                   "*s*w",
                                   "*au*",
                                   "*zz*",
                                   "*ä*"}) {
            EXPECT_EQ(Found(store, search), Found(plain, search)) << search;
            EXPECT_EQ(Found(store, search, false, true), Found(plain, search, false, true)) << search;
            // The same results would come from reading rows should the index
            // fail a search: its own query is checked to run.
            for (const bool numberTable : {true, false}) {
                const caller_db_search_index::Candidates candidates =
                    caller_db_search_index::BuildCandidates(SplitSearchWords(search), numberTable, true, 101,
                                                            numberTable);
                if (candidates.sql.empty())
                    continue;
                // Words beyond ASCII compare names by the store's qx4_folded.
                RegisterSearchFunctions(Sql().Handle());
                SqliteStatement query = Sql().Prepare(candidates.sql);
                for (std::size_t i = 0; i < candidates.parameters.size(); ++i)
                    query.Bind(static_cast<int>(i + 1), candidates.parameters[i]);
                while (query.Step()) {}
                EXPECT_FALSE(query.Failed()) << search << ": " << Sql().LastError();
            }
        }
    }
    // Fewer than three characters in a row, but three bytes or more.
    for (const char* search : {"€", "€*", "中", "中文", "Öl?", "Bä*", "Aß*", "Mü*", "Är*", "Öz*", "*ün*", "*ß*"})
        EXPECT_EQ(Found(store, search), Found(plain, search)) << search;
    // A few the cases above must show, lest both searches fail alike.
    EXPECT_THAT(Found(store, "1234"), ElementsAre("Berg,Anna", "MÜLLER,Ute", "Müller,Jörg", "Zed,"));
    EXPECT_THAT(Found(store, "abbaabba"), ElementsAre("Quinn,Abba"));
    EXPECT_THAT(Found(store, "9999"), ElementsAre("Solo,Sam"));
    // "?" is one character in every field, a two-byte one too.
    EXPECT_THAT(Found(store, "?rger"), ElementsAre("Müller,Jörg"));
    EXPECT_THAT(Found(store, "??rger"), ElementsAre());
    EXPECT_THAT(Found(store, "j?rg"), ElementsAre("Müller,Jörg"));
    // A name that ends with the word.
    EXPECT_THAT(Found(store, "*ller"), ElementsAre("MÜLLER,Ute", "Müller,Jörg"));
    EXPECT_THAT(Found(store, "*nna"), ElementsAre("Berg,Anna"));
    // A name or a topic that ends with the word, letters scattered in them.
    EXPECT_THAT(Found(store, "*mann"), ElementsAre("Hausmann,Karl", "Kaufmann,Cab", "Quast,Olaf"));
    EXPECT_THAT(Found(store, "*a*b*c*"), ElementsAre("Back\\slash,x", "Kaufmann,Cab"));
    EXPECT_THAT(Found(store, "*show"), ElementsAre("Solo,Sam"));
    // A topic word of multi-byte letters; names of either case beyond ASCII.
    EXPECT_THAT(Found(store, "Mü*"), ElementsAre("Ernst,Eva", "MÜLLER,Ute", "Müller,Jörg"));
    EXPECT_THAT(Found(store, "JÖRG"), ElementsAre("Müller,Jörg"));
    EXPECT_THAT(Found(store, "€"), ElementsAre("Ernst,Eva"));
}

// A word of a letter and wildcards ("Ö*", "Ü?"), which has no three sure
// characters to look up: the topics that hold it (at the start, after each
// separator, with stray continuation bytes after the letter, and beyond what
// the index keeps of a long topic) are found through the index of the topics'
// starts and the trigrams that a separator and the letter start, or the
// phrases of its characters where those trigrams stand in every topic
// (" über"), not by reading every caller. The same callers as reading every
// row, in a small part of the engine's steps.
TEST_F(CallerDbFixture, AWordOfALetterAndAWildcardIsFoundWithoutReadingEveryCaller)
{
    store.Close();
    WriteCallerFile(File(), 40000);
    const std::string filler(static_cast<std::size_t>(caller_db_search_index::kIndexedChars) + 100, 'w');
    ASSERT_TRUE(Sql().Execute(
        "UPDATE QX4_Anrufer SET Thema = CASE AnruferID WHEN 2 THEN 'Öl ist teuer' WHEN 3 THEN 'Hallo Ölkanne' WHEN 4 "
        "THEN 'a,öd' WHEN 5 THEN 'x''Ö' WHEN 6 THEN 'eins' || char(13, 10) || 'Ö' WHEN 7 THEN 'xÖl' WHEN 8 THEN 'da ' "
        "|| CAST(x'C396BB78' AS TEXT) WHEN 9 THEN '" +
        filler +
        " Öl' WHEN 10 THEN 'Üb' WHEN 11 THEN 'ein üx, gut' WHEN 12 THEN 'über' WHEN 13 THEN 'ja ' || CAST(x'C39CBBBB' "
        "AS TEXT) WHEN 14 THEN 'Qual' WHEN 15 THEN 'ein''üb' WHEN 16 THEN 'ein,üb' WHEN 17 THEN 'ein' || char(10) || "
        "'üb' WHEN 18 THEN 'ein' || char(13) || 'üb' WHEN 19 THEN 'a,Ƕxa' ELSE coalesce(Thema, '') || ' über üben' "
        "END"));
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    CatchUpSearchIndex(store);
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened) << plain.GetLastError();
    plain.IgnoreSearchIndex();
    EXPECT_THAT(Found(plain, "Ö*"), ElementsAre("Caller2,Test", "Caller3,Test", "Caller4,Test", "Caller5,Test",
                                                "Caller6,Test", "Caller8,Test", "Caller9,Test"));
    // After every separator.
    EXPECT_THAT(Found(plain, "Ü?"), ElementsAre("Caller10,Test", "Caller11,Test", "Caller15,Test", "Caller16,Test",
                                                "Caller17,Test", "Caller18,Test"));
    // A letter the index's tokenizer folds by tables of its own: it writes
    // "ƕ" for "Ƕ", which the search's keys do not pair.
    EXPECT_THAT(Found(plain, "Ƕ*"), ElementsAre("Caller19,Test"));
    for (const char* search : {"Ö*", "ö*", "Ü?", "Ö?", "Öl*", "Ö*l", "ü??", "Ö* Ü?", "Ƕ*", "Ƕ??"}) {
        SCOPED_TRACE(search);
        const SearchSteps steps = StepsOfSearch(store, plain, search);
        EXPECT_LT(steps.indexed * 10, steps.everyRow);
    }
    // A letter a number may hold: its numbers are read whole either way.
    for (const char* search : {"Q*", "q?", "Q* Ö*"})
        EXPECT_EQ(Found(store, search), Found(plain, search)) << search;
}

// Half the topics start with the same word ("Über alles") and hold the
// word's characters within a word ("für "): a word of that letter and "?" is
// found through the phrases of its characters from the letter on, which also
// find the topics that start with it, those of them no topic starts with
// only after a separator; not by reading the topics that start with the
// letter (as many as every row) nor those that hold it within a word.
TEST_F(CallerDbFixture, AWordOfALetterManyTopicsStartWithIsFoundWithoutReadingThem)
{
    store.Close();
    WriteCallerFile(File(), 40000);
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Thema = CASE AnruferID WHEN 3 THEN 'Üb' WHEN 5 THEN 'üx, gut' "
                              "WHEN 7 THEN 'ein''üx' WHEN 9 THEN 'Über' || char(13, 10) || 'ÜX' WHEN 11 THEN 'ja ' || "
                              "CAST(x'C39CBBBB' AS TEXT) WHEN 13 THEN 'Übel' WHEN 15 THEN 'ja ür' ELSE CASE WHEN "
                              "AnruferID % 2 = 0 THEN 'Über alles für dich' ELSE Thema END END"));
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    CatchUpSearchIndex(store);
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened) << plain.GetLastError();
    plain.IgnoreSearchIndex();
    EXPECT_THAT(Found(plain, "Ü?"),
                ElementsAre("Caller15,Test", "Caller3,Test", "Caller5,Test", "Caller7,Test", "Caller9,Test"));
    for (const char* search : {"Ü?", "ü??", "Üb?l"}) {
        SCOPED_TRACE(search);
        const SearchSteps steps = StepsOfSearch(store, plain, search);
        EXPECT_LT(steps.indexed * 10, steps.everyRow);
    }
    // The word itself in half the topics, and a word with "*", which has no
    // phrases: as many as reading every row finds.
    for (const char* search : {"Ü???", "Ü?*"})
        EXPECT_EQ(Found(store, search), Found(plain, search)) << search;
}

// A search of as many words as it may have finds what reading every row
// finds: a caller whose name starts with one of them, or whose topic holds
// them all.
// A word of one character, which has no three characters to look up: the
// topics that hold it (alone, at the start, between separators, before the
// end) are found through the index of the topics' starts and the full-text
// table, the callers' own numbers that end with it through the index of their
// ends, not by reading every caller. The same callers as reading every row,
// in a small part of the engine's steps.
TEST_F(CallerDbFixture, AWordOfOneCharacterIsFoundWithoutReadingEveryCaller)
{
    store.Close();
    WriteCallerFile(File(), 20000);
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Thema = CASE AnruferID WHEN 2 THEN 'Q' WHEN 3 THEN 'q ist da' "
                              "WHEN 4 THEN 'Hallo Q' WHEN 5 THEN 'a,Q''b' WHEN 6 THEN 'xQ y' WHEN 7 THEN 'Quark' "
                              "WHEN 8 THEN 'eins' || char(13, 10) || 'q' WHEN 9 THEN 'Ö' WHEN 10 THEN 'ölig' WHEN 11 "
                              "THEN 'da ö, dort' WHEN 12 THEN 'É' WHEN 13 THEN 'xé' ELSE Thema END;"
                              // Its own number alone, without number rows.
                              "INSERT INTO QX4_Anrufer (Telefon, Name, Vorname) VALUES ('0301x', 'Solo', 'Sam')"));
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    CatchUpSearchIndex(store);
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened) << plain.GetLastError();
    plain.IgnoreSearchIndex();
    struct Case {
        const char* search;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"Q", {"Caller2,Test", "Caller3,Test", "Caller4,Test", "Caller5,Test", "Caller8,Test"}},
        {"ö", {"Caller11,Test", "Caller9,Test"}},
        {"É", {"Caller12,Test"}},
        {"X", {"Solo,Sam"}},
        {"Z", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.search);
        int asked = 0;
        int askedReadingEveryRow = 0;
        store.SetSearchStop([&asked] { return ++asked < 0; });
        plain.SetSearchStop([&askedReadingEveryRow] { return ++askedReadingEveryRow < 0; });
        EXPECT_EQ(Found(store, test.search), test.found);
        EXPECT_EQ(Found(plain, test.search), test.found);
        EXPECT_LT(asked * 10, askedReadingEveryRow);
    }
}

TEST_F(CallerDbFixture, SearchesOfManyWordsFindWhatReadingEveryRowFinds)
{
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
    anna.m_topic = "quiz";
    ASSERT_TRUE(store.WriteCaller(anna));
    CCallerInfo bert = MakeCaller("Bach", "Bert", {"0402345"});
    ASSERT_TRUE(store.WriteCaller(bert));
    CCallerInfo many = MakeCaller("Many", "Words", {"0503456"});
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
    plain.IgnoreSearchIndex();
    for (const int count : {8, static_cast<int>(kMaxSearchWords) - 1}) {
        std::string search = "bach";
        for (int i = 1; i < count; ++i)
            search += " w" + std::to_string(i);
        many.m_topic = search;
        ASSERT_TRUE(store.WriteCaller(many));
        EXPECT_THAT(Found(store, search), ElementsAre("Bach,Bert", "Many,Words")) << count;
        EXPECT_EQ(Found(store, search), Found(plain, search)) << count;
        EXPECT_THAT(Found(store, search + " 1234"), ElementsAre("Bach,Bert", "Berg,Anna")) << count;
        EXPECT_EQ(Found(store, search + " 1234"), Found(plain, search + " 1234")) << count;
    }
}

// Another program stored topics with stray continuation bytes right after a
// letter of more than one byte ("Gruß" and a byte 0xBB), which the full-text
// tables read as part of that letter: a word whose wildcard takes them in finds
// what reading every row finds, in a short topic and in the parts of a long one.
TEST_F(CallerDbFixture, StrayBytesAfterALetterLeaveNoWordUnfound)
{
    const std::string strays = "Gruß\xBB an alle, Café\xA0\xA0 Central, xyü\x80";
    const std::string filler(static_cast<std::size_t>(caller_db_search_index::kIndexedChars) + 5000, 'w');
    const struct {
        const char* name;
        std::string topic;
    } callers[] = {
        {"Kurz", strays},
        {"Lang", filler + " " + strays},
        {"Sauber", "Gruß an alle, Café Central, xyü"},
        {"Anders", "Grus Cafe xyu"},
    };
    int number = 301;
    for (const auto& c : callers) {
        CCallerInfo caller = MakeCaller(c.name, "", {"0" + std::to_string(number++)});
        ASSERT_TRUE(store.WriteCaller(caller)) << store.GetLastError();
        SqliteStatement topic = Sql().Prepare("UPDATE QX4_Anrufer SET Thema = ?1 WHERE Name = ?2");
        ASSERT_TRUE(topic.Bind(1, c.topic).Bind(2, std::string(c.name)).Run()) << Sql().LastError();
    }
    CatchUpSearchIndex(store);
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
    plain.IgnoreSearchIndex();
    const struct {
        const char* word;
        std::vector<std::string> found; // reading every row
    } words[] = {
        {"Gruß*", {"Kurz,", "Lang,", "Sauber,"}},
        {"Gruß?", {"Kurz,", "Lang,"}},
        {"*ruß*", {"Kurz,", "Lang,", "Sauber,"}},
        {"xyü*", {"Kurz,", "Lang,", "Sauber,"}},
        {"xyü?", {"Kurz,", "Lang,"}},
        {"Café*", {"Kurz,", "Lang,", "Sauber,"}},
        {"Café??", {"Kurz,", "Lang,"}},
        {"*afé*", {"Kurz,", "Lang,", "Sauber,"}},
        {"Gruß", {"Sauber,"}},
        {"*ruß", {"Sauber,"}},
        {"Café", {"Sauber,"}},
        {"xyü", {"Sauber,"}},
        {"*yü", {"Sauber,"}},
        {"Gru*", {"Anders,", "Kurz,", "Lang,", "Sauber,"}},
        {"Caf*", {"Anders,", "Kurz,", "Lang,", "Sauber,"}},
        {"*Central", {"Kurz,", "Lang,", "Sauber,"}},
    };
    for (const auto& w : words) {
        EXPECT_EQ(Found(plain, w.word), w.found) << w.word;
        EXPECT_EQ(Found(store, w.word), w.found) << w.word;
    }
}

// A word with continuation bytes right after a wildcard ("*\xA4fer": text
// from elsewhere than the search box), which may end a letter of the text
// ("Schäfer"), finds through the index what reading every row finds, in names,
// short topics and the parts of a long one.
TEST_F(CallerDbFixture, StrayBytesAfterAWildcardOfTheWordLeaveNoCallerUnfound)
{
    const std::string filler(static_cast<std::size_t>(caller_db_search_index::kIndexedChars) + 5000, 'w');
    const struct {
        const char* name;
        std::string topic;
    } callers[] = {
        {"Schäfer", "Garten"},
        {"Kiefer", "Käfer im Garten, Schäfe"},
        {"Lang", filler + " Schäferhund und Käfer, Schäfe"},
        {"Anders", "Elfer, Schafe, fer"},
    };
    int number = 301;
    for (const auto& c : callers) {
        CCallerInfo caller = MakeCaller(c.name, "", {"0" + std::to_string(number++)});
        caller.m_topic = c.topic;
        ASSERT_TRUE(store.WriteCaller(caller)) << store.GetLastError();
    }
    CatchUpSearchIndex(store);
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
    plain.IgnoreSearchIndex();
    // LIKE on the names reads their characters, the topics' test their bytes.
    EXPECT_THAT(Found(plain, "*\xA4"
                             "fer"),
                ElementsAre("Kiefer,", "Lang,"));
    for (const char* word : {"*\xA4"
                             "fer",
                             "*\xA4"
                             "fe",
                             "*\xA4"
                             "fer*",
                             "*\xA4\xA4"
                             "fer",
                             "*\xA4"
                             "f",
                             "*\xA4",
                             "?\xA4"
                             "fer",
                             "Sch*\xA4"
                             "fer",
                             "*\xA4"
                             "fer Garten",
                             "*\x80\xBF"
                             "fer*",
                             "*\xC3\xA4"
                             "fer"})
        EXPECT_EQ(Found(store, word), Found(plain, word)) << word;
}

// Words that no index narrows to a few callers are tried in name order: up
// to the last listed of those whose name starts with the word, or until the
// list is full, or, for a word that stands only in a caller far down the
// order, until the search gives that up and reads every row. Each lists what
// reading every row lists.
TEST_F(CallerDbFixture, SearchesTriedInNameOrderFindWhatReadingEveryRowFinds)
{
    ASSERT_TRUE(Sql().Execute(
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 13001) "
        "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) SELECT i, '030' || i, "
        "CASE WHEN i % 40 = 0 THEN 'Mayer' WHEN i % 40 = 3 THEN 'Özer' WHEN i % 40 = 4 THEN 'özal' ELSE 'N' || "
        "printf('%05d', i) END, CASE WHEN i % 7 = 0 THEN 'Mia' "
        "ELSE 'Ole' END, CASE WHEN i = 13001 THEN 'nichts Q' WHEN i % 50 = 0 THEN 'Hecke am Zaun' ELSE 'nichts' END "
        "FROM n;"
        "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) SELECT Telefon, 'Private', AnruferID FROM "
        "QX4_Anrufer WHERE AnruferID % 3 > 0;"
        "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES (14000, '0399', 'Zz', 'Q', 'x');"))
        << Sql().LastError();
    CatchUpSearchIndex(store);
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
    plain.IgnoreSearchIndex();
    // Names beyond ASCII in either case: each spelling of a word's cases is
    // a range of the name index of its own.
    for (const char* search :
         {"M", "Ma", "Mayer", "Mi", "Hecke", "Q", "nichts", "0", "30", "301", "*er", "Z", "ö", "ÖZ", "özA", "Öze"})
        EXPECT_EQ(Found(store, search), Found(plain, search)) << search;
    EXPECT_THAT(Found(store, "Q"), ElementsAre("N13001,Ole"));
    EXPECT_EQ(Found(store, "Mi").size(), static_cast<std::size_t>(CallerDbStore::kSearchLimit) + 1);
    const std::vector<std::string> ozal = Found(store, "ÖZA");
    EXPECT_EQ(ozal.size(), static_cast<std::size_t>(CallerDbStore::kSearchLimit) + 1);
    EXPECT_TRUE(std::ranges::all_of(ozal, [](const std::string& row) { return row.starts_with("özal,"); }));
}

// A first name thousands of callers share, whose callers all sort after the
// others ("Zoe" of "Zz"): they are put in name order through the first
// names' index, neither tried in name order among the others until the
// search gives that up nor read whole to sort them. The same callers as
// reading every row, in a small part of the engine's steps.
TEST_F(CallerDbFixture, AFirstNameOfThousandsSortingLastIsListedThroughItsIndex)
{
    ASSERT_TRUE(Sql().Execute(
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 19001) "
        "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) SELECT i, '030' || i, CASE WHEN i <= "
        "13001 THEN 'N' || printf('%05d', i) ELSE 'Zz' || (i % 7) END, CASE WHEN i <= 13001 THEN 'Anna' WHEN i % 5 "
        "= 0 THEN 'Zoey' ELSE 'Zoe' END, printf('%.300c', 'x') FROM n;"
        "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) SELECT Telefon, 'Private', AnruferID FROM "
        "QX4_Anrufer WHERE AnruferID % 3 > 0;"))
        << Sql().LastError();
    CatchUpSearchIndex(store);
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
    plain.IgnoreSearchIndex();
    for (const char* search : {"Zoe", "zoey", "Zo", "Zoe Anna"}) {
        SCOPED_TRACE(search);
        const SearchSteps steps = StepsOfSearch(store, plain, search);
        EXPECT_EQ(steps.found.size(), static_cast<std::size_t>(CallerDbStore::kSearchLimit) + 1);
        EXPECT_LT(steps.indexed * 2, steps.everyRow);
    }
}

// A word that starts with a wildcard and holds no three sure characters
// ("*a*b*c*") narrows no index: the callers are tried in name order, which
// soon fill the list, without a pass over every first name to count those
// it matches. The same callers as reading every row, in a small part of the
// engine's steps.
TEST_F(CallerDbFixture, AScatteredWordFillsTheListInNameOrder)
{
    ASSERT_TRUE(Sql().Execute(
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 20001) "
        "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) SELECT i, '030' || i, 'Nabc' || "
        "printf('%05d', i), CASE WHEN i % 2 = 0 THEN 'Carla' ELSE 'Bea' END, 'quiz' FROM n;"
        "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) SELECT Telefon, 'Private', AnruferID FROM "
        "QX4_Anrufer;"))
        << Sql().LastError();
    CatchUpSearchIndex(store);
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
    plain.IgnoreSearchIndex();
    for (const char* search : {"*a*b*c*", "?a*b", "*b?a"}) {
        SCOPED_TRACE(search);
        const SearchSteps steps = StepsOfSearch(store, plain, search);
        EXPECT_EQ(steps.found.size(), static_cast<std::size_t>(CallerDbStore::kSearchLimit) + 1);
        EXPECT_LT(steps.indexed * 10, steps.everyRow);
    }
}

// A caller listed by a search carries the start of its topic, not the whole
// (another program may have stored megabytes there), cut at a character's
// start, and none of the columns that lie behind the topic in its row; the
// caller opened by its id is read whole.
TEST_F(CallerDbFixture, ASearchListsTheStartOfATopic)
{
    const std::string topic = std::string(2047, 'a') + "ü" + std::string(300000, 'b');
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
    anna.m_zip = "10115";
    anna.m_street = "Hauptstraße 1";
    ASSERT_TRUE(store.WriteCaller(anna)) << store.GetLastError();
    SqliteStatement change = Sql().Prepare("UPDATE QX4_Anrufer SET Thema = ?1 WHERE AnruferID = ?2");
    ASSERT_TRUE(change.Bind(1, topic).Bind(2, anna.m_callerId).Run()) << Sql().LastError();
    for (const auto& [name, number] : {std::pair("Bach", "0302"), std::pair("Bauer", "0303")}) {
        CCallerInfo other = MakeCaller(name, "", {number});
        ASSERT_TRUE(store.WriteCaller(other)) << store.GetLastError();
    }
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Thema = 42 WHERE Name = 'Bauer'"));
    CatchUpSearchIndex(store);
    TestNumberTypes types;
    for (const char* search : {"B", "Berg", "0301234", "*erg"}) {
        std::list<CCallerInfo> results;
        ASSERT_TRUE(store.SearchPhoneBook(search, true, false, &types, results)) << store.GetLastError();
        std::map<std::string, CCallerInfo> byName;
        for (CCallerInfo& caller : results)
            byName[caller.m_name] = caller;
        ASSERT_TRUE(byName.count("Berg")) << search;
        EXPECT_EQ(byName["Berg"].m_topic, std::string(2047, 'a')) << search;
        EXPECT_EQ(byName["Berg"].m_zip, "") << search;
        if (byName.count("Bauer"))
            EXPECT_EQ(byName["Bauer"].m_topic, "42") << search;
        if (byName.count("Bach"))
            EXPECT_EQ(byName["Bach"].m_topic, "") << search;
    }
    CCallerInfo opened;
    ASSERT_TRUE(store.LookupCaller(3, {}, anna.m_callerId, opened, &types));
    EXPECT_EQ(opened.m_topic, topic);
    EXPECT_EQ(opened.m_zip, "10115");
}

// The ends of numbers are found through the index of their last characters,
// which the store makes: also letters in another case and a number with a
// zero byte (LIKE reads it up to that byte), as reading every row finds them,
// and no number stored as a blob, which LIKE on the rows does not find.
TEST_F(CallerDbFixture, NumberEndsAreFoundThroughTheirIndex)
{
    EXPECT_THAT(Column("SELECT sql FROM sqlite_master WHERE name = 'QX4_PhoneNumbers_PhoneNumberEnd'"),
                ElementsAre(caller_db_search_index::NumberEndIndexSql("QX4_PhoneNumbers")));
    const char* const numbers[] = {"0301234", "017112345", "0800ABC", "89", "0301234x"};
    for (int i = 0; i < static_cast<int>(std::size(numbers)); ++i) {
        CCallerInfo caller = MakeCaller("Name" + std::to_string(i), "", {numbers[i]});
        ASSERT_TRUE(store.WriteCaller(caller)) << store.GetLastError();
    }
    SqliteStatement zero = Sql().Prepare("UPDATE QX4_PhoneNumbers SET PhoneNumber = ?1 WHERE PhoneNumber = '89'");
    ASSERT_TRUE(zero.Bind(1, std::string("0304711\0"
                                         "999",
                                         11))
                    .Run())
        << Sql().LastError();
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_PhoneNumbers SET PhoneNumber = CAST('0401234' AS BLOB) WHERE PhoneNumber = "
                              "'0301234x'"));
    CatchUpSearchIndex(store);
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
    plain.IgnoreSearchIndex();
    for (const char* search : {"1234", "234", "4", "0301234", "12345", "abc", "ABC", "0800abc", "bc", "4711", "711",
                               "999", "1*4", "?234", "*1", "01234", "x"})
        EXPECT_EQ(Found(store, search), Found(plain, search)) << search;
    // The answers themselves, through the index and reading the rows: a
    // number word that ends with "*" stands anywhere in a number, one that
    // does not ends it.
    const std::pair<const char*, std::vector<std::string>> answers[] = {
        {"1234", {"Name0,"}},
        {"4711", {"Name3,"}},
        {"abc", {"Name2,"}},
        {"0301*", {"Name0,"}},
        {"1234*", {"Name0,", "Name1,"}},
        {"03*", {"Name0,", "Name3,"}},
        {"12345*", {"Name1,"}},
        {"0800a*", {"Name2,"}},
        {"*711*", {"Name1,", "Name3,"}},
        {"0?01*", {"Name0,"}},
        {"2345", {"Name1,"}},
    };
    for (const auto& [search, found] : answers) {
        EXPECT_EQ(Found(store, search), found) << search;
        EXPECT_EQ(Found(plain, search), found) << search << ", reading every row";
    }
}

TEST_F(CallerDbFixture, SearchIndexFollowsEveryWrite)
{
    CatchUpSearchIndex(store);
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
    anna.m_topic = "gardening";
    ASSERT_TRUE(store.WriteCaller(anna));
    EXPECT_THAT(Found(store, "garden*"), ElementsAre("Berg,Anna"));
    EXPECT_THAT(Found(store, "01234"), ElementsAre("Berg,Anna"));

    CCallerInfo changed = MakeCaller("Berg", "Anna", {"0407777"});
    changed.m_callerId = anna.m_callerId;
    changed.m_topic = "cooking";
    ASSERT_TRUE(store.WriteCaller(changed)) << store.GetLastError();
    EXPECT_THAT(Found(store, "garden*"), ElementsAre());
    EXPECT_THAT(Found(store, "01234"), ElementsAre());
    EXPECT_THAT(Found(store, "cooking"), ElementsAre("Berg,Anna"));
    EXPECT_THAT(Found(store, "7777"), ElementsAre("Berg,Anna"));

    // A write of another program on the same file.
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Thema = 'baking' WHERE Name = 'Berg'"));
    EXPECT_THAT(Found(store, "baking"), ElementsAre("Berg,Anna"));
    EXPECT_THAT(Found(store, "cooking"), ElementsAre());
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Vorname = 'Hanna' WHERE Name = 'Berg'"));
    EXPECT_THAT(Found(store, "*anna"), ElementsAre("Berg,Hanna"));
    CatchUpSearchIndex(store);
    EXPECT_THAT(Found(store, "*anna"), ElementsAre("Berg,Hanna"));
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_Anrufer SET Vorname = 'Anna' WHERE Name = 'Berg'"));
    CatchUpSearchIndex(store);
    EXPECT_THAT(Found(store, "*anna"), ElementsAre("Berg,Anna"));
    EXPECT_THAT(Found(store, "*hanna"), ElementsAre());

    ASSERT_TRUE(store.DeleteCaller(anna.m_callerId));
    EXPECT_THAT(Found(store, "baking"), ElementsAre());
    EXPECT_THAT(Found(store, "7777"), ElementsAre());
    CatchUpSearchIndex(store);
    EXPECT_THAT(Column("SELECT COUNT(*) FROM QX4_SearchNumbers WHERE PhoneNumber LIKE '%7777'"), ElementsAre("0"));
}

// The first open of a large file of an early version makes the index but
// fills it in steps: the search reads rows meanwhile, and other programs
// write between two steps without waiting.
TEST_F(CallerDbFixture, AFileWithoutTheSearchIndexGetsItFilledInSteps)
{
    constexpr int kCallers = 3 * caller_db_search_index::kStepRows + 10;
    // Steps bounded by their rows alone, so that they are counted here.
    caller_db_search_index::StepBudget rowsOnly;
    rowsOnly.time = std::chrono::hours(1);
    store.SetSearchUpkeepBudget(rowsOnly);
    store.Close();
    DropSearchIndex(Sql());
    ASSERT_TRUE(Sql().Execute("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              std::to_string(kCallers + 1) +
                              ") INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) "
                              "SELECT i, '0301' || i, 'Caller' || i, 'Test', 'topic' || i FROM n;"
                              "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) "
                              "SELECT Telefon, 'Private', AnruferID FROM QX4_Anrufer;"));
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    EXPECT_THAT(Column("SELECT COUNT(*) FROM QX4_SearchCallers"), ElementsAre("0"));
    EXPECT_THAT(Found(store, "topic77"), ElementsAre("Caller77,Test"));
    EXPECT_THAT(Found(store, "030188"), ElementsAre("Caller88,Test"));

    SqliteConnection other;
    ASSERT_TRUE(other.Open(File().string(), false));
    sqlite3_busy_timeout(other.Handle(), 0);
    int steps = 0;
    std::int64_t filled = 0;
    while (store.MaintainSearchIndex()) {
        ++steps;
        const std::int64_t now = std::stoll(Column("SELECT COUNT(*) FROM QX4_SearchCallers").at(0));
        EXPECT_LE(now - filled, caller_db_search_index::kStepRows + 1);
        filled = now;
        // Another station writes between two steps at once, and its caller
        // is found at once.
        ASSERT_TRUE(other.Execute(platform::Format("INSERT INTO QX4_Anrufer (Telefon, Name, Vorname, Thema) VALUES "
                                                   "('0409%d', 'Station', 'Step%d', 'between steps');",
                                                   steps, steps)))
            << other.LastError();
        EXPECT_THAT(Found(store, platform::Format("Step%d", steps)),
                    ElementsAre(platform::Format("Station,Step%d", steps)));
        ASSERT_LT(steps, 100);
    }
    EXPECT_GE(steps, 6);
    EXPECT_THAT(Found(store, "topic77"), ElementsAre("Caller77,Test"));
    EXPECT_THAT(Found(store, "030188"), ElementsAre("Caller88,Test"));
    EXPECT_THAT(Column("SELECT rowid FROM QX4_SearchCallers WHERE Thema LIKE '%topic1234%'"), ElementsAre("1234"));
    EXPECT_EQ(Found(store, "between steps").size(), static_cast<std::size_t>(steps));
    EXPECT_THAT(Column("SELECT COUNT(*) FROM QX4_SearchChanges"), ElementsAre("0"));
    // Thousands of candidates are read in the file's order, a few in name
    // order: both list what reading every row lists.
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened);
    plain.IgnoreSearchIndex();
    for (const char* search : {"*aller", "*aller12?", "*t*p*c*", "*ller1*", "*9"})
        EXPECT_EQ(Found(store, search), Found(plain, search)) << search;
}

// A program whose engine has no full-text search (an older engine, another
// station's script) adds, changes and deletes callers and numbers of a file
// this program keeps, also one the previous version had kept (or put back
// on another station while this one runs); the search finds what they did,
// before and after the index has caught up.
TEST_F(CallerDbFixture, WritersWithoutFullTextSearchKeepWritingAndAreFollowed)
{
    enum class Earlier { None, BeforeTheOpen, WhileOpen };
    for (const Earlier earlier : {Earlier::None, Earlier::BeforeTheOpen, Earlier::WhileOpen}) {
        SCOPED_TRACE(static_cast<int>(earlier));
        store.Close();
        if (earlier == Earlier::BeforeTheOpen)
            MakeEarlierSearchIndex(Sql());
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
        if (earlier == Earlier::WhileOpen)
            MakeEarlierSearchIndex(Sql());
        CatchUpSearchIndex(store);
        CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
        anna.m_topic = "gardening";
        ASSERT_TRUE(store.WriteCaller(anna)) << store.GetLastError();
        CCallerInfo bert = MakeCaller("Bach", "Bert", {"0405555"});
        ASSERT_TRUE(store.WriteCaller(bert)) << store.GetLastError();
        CatchUpSearchIndex(store);

        SqliteConnection plain;
        ASSERT_TRUE(plain.Open(File().string(), false));
        ASSERT_EQ(sqlite3_drop_modules(plain.Handle(), nullptr), SQLITE_OK);
        const std::string annaId = std::to_string(anna.m_callerId);
        const std::string bertId = std::to_string(bert.m_callerId);
        const std::string statements[] = {
            "INSERT INTO QX4_Anrufer (Telefon, Name, Vorname, Thema) VALUES ('0899', 'Neu', 'Nina', 'sailing')",
            "INSERT OR REPLACE INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES (" + annaId +
                ", '0301234', 'Berg', 'Anna', 'cooking')",
            "UPDATE QX4_Anrufer SET Thema = 'chess' WHERE AnruferID = " + bertId,
            "INSERT OR REPLACE INTO QX4_PhoneNumbers (ID, PhoneNumber, Typ, AnruferID) SELECT ID, '0407777', "
            "Typ, AnruferID FROM QX4_PhoneNumbers WHERE AnruferID = " +
                bertId,
            "DELETE FROM QX4_Anrufer WHERE Name = 'Neu'",
            "INSERT INTO QX4_Anrufer (Telefon, Name, Vorname, Thema) VALUES ('0891', 'Ost', 'Olga', 'rowing')",
        };
        for (const std::string& statement : statements) {
            EXPECT_TRUE(plain.Execute(statement)) << statement << ": " << plain.LastError();
        }
        for (const bool caughtUp : {false, true}) {
            SCOPED_TRACE(caughtUp ? "caught up" : "before the catch-up");
            if (caughtUp)
                CatchUpSearchIndex(store);
            EXPECT_THAT(Found(store, "cooking"), ElementsAre("Berg,Anna"));
            EXPECT_THAT(Found(store, "gardening"), ElementsAre());
            EXPECT_THAT(Found(store, "chess"), ElementsAre("Bach,Bert"));
            EXPECT_THAT(Found(store, "7777"), ElementsAre("Bach,Bert"));
            EXPECT_THAT(Found(store, "sailing"), ElementsAre());
            EXPECT_THAT(Found(store, "rowing"), ElementsAre("Ost,Olga"));
            EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
            EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
        }
        ASSERT_TRUE(Sql().Execute("DELETE FROM QX4_Anrufer; DELETE FROM QX4_PhoneNumbers;"));
    }
}

// A table of another definition (an earlier build's names with the topics'
// ends) is made anew and filled in steps; rows are read meanwhile. The
// numbers and topics, whose objects another program left as they were, stay
// in use: their contents are checked, not made anew.
TEST_F(CallerDbFixture, AnIndexOfAnotherDefinitionIsMadeAnew)
{
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
    anna.m_topic = "gardening";
    ASSERT_TRUE(store.WriteCaller(anna)) << store.GetLastError();
    CatchUpSearchIndex(store);
    store.Close();
    ASSERT_TRUE(Sql().Execute("DROP TABLE QX4_SearchNames; CREATE VIRTUAL TABLE QX4_SearchNames USING fts5(Name, "
                              "Vorname, TopicEnd, tokenize='trigram');"));
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    EXPECT_FALSE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
    EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
    EXPECT_THAT(Found(store, "*ening"), ElementsAre("Berg,Anna"));
    CatchUpSearchIndex(store);
    EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
    EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
    EXPECT_THAT(Column("SELECT COUNT(*) FROM pragma_table_info('QX4_SearchNames')"), ElementsAre("2"));
    EXPECT_THAT(Found(store, "*ening"), ElementsAre("Berg,Anna"));
    EXPECT_THAT(Found(store, "*nna"), ElementsAre("Berg,Anna"));
}

// An index the engine cannot read no longer ends the look-ups as a damaged
// file would: the search reads rows, the file counts as sound, and the index
// is made anew.
TEST_F(CallerDbFixture, AnUnreadableIndexIsMadeAnewAndTheSearchGoesOn)
{
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
    anna.m_topic = "gardening";
    ASSERT_TRUE(store.WriteCaller(anna)) << store.GetLastError();
    CatchUpSearchIndex(store);
    ASSERT_TRUE(Sql().Execute("UPDATE QX4_SearchCallers_data SET block = x'ffffffffffffffff'"));

    EXPECT_THAT(Found(store, "gardening"), ElementsAre("Berg,Anna"));
    EXPECT_THAT(Found(store, "01234"), ElementsAre("Berg,Anna"));
    EXPECT_FALSE(store.IsDamaged());
    EXPECT_EQ(Stored(anna.m_callerId).m_name, "Berg");

    CatchUpSearchIndex(store);
    EXPECT_TRUE(Sql().Execute("INSERT INTO QX4_SearchCallers (QX4_SearchCallers) VALUES ('integrity-check')"))
        << Sql().LastError();
    EXPECT_THAT(Column("SELECT rowid FROM QX4_SearchCallers WHERE Thema LIKE '%garden%'"),
                ElementsAre(std::to_string(anna.m_callerId)));
    EXPECT_THAT(Found(store, "gardening"), ElementsAre("Berg,Anna"));
}

// A full-text table the engine cannot open at all (its structure of a format
// it does not know) is taken out and made anew, though it can be neither read,
// renamed nor dropped; the search reads rows meanwhile.
TEST_F(CallerDbFixture, AnIndexTheEngineCannotOpenIsMadeAnew)
{
    for (const char* table : {"QX4_SearchCallers", "QX4_SearchNames"}) {
        SCOPED_TRACE(table);
        CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
        anna.m_topic = "gardening";
        ASSERT_TRUE(store.WriteCaller(anna)) << store.GetLastError();
        CatchUpSearchIndex(store);
        store.Close();
        sql.Close();
        ASSERT_TRUE(Sql().Execute(platform::Format("UPDATE %s_config SET v = 99 WHERE k = 'version'", table)));
        ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();

        EXPECT_THAT(Found(store, "gardening"), ElementsAre("Berg,Anna"));
        EXPECT_THAT(Found(store, "*erg"), ElementsAre("Berg,Anna"));
        EXPECT_FALSE(store.IsDamaged());
        CatchUpSearchIndex(store);
        EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
        EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NamesAndLetters));
        EXPECT_THAT(Column(platform::Format("SELECT rowid FROM %s WHERE rowid = %d", table, anna.m_callerId)),
                    ElementsAre(std::to_string(anna.m_callerId)));
        EXPECT_THAT(Found(store, "gardening"), ElementsAre("Berg,Anna"));
        ASSERT_TRUE(store.DeleteCaller(anna.m_callerId)) << store.GetLastError();
    }
}

// Another program dropped a note trigger: the index misses that program's
// changes from then on, so it is not used until it is made anew.
TEST_F(CallerDbFixture, AnIndexWithoutItsNoteTriggersIsNotUsed)
{
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
    anna.m_topic = "gardening";
    ASSERT_TRUE(store.WriteCaller(anna)) << store.GetLastError();
    CatchUpSearchIndex(store);
    ASSERT_TRUE(Sql().Execute("DROP TRIGGER QX4_SearchChanges_CallerUpdate; UPDATE QX4_Anrufer SET Thema = 'baking' "
                              "WHERE Name = 'Berg'; INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) "
                              "SELECT '0407777', 'Private', AnruferID FROM QX4_Anrufer"));
    EXPECT_FALSE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
    EXPECT_THAT(Found(store, "baking"), ElementsAre("Berg,Anna"));
    EXPECT_THAT(Found(store, "gardening"), ElementsAre());
    CatchUpSearchIndex(store);
    EXPECT_TRUE(caller_db_search_index::IsReady(Sql(), SearchIndex::NumbersAndTopics));
    EXPECT_THAT(Found(store, "baking"), ElementsAre("Berg,Anna"));
    EXPECT_THAT(Found(store, "7777"), ElementsAre("Berg,Anna"));
}

// Another station makes the index anew again and again (as after an older
// version's open) while this one searches: every search lists every caller
// it should, none reads a half-made index.
TEST_F(CallerDbFixture, SearchesWhileAnotherStationRemakesTheIndexFindEveryCaller)
{
    constexpr int kCallers = 600;
    constexpr int kMatching = 50;
    ASSERT_TRUE(Sql().Execute("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              std::to_string(kCallers + 1) +
                              ") INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) "
                              "SELECT i, '0301' || i, 'Caller' || i, 'Test', 'topic' || i FROM n;"
                              "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) "
                              "SELECT CASE WHEN AnruferID % " +
                              std::to_string(kCallers / kMatching) +
                              " = 0 THEN '089' || AnruferID || '4711' ELSE Telefon END, 'Private', AnruferID "
                              "FROM QX4_Anrufer;"));
    CatchUpSearchIndex(store);
    ASSERT_EQ(Found(store, "4711").size(), static_cast<std::size_t>(kMatching));

    std::atomic<bool> stop{false};
    std::atomic<int> remakes{0};
    std::thread station([&] {
        SqliteConnection other;
        ASSERT_TRUE(other.Open(File().string(), false));
        RegisterSearchFunctions(other.Handle());
        sqlite3_busy_timeout(other.Handle(), 2000);
        caller_db_search_index::SearchIndexUpkeep upkeep(other, SearchIndex::NumbersAndTopics);
        while (!stop) {
            upkeep.Rebuild();
            while (upkeep.Step() && !stop) {}
            ++remakes;
        }
    });
    // Bounds for a loaded machine: enough remakes to overlap searches often.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int searches = 0;
    int shortLists = 0;
    while ((remakes < 20 || searches < 200) && std::chrono::steady_clock::now() < deadline) {
        const std::size_t found = Found(store, "4711").size();
        ++searches;
        if (found != static_cast<std::size_t>(kMatching) && ++shortLists <= 3)
            ADD_FAILURE() << "search " << searches << " during remake " << remakes << " found " << found;
    }
    stop = true;
    station.join();
    EXPECT_EQ(shortLists, 0) << "of " << searches << " searches during " << remakes << " remakes";
    EXPECT_GE(remakes, 20);
}

} // namespace
