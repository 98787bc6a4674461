// The search index's tables in a file that holds those of an earlier layout:
// the open makes them anew in the present one, drops the tables it no longer
// keeps, and the search finds the same callers before and after. And the
// searches the index does not narrow to a few callers: they list what reading
// every row lists, whether the first callers in name order fill the list or not.
#include "caller_db_test_support.h"

#include <gmock/gmock.h>

#include <cstdio>

using namespace caller_db_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The earlier layout: the topics' ends in a table of their own, letter sets
// of every caller and number, and the topics indexed without the line feed
// after them.
void MakeEarlierLayout(SqliteConnection& sql)
{
    std::string make =
        "DROP TABLE QX4_SearchCallers; DROP TABLE QX4_SearchNumbers; DROP TABLE QX4_SearchNames;"
        "CREATE VIRTUAL TABLE QX4_SearchCallers USING fts5(Telefon, Thema, tokenize='trigram');"
        "CREATE VIRTUAL TABLE QX4_SearchNumbers USING fts5(PhoneNumber, tokenize='trigram');"
        "CREATE VIRTUAL TABLE QX4_SearchNames USING fts5(Name, Vorname, tokenize='trigram');"
        "CREATE VIRTUAL TABLE QX4_SearchTopicEnds USING fts5(TopicEnd, tokenize='trigram');"
        "CREATE VIRTUAL TABLE QX4_SearchCallerLetters USING fts5(Letters, detail=none, columnsize=0);"
        "CREATE VIRTUAL TABLE QX4_SearchNumberLetters USING fts5(Letters, detail=none, columnsize=0);"
        "INSERT INTO QX4_SearchCallers (rowid, Telefon, Thema) SELECT AnruferID, Telefon, Thema FROM QX4_Anrufer;"
        "INSERT INTO QX4_SearchNumbers (rowid, PhoneNumber) SELECT ID, PhoneNumber FROM QX4_PhoneNumbers;"
        "INSERT INTO QX4_SearchNames (rowid, Name, Vorname) SELECT AnruferID, Name, Vorname FROM QX4_Anrufer;"
        "INSERT INTO QX4_SearchTopicEnds (rowid, TopicEnd) SELECT AnruferID, substr(Thema, -256) || char(10) "
        "FROM QX4_Anrufer;";
    ASSERT_TRUE(sql.Execute(make)) << sql.LastError();
}

TEST_F(CallerDbFixture, TheEarlierLayoutOfTheSearchIndexIsMadeAnewAndFindsTheSameCallers)
{
    struct Caller {
        const char* name;
        const char* firstName;
        const char* topic;
    };
    for (const Caller& caller :
         {Caller{"Berg", "Anna", "Besuch beim Zimmermann"}, Caller{"Bach", "Bert", "Zimmermannsarbeit am Dach"},
          Caller{"Kaufmann", "Carl", "Lob"}, Caller{"Albrecht", "Dora", "Abschied"}}) {
        CCallerInfo record = MakeCaller(caller.name, caller.firstName, {"0301234"});
        record.m_topic = caller.topic;
        ASSERT_TRUE(store.WriteCaller(record)) << store.GetLastError();
    }
    CatchUpSearchIndex(store);
    store.Close();
    MakeEarlierLayout(Sql());

    // Another station writes while the file is opened: the earlier tables
    // stay until a later step, and are not searched meanwhile.
    ASSERT_TRUE(Sql().Execute("BEGIN IMMEDIATE"));
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError();
    ASSERT_TRUE(Sql().Execute("COMMIT"));
    for (const char* phase : {"before it is made anew", "made anew", "filled"}) {
        SCOPED_TRACE(phase);
        if (std::string(phase) == "made anew")
            store.MaintainSearchIndex();
        if (std::string(phase) == "filled")
            CatchUpSearchIndex(store);
        EXPECT_THAT(Found(store, "*mann"), ElementsAre("Berg,Anna", "Kaufmann,Carl"));
        EXPECT_THAT(Found(store, "*a*b*c*"), ElementsAre("Albrecht,Dora", "Bach,Bert"));
        EXPECT_THAT(Found(store, "Dach"), ElementsAre("Bach,Bert"));
    }
    EXPECT_THAT(Column("SELECT name FROM sqlite_master WHERE name LIKE 'QX4_SearchTopicEnds%' OR name LIKE "
                       "'%Letters%'"),
                IsEmpty());
    EXPECT_THAT(Column("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('QX4_SearchCallers', "
                       "'QX4_SearchNumbers', 'QX4_SearchNames') AND sql NOT LIKE '%columnsize=0%'"),
                ElementsAre("0"));
}

TEST_F(CallerDbFixture, SearchesOfManyCallersListTheFirstInNameOrderAsReadingEveryRowDoes)
{
    // Names in the order of the ids; most topics end in "mann", three others
    // near the end of the name order end in "ufmann".
    constexpr int kLast = 7001;
    const auto topic = [](int id) {
        return id == 6801 || id == 6902 || id == 6999 ? "Kaufmann" : id % 5 != 0 ? "Feuerwehrmann" : "Lob";
    };
    ASSERT_TRUE(Sql().Execute(
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kLast) +
        ") INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) SELECT i, '0301' || i, printf('N%04d', "
        "i), 'V', CASE WHEN i IN (6801, 6902, 6999) THEN 'Kaufmann' WHEN i % 5 <> 0 THEN 'Feuerwehrmann' ELSE 'Lob' "
        "END FROM n; INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) SELECT Telefon, 'Private', "
        "AnruferID FROM QX4_Anrufer;"))
        << Sql().LastError();
    CatchUpSearchIndex(store);
    CallerDbStore plain;
    ASSERT_EQ(plain.Open(File(), false), CallerDbOpenStatus::Opened) << plain.GetLastError();
    plain.IgnoreSearchIndex();
    // What reading every row lists: the first matches by name, and the one
    // past the list's end that says there are more.
    const auto expected = [&](const std::string& end) {
        std::vector<std::string> names;
        for (int id = 2; id <= kLast && names.size() <= static_cast<std::size_t>(CallerDbStore::kSearchLimit); ++id) {
            const std::string text = topic(id);
            if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) {
                char name[16];
                std::snprintf(name, sizeof name, "N%04d,V", id);
                names.emplace_back(name);
            }
        }
        return names;
    };
    for (const char* end : {"mann", "ufmann"}) {
        const std::string search = std::string("*") + end;
        SCOPED_TRACE(search);
        EXPECT_EQ(Found(store, search), expected(end));
        EXPECT_EQ(Found(plain, search), expected(end));
    }
    EXPECT_EQ(expected("mann").size(), static_cast<std::size_t>(CallerDbStore::kSearchLimit) + 1);
}

} // namespace
