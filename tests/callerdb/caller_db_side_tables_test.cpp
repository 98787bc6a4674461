// The further tables of the local caller database on a real file: number
// types, call-back states, a caller's call history, and what an older file
// gains when it is opened.
#include "caller_db_test_support.h"

#include "callerdb/caller_db_call_back_states.h"

#include <gmock/gmock.h>

using namespace caller_db_test;
using ::testing::ElementsAre;

namespace {

TEST_F(CallerDbFixture, NumberTypesAreStoredAsOneMapAndABadMapChangesNothing)
{
    // The leftover entry 9 is there to be removed: only a load that empties the map it is given,
    // and not one that merely adds to it, passes the next check.
    std::map<std::int32_t, std::string> loaded{{9, "left over"}};
    ASSERT_TRUE(store.LoadNumberTypes(loaded)) << store.GetLastError();
    EXPECT_TRUE(loaded.empty()) << "a new file keeps the types the settings name";

    const std::map<std::int32_t, std::string> types{
        {1, "Privat|0|0|0"}, {2, "Handy|0|0|0"}, {3, "Büro|0|0|0"}, {4, "HD|2|0|0"}, {7, "Fax|3|5|16"}};
    ASSERT_TRUE(store.WriteNumberTypes(types)) << store.GetLastError();
    ASSERT_TRUE(store.LoadNumberTypes(loaded));
    // Types 1 to 4 come back as written. For type 7 the last field is folded into the third: 16 /
    // 8 = 2, shifted left by 20 bits is 2097152, and with the 5 already there it makes 2097157.
    // The last field itself stays 16.
    EXPECT_EQ(loaded, (std::map<std::int32_t, std::string>{{1, "Privat|0|0|0"},
                                                           {2, "Handy|0|0|0"},
                                                           {3, "Büro|0|0|0"},
                                                           {4, "HD|2|0|0"},
                                                           {7, "Fax|3|2097157|16"}}))
        << "kind 3 carries extra / 8 in flag bits 20..25";

    // Each map holds one good type and one bad one, an id of 0 or an empty name. In the second map
    // the good type 1 sorts before the nameless 2, so a write that stored entries as it went would
    // be caught halfway.
    const std::map<std::int32_t, std::string> refused[] = {
        {{1, "Privat|0|0|0"}, {0, "Zero|0|0|0"}},
        {{1, "Privat|0|0|0"}, {2, "|0|0|0"}},
    };
    for (const auto& bad : refused) {
        EXPECT_FALSE(store.WriteNumberTypes(bad));
        EXPECT_NE(store.GetLastError().find("cannot be stored"), std::string::npos) << store.GetLastError();
        std::map<std::int32_t, std::string> after;
        ASSERT_TRUE(store.LoadNumberTypes(after));
        // Five types are still there, so the refused map of two neither replaced the stored one
        // nor cleared it before the check failed.
        EXPECT_EQ(after.size(), 5u);
    }
}

TEST(CallerDbCallBackStates, OnlyNineNumbersWithSmallStatesAreRead)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // The first four fields are signed 32-bit numbers and the last five are unsigned bytes. So -2
    // passes in the second field and 255 in the ninth, while 256 and -1 fail among the states, and
    // 99999999999 does not fit the first field. Eight or ten fields fail, as does a field that is
    // empty or no number.
    const Case cases[] = {
        {"7|-2|3|4|0|1|2|3|255", true},
        {"7|2|3|4|0|1|2|3", false},
        {"7|2|3|4|0|1|2|3|4|5", false},
        {"7|2|3|4|0|1|2|3|256", false},
        {"7|2|3|4|0|1|2|-1|4", false},
        {"7|2|x|4|0|1|2|3|4", false},
        {"7||3|4|0|1|2|3|4", false},
        {"", false},
        {"99999999999|2|3|4|0|1|2|3|4", false},
    };
    for (const Case& c : cases) {
        caller_db_call_back_states::States states;
        EXPECT_EQ(caller_db_call_back_states::Parse(c.text, states), c.ok) << c.text;
    }
    caller_db_call_back_states::States states;
    ASSERT_TRUE(caller_db_call_back_states::Parse("7|-2|3|4|0|1|2|3|255", states));
    EXPECT_EQ(states.values, (std::array<std::int32_t, 4>{7, -2, 3, 4}));
    EXPECT_EQ(states.states, (std::array<std::uint8_t, 5>{0, 1, 2, 3, 255}));
}

TEST_F(CallerDbFixture, CallBackStatesReplaceTheEntrysOwn)
{
    std::int32_t entry = 0;
    ASSERT_TRUE(store.WriteCallBackStates("7|1|2|3|0|0|0|0|0", entry)) << store.GetLastError();
    EXPECT_EQ(entry, 7);
    ASSERT_TRUE(store.WriteCallBackStates("7|1|2|3|1|1|0|0|9", entry));
    ASSERT_TRUE(store.WriteCallBackStates("8|0|0|0|0|0|0|0|0", entry));
    // The second text for entry 7 has the states 1, 1, 0, 0 and 9, so its first, second and fifth
    // read "119". A single row for 7 shows that the write replaced the earlier states instead of
    // adding a row.
    EXPECT_THAT(Column("SELECT EntryID || ':' || State1 || State2 || State5 FROM QX4_CallBackStates ORDER BY EntryID"),
                ElementsAre("7:119", "8:000"));
    EXPECT_FALSE(store.WriteCallBackStates("7|1|2", entry));
    EXPECT_NE(store.GetLastError().find("not nine numbers"), std::string::npos);
}

TEST_F(CallerDbFixture, ACallersHistoryIsListedFromItsDayNewestFirst)
{
    // Two rows must never be listed: row 1, the placeholder with caller id 1, and row 5, whose
    // date in 2099 lies ahead of the clock.
    ASSERT_TRUE(
        Sql().Execute("INSERT INTO QX4_History (ID, AnruferID, Letzter_Anruf, PhoneNumber, Name) VALUES "
                      "(1, 1, '2024-05-01 08:00:00', '', 'placeholder'), "
                      "(2, 5, '2024-05-01 09:00:00', '0301', 'a'), (3, 6, '2024-05-02 09:00:00', '0302', 'b'), "
                      "(4, 5, '2024-05-03 09:00:00', '0301', 'c'), (5, 5, '2099-01-01 09:00:00', '0301', 'd');"));
    struct Case {
        std::int32_t caller;
        platform::DateTime from;
        int maxRows;
        std::vector<std::string> names;
    };
    // Caller -1 stands for all callers, a null date for no first day and 0 rows for no limit. The
    // day counts from its midnight, so 2 May keeps the call at 09:00 that day. Caller 6 has no
    // call from 3 May on: that is an empty list, not a failure.
    const Case cases[] = {
        {5, platform::DateTime::Null(), 0, {"c", "a"}},
        {-1, platform::DateTime::Null(), 0, {"c", "b", "a"}},
        {-1, platform::DateTime::FromParts(2024, 5, 2), 0, {"c", "b"}},
        {-1, platform::DateTime::Null(), 1, {"c"}},
        {6, platform::DateTime::FromParts(2024, 5, 3), 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        ASSERT_TRUE(store.ListCallerHistory(c.caller, c.from, c.maxRows, rows)) << store.GetLastError();
        ASSERT_EQ(rows.size(), c.names.size()) << c.caller;
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_NE(rows[i].find("|" + c.names[i] + "|"), std::string::npos) << rows[i];
    }
}

TEST(CallerDbOpen, AnOlderFileGainsTheNewTablesAndKeepsItsCallers)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "caller.db";
    {
        CallerDbStore store;
        ASSERT_EQ(store.Open(file, false), CallerDbOpenStatus::Opened);
        CCallerInfo caller = MakeCaller("Berg", "Anna", {"0301234"});
        ASSERT_TRUE(store.WriteCaller(caller));
    }
    {
        SqliteConnection older;
        ASSERT_TRUE(older.Open(file.string(), false));
        // Without these three tables the file looks like one made before they existed, while the
        // caller and her number stay in it.
        ASSERT_TRUE(older.Execute("DROP TABLE QX4_Cities; DROP TABLE QX4_NumberTypes; DROP TABLE QX4_CallBackStates;"));
    }
    CallerDbStore store;
    ASSERT_EQ(store.Open(file, false), CallerDbOpenStatus::Opened) << store.GetLastError();
    std::vector<std::string> rows;
    EXPECT_TRUE(store.ListCities("", 0, false, rows)) << store.GetLastError();
    std::map<std::int32_t, std::string> types;
    EXPECT_TRUE(store.LoadNumberTypes(types)) << store.GetLastError();
    std::int32_t entry = 0;
    EXPECT_TRUE(store.WriteCallBackStates("1|0|0|0|0|0|0|0|0", entry)) << store.GetLastError();
    CCallerInfo found;
    // Finding Anna by her number shows that opening added the lost tables to the file and did not
    // start it afresh.
    ASSERT_TRUE(store.LookupCaller(1, "0301234", 0, found, nullptr));
    EXPECT_EQ(found.m_name, "Berg");
}

} // namespace
