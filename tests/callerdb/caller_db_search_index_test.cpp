// The phone-book search through its index: it finds the same callers as the
// search that reads every row, follows every write, and is made for a file
// that lacks it when the file is opened.
#include "caller_db_test_support.h"

#include <gmock/gmock.h>

using namespace caller_db_test;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> Found(CallerDbStore& store, const std::string& search, bool ordinary = true, bool hd = false)
{
    TestNumberTypes types;
    std::list<CCallerInfo> results;
    EXPECT_TRUE(store.SearchPhoneBook(search, ordinary, hd, &types, results)) << store.GetLastError();
    std::vector<std::string> found;
    for (const CCallerInfo& caller : results)
        found.push_back(caller.m_name + "," + caller.m_firstName);
    return found;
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
    };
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
    for (const char* search :
         {"b",     "BERG",          "anna",   "1234",     "34",      "4",      "0301",   "*1234",  "12?4",
          "quiz",  "QUIZ winner",   "quiz*",  "*in?er",   "win",     "2024",   "müller", "MÜLLER", "jörg",
          "ärger", "Ärger",         "100%",   "50%",      "A_B",     "c_d",    "a\\b",   "Back\\", "*slash",
          "?ack",  "o'clock",       "o",      "news",     "weather", "tv",     "t?",     "*31#",   "31#",
          "al bo", "abba",          "ab",     "abbaabba", "ab*ba",   "9999",   "solo",   "show",   "0555",
          "12 34", "x') OR 1=1 --", "nobody", "Zed 1234", "?rger",   "??rger", "m?ller", "j?rg"}) {
        EXPECT_EQ(Found(store, search), Found(plain, search)) << search;
        EXPECT_EQ(Found(store, search, false, true), Found(plain, search, false, true)) << search;
    }
    // A few the cases above must show, lest both searches fail alike.
    EXPECT_THAT(Found(store, "1234"), ElementsAre("Berg,Anna", "MÜLLER,Ute", "Müller,Jörg", "Zed,"));
    EXPECT_THAT(Found(store, "abbaabba"), ElementsAre("Quinn,Abba"));
    EXPECT_THAT(Found(store, "9999"), ElementsAre("Solo,Sam"));
    // "?" is one character in every field, a two-byte one too.
    EXPECT_THAT(Found(store, "?rger"), ElementsAre("Müller,Jörg"));
    EXPECT_THAT(Found(store, "??rger"), ElementsAre());
    EXPECT_THAT(Found(store, "j?rg"), ElementsAre("Müller,Jörg"));
}

// A search of hundreds of words finds what reading every row finds: a caller
// whose name starts with one of them, or whose topic holds them all.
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
    for (const int count : {200, 400}) {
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

TEST_F(CallerDbFixture, SearchIndexFollowsEveryWrite)
{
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

    ASSERT_TRUE(store.DeleteCaller(anna.m_callerId));
    EXPECT_THAT(Found(store, "baking"), ElementsAre());
    EXPECT_THAT(Found(store, "7777"), ElementsAre());
    EXPECT_THAT(Column("SELECT COUNT(*) FROM QX4_SearchNumbers WHERE PhoneNumber LIKE '%7777'"), ElementsAre("0"));
}

TEST_F(CallerDbFixture, AFileWithoutTheSearchIndexGetsItWhenOpened)
{
    store.Close();
    DropSearchIndex(Sql());
    ASSERT_TRUE(Sql().Execute("INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) VALUES "
                              "(2, '0301234', 'Berg', 'Anna', 'gardening');"
                              "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) VALUES "
                              "('0301234', 'Private', 2);"));
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    EXPECT_THAT(Column("SELECT rowid FROM QX4_SearchCallers WHERE Thema LIKE '%garden%'"), ElementsAre("2"));
    EXPECT_THAT(Column("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'QX4_Search%'"),
                ElementsAre("6"));
    EXPECT_THAT(Found(store, "gardening"), ElementsAre("Berg,Anna"));
    EXPECT_THAT(Found(store, "1234"), ElementsAre("Berg,Anna"));
}

} // namespace
