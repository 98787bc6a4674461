/*
 * Checks the caller store against real SQLite files: how it creates, opens and extends a file, how
 * it looks up, writes, deletes and searches callers, and how it keeps and filters the call
 * history. Most tests write through the store and then read the tables with plain SQL, or plant
 * rows with SQL that the store itself would not write and see how it copes. Failures are checked
 * in two halves, the message the store leaves and the rows that must be unchanged. The history
 * tests run on a fixed clock, because their filters count back from today. Results are compared in
 * order, so the sorting is part of what is tested.
 */
#include "caller_db_test_support.h"
#include "controlled_clock.h"

#include "callerdb/call_history_text.h"
#include "callerdb/caller_db_caller_row.h"
#include "callerdb/caller_db_path.h"
#include "callerdb/last_calls_view.h"
#include "callerdb/write_journal.h"
#include "platform/file_io.h"
#include "platform/folders.h"

#include <gmock/gmock.h>

using namespace caller_db_test;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

namespace {

// Keeps the order of the results, so comparing against a list of names also checks how the search
// sorts them.
std::vector<std::string> Names(const std::list<CCallerInfo>& callers)
{
    std::vector<std::string> names;
    for (const CCallerInfo& caller : callers)
        names.push_back(caller.m_name);
    return names;
}

// The column names are compared in their order in the table, so a column that is moved fails here
// just as a missing one does.
TEST_F(CallerDbFixture, CreatesTheTablesWithTheirColumnsInWalMode)
{
    EXPECT_THAT(Column("SELECT name FROM pragma_table_info('QX4_Anrufer')"),
                ElementsAre("Telefon", "Name", "Vorname", "AnruferID", "Ort", "Geschlecht", "Stimmung", "Thema", "PLZ",
                            "Strasse", "Gesperrt"));
    EXPECT_THAT(Column("SELECT name FROM pragma_table_info('QX4_PhoneNumbers')"),
                ElementsAre("ID", "PhoneNumber", "Typ", "AnruferID"));
    EXPECT_THAT(Column("SELECT name FROM pragma_table_info('QX4_History')"),
                ElementsAre("ID", "AnruferID", "Thema", "Letzter_Anruf", "Prize", "Winner", "PhoneNumber", "Duration",
                            "Name", "Flags"));
    // In write-ahead mode a reader goes on seeing the last committed state while another
    // connection writes. The test with two instances at the end depends on it.
    EXPECT_THAT(Column("PRAGMA journal_mode"), ElementsAre("wal"));
    // Opening again keeps what is there.
    CCallerInfo caller = MakeCaller("Berg", "Anna", {"0301234"});
    ASSERT_TRUE(store.WriteCaller(caller));
    EXPECT_EQ(caller.m_callerId, 2) << "id 1 is the placeholder lists leave out";
    // Closing first makes the next open meet a file that already has its tables, the path on which
    // creating them again could lose rows.
    store.Close();
    ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened);
    EXPECT_EQ(Stored(2).m_name, "Berg");
}

TEST(CallerDbOpen, RefusesAFileThatIsNotSqliteAndLeavesItUntouched)
{
    testsupport::TempDir dir;
    // The length of 20 is needed because the text starts with a NUL and holds more of them: taken
    // as a plain C string it would be empty. With the 2000 filler bytes the file is longer than an
    // SQLite header, so it is refused for its content and not for being short.
    const std::string access = std::string("\0\x01\0\0Standard Jet DB\0", 20) + std::string(2000, 'x');
    const std::filesystem::path file = dir.Path() / "caller.mdb";
    ASSERT_TRUE(platform::WriteFileAtomically(file, access));
    CallerDbStore store;
    // A foreign file has a status of its own, apart from the general failure that a missing folder
    // gives below, so the two can be told apart without reading the message.
    EXPECT_EQ(store.Open(file, false), CallerDbOpenStatus::NotSqlite);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_NE(store.GetLastError().find("not an SQLite database"), std::string::npos) << store.GetLastError();
    EXPECT_NE(store.GetLastError().find(file.string()), std::string::npos);
    std::string after;
    ASSERT_EQ(platform::ReadWholeFile(file, after), platform::ReadStatus::Ok);
    // Both checks are needed: the file must be the same byte for byte, and no "-wal" file may have
    // appeared beside it, which would show that the switch to write-ahead mode had been tried on
    // it.
    EXPECT_EQ(after, access);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "caller.mdb-wal"));

    CallerDbStore missingFolder;
    // The store does not make missing folders. Whoever picks the path has to create them first, as
    // the path test further down does.
    EXPECT_EQ(missingFolder.Open(dir.Path() / "no" / "such" / "caller.db", false), CallerDbOpenStatus::Failed);
    EXPECT_FALSE(missingFolder.GetLastError().empty());
}

TEST(CallerDbOpen, AnOldHistoryTableGainsDurationAndFlags)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "caller.db";
    {
        SqliteConnection old;
        ASSERT_TRUE(old.Open(file.string(), true));
        // This history table has neither Duration nor Flags, and its one row is there to show what
        // such a row reads as once the columns are added.
        ASSERT_TRUE(old.Execute("CREATE TABLE QX4_Anrufer (Telefon TEXT, Name TEXT, Vorname TEXT, AnruferID INTEGER "
                                "PRIMARY KEY AUTOINCREMENT);"
                                "CREATE TABLE QX4_History (ID INTEGER PRIMARY KEY AUTOINCREMENT, AnruferID INTEGER, "
                                "Thema TEXT, Letzter_Anruf TEXT, Prize TEXT, Winner INTEGER, PhoneNumber TEXT, "
                                "Name TEXT);"
                                "INSERT INTO QX4_History (AnruferID, Letzter_Anruf, PhoneNumber, Name) "
                                "VALUES (7, '2024-05-01 10:00:00', '0301', 'Old call');"));
    }
    CallerDbStore store;
    ASSERT_EQ(store.Open(file, false), CallerDbOpenStatus::Opened) << store.GetLastError();
    EXPECT_TRUE(store.IsOpen());
    // The second field, 9, is the caller's id, the seventh and eighth are start and end, and the
    // ninth is a flag that is stored as 128. From 10:00:00 to 10:01:30 makes a duration of 90.
    ASSERT_TRUE(store.WriteCallHistory("0302|9|0|0|1|0|2024/05/02 10:00:00|2024/05/02 10:01:30|1|0|0|0|New call|"));
    std::vector<std::string> rows;
    ASSERT_TRUE(store.ListCallHistory("", rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_THAT(rows[0], ::testing::StartsWith("2024/05/02 10:00:00|"));
    EXPECT_THAT(rows[0], ::testing::EndsWith("|0302|New call|90|128|9"));
    // The row from before the upgrade reads 0 for both new columns and keeps its caller id 7. The
    // later call stands above it because the list runs from the newest call down.
    EXPECT_THAT(rows[1], ::testing::EndsWith("|0301|Old call|0|0|7"));
}

// The older tables store other numbers for gender and mood than the record holds, so the test
// looks at both sides: the raw columns and the record read back.
TEST(CallerDbOpen, OldTablesMapGenderAndMoodTheirOwnWay)
{
    testsupport::TempDir dir;
    CallerDbStore store;
    // With true as the second argument the store works on the tables whose names begin with T_, as
    // the plain query below shows.
    ASSERT_EQ(store.Open(dir.Path() / "old.db", true), CallerDbOpenStatus::Opened) << store.GetLastError();
    CCallerInfo caller = MakeCaller("Alt", "Otto", {"040555"});
    caller.m_gender = 2;
    caller.m_mood = 4; // no value of the old tables: stored as 255
    ASSERT_TRUE(store.WriteCaller(caller));
    SqliteConnection sql;
    ASSERT_TRUE(sql.Open((dir.Path() / "old.db").string(), false));
    SqliteStatement row = sql.Prepare("SELECT Geschlecht, Stimmung FROM T_Anrufer");
    ASSERT_TRUE(row.Step());
    // Gender 2 is stored as 1 and becomes 2 again on reading. Mood 4 has no counterpart, is stored
    // as 255 and reads back as 0, so a mood these tables do not know is lost on the way.
    EXPECT_EQ(row.Int(0), 1);
    EXPECT_EQ(row.Int(1), 255);
    CCallerInfo back;
    ASSERT_TRUE(store.LookupCaller(1, "040555", 0, back, nullptr));
    EXPECT_EQ(back.m_gender, 2);
    EXPECT_EQ(back.m_mood, 0);
    // The old tables' search takes the whole text: a name start or any part of a number.
    for (const char* search : {"al", "055", "Otto"}) {
        std::list<CCallerInfo> results;
        ASSERT_TRUE(store.SearchPhoneBook(search, true, false, nullptr, results)) << store.GetLastError();
        EXPECT_EQ(Names(results), std::vector<std::string>{"Alt"}) << search;
    }
    std::list<CCallerInfo> none;
    // Here the blank is part of the text sought, and neither a name nor a number contains "Alt
    // Otto". On the newer tables the same text would be split into two words.
    ASSERT_TRUE(store.SearchPhoneBook("Alt Otto", true, false, nullptr, none));
    EXPECT_TRUE(none.empty());
}

TEST_F(CallerDbFixture, LooksCallersUpByNumberByTelefonAndById)
{
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234", "0171999"}, {"Private", "HD"});
    ASSERT_TRUE(store.WriteCaller(anna));
    // A caller whose number is kept only in its own "Telefon" column.
    ASSERT_TRUE(Sql().Execute("INSERT INTO QX4_Anrufer (Telefon, Name, Vorname) VALUES ('089777', 'Kurz', 'Karl')"));

    CCallerInfo found;
    // Subtype 1 looks up by number. It is asked with Anna's second number, to show that any of her
    // number rows leads to the whole record.
    ASSERT_TRUE(store.LookupCaller(1, "0171999", 0, found, &types));
    EXPECT_EQ(found.m_state, caller_record::kFound);
    EXPECT_EQ(found.m_callerId, anna.m_callerId);
    // The record's current number is the caller's first one and not the number that was asked for.
    // Code that needs the dialled number has to keep it itself.
    EXPECT_EQ(found.m_number, "0301234");
    EXPECT_THAT(Parts(found.m_numbers), ElementsAre("0301234", "0171999"));
    EXPECT_THAT(Parts(found.m_numberTypes), ElementsAre("Private", "HD"));
    // The type ids run parallel to the numbers, so slot 0 belongs to 0301234 and slot 1 to
    // 0171999. The list is longer than the two numbers, with at least 20 slots, which lets code
    // set a slot without growing it first.
    ASSERT_GE(found.m_typeIds.size(), 20u);
    EXPECT_EQ(found.m_typeIds[0], 1);
    EXPECT_EQ(found.m_typeIds[1], 4);

    CCallerInfo karl;
    ASSERT_TRUE(store.LookupCaller(1, "089777", 0, karl, &types));
    EXPECT_EQ(karl.m_state, caller_record::kFound);
    EXPECT_EQ(karl.m_name, "Kurz");
    EXPECT_THAT(Parts(karl.m_numbers), ElementsAre("089777")) << "the current number joins the numbers";

    struct Case {
        int subtype;
        std::string text;
        std::int32_t value;
    };
    // A look-up that finds nobody still returns true, and the answer is in the record's state.
    // False is left for a look-up that could not be carried out. Subtypes 2, 5 and 10 are given
    // the name or id of a caller who exists and find nothing all the same.
    for (const Case& miss : {Case{1, "000", 0}, Case{3, "", 999}, Case{2, "Berg", 0}, Case{5, "TEL|Berg", 0},
                             Case{10, "", anna.m_callerId}}) {
        CCallerInfo asked;
        asked.m_number = "000";
        // The state starts as pending so that the check below proves it was changed. A record left
        // pending would look like a look-up that is still running.
        asked.m_state = caller_record::kLookupPending;
        EXPECT_TRUE(store.LookupCaller(miss.subtype, miss.text, miss.value, asked, &types)) << miss.subtype;
        EXPECT_EQ(asked.m_state, caller_record::kNotFound) << miss.subtype;
        EXPECT_EQ(asked.m_number, "000") << "the request's own record comes back";
    }
    EXPECT_EQ(Stored(anna.m_callerId).m_firstName, "Anna");
}

TEST_F(CallerDbFixture, WritesNewAndChangedCallersWithTheirNumbers)
{
    CCallerInfo caller = MakeCaller("Berg", "Anna", {"0301234", "0171999"});
    caller.m_number = "0407777"; // the current number is not among the numbers yet
    caller.m_topic = "Quiz\r\nwinner";
    caller.m_mood = 3;
    caller.m_state = caller_record::kFound;
    caller.SetBlocked(true);
    ASSERT_TRUE(store.WriteCaller(caller));
    // The write puts the new id into the record it was given. Ids handed out start at 2, because 1
    // belongs to the placeholder.
    EXPECT_GE(caller.m_callerId, 2);
    // The current number is appended to the record's own list as well as to the file, so the
    // record in memory matches what was stored without being read again.
    EXPECT_THAT(Parts(caller.m_numbers), ElementsAre("0301234", "0171999", "0407777"));

    CCallerInfo stored = Stored(caller.m_callerId);
    EXPECT_EQ(stored.m_topic, "Quiz\r\nwinner");
    EXPECT_EQ(stored.m_mood, 3);
    EXPECT_TRUE(stored.IsBlocked());
    // The added number came without a type text and gets "?", while the two that were there keep
    // theirs.
    EXPECT_THAT(Parts(stored.m_numberTypes), ElementsAre("Private", "Private", "?"));

    // Dropping a number deletes its row; a changed type text is stored.
    CCallerInfo changed = MakeCaller("Berg", "Anna", {"0171999"}, {"Office"});
    // The id decides between changing and adding: with an id the file knows, the write changes
    // that caller, with 0 it makes a new one.
    changed.m_callerId = caller.m_callerId;
    ASSERT_TRUE(store.WriteCaller(changed));
    EXPECT_EQ(changed.m_callerId, caller.m_callerId);
    // The list in the record is the whole truth for the caller's numbers. 0301234 and 0407777 are
    // not in it and lose their rows, and the row of 0171999 changes from "Private" to "Office".
    EXPECT_THAT(Column("SELECT PhoneNumber || ':' || Typ FROM QX4_PhoneNumbers ORDER BY ID"),
                ElementsAre("0171999:Office"));

    // A caller without any number gets the placeholder "?<id>" of type "?".
    CCallerInfo numberless = MakeCaller("Leer", "", {});
    ASSERT_TRUE(store.WriteCaller(numberless));
    EXPECT_THAT(Parts(Stored(numberless.m_callerId).m_numbers),
                ElementsAre("?" + std::to_string(numberless.m_callerId)));
    EXPECT_THAT(Parts(Stored(numberless.m_callerId).m_numberTypes), ElementsAre("?"));

    // A record whose id is gone is added as a new caller.
    CCallerInfo lost = MakeCaller("Neu", "Nina", {"0911"});
    // No row has this id, as when the caller was deleted while somebody was editing the record.
    // The data is kept under a fresh id and not under 500, so the id must be taken from the record
    // again after each write.
    lost.m_callerId = 500;
    ASSERT_TRUE(store.WriteCaller(lost));
    EXPECT_NE(lost.m_callerId, 500);
    EXPECT_EQ(Stored(lost.m_callerId).m_name, "Neu");
}

// Both name fields are empty, and the number alone does not make a caller. The id stays 0 and
// neither table gets a row, so the caller row and its number rows are refused together.
TEST_F(CallerDbFixture, ANamelessCallerIsRefusedNotReportedAsWritten)
{
    CCallerInfo nameless = MakeCaller("", "", {"0301234"});
    EXPECT_FALSE(store.WriteCaller(nameless));
    EXPECT_FALSE(store.GetLastError().empty());
    EXPECT_EQ(nameless.m_callerId, 0);
    EXPECT_TRUE(Column("SELECT AnruferID FROM QX4_Anrufer").empty());
    EXPECT_TRUE(Column("SELECT ID FROM QX4_PhoneNumbers").empty());
}

// Another program stored a row with an id at the end of what a table gives:
// each new row gets an id above every one the table ever gave, so none is
// left. The write is refused with the cause named, and nothing is lost or
// half written; the callers already there can still be changed.
TEST_F(CallerDbFixture, ATableWhoseIdsAreUsedUpRefusesNewRowsNamingTheCause)
{
    struct Case {
        const char* name;
        const char* stored; // another program's row
        const char* named;  // in the message
        bool history;       // a call history entry is written, else a caller
    };
    // 9223372036854775807 is the largest id SQLite can hold, and an AUTOINCREMENT table that has
    // used it gives no more. 3000000000 is far below that, but the next id would not fit the
    // 32-bit caller id, whose largest value is 2147483647, so the store has to set this bound
    // itself.
    const Case cases[] = {
        {"the largest caller id", "INSERT INTO QX4_Anrufer (AnruferID, Name) VALUES (9223372036854775807, 'Last')",
         "9223372036854775807", false},
        {"a caller id beyond 32 bits", "INSERT INTO QX4_Anrufer (AnruferID, Name) VALUES (3000000000, 'Last')",
         "2147483647", false},
        {"the largest number id",
         "INSERT INTO QX4_PhoneNumbers (ID, PhoneNumber, AnruferID) VALUES (9223372036854775807, '0999', 2)",
         "phone number", false},
        {"the largest history id", "INSERT INTO QX4_History (ID, AnruferID) VALUES (9223372036854775807, 2)",
         "call history entry", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SQLite keeps the highest id an AUTOINCREMENT table ever gave in sqlite_sequence, even
        // after its rows are deleted. Without clearing that table too, the huge id of one case
        // would make Anna's own write fail in the next.
        ASSERT_TRUE(Sql().Execute("DELETE FROM QX4_Anrufer; DELETE FROM QX4_PhoneNumbers; DELETE FROM QX4_History; "
                                  "DELETE FROM sqlite_sequence;"));
        CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
        ASSERT_TRUE(store.WriteCaller(anna)) << store.GetLastError();
        ASSERT_TRUE(Sql().Execute(c.stored)) << Sql().LastError();
        // The three lists are taken after the foreign row is in, so they can be compared as they
        // are once the write has been refused.
        const std::vector<std::string> callers = Column("SELECT AnruferID || Name FROM QX4_Anrufer ORDER BY 1");
        const std::vector<std::string> numbers =
            Column("SELECT ID || PhoneNumber || AnruferID FROM QX4_PhoneNumbers ORDER BY 1");
        const std::vector<std::string> history = Column("SELECT ID FROM QX4_History ORDER BY 1");
        // Bert is new and needs both a caller id and a number id. In the third case a caller id is
        // still to be had and only the number row fails, so the unchanged list of callers below
        // shows that the whole write was undone.
        CCallerInfo bert = MakeCaller("Bach", "Bert", {"0402345"});
        const bool written =
            c.history ? store.WriteCallHistory("0302|9|0|0|1|0|2024/05/02 10:00:00|2024/05/02 10:01:30|1|0|0|0|x|")
                      : store.WriteCaller(bert);
        EXPECT_FALSE(written);
        EXPECT_NE(store.GetLastError().find(c.named), std::string::npos) << store.GetLastError();
        EXPECT_NE(store.GetLastError().find("another program stored"), std::string::npos) << store.GetLastError();
        EXPECT_EQ(Column("SELECT AnruferID || Name FROM QX4_Anrufer ORDER BY 1"), callers);
        EXPECT_EQ(Column("SELECT ID || PhoneNumber || AnruferID FROM QX4_PhoneNumbers ORDER BY 1"), numbers);
        EXPECT_EQ(Column("SELECT ID FROM QX4_History ORDER BY 1"), history);
        anna.m_topic = "still editable";
        // Anna already has her id and her number row. This write needs no new id and has to go
        // through although the table can give none.
        EXPECT_TRUE(store.WriteCaller(anna)) << store.GetLastError();
        EXPECT_EQ(Stored(anna.m_callerId).m_topic, "still editable");
    }
}

// A delete reports success only if it removed a caller: the unknown id 999 fails, and so does
// Anna's id the second time. The caller's number rows go with the caller, or her number would
// still count as in use.
TEST_F(CallerDbFixture, DeleteRemovesExactlyTheCallerOfTheId)
{
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
    CCallerInfo bert = MakeCaller("Bach", "Bert", {"0402345"});
    ASSERT_TRUE(store.WriteCaller(anna));
    ASSERT_TRUE(store.WriteCaller(bert));

    // A failed look-up before the delete leaves nothing to delete by accident.
    EXPECT_FALSE(store.DeleteCaller(999));
    EXPECT_FALSE(store.GetLastError().empty());
    EXPECT_EQ(Column("SELECT COUNT(*) FROM QX4_Anrufer"), std::vector<std::string>{"2"});

    ASSERT_TRUE(store.DeleteCaller(anna.m_callerId));
    EXPECT_THAT(Column("SELECT Name FROM QX4_Anrufer"), ElementsAre("Bach"));
    EXPECT_THAT(Column("SELECT PhoneNumber FROM QX4_PhoneNumbers"), ElementsAre("0402345"));
    EXPECT_FALSE(store.DeleteCaller(anna.m_callerId)) << "deleted once";
}

TEST_F(CallerDbFixture, FindsNumbersInUseByOtherCallers)
{
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234", "0171999"});
    CCallerInfo bert = MakeCaller("Bach", "Bert", {"0402345"});
    ASSERT_TRUE(store.WriteCaller(anna));
    ASSERT_TRUE(store.WriteCaller(bert));
    // Of the three numbers asked for, the first is Anna's, the second Bert's, and the third
    // belongs to nobody.
    CCallerInfo::NumberList asked;
    for (const char* number : {"0301234", "0402345", "0555"})
        asked.AppendPart(number);
    CCallerInfo::NumberList ofOthers;
    // The id names the caller whose own numbers do not count, so Anna's record can be checked
    // before saving without her number being reported against herself. Below, 0 excludes nobody
    // and her number is listed too.
    ASSERT_TRUE(store.FindNumbersInUse(asked, anna.m_callerId, ofOthers));
    EXPECT_THAT(Parts(ofOthers), ElementsAre("0402345"));
    CCallerInfo::NumberList ofAnyone;
    ASSERT_TRUE(store.FindNumbersInUse(asked, 0, ofAnyone));
    EXPECT_THAT(Parts(ofAnyone), ElementsAre("0301234", "0402345"));
}

// "*" and "?" are the search's wildcards; every other character, the engine's
// own "%" and "_" among them, matches only itself.
TEST_F(CallerDbFixture, SearchWordsMatchLiterallyButForStarAndQuestionMark)
{
    // The names come in groups that differ only where the special character stands. If "%" or "_"
    // acted as a wildcard, "100%" would also find 1000 and 100x, and "A_B" would find AxB. They
    // share one number, so no search can tell them apart by it.
    for (const char* name : {"O'Brien", "OBrien", "100%", "1000", "100x", "A_B", "AxB", "Back\\slash", "Backslash"}) {
        CCallerInfo caller = MakeCaller(name, "", {"0301"});
        ASSERT_TRUE(store.WriteCaller(caller)) << store.GetLastError();
    }
    struct Case {
        const char* search;
        std::vector<std::string> found;
    };
    // A word matches from the start of a name, which is why "Back\" finds one name and "*slash"
    // needs its star. "?" takes exactly one character: "?Brien" finds OBrien but not O'Brien,
    // which has two before the B. The two texts with SQL in them would list every caller if they
    // were read as part of the statement.
    const Case cases[] = {
        {"O'Brien", {"O'Brien"}},
        {"100%", {"100%"}},
        {"A_B", {"A_B"}},
        {"Back\\", {"Back\\slash"}},
        {"x') OR 1=1 --", {}},
        {"\" OR \"\"=\"", {}},
        {"*", {"100%", "1000", "100x", "A_B", "AxB", "Back\\slash", "Backslash", "O'Brien", "OBrien"}},
        {"100*", {"100%", "1000", "100x"}},
        {"A?B", {"A_B", "AxB"}},
        {"*slash", {"Back\\slash", "Backslash"}},
        {"?Brien", {"OBrien"}},
    };
    for (const Case& c : cases) {
        std::list<CCallerInfo> results;
        ASSERT_TRUE(store.SearchPhoneBook(c.search, true, false, &types, results)) << store.GetLastError();
        EXPECT_EQ(Names(results), c.found) << c.search;
    }
}

// A search asks its stop test as it reads; a true answer ends it at once, as
// a failure that is neither damage nor kept: the next search runs whole.
TEST_F(CallerDbFixture, SearchEndsWhenItsStopTestSaysSo)
{
    // 2000 callers are enough for a search to ask its stop test several times while it reads.
    ASSERT_TRUE(Sql().Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                              "INSERT INTO QX4_Anrufer (Telefon, Name, Vorname, Thema) "
                              "SELECT '030' || i, 'Name' || i, 'First', 'topic ' || i FROM n"));
    TestNumberTypes types;
    std::list<CCallerInfo> results;
    int asked = 0;
    store.SetSearchStop([&] { return ++asked >= 3; });
    // No planted name, number or topic contains an x, so "*x*" has to read on without a hit, while
    // "*" matches each row. The stop test has to be asked in both cases, not just when a row is
    // found.
    for (const char* search : {"*x*", "*"}) {
        asked = 0;
        EXPECT_FALSE(store.SearchPhoneBook(search, true, false, &types, results)) << search;
        EXPECT_TRUE(store.WasSearchStopped()) << search;
        // Exactly three calls: the third returns true, and the search does not ask again after
        // that. The counter is set back for each search, as the limit is counted from 0.
        EXPECT_EQ(asked, 3) << search;
        EXPECT_FALSE(store.IsDamaged());
    }
    // An empty function takes the stop test away. The search after it must also clear the stopped
    // mark that the last one left.
    store.SetSearchStop({});
    EXPECT_TRUE(store.SearchPhoneBook("name1999", true, false, &types, results)) << store.GetLastError();
    EXPECT_FALSE(store.WasSearchStopped());
    EXPECT_THAT(Names(results), ElementsAre("Name1999"));
}

// Every row a search reads costs it the row's topic length times a word's
// length: a word longer than a name may be is refused with its reason. Its
// characters are counted, not its bytes.
TEST_F(CallerDbFixture, OverlongSearchWordIsRefusedWithItsReason)
{
    // The character is passed as a text because it may be several bytes long: in UTF-8 "ä" takes
    // two and "𝄞" four.
    const auto repeated = [](std::string_view character, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += character;
        return text;
    };
    struct Case {
        std::string word;
        bool searched;
    };
    // 255 times "𝄞" is 1020 bytes and passes, while 256 times "x" is only 256 bytes and fails, so
    // bytes are not what is counted. The last two cases put a long run of continuation bytes
    // behind one lead byte: 1020 bytes pass and 1021 do not, 1020 being 255 characters of four
    // bytes, the longest UTF-8 has.
    const Case cases[] = {
        {repeated("x", 255), true},
        {repeated("x", 256), false},
        {repeated("ä", 255), true},
        {repeated("ä", 256), false},
        {repeated("𝄞", 255), true},
        {repeated("*", 255), true},
        // Bytes no lead byte starts count one each, as the engine counts them.
        {repeated("\x80", 255), true},
        {repeated("\x80", 256), false},
        {"\xC3" + repeated("\xA4", 1019), true},
        {"\xC3" + repeated("\xA4", 1020), false},
    };
    TestNumberTypes types;
    std::list<CCallerInfo> results;
    for (const Case& c : cases) {
        // The long word comes second, behind "a". The bound therefore has to be checked for each
        // word and not only for the first, and it is no bound on the whole text, which is 257
        // characters long in the first case.
        EXPECT_EQ(store.SearchPhoneBook("a " + c.word, true, false, &types, results), c.searched)
            << c.word.size() << " bytes";
        if (!c.searched)
            EXPECT_EQ(store.GetLastError(), "A search word may have at most 255 characters.");
    }
    EXPECT_FALSE(store.IsDamaged());
}

// A search has at most 16 words, as on the server: a text of thousands of
// words is refused at once with the bound, not searched for a minute.
TEST_F(CallerDbFixture, SearchOfTooManyWordsIsRefusedWithTheBound)
{
    CCallerInfo caller = MakeCaller("Wortmann", "Anna", {"0301234"});
    ASSERT_TRUE(store.WriteCaller(caller));
    // The first word is the caller's name and the others are made-up numbers, from 01000001
    // upward, that nobody in the file has.
    const auto words = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i == 0 ? "Wortmann" : " 0" + std::to_string(1000000 + i));
        return text;
    };
    TestNumberTypes types;
    std::list<CCallerInfo> results;
    ASSERT_TRUE(store.SearchPhoneBook(words(16), true, false, &types, results)) << store.GetLastError();
    // Fifteen of the sixteen words match nothing of hers, and she is listed all the same: one word
    // that matches is enough.
    EXPECT_EQ(results.size(), 1u);
    // Blanks between words, at the ends and in a row make no words.
    EXPECT_TRUE(store.SearchPhoneBook("  " + words(16) + "   ", true, false, &types, results));
    // 17 is the first count past the bound. 20000 has to give the same quick answer, so the words
    // must be counted before a search is started.
    for (const int count : {17, 20000}) {
        EXPECT_FALSE(store.SearchPhoneBook(words(count), true, false, &types, results)) << count;
        EXPECT_EQ(store.GetLastError(), "A search may have at most 16 words.");
        // The list still held the caller from the search before, so a refusal has to empty it.
        // Otherwise old results would be shown as the answer to the new text.
        EXPECT_TRUE(results.empty());
    }
    EXPECT_FALSE(store.IsDamaged());
}

TEST_F(CallerDbFixture, SearchesNamesNumbersAndTopicWords)
{
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
    // The line break and the comma separate words, so "winner" counts as a whole word of this
    // topic.
    anna.m_topic = "quiz\r\nwinner, 2024";
    CCallerInfo bert = MakeCaller("Bach", "Bert", {"0402345"});
    bert.m_topic = "quizmaster";
    CCallerInfo hd = MakeCaller("Hoch", "Hanna", {"0175555"}, {"HD"});
    // The type text and the type id are separate fields of the record, so both are set to make
    // this an HD number.
    hd.m_typeIds[0] = 4;
    for (CCallerInfo* caller : {&anna, &bert, &hd})
        ASSERT_TRUE(store.WriteCaller(*caller));
    // Only in "Telefon", without number rows: the second query finds it when the first finds nothing.
    ASSERT_TRUE(Sql().Execute("INSERT INTO QX4_Anrufer (Telefon, Name, Vorname) VALUES ('0899999', 'Solo', 'Sam')"));

    struct Case {
        const char* search;
        // The two flags choose the group that is searched: callers with ordinary numbers, or those
        // with a number of type HD. Hoch has just an HD number, so "h" finds her only with the
        // second flag.
        bool ordinary;
        bool hdOnly;
        std::vector<std::string> found;
    };
    // Names match from their start and without regard to case, numbers anywhere, as "1234" in
    // 0301234. A topic is matched by whole words: "quiz" finds Berg but not Bach with
    // "quizmaster", which takes "quiz*". In "*in?er" the star takes the w of "winner" and the
    // question mark its second n. Solo has no number row and appears for "9999", where the first
    // query finds nothing, but not for "*", where it finds others.
    const Case cases[] = {
        {"b", true, false, {"Bach", "Berg"}},
        {"ANNA", true, false, {"Berg"}},
        {"TEL|bert", true, false, {"Bach"}},
        {"1234", true, false, {"Berg"}},
        {"winner", true, false, {"Berg"}},
        {"quiz winner", true, false, {"Berg"}},
        {"quiz", true, false, {"Berg"}},
        {"win*", true, false, {"Berg"}},
        {"quiz*", true, false, {"Bach", "Berg"}},
        {"*in?er", true, false, {"Berg"}},
        {"*", true, false, {"Bach", "Berg"}},
        {"* **", false, true, {"Hoch"}},
        {"9999", true, false, {"Solo"}},
        {"h", true, false, {}},
        {"h", false, true, {"Hoch"}},
        {"", true, false, {"Bach", "Berg"}},
    };
    for (const Case& c : cases) {
        std::list<CCallerInfo> results;
        ASSERT_TRUE(store.SearchPhoneBook(c.search, c.ordinary, c.hdOnly, &types, results)) << store.GetLastError();
        EXPECT_EQ(Names(results), c.found) << '"' << c.search << '"';
    }
}

// Another program's caller table keys its callers by a column of their own
// (the rowids differ from the caller ids, or there are none): every listed
// caller shows its own topic, from the index and from the rows, a NULL topic
// and a long one too.
TEST(CallerDbOpen, AListedCallerShowsItsOwnTopicWhateverTheTableIsKeyedBy)
{
    // Only a column declared exactly INTEGER PRIMARY KEY is the rowid itself in SQLite. UNIQUE
    // leaves a separate rowid beside the ids, INT PRIMARY KEY does too, and WITHOUT ROWID leaves
    // none to join on.
    const std::pair<const char*, const char*> keys[] = {
        {"AnruferID INTEGER UNIQUE", ""},
        {"AnruferID INT PRIMARY KEY", ""},
        {"AnruferID INTEGER PRIMARY KEY", " WITHOUT ROWID"},
    };
    for (const auto& [key, rowids] : keys) {
        SCOPED_TRACE(key);
        testsupport::TempDir dir;
        const std::filesystem::path file = dir.Path() / "caller.db";
        // The ids start at 2 because lists leave out caller 1. Caller 4's topic is 3004 characters
        // and more with its ending, for the cut in lists, and the empty topic of caller 5 is
        // stored as NULL by the nullif in the insert below.
        const std::map<std::int32_t, std::string> topics = {
            {2, "Stammhörer, ruft jeden Morgen an"},
            {3, "Gesperrt: beleidigt die Moderatoren, nicht durchstellen"},
            {4, std::string(3000, 'x') + " Ende"},
            {5, ""},
        };
        {
            SqliteConnection other;
            ASSERT_TRUE(other.Open(file.string(), true));
            ASSERT_TRUE(other.Execute(std::string("CREATE TABLE QX4_Anrufer (Telefon TEXT, Name TEXT, Vorname TEXT, ") +
                                      key +
                                      ", Ort TEXT, Geschlecht INTEGER, Stimmung INTEGER, Thema TEXT, PLZ TEXT, "
                                      "Strasse TEXT, Gesperrt INTEGER)" +
                                      rowids +
                                      ";CREATE TABLE QX4_PhoneNumbers (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "PhoneNumber TEXT, Typ TEXT, AnruferID INTEGER);"))
                << other.LastError();
            // Stored last first: caller 5 is row 1, caller 2 row 4.
            SqliteStatement insert = other.Prepare(
                "INSERT INTO QX4_Anrufer (Telefon, Name, Vorname, AnruferID, Thema) VALUES (?1, ?2, 'Kai', ?3, "
                "nullif(?4, ''))");
            // The descending order sets rowids and caller ids apart: caller 5 is row 1, caller 4
            // row 2 and caller 2 row 4. A topic fetched by rowid where the caller id is meant
            // would then show caller 4 with the text of caller 2. Caller 3 alone falls on its own
            // number.
            for (const auto& [id, topic] :
                 std::map<std::int32_t, std::string, std::greater<>>(topics.begin(), topics.end())) {
                // SQLite takes no new values for a statement that has run until it is reset, so
                // this has to come before the binds of each round.
                insert.Reset();
                ASSERT_TRUE(insert.Bind(1, "030" + std::to_string(id))
                                .Bind(2, id == 2 ? "Claasen" : "Name" + std::to_string(id))
                                .Bind(3, id)
                                .Bind(4, topic)
                                .Run())
                    << other.LastError();
            }
            // Each caller gets a number row made from the Telefon column, so that the search for
            // "030*" has numbers to match.
            ASSERT_TRUE(other.Execute("INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) SELECT Telefon, "
                                      "'Private', AnruferID FROM QX4_Anrufer"));
        }
        CallerDbStore store;
        ASSERT_EQ(store.Open(file, false), CallerDbOpenStatus::Opened) << store.GetLastError();
        // A search that ignores the index reads every row once for both of
        // its passes: each row's pass comes before its columns.
        CallerDbStore everyRow;
        ASSERT_EQ(everyRow.Open(file, false), CallerDbOpenStatus::Opened) << everyRow.GetLastError();
        everyRow.IgnoreSearchIndex();
        TestNumberTypes types;
        const auto expectOwnTopics = [&](const char* phase, CallerDbStore& store) {
            // The searches reach the callers by different ways: a last name that only caller 2
            // has, everything, the first name they share, the start of their numbers, and a word
            // from the topic of caller 3.
            for (const char* search : {"Claasen", "*", "Kai", "030*", "moderatoren"}) {
                std::list<CCallerInfo> results;
                ASSERT_TRUE(store.SearchPhoneBook(search, true, false, &types, results)) << store.GetLastError();
                EXPECT_FALSE(results.empty()) << phase << ", " << search;
                for (const CCallerInfo& caller : results) {
                    const std::string& own = topics.at(caller.m_callerId);
                    // A list carries only the first bytes of a topic, so the expected text is cut
                    // at the same length. Code that edits a caller must not take the topic from a
                    // search result, or the rest of a long one would be lost.
                    EXPECT_EQ(caller.m_topic, own.substr(0, TopicStarts::kListTopicBytes))
                        << phase << ", " << search << ": caller " << caller.m_callerId;
                }
            }
        };
        expectOwnTopics("reading the rows", store);
        expectOwnTopics("reading every row for both passes", everyRow);
        // The order of the phases matters: the first has to run before the index is caught up,
        // since from then on the same store can answer from the index.
        CatchUpSearchIndex(store);
        expectOwnTopics("through the index", store);
    }
}

TEST_F(CallerDbFixture, SearchReadsAtMostOneRowPastTheLimit)
{
    // The rows are written with ids of their own, 1 to 150, so that the placeholder id 1 is among
    // them. The first names are padded with zeros, which makes their order as text the same as the
    // order of the ids.
    ASSERT_TRUE(Sql().Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
                              "INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname) "
                              "SELECT i, '030' || i, 'Smith', printf('%03d', i) FROM n;"
                              "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) "
                              "SELECT Telefon, 'Private', AnruferID FROM QX4_Anrufer;"));
    for (const char* search : {"Smith", "*", "TEL|*"}) {
        std::list<CCallerInfo> results;
        ASSERT_TRUE(store.SearchPhoneBook(search, true, false, &types, results));
        // Row 1 (the placeholder id) is read and counted but not listed.
        ASSERT_EQ(results.size(), 100u) << search;
        EXPECT_EQ(results.front().m_firstName, "002");
        EXPECT_EQ(results.back().m_firstName, "101");
    }
}

// Adds a fixed present and two helpers to the database fixture: one writes a call with a given
// start and end, the other lists only the start times for a filter. The filter tests can then be
// written as plain lists of dates.
class CallerDbHistory : public CallerDbFixture {
protected:
    // The filters count back from today, so the expected dates hold only with this day as today. A
    // change of the date or of the weekday changes which calls fall into last week or last month.
    ControlledClock clock{platform::DateTime::FromParts(2024, 5, 15, 12, 0)}; // a Wednesday
    // The record text is positional: the number, then caller id 5, start and end as the seventh
    // and eighth fields, the flag as the ninth and the name as the thirteenth. A failed assertion
    // here ends only this helper, and the test that called it goes on.
    void Write(const std::string& start, const std::string& end, const std::string& number = "0301", int flag = 0)
    {
        ASSERT_TRUE(store.WriteCallHistory(number + "|5|0|0|1|0|" + start + "|" + end + "|" + std::to_string(flag) +
                                           "|0|0|0|Caller|"))
            << store.GetLastError();
    }
    // Takes the text before the first bar of each row, which is the start time. It returns a
    // value, so it can use EXPECT but not ASSERT, which needs a function that returns nothing.
    std::vector<std::string> Starts(const std::string& filter)
    {
        std::vector<std::string> rows;
        EXPECT_TRUE(store.ListCallHistory(filter, rows)) << filter << ": " << store.GetLastError();
        std::vector<std::string> starts;
        for (const std::string& row : rows)
            starts.push_back(row.substr(0, row.find('|')));
        return starts;
    }
};

// A text the store cannot take is quoted by its start, on one line and in its
// direction, however long it is.
TEST_F(CallerDbHistory, ARefusedTextIsQuotedByItsStartOnItsLine)
{
    std::vector<std::string> rows;
    EXPECT_FALSE(store.ListCallHistory("week\n\u202Eyad" + std::string(100'000, 'x'), rows));
    // The quote holds 20 characters and then an ellipsis: "week", a "?" each for the line break
    // and for the mark that turns the writing direction, "yad", and 11 of the 100,000 x.
    EXPECT_EQ(store.GetLastError(),
              "The call history filter \"week??yad" + std::string(11, 'x') + "\u2026\" is not known.");
    std::int32_t entry = 0;
    EXPECT_FALSE(store.WriteCallBackStates("7|1\n2\x1b[2J" + std::string(100'000, '9'), entry));
    // The same rule gives "7|1?2?[2J" and 11 nines, again 20 characters. Only the escape byte
    // itself is replaced, and the printable "[2J" behind it stays as harmless text.
    EXPECT_EQ(store.GetLastError(),
              "The call-back states \"7|1?2?[2J" + std::string(11, '9') + "\u2026\" are not nine numbers.");
}

// A "|" or NUL in a text of the record neither cuts it nor shifts the fields
// after it: the row keeps the caller, the times and the whole texts, and the
// last-calls list reads them back whole.
TEST_F(CallerDbHistory, TextsWithBarsOrNulAreKeptWhole)
{
    // The length has to be given, since a NUL on its own as a C string would make an empty text.
    const std::string nul("\0", 1);
    // The byte 0x1b is tried as well, in front of a NUL and in front of a plain p. It must come
    // back as itself and not be taken for a mark that stands for something else.
    const std::string names[] = {"Pipe|Name", "Nul" + nul + "End", "Esc\x1b" + nul + "|p", "\x1bp"};
    for (const std::string& name : names) {
        CallHistoryRecord record;
        record.number = "03|01";
        record.recordId = 12;
        record.start = platform::DateTime::FromParts(2024, 5, 15, 10, 0, 0);
        record.end = platform::DateTime::FromParts(2024, 5, 15, 10, 1, 30);
        record.name = name;
        // The record makes the whole trip: formatted to text, stored, listed and parsed again. The
        // two ends have to agree on how a bar inside a field is written, so a change to one needs
        // the same change in the other.
        ASSERT_TRUE(store.WriteCallHistory(FormatCallHistoryText(record))) << store.GetLastError();
        std::vector<std::string> rows;
        ASSERT_TRUE(store.ListCallHistory("", rows));
        ASSERT_FALSE(rows.empty());
        // The four calls have the same start time, and yet the first row has to be the one just
        // written. Among equal times the list therefore puts the later row first.
        const LastCallRow row = ParseLastCallRow(rows.front());
        EXPECT_EQ(row.name, name);
        EXPECT_EQ(row.number, "03|01");
        EXPECT_EQ(row.duration, 90);
        // The caller id is the last field of the row, so it is the first to go wrong if a bar in
        // the name or number shifts the fields.
        EXPECT_THAT(rows.front(), ::testing::EndsWith("|12"));
    }
    EXPECT_EQ(Column("SELECT DISTINCT AnruferID FROM QX4_History"), std::vector<std::string>{"12"});
}

TEST_F(CallerDbHistory, WritesOneRowPerCallWithItsDurationAndFlags)
{
    Write("2024/05/15 10:00:00", "2024/05/15 10:02:05", "0301", 1);
    // An end that is no date does not cost the call its row. It is stored with a duration of 0, as
    // the first row below shows.
    Write("2024/05/15 11:00:00", "not a date", "0302");
    std::vector<std::string> rows;
    ASSERT_TRUE(store.ListCallHistory("", rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_THAT(rows[0], ::testing::EndsWith("|0302|Caller|0|0|5"));
    EXPECT_THAT(rows[1], ::testing::StartsWith("2024/05/15 10:00:00|"));
    // From 10:00:00 to 10:02:05 is 125 seconds, and the flag 1 of the record is stored as 128. The
    // last field is the caller id.
    EXPECT_THAT(rows[1], ::testing::EndsWith("|0301|Caller|125|128|5"));
}

// A record read back from a waiting list is written unless the file holds its
// key: the run that left the list may have written it. Identical rows of other
// records (two calls without a number that rang at the same second, another
// station's call) do not keep it out.
TEST_F(CallerDbHistory, ARecordIsWrittenOnceByItsKeyWhateverRowsAreAlike)
{
    // The record has an empty number and caller id 0, so nothing in it could tell two such calls
    // in the same second apart.
    const std::string record = "|0|1|0|1|0|2024/05/15 10:00:00|2024/05/15 10:00:12|0|0|0|0||";
    const std::string first = MakeWriteKey();
    struct Case {
        const char* what;
        std::string key;
        const char* rows;
    };
    // The record is the same in each case, and only the key of the second write differs. The same
    // key keeps it out, another key lets it in, and an empty key means that no check is made.
    const Case cases[] = {
        {"its key again", first, "1"},
        {"another key", MakeWriteKey(), "2"},
        {"no key", "", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The keys have to go together with the rows. If the first key were left behind, the first
        // write of the next case would be taken for one already done and the counts would be one
        // short.
        ASSERT_TRUE(Sql().Execute("DELETE FROM QX4_History; DELETE FROM QX4_HistoryKeys"));
        ASSERT_TRUE(store.WriteCallHistory(record, first)) << store.GetLastError();
        ASSERT_TRUE(store.WriteCallHistory(record, c.key)) << store.GetLastError();
        EXPECT_EQ(Column("SELECT COUNT(*) FROM QX4_History"), std::vector<std::string>{c.rows});
    }
    // A file the keys' table was taken from (another program's copy) gets it back.
    ASSERT_TRUE(Sql().Execute("DROP TABLE QX4_HistoryKeys"));
    ASSERT_TRUE(store.WriteCallHistory(record, first)) << store.GetLastError();
    ASSERT_TRUE(store.WriteCallHistory(record, first)) << store.GetLastError();
    // The last case left two rows. With the keys' table gone the first key is forgotten, so the
    // next write adds a third row and records the key again, and the write after it is kept out.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM QX4_History"), std::vector<std::string>{"3"});
}

TEST_F(CallerDbHistory, WithoutFilterTheListStopsAt101Rows)
{
    // One call a minute, from 00:01 to 02:30 on 1 May, which is more rows than the unfiltered list
    // gives.
    ASSERT_TRUE(Sql().Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
                              "INSERT INTO QX4_History (AnruferID, Letzter_Anruf, PhoneNumber, Name) "
                              "SELECT 3, datetime('2024-05-01', '+' || i || ' minutes'), '0301', 'x' FROM n;"));
    EXPECT_EQ(Starts("").size(), 101u);
    const std::vector<std::string> lastMonth =
        Starts("WHERE QX4_History.Letzter_Anruf >= DATEADD(\"d\", -30, DATE() )");
    // The filter goes back 30 days from 15 May to 15 April, which takes in all 150 calls, and the
    // bound of 101 does not apply to it. The newest is 150 minutes after midnight, so 02:30:00
    // comes first.
    EXPECT_EQ(lastMonth.size(), 150u);
    EXPECT_EQ(lastMonth.front(), "2024/05/01 02:30:00");
}

TEST_F(CallerDbHistory, FiltersOfTheLastCallsPanelSelectTheirDays)
{
    // The times lie close to the borders the filters draw: the first and last second of 14 May,
    // midnight of 8 May and an hour before it, midnight of 1 April and the day before.
    for (const char* start :
         {"2024/05/16 08:00:00", "2024/05/15 08:00:00", "2024/05/14 23:59:59", "2024/05/14 00:00:00",
          "2024/05/08 00:00:00", "2024/05/07 23:00:00", "2024/05/04 10:00:00", "2024/04/30 10:00:00",
          "2024/04/01 00:00:00", "2024/03/31 10:00:00"})
        Write(start, start);
    // This is 44 hours after the clock's noon of 15 May. The call at 08:00 on 16 May is only 20
    // hours ahead and is listed.
    Write("2024/05/17 08:00:00", "2024/05/17 08:00:00"); // more than a day ahead: never listed
    // Placeholder row: caller id 1 with row id 1.
    ASSERT_TRUE(Sql().Execute("INSERT INTO QX4_History (ID, AnruferID, Letzter_Anruf) VALUES (1, 1, "
                              "'2024-05-15 09:00:00')"));
    struct Case {
        std::string filter;
        std::vector<std::string> starts;
    };
    // Differences count calendar borders and not hours, so "d" = 1 is the whole of 14 May and "m"
    // = 1 the whole of April. Seven days back starts at midnight of 8 May, leaves out 7 May 23:00
    // and has no upper end. Weeks begin on Sunday, so Saturday 4 May belongs to the week before
    // last. The range between two dates includes both ends.
    const Case cases[] = {
        {"WHERE DATEDIFF(\"d\", QX4_History.Letzter_Anruf, DATE() ) = 1",
         {"2024/05/14 23:59:59", "2024/05/14 00:00:00"}},
        {"WHERE [Letzter_Anruf] >= DATEADD(\"d\", -7, DATE() )",
         {"2024/05/16 08:00:00", "2024/05/15 08:00:00", "2024/05/14 23:59:59", "2024/05/14 00:00:00",
          "2024/05/08 00:00:00"}},
        {"WHERE DATEDIFF(\"ww\", QX4_History.Letzter_Anruf, DATE() ) = 1", // Sunday 5 May .. Saturday 11 May
         {"2024/05/08 00:00:00", "2024/05/07 23:00:00"}},
        {"WHERE DATEDIFF(\"m\", QX4_History.Letzter_Anruf, DATE() ) = 1",
         {"2024/04/30 10:00:00", "2024/04/01 00:00:00"}},
        {"WHERE QX4_History.Letzter_Anruf >= #2024-05-04 00:00:00# AND QX4_History.Letzter_Anruf <= "
         "#2024-05-08 00:00:00#",
         {"2024/05/08 00:00:00", "2024/05/07 23:00:00", "2024/05/04 10:00:00"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Starts(c.filter), c.starts) << c.filter;
    // Twelve rows are in the table. The call of 17 May and the placeholder are left out, with or
    // without a filter.
    EXPECT_EQ(Starts("").size(), 10u);

    // The text put in beforehand has to be gone after the refusal, so a caller that overlooks the
    // false result shows no old rows.
    std::vector<std::string> rows{"kept?"};
    // Only known forms of filter are accepted, and the text is refused as a whole. The table and
    // its ten listed calls are still there afterwards, so the DROP was not run.
    EXPECT_FALSE(store.ListCallHistory("WHERE 1=1; DROP TABLE QX4_History", rows));
    EXPECT_FALSE(store.GetLastError().empty());
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(Starts("").size(), 10u);
}

} // namespace

namespace {

TEST(CallerDbPath, TheSettingNamesTheFileOrTheSharedDefault)
{
    testsupport::IsolatedFolders folders;
    const std::filesystem::path common = platform::CommonDataFolder();
    struct Case {
        std::string setting;
        int instance;
        std::filesystem::path file;
    };
    // Blanks and tabs around the setting are dropped. An empty setting and the bare name
    // caller.mdb, in any case, mean the shared default, where instances 0 and 1 use the same
    // folder and instance 2 gets one ending in _2. Another bare name stays a relative path, and a
    // full path is taken as it is.
    const Case cases[] = {
        {"", 1, common / "OBN/Riredovo/caller.mdb"},
        {"  Caller.MDB ", 0, common / "OBN/Riredovo/caller.mdb"},
        {"caller.mdb", 2, common / "OBN/Riredovo_2/caller.mdb"},
        {" /srv/studio/callers.db\t", 1, "/srv/studio/callers.db"},
        {"callers.db", 1, "callers.db"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveCallerDbSetting(c.setting, c.instance, false), c.file) << c.setting;
    // With false as the last argument the path is only worked out. Asking where the file would be
    // must not leave an empty folder behind.
    EXPECT_FALSE(std::filesystem::exists(common / "OBN/Riredovo"));
    // With the folder made, the default file can be created there.
    CallerDbStore store;
    // With true the folder is made first, which the open depends on, since the store reports a
    // missing folder as a failure.
    EXPECT_EQ(store.Open(ResolveCallerDbSetting("", 1, true), false), CallerDbOpenStatus::Opened)
        << store.GetLastError();
    // This function puts the same bare name into the program's own folder and not the shared one,
    // so the two cannot be exchanged for each other.
    EXPECT_EQ(ResolveConfiguredCallerDbPath(" CALLER.mdb "), platform::ProgramFolder() / "caller.mdb");
    EXPECT_EQ(ResolveConfiguredCallerDbPath(" /data/c.db "), "/data/c.db");
}

} // namespace

namespace {

// One connection holds a write open while a second store on the same file opens it and reads. The
// second has to see the last committed state throughout, and the new row only once it is
// committed.
TEST_F(CallerDbFixture, ASecondInstanceReadsWhileTheFirstWrites)
{
    CCallerInfo anna = MakeCaller("Berg", "Anna", {"0301234"});
    ASSERT_TRUE(store.WriteCaller(anna));
    // The first instance is in the middle of a write that is not committed yet.
    ASSERT_TRUE(Sql().Execute("BEGIN IMMEDIATE; INSERT INTO QX4_Anrufer (Telefon, Name) VALUES ('0402', 'Bach');"));
    CallerDbStore second;
    // Opening must succeed while the other connection holds the write lock, so a file whose tables
    // are complete may not need a write just to be opened.
    ASSERT_EQ(second.Open(File(), false), CallerDbOpenStatus::Opened) << second.GetLastError();
    CCallerInfo found;
    ASSERT_TRUE(second.LookupCaller(1, "0301234", 0, found, &types)) << second.GetLastError();
    EXPECT_EQ(found.m_name, "Berg");
    CCallerInfo pending;
    // The look-up runs and returns true, and only the state says that nobody was found. A locked
    // file would show as false instead.
    ASSERT_TRUE(second.LookupCaller(1, "0402", 0, pending, &types));
    EXPECT_EQ(pending.m_state, caller_record::kNotFound) << "an uncommitted row is not seen";
    ASSERT_TRUE(Sql().Execute("COMMIT")) << Sql().LastError();
    // The same connection now sees the row. This works only if its earlier look-ups have ended
    // their reads, because a read left open would keep showing the state from before the commit.
    ASSERT_TRUE(second.LookupCaller(1, "0402", 0, pending, &types)) << second.GetLastError();
    EXPECT_EQ(pending.m_name, "Bach");
}

} // namespace
