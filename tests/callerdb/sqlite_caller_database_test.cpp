// The SQLite back end through the caller database's front end, on a real file
// in a scratch folder: requests, answers and notifications as the program's
// windows and lines see them.
#include "callerdb/sqlite_caller_database.h"
#include "callerdb/sqlite_connection.h"
#include "platform/window.h"
#include "support/temp_dir.h"

#include "wait_plainly.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::vector<std::string> Parts(const CCallerInfo::NumberList& list)
{
    std::vector<std::string> parts;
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
    void SetUp() override
    {
        db.SetNotifyTarget(window.Handle(), 40095, 0);
        db.SetPath(File(), 0);
        db.ApplyNumberTypes(CallerDbConfig{}, 0, 0);
    }

    void Open()
    {
        ASSERT_TRUE(db.Start());
        ASSERT_TRUE(WaitPlainly([&] { return db.IsOpen() || !db.IsEnabled(); }));
        ASSERT_TRUE(db.IsOpen()) << db.GetLastError();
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

    std::vector<int> NotificationTypes()
    {
        std::vector<int> types;
        while (std::optional<CallerDbNotification> n = db.PopNotification())
            types.push_back(n->type);
        return types;
    }

    testsupport::TempDir dir;
    Recorder window;
    CQx4SqliteDatabase db;
};

CCallerInfo Caller(std::string name, std::string number)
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
