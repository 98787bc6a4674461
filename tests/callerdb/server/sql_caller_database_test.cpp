// The caller database's server back end on a real PostgreSQL server (started
// by the test fixture): its access library, look-ups, the call history, two
// programs on one database, and a server that goes away and comes back.
#include "callerdb/call_history_text.h"
#include "callerdb/caller_db_store.h"
#include "callerdb/last_calls_view.h"
#include "callerdb/sqlite_connection.h"
#include "callerdb/sqlwrap/caller_server_expressions.h"
#include "callerdb/sqlwrap/caller_server_store.h"
#include "callerdb/sqlwrap/odbc_connection.h"
#include "callerdb/write_journal.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/window.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include "server_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using servertest::WaitFor;

// A number no other test uses, so each test finds only its own callers.
std::string FreshNumber()
{
    static std::mt19937 random(std::random_device{}());
    return "0" + std::to_string(std::uniform_int_distribution<long>(100000000, 999999999)(random));
}

// The test's own view of the server's tables.
class ServerTables {
public:
    ServerTables() { m_db.Connect(servertest::ConnectionString(), 10); }
    int Count(const std::string& sql, const std::vector<sqlwrap::SqlValue>& values)
    {
        sqlwrap::OdbcStatement query(m_db, sql);
        const int count = query.Execute(values) && query.Fetch() ? query.Int(1) : -1;
        m_db.Commit();
        return count;
    }
    bool Run(const std::string& sql, const std::vector<sqlwrap::SqlValue>& values)
    {
        sqlwrap::OdbcStatement statement(m_db, sql);
        return statement.Execute(values) && m_db.Commit();
    }
    // The first column of every row.
    std::vector<std::string> Texts(const std::string& sql, const std::vector<sqlwrap::SqlValue>& values)
    {
        std::vector<std::string> texts;
        sqlwrap::OdbcStatement query(m_db, sql);
        if (query.Execute(values))
            while (query.Fetch())
                texts.push_back(query.Text(1));
        m_db.Commit();
        return texts;
    }

private:
    sqlwrap::OdbcConnection m_db;
};

// Each test begins on an empty database of a server that answers, whatever
// an earlier test or an earlier run on the same server left there (rows,
// changed tables, a server halted or frozen by a test that failed): a test
// run alone, or once more after it failed, finds what the first run found.
// The back end makes its tables anew when the test connects.
class EmptyDatabaseForEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (servertest::ServerConfig().serverTexts[0].empty())
            return; // no server: the tests that need one say so
        sqlwrap::OdbcConnection connection;
        const auto connect = [&] {
            return connection.Connect(servertest::ConnectionString(), 10);
        };
        const bool connected = connect() || (servertest::ServerScript("thaw") && connect()) ||
                               (servertest::ServerScript("resume") && connect());
        if (!(connected && connection.Run("DROP SCHEMA public CASCADE") && connection.Run("CREATE SCHEMA public") &&
              connection.Commit()))
            ADD_FAILURE() << "the test database was not emptied: " << connection.LastError();
    }
};
[[maybe_unused]] const bool kEmptyDatabaseForEachTest = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyDatabaseForEachTest);
    return true;
}();

class SqlServerDatabase : public ::testing::Test {
protected:
    // The list of waiting writes lies in the test's own data folder.
    testsupport::TempDir dataFolder;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dataFolder.Path().string()};

    void SetUp() override
    {
        std::string why;
        db = servertest::OpenDatabase(QX4_SQLWRAP_LIBRARY, why);
        ASSERT_NE(db, nullptr) << why;
    }

    std::int32_t Save(const std::string& name, const std::string& number)
    {
        CCallerInfo caller;
        caller.m_name = name;
        caller.m_firstName = "Test";
        caller.m_number = number;
        EXPECT_TRUE(db->WriteCallerSync(caller)) << db->GetLastError();
        return caller.m_callerId;
    }

    std::unique_ptr<CSqlDatabase> db;
};

// The fifth text is a driver, or the network library the unit's settings
// window keeps there, which names none.
TEST(SqlServerLibrary, ConnectionStringOfTheFiveTexts)
{
    struct Case {
        const char* server;
        const char* driver;
        const char* text;
    };
    const Case cases[] = {
        {"callers", "", "DSN=callers;DATABASE=db;UID=op"},
        {"host", "FreeTDS", "DRIVER=FreeTDS;SERVER=host;DATABASE=db;UID=op"},
        {"callers", "net=dbmssocn", "DSN=callers;DATABASE=db;UID=op"},
        {"callers", "net=dbnmpntw", "DSN=callers;DATABASE=db;UID=op"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sqlwrap::CallerServerStore::ConnectionString(c.server, "db", "op", "", c.driver), c.text) << c.driver;
}

// A connection attempt takes every request waiting, so a wake-up left from
// before it does not bring the next attempt at once: a failed one waits.
TEST(SqlServerLibrary, AFailedAttemptWaitsWhateverWokeTheWorkerBefore)
{
    CSqlDatabase db(servertest::PlainWaits(), QX4_SQLWRAP_LIBRARY);
    CallerDbConfig config;
    config.serverTexts = {"no-such-source", "callers", "operator", "", ""};
    db.ApplyConfig(config, 0);
    db.RequestEvent().Set();
    ASSERT_TRUE(db.Start()) << db.GetLibraryError();
    ASSERT_TRUE(servertest::WaitFor([&] { return db.RequestEvent().WaitingThreads() == 1; }, 20));
    EXPECT_EQ(db.GetStateValue(), 1) << "one attempt, then the wait";
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(db.Stop());
}

TEST(SqlServerLibrary, LibraryThatLacksAnExportIsNotLoaded)
{
    for (const char* library : {QX4_SQLWRAP_LACKING, "/nonexistent/libqx4sqlwrap.so"}) {
        CSqlDatabase db(servertest::PlainWaits(), library);
        const CallerDbConfig config = servertest::ServerConfig();
        db.ApplyConfig(config, 0);
        EXPECT_FALSE(db.IsLibraryLoaded()) << library;
        EXPECT_FALSE(db.Start()) << library;
        EXPECT_FALSE(db.IsOpen());
        EXPECT_FALSE(db.IsRunning());
        CCallerInfo caller;
        EXPECT_FALSE(db.FindCaller(db_lookup::kByNumber, "0301234", 0, false, 1, caller));
        std::string message;
        EXPECT_FALSE(db.TestServerConnection(message));
        EXPECT_EQ(message, "SQL Interface Dll not loaded!");
    }
    CSqlDatabase lacking(servertest::PlainWaits(), QX4_SQLWRAP_LACKING);
    EXPECT_NE(lacking.GetLibraryError().find("FillGenericListCtrl"), std::string::npos) << lacking.GetLibraryError();
}

TEST_F(SqlServerDatabase, ConnectionTestAndTablesMadeOnce)
{
    std::string message;
    EXPECT_TRUE(db->TestServerConnection(message)) << message;
    ServerTables tables;
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_schema", {}), 1);
    EXPECT_EQ(tables.Count("SELECT MAX(version) FROM qx4_schema", {}), 1);

    // Wrong credentials: refused with the server's reason.
    CSqlDatabase wrong(servertest::PlainWaits(), QX4_SQLWRAP_LIBRARY);
    CallerDbConfig config = servertest::ServerConfig();
    config.serverTexts[1] = "no_such_database";
    wrong.ApplyConfig(config, 0);
    EXPECT_FALSE(wrong.TestServerConnection(message));
    EXPECT_NE(message.find("no_such_database"), std::string::npos) << message;
}

TEST_F(SqlServerDatabase, LookupWithThreeMatchesGivesStateFiveAndThreeRecords)
{
    const std::string number = FreshNumber();
    const std::int32_t first = Save("Adams", number);
    Save("Baker", number);
    Save("Clark", number);
    CCallerInfo record;
    std::list<CCallerInfo> callers;
    EXPECT_TRUE(db->FindCallers(db_lookup::kByNumber, " " + number + " ", 0, false, 1, record, callers));
    EXPECT_EQ(record.m_state, caller_record::kHasRecord);
    EXPECT_EQ(record.m_callerId, first);
    EXPECT_EQ(record.m_name, "Adams");
    EXPECT_EQ(record.m_number, number); // the formatted number
    ASSERT_EQ(callers.size(), 3U);
    EXPECT_EQ(callers.back().m_name, "Clark");
    EXPECT_EQ(callers.back().m_state, caller_record::kFound);
}

TEST_F(SqlServerDatabase, LookupWithoutMatchGivesStateThreeAndGuessedTown)
{
    const std::string number = FreshNumber();
    ServerTables tables;
    const std::string prefix = number.substr(0, 6);
    ASSERT_TRUE(tables.Run("INSERT INTO qx4_area_codes (prefix, town, country, mobile) VALUES (?, ?, ?, 1)",
                           {prefix, std::string("Kaiserslautern"), std::string("Deutschland")}));
    CCallerInfo record;
    EXPECT_FALSE(db->FindCaller(db_lookup::kByNumber, number, 0, false, 1, record));
    EXPECT_EQ(record.m_state, caller_record::kNotFound);
    EXPECT_EQ(record.m_callerId, 0);
    EXPECT_EQ(record.m_number, number);
    EXPECT_EQ(record.m_town, "Kaiserslautern?");
    EXPECT_EQ(record.GetNumberTypeId(number), number_type_id::kMobile);
    tables.Run("DELETE FROM qx4_area_codes WHERE prefix = ?", {prefix});
}

TEST_F(SqlServerDatabase, SavedCallerReadsBackWithItsNumbersAndIsDeleted)
{
    const std::string number = FreshNumber();
    CCallerInfo caller;
    caller.m_name = "Ørsted \"O'Brien\"; DROP TABLE qx4_callers; --";
    caller.m_firstName = "Zoë";
    caller.m_topic = "first line\nsecond line";
    caller.m_number = number;
    caller.m_blockedUntil = platform::DateTime::FromParts(2030, 1, 2, 3, 4, 5);
    ASSERT_TRUE(db->WriteCallerSync(caller));
    ASSERT_GT(caller.m_callerId, 1);

    CCallerInfo read;
    ASSERT_TRUE(db->FindCaller(db_lookup::kByCallerId, {}, caller.m_callerId, false, 1, read));
    EXPECT_EQ(read.m_name, caller.m_name);
    EXPECT_EQ(read.m_firstName, "Zoë");
    EXPECT_EQ(read.m_topic, caller.m_topic);
    EXPECT_EQ(FormatRecordDate(read.m_blockedUntil), "2030/01/02 03:04:05");
    ASSERT_EQ(read.m_numbers.GetPartCount(), 1);
    EXPECT_EQ(read.m_numbers.GetPart(0), number);
    EXPECT_GT(read.GetNumberId(number), 0);

    // Written again under its id: updated, not added.
    read.m_town = "Mainz";
    ASSERT_TRUE(db->WriteCallerSync(read));
    EXPECT_EQ(read.m_callerId, caller.m_callerId);
    ServerTables tables;
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_numbers WHERE number_key = ?", {number}), 1);

    CCallerInfo::NumberList numbers;
    numbers.AppendPart(number);
    EXPECT_TRUE(db->IsNumberInUse(numbers, 0));
    EXPECT_FALSE(db->IsNumberInUse(numbers, caller.m_callerId));

    std::vector<TelBookListRow> rows;
    EXPECT_TRUE(db->FillTelBookCombo("TEL|ørsted", rows));
    EXPECT_TRUE(db->FillTelBookCombo("Ørsted", rows));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().callerId, caller.m_callerId);

    EXPECT_TRUE(db->DeleteCaller(caller.m_callerId));
    EXPECT_FALSE(db->DeleteCaller(caller.m_callerId));
    EXPECT_FALSE(db->FindCaller(db_lookup::kByNumber, number, 0, false, 1, read));
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_numbers WHERE number_key = ?", {number}), 0);
}

// A caller without name and first name is refused with its reason, as the
// local database refuses it, and nothing reaches the server.
TEST_F(SqlServerDatabase, ANamelessCallerIsRefusedWithItsReason)
{
    CCallerInfo nameless;
    nameless.m_number = FreshNumber();
    EXPECT_FALSE(db->WriteCallerSync(nameless));
    EXPECT_EQ(db->GetLastError(), caller_record::kNamelessRefused);
    ServerTables tables;
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_numbers WHERE number_key = ?", {nameless.m_number}), 0);
}

// "*" and "?" in a search word are wildcards, as in the local database; "%"
// matches only itself.
TEST_F(SqlServerDatabase, StarAndQuestionMarkAreTheSearchsWildcards)
{
    const std::string number = FreshNumber();
    const std::int32_t id = Save("Wild" + number, number);
    const auto finds = [&](const std::string& text) {
        std::vector<TelBookListRow> rows;
        EXPECT_TRUE(db->FillTelBookCombo("TEL|" + text, rows)) << text;
        return std::ranges::any_of(rows, [&](const TelBookListRow& row) { return row.callerId == id; });
    };
    std::vector<TelBookListRow> everyone;
    ASSERT_TRUE(db->FillTelBookCombo("TEL|*", everyone));
    EXPECT_FALSE(everyone.empty());
    EXPECT_LE(everyone.size(), 101u);
    EXPECT_TRUE(finds("W?ld" + number));
    EXPECT_TRUE(finds("w*" + number.substr(4)));
    EXPECT_TRUE(finds("*" + number.substr(3)));
    EXPECT_FALSE(finds("Wild%" + number));
}

// Long and odd search texts through the server's store: each is searched or
// refused with its reason, and the connection serves the next request.
TEST(SqlServerStore, LongAndOddSearchTextsAreSearchedOrRefusedWithAReason)
{
    sqlwrap::CallerServerStore store;
    ASSERT_TRUE(store.Connect(servertest::ConnectionString())) << store.LastError();
    sqlwrap::CallerRecord record;
    record.name = "Odd%_![x]'\\Name";
    record.firstName = "Zoë";
    ASSERT_TRUE(store.WriteCaller(0, record)) << store.LastError();
    const std::string number = FreshNumber();
    sqlwrap::IntVector typeIds;
    sqlwrap::IntVector numberIds;
    ASSERT_TRUE(store.WriteNumbers(record.callerId, {number}, typeIds, numberIds));

    const auto words = [&](int count, const std::string& word) {
        std::string text = record.name;
        for (int i = 1; i < count; ++i)
            text += " " + word;
        return text;
    };
    struct Case {
        std::string text;
        std::string refusal; // empty: searched, and the caller found
    };
    const std::string tooMany = "A search may have at most 16 words.";
    const std::string tooLong = "A search word may have at most 255 characters.";
    const Case cases[] = {
        {words(16, number), ""},
        {words(17, number), tooMany},
        {words(5000, number), tooMany},
        {words(16000, number), tooMany},
        {words(22000, "0301000005"), tooMany},
        {words(48000, "a"), tooMany},
        {"   " + words(16, "x") + "    ", ""},
        {words(2, std::string(255, '7')), ""},
        {words(2, std::string(256, '7')), tooLong},
        {words(2, "%"), ""},
        {words(2, "_"), ""},
        {words(2, "!"), ""},
        {words(2, "[a-z]"), ""},
        {words(2, "'; DROP TABLE qx4_callers; --"), ""},
        {words(2, "\\"), ""},
        {words(2, "?*?*?*"), ""},
        {words(2, "\xff\xfe\x80"), ""},
        {words(2, "\t\r\n"), ""},
        {words(2, "🎙️"), ""},
        {"odd%_!*", ""},
        {"*" + number.substr(3), ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        const sqlwrap::RowSink sink{&ids, [](void* context, const sqlwrap::Texts& row) {
                                        static_cast<std::vector<std::string>*>(context)->push_back(row.at(0));
                                    }};
        store.SearchPhoneBook(c.text, sink);
        const std::string what = c.text.substr(0, 40) + "... (" + std::to_string(c.text.size()) + " bytes)";
        EXPECT_EQ(store.LastError(), c.refusal) << what;
        if (c.refusal.empty())
            EXPECT_TRUE(std::ranges::count(ids, std::to_string(record.callerId)) == 1) << what;
        else
            EXPECT_TRUE(ids.empty()) << what;
        sqlwrap::IdList found;
        ASSERT_EQ(store.FindCallerIds(number, found), 1) << what << ": " << store.LastError();
        EXPECT_EQ(found.front(), record.callerId);
    }
    EXPECT_TRUE(store.DeleteCaller(record.callerId));
}

// A statement takes at most 2,000 values: more are refused before the driver
// sees them (it numbers them in 16 bits and fails long before).
TEST(SqlServerStore, StatementOfTooManyValuesIsRefused)
{
    sqlwrap::OdbcConnection db;
    ASSERT_TRUE(db.Connect(servertest::ConnectionString(), 10)) << db.LastError();
    const auto select = [&](std::size_t count) {
        std::string sql = "SELECT 1 WHERE 1 IN (?";
        std::vector<sqlwrap::SqlValue> values(count, std::int32_t{1});
        for (std::size_t i = 1; i < count; ++i)
            sql += ", ?";
        sqlwrap::OdbcStatement query(db, sql + ")");
        const bool ok = query.Execute(values) && query.Fetch();
        db.Commit();
        return ok;
    };
    EXPECT_TRUE(select(2000)) << db.LastError();
    for (const std::size_t count : {2001u, 48000u, 65536u, 70000u}) {
        EXPECT_FALSE(select(count)) << count;
        EXPECT_EQ(db.LastError(), "A statement may have at most 2000 values, not " + std::to_string(count) + ".");
        EXPECT_FALSE(db.LostConnection());
    }
    EXPECT_TRUE(select(1)) << db.LastError();
}

// Tables of earlier versions bounded their texts: connecting widens the
// columns (a town of 1,000 characters is then stored). Their name keys stay
// in the form each version wrote and searches (capitals of A-Z, or folded by
// the version before this one), and the caller is found either way.
TEST(SqlServerStore, TablesOfEarlierVersionsAreWidenedAndTheirKeysKeptInTheirForm)
{
    ServerTables tables;
    sqlwrap::CallerRecord older;
    older.name = "Öhlmann" + FreshNumber();
    {
        sqlwrap::CallerServerStore store;
        ASSERT_TRUE(store.Connect(servertest::ConnectionString())) << store.LastError();
        ASSERT_TRUE(store.WriteCaller(0, older)) << store.LastError();
    }
    ASSERT_TRUE(tables.Run("UPDATE qx4_callers SET name_key = ? WHERE caller_id = ?",
                           {"öHLMANN" + older.name.substr(8), older.callerId}));
    ASSERT_TRUE(tables.Run("DELETE FROM qx4_counters WHERE name = 'earlier_keys'", {}));
    const std::string bounded = "SELECT COUNT(*) FROM information_schema.columns WHERE table_name LIKE 'qx4!_%' "
                                "ESCAPE '!' AND character_maximum_length IS NOT NULL";
    ASSERT_TRUE(tables.Run("ALTER TABLE qx4_callers ALTER COLUMN town TYPE VARCHAR(200)", {}));
    ASSERT_TRUE(tables.Run("ALTER TABLE qx4_numbers ALTER COLUMN type_text TYPE VARCHAR(100)", {}));
    ASSERT_EQ(tables.Count(bounded, {}), 2);
    sqlwrap::CallerServerStore store;
    ASSERT_TRUE(store.Connect(servertest::ConnectionString())) << store.LastError();
    EXPECT_EQ(tables.Count(bounded, {}), 0);
    sqlwrap::CallerRecord record;
    record.name = "Widened";
    record.town = std::string(1000, 'T');
    ASSERT_TRUE(store.WriteCaller(0, record)) << store.LastError();
    sqlwrap::CallerRecord read;
    ASSERT_TRUE(store.ReadCaller(record.callerId, read));
    EXPECT_EQ(read.town, record.town);
    EXPECT_TRUE(store.DeleteCaller(record.callerId));

    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_callers WHERE caller_id = ? AND name_key = ?",
                           {older.callerId, "öHLMANN" + older.name.substr(8)}),
              1);
    std::vector<std::string> ids;
    const sqlwrap::RowSink sink{&ids, [](void* context, const sqlwrap::Texts& row) {
                                    static_cast<std::vector<std::string>*>(context)->push_back(row.at(0));
                                }};
    store.SearchPhoneBook("öhlmann" + older.name.substr(8), sink);
    EXPECT_EQ(ids, std::vector<std::string>{std::to_string(older.callerId)});
    EXPECT_TRUE(store.DeleteCaller(older.callerId));
}

// The key of a history write lies on the row it stored and goes with it: the
// table of keys does not grow by a row per call. A write sent again is stored
// once, also when an earlier version stored it (its key lies in
// qx4_write_keys) or its history has no key column yet.
TEST(SqlServerStore, AWriteKeyLiesOnItsHistoryRowAndASecondSendingIsNotStored)
{
    ServerTables tables;
    const std::string number = FreshNumber();
    const auto rows = [&] {
        return tables.Count("SELECT COUNT(*) FROM qx4_history WHERE number = ?", {number});
    };
    const auto keys = [&] {
        return tables.Count("SELECT COUNT(*) FROM qx4_write_keys", {});
    };
    const auto send = [&](sqlwrap::CallerServerStore& store, const std::string& key) {
        sqlwrap::HistoryRow row;
        row.number = number;
        row.start = 45000.5;
        row.end = 45000.51;
        row.key = key;
        return store.WriteHistory(row);
    };
    {
        sqlwrap::CallerServerStore store;
        ASSERT_TRUE(store.Connect(servertest::ConnectionString())) << store.LastError();
        const int keysBefore = keys();
        const std::string key = MakeWriteKey();
        for (int sending = 0; sending < 3; ++sending)
            ASSERT_TRUE(send(store, key)) << store.LastError();
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(keys(), keysBefore);
        EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_history WHERE entry_key = ?", {key}), 1);
        ASSERT_TRUE(send(store, "")) << store.LastError(); // a row without a key
        ASSERT_TRUE(send(store, "")) << store.LastError();
        EXPECT_EQ(rows(), 3);
        ASSERT_TRUE(tables.Run("DELETE FROM qx4_history WHERE number = ?", {number}));
        EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_history WHERE entry_key = ?", {key}), 0);
    }

    // A database of an earlier version: the history has no key column, and
    // the keys of what it stored lie in their own table.
    ASSERT_TRUE(tables.Run("DROP INDEX qx4_history_key", {}));
    ASSERT_TRUE(tables.Run("ALTER TABLE qx4_history DROP COLUMN entry_key", {}));
    const std::string stored = MakeWriteKey();
    ASSERT_TRUE(tables.Run("INSERT INTO qx4_write_keys (entry_key) VALUES (?)", {stored}));
    sqlwrap::CallerServerStore store;
    ASSERT_TRUE(store.Connect(servertest::ConnectionString())) << store.LastError();
    ASSERT_TRUE(send(store, stored)) << store.LastError();
    EXPECT_EQ(rows(), 0);
    const std::string fresh = MakeWriteKey();
    ASSERT_TRUE(send(store, fresh)) << store.LastError();
    ASSERT_TRUE(send(store, fresh)) << store.LastError();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_history WHERE entry_key = ?", {fresh}), 1);
    // The key's index holds with two programs: a row of the same key is refused.
    EXPECT_FALSE(
        tables.Run("INSERT INTO qx4_history (history_id, number, entry_key) VALUES (-7, ?, ?)", {number, fresh}));
    ASSERT_TRUE(tables.Run("DELETE FROM qx4_history WHERE number = ?", {number}));
}

// A station whose login may not add to the database meets a database that
// lacks a table of this version: the connection is refused with what could
// not be made, and the server's own reason.
TEST(SqlServerStore, ATableALoginMayNotMakeIsRefusedWithWhatWasMissing)
{
    ServerTables tables;
    sqlwrap::CallerServerStore owner;
    ASSERT_TRUE(owner.Connect(servertest::ConnectionString())) << owner.LastError();
    ASSERT_TRUE(
        tables.Run("DO $$BEGIN CREATE ROLE qx4_reader LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$", {}));
    ASSERT_TRUE(tables.Run("GRANT USAGE ON SCHEMA public TO qx4_reader", {}));
    ASSERT_TRUE(tables.Run("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO qx4_reader", {}));
    ASSERT_TRUE(tables.Run("DROP TABLE qx4_write_keys", {}));
    sqlwrap::CallerServerStore station;
    EXPECT_FALSE(station.Connect(servertest::ServerConfig().serverTexts[0] + ";Database=qx4;UID=qx4_reader"));
    EXPECT_EQ(station.LastError().rfind("The caller database's table of written keys cannot be made on the server: ",
                                        0),
              0U)
        << station.LastError();
    EXPECT_NE(station.LastError().find("permission denied"), std::string::npos) << station.LastError();
    ASSERT_TRUE(owner.Connect(servertest::ConnectionString())) << owner.LastError();
}

// Number types for the file's store: 1..3 ordinary, 4 HD.
class FileNumberTypes : public CallerDbNumberTypes {
public:
    int GetNumberTypeKind(std::int32_t typeId) const override { return typeId == 4 ? 2 : 0; }
    std::int32_t FindNumberTypeIdByName(std::string_view) const override { return 1; }
};

// A caller of one number, written to the file and to the server; the ids each
// gave it are noted with the caller's index.
struct BothCaller {
    std::string name;
    std::string firstName;
    std::string topic;
    std::string number;
};
void WriteToBoth(CallerDbStore& file, CSqlDatabase& server, const BothCaller& both, std::size_t index,
                 std::map<std::int32_t, std::size_t>& fileIds, std::map<std::int32_t, std::size_t>& serverIds)
{
    CCallerInfo caller;
    caller.m_name = both.name;
    caller.m_firstName = both.firstName;
    caller.m_topic = both.topic;
    caller.m_numbers.SetPart(0, both.number);
    caller.m_numberTypes.SetPart(0, "Private");
    caller.m_number = both.number;
    CCallerInfo onServer = caller;
    ASSERT_TRUE(file.WriteCaller(caller)) << index << ": " << file.GetLastError();
    ASSERT_TRUE(server.WriteCallerSync(onServer)) << index << ": " << server.GetLastError();
    fileIds[caller.m_callerId] = index;
    serverIds[onServer.m_callerId] = index;
}

// The same callers and searches through the file and the server: each caller
// reads back the same, byte for byte, and each search finds the same callers
// (in the file with its search index and without).
TEST_F(SqlServerDatabase, FileAndServerStoreAndFindTheSameCallers)
{
    const std::string tag = "Cmp" + FreshNumber(); // every caller's first name: this test's own
    const std::string suffix = FreshNumber().substr(1, 4);
    struct Caller {
        std::string name;
        std::string topic;
        std::string number;
    };
    std::string longTopic;
    while (longTopic.size() < 12000)
        longTopic += "Verkehrsfunk mit Stau-Meldungen, Grüße ";
    const std::vector<Caller> callers = {
        {"Özdemir", "Stau auf der A9, Grüße an alle", "030100" + suffix},
        {"Müller", "Verkehr\nStau", "+49 170 3" + suffix},
        {"Über", "alb", "040100" + suffix + "70"},
        {"Zoë", "a b", "040100" + suffix + "80"},
        {"ZOË", "", "040100" + suffix + "90"},
        {"ölmann", "Öl, ÖL", "040100" + suffix + "00"},
        {std::string(300, 'L'), longTopic, std::string(150, '7') + suffix},
        {"Bad\xff\xfe"
         "Bytes",
         "topic \xc3 cut", "040200" + suffix},
        {std::string("Zero\0Byte", 9), std::string("a\0b", 3), "040300" + suffix},
        {"Äöüßäöü", "", "040400" + suffix},
    };
    testsupport::TempDir dir;
    CallerDbStore file;
    ASSERT_EQ(file.Open(dir.Path() / "caller.mdb", false), CallerDbOpenStatus::Opened) << file.GetLastError();
    std::map<std::int32_t, std::size_t> fileIds;
    std::map<std::int32_t, std::size_t> serverIds;
    for (std::size_t i = 0; i < callers.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(
            WriteToBoth(file, *db, {callers[i].name, tag, callers[i].topic, callers[i].number}, i, fileIds, serverIds));
    }
    FileNumberTypes types;
    for (const auto& [id, i] : serverIds) {
        CCallerInfo read;
        ASSERT_TRUE(db->FindCaller(db_lookup::kByCallerId, {}, id, false, 1, read)) << i;
        EXPECT_EQ(read.m_name, callers[i].name) << i;
        EXPECT_EQ(read.m_topic, callers[i].topic) << i;
        ASSERT_EQ(read.m_numbers.GetPartCount(), 1) << i;
        EXPECT_EQ(read.m_numbers.GetPart(0), callers[i].number) << i;
    }
    for (const auto& [id, i] : fileIds) {
        CCallerInfo read;
        ASSERT_TRUE(file.LookupCaller(db_lookup::kByCallerId, {}, id, read, &types)) << i;
        EXPECT_EQ(read.m_name, callers[i].name) << i;
        EXPECT_EQ(read.m_topic, callers[i].topic) << i;
    }

    const std::vector<std::string> searches = {"öz",
                                               "Öz",
                                               "ÖZDEMIR",
                                               "über",
                                               "Über",
                                               "MÜLLER",
                                               "müller",
                                               "zoë",
                                               "ZOË",
                                               "Zo?",
                                               "Öl",
                                               "öl*",
                                               "Stau",
                                               "stau",
                                               "Grüße",
                                               "GRÜSSE",
                                               "Verkehr",
                                               "verk*",
                                               "?tau",
                                               "a*b",
                                               "a",
                                               "alb",
                                               "*" + suffix + "?0",
                                               "3" + suffix,
                                               "+49 3" + suffix,
                                               "*00" + suffix,
                                               tag,
                                               "Bad\xff",
                                               "Zero",
                                               "LLLL",
                                               "777",
                                               "Stau Grüße",
                                               "Stau nix",
                                               "Ä Ö Ü",
                                               "öz " + tag,
                                               "äÖÜß",
                                               "ÄÖÜßÄÖÜ",
                                               "äöüSSä"};
    const auto found = [&](const std::vector<std::int32_t>& ids, const std::map<std::int32_t, std::size_t>& ours) {
        std::set<std::size_t> which;
        for (const std::int32_t id : ids)
            if (const auto at = ours.find(id); at != ours.end())
                which.insert(at->second);
        return which;
    };
    const auto fileFinds = [&](const std::string& search) {
        std::list<CCallerInfo> results;
        EXPECT_TRUE(file.SearchPhoneBook(search, true, false, &types, results)) << search << file.GetLastError();
        std::vector<std::int32_t> ids;
        ids.reserve(results.size());
        for (const CCallerInfo& caller : results)
            ids.push_back(caller.m_callerId);
        return found(ids, fileIds);
    };
    const auto serverFinds = [&](const std::string& search) {
        std::vector<TelBookListRow> rows;
        EXPECT_TRUE(db->FillTelBookCombo("TEL|" + search, rows)) << search;
        std::vector<std::int32_t> ids;
        ids.reserve(rows.size());
        for (const TelBookListRow& row : rows)
            ids.push_back(row.callerId);
        return found(ids, serverIds);
    };
    std::map<std::string, std::set<std::size_t>> onServer;
    for (const std::string& search : searches)
        onServer[search] = serverFinds(search);
    // Where it matters, the answer itself, not only the same one twice.
    EXPECT_EQ(onServer["öz"], (std::set<std::size_t>{0}));
    EXPECT_EQ(onServer["MÜLLER"], (std::set<std::size_t>{1}));
    EXPECT_EQ(onServer["zoë"], (std::set<std::size_t>{3, 4}));
    EXPECT_EQ(onServer["Öl"], (std::set<std::size_t>{5}));
    EXPECT_EQ(onServer["stau"], (std::set<std::size_t>{0, 1}));
    EXPECT_EQ(onServer["a*b"], (std::set<std::size_t>{2, 3, 8}));
    EXPECT_EQ(onServer["*" + suffix + "?0"], (std::set<std::size_t>{2, 3, 4, 5}));
    EXPECT_EQ(onServer["Zero"], (std::set<std::size_t>{8}));
    EXPECT_EQ(onServer["äÖÜß"], (std::set<std::size_t>{9}));
    EXPECT_EQ(onServer["ÄÖÜßÄÖÜ"], (std::set<std::size_t>{9}));
    EXPECT_EQ(onServer[tag].size(), callers.size());
    for (const bool indexed : {true, false}) {
        if (indexed) {
            while (file.MaintainSearchIndex()) {}
        } else {
            file.IgnoreSearchIndex();
        }
        for (const std::string& search : searches)
            EXPECT_EQ(fileFinds(search), onServer[search]) << '"' << search << "\" " << (indexed ? "indexed" : "rows");
    }
}

// Names that begin with letters beyond ASCII, in both cases, and with
// characters between the capitals and the small letters of ASCII: the file
// and the server list the same first callers in the same order, the file's
// (its names' collation, which other programs share). The server lists so
// through the index of that order.
TEST_F(SqlServerDatabase, FileAndServerListNamesBeyondAsciiInTheSameOrder)
{
    sqlwrap::OdbcConnection tables;
    ASSERT_TRUE(tables.Connect(servertest::ConnectionString(), 10)) << tables.LastError();
    ASSERT_TRUE(tables.RunAlone("CREATE INDEX IF NOT EXISTS " + std::string(sqlwrap::kFileOrderIndex) +
                                " ON qx4_callers (" + sqlwrap::FileOrder("name") + ", " +
                                sqlwrap::FileOrder("first_name") + ", caller_id)"))
        << tables.LastError();
    const std::string number = FreshNumber().substr(1, 4);
    std::vector<BothCaller> callers;
    for (const char* name : {"ßler", "Äbi", "äbi", "Åberg", "Ævarsson", "Abi", "abi", "a_b", "A[b", "Zed", "Öz", "öz",
                             "Ober", "Ǆurić", "ǅukić", "ǆuk"})
        for (const char* firstName : {"Anna", "ärmel", "Ärmel", "_x"})
            callers.push_back({name, firstName, "", "030" + number + std::to_string(callers.size())});
    for (int i = 0; i < 60; ++i) {
        callers.push_back({"Ǆurić", "", "", "030" + number + std::to_string(callers.size())});
        callers.push_back({"ǅukić", "", "", "030" + number + std::to_string(callers.size())});
    }
    testsupport::TempDir dir;
    CallerDbStore file;
    ASSERT_EQ(file.Open(dir.Path() / "caller.mdb", false), CallerDbOpenStatus::Opened) << file.GetLastError();
    std::map<std::int32_t, std::size_t> fileIds;
    std::map<std::int32_t, std::size_t> serverIds;
    for (std::size_t i = 0; i < callers.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(WriteToBoth(file, *db, callers[i], i, fileIds, serverIds));
    while (file.MaintainSearchIndex()) {}
    FileNumberTypes types;
    for (const std::string search : {"*", "Ǆu?ić", "ǆU*", "?", "a", "A*", "Ä", "ä?", "ß", "Ö", "Anna", "ä"}) {
        std::list<CCallerInfo> inFile;
        EXPECT_TRUE(file.SearchPhoneBook(search, true, false, &types, inFile)) << search << file.GetLastError();
        std::vector<std::size_t> fileList;
        for (const CCallerInfo& caller : inFile)
            fileList.push_back(fileIds.at(caller.m_callerId));
        std::vector<TelBookListRow> rows;
        EXPECT_TRUE(db->FillTelBookCombo("TEL|" + search, rows)) << search;
        std::vector<std::size_t> serverList;
        serverList.reserve(rows.size());
        for (const TelBookListRow& row : rows)
            serverList.push_back(serverIds.at(row.callerId));
        EXPECT_EQ(serverList, fileList) << '"' << search << '"';
        EXPECT_FALSE(fileList.empty()) << search;
    }
}

// The home codes of the caller file's parameters, as written there.
void SetFileHome(const std::filesystem::path& file, const char* country, const char* area)
{
    SqliteConnection sql;
    ASSERT_TRUE(sql.Open(file.string(), false));
    SqliteStatement set = sql.Prepare("INSERT OR REPLACE INTO QX4_Parameters (Name, Value) VALUES (?1, ?2)");
    ASSERT_TRUE(set.Bind(1, "HomeCountryCode").Bind(2, country).Run()) << sql.LastError();
    set.Reset();
    ASSERT_TRUE(set.Bind(1, "HomeAreaCode").Bind(2, area).Run()) << sql.LastError();
}

// The home codes of the station's location settings, which the server back end takes.
void SetServerHome(CSqlDatabase& server, const char* country, const char* area)
{
    CallerDbConfig config = servertest::ServerConfig();
    config.unitParams = CallerDbUnitParams{};
    config.unitParams->locationTexts = {"<in-house>", "Berlin", "Germany", "0", area, country, "0"};
    server.ApplyNumberTypes(config, 0, 0);
}

// A caller rings with the number in another spelling than the one stored:
// the file and the server find the same callers, with the same home location
// (the file's place tables, the station's location settings on the server).
TEST_F(SqlServerDatabase, FileAndServerFindACallerByEverySpellingOfTheNumber)
{
    const std::string x = FreshNumber().substr(4); // six digits of this test's own
    const std::vector<std::string> stored = {
        "0301" + x,        // 0: national, home area
        "+49 170 3" + x,   // 1: international with blanks, a mobile network
        "(040) 5" + x,     // 2: national, another area
        "0049 30 7" + x,   // 3: international with "00"
        "8" + x,           // 4: local
        "+43 1 9" + x,     // 5: another country
        "+49 (30) 6-" + x, // 6: separators of every kind
        "0030 1" + x,      // 7: a number in Greece
    };
    struct Case {
        std::string asked;
        std::set<std::size_t> callers;
    };
    const std::vector<Case> cases = {
        {"0301" + x, {0}},
        {"+49301" + x, {0}},
        {"0049301" + x, {0}},
        {"1" + x, {0}},
        {"030/1" + x, {0}},
        {"030 1" + x + " ", {0}},
        {"01703" + x, {1}},
        {"+491703" + x, {1}},
        {"0170-3" + x, {1}},
        {"+49 170 3" + x, {1}},
        {"1703" + x, {}}, // a local number of the home area
        {"0405" + x, {2}},
        {"+49405" + x, {2}},
        {"405" + x, {}},
        {"0307" + x, {3}},
        {"7" + x, {3}},
        {"+49 30 7" + x, {3}},
        {"+49308" + x, {4}},
        {"0308" + x, {4}},
        {"8" + x, {4}},
        {"004319" + x, {5}},
        {"+4319" + x, {5}},
        {"0319" + x, {}}, // a national number of the home country
        {"+49306" + x, {6}},
        {"6" + x, {6}},
        {"+49301" + x + "9", {}},
        {"*31#0301" + x, {}},
        {"0301" + x + "#", {}},
        // A stray "0" after the country code: the same international form, not Greece's.
        {"+490301" + x, {}},
        {"00301" + x, {7}},
        {"+301" + x, {7}},
    };
    testsupport::TempDir dir;
    CallerDbStore file;
    ASSERT_EQ(file.Open(dir.Path() / "caller.mdb", false), CallerDbOpenStatus::Opened) << file.GetLastError();
    std::map<std::int32_t, std::size_t> fileIds;
    std::map<std::int32_t, std::size_t> serverIds;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(
            WriteToBoth(file, *db, {"Spelling " + std::to_string(i), "Test", "", stored[i]}, i, fileIds, serverIds));
    }
    FileNumberTypes types;
    // The codes as a person may have written them into the file's parameters.
    for (const auto& [area, country] : {std::pair{"30", "49"}, std::pair{"030", "+49"}, std::pair{"0 30", "0049"}}) {
        ASSERT_NO_FATAL_FAILURE(SetFileHome(dir.Path() / "caller.mdb", country, area));
        for (const Case& c : cases) {
            std::set<std::size_t> inFile;
            CCallerInfo read;
            EXPECT_TRUE(file.LookupCaller(db_lookup::kByNumber, c.asked, 0, read, &types)) << c.asked;
            if (read.m_state != caller_record::kNotFound)
                inFile.insert(fileIds.contains(read.m_callerId) ? fileIds[read.m_callerId] : stored.size());
            EXPECT_EQ(inFile, c.callers) << '"' << c.asked << "\" in the file, codes " << area << ", " << country;
        }
    }
    // The codes as the settings window keeps them, or as a person may type them.
    for (const auto& [area, country] : {std::pair{"30", "49"}, std::pair{"030", "+49"}}) {
        SetServerHome(*db, country, area);
        for (const Case& c : cases) {
            std::set<std::size_t> onServer;
            CCallerInfo read;
            std::list<CCallerInfo> found;
            if (db->FindCallers(db_lookup::kByNumber, c.asked, 0, false, 1, read, found))
                for (const CCallerInfo& caller : found)
                    onServer.insert(serverIds.contains(caller.m_callerId) ? serverIds[caller.m_callerId]
                                                                          : stored.size());
            EXPECT_EQ(onServer, c.callers) << '"' << c.asked << "\" on the server, codes " << area << ", " << country;
        }
    }
}

// Two callers hold one number in two spellings, the second caller's spelling
// written first: the file and the server show the same one, the caller stored
// first (the lowest id), whichever number row is older.
TEST_F(SqlServerDatabase, FileAndServerShowTheSameOfTwoCallersOfANumber)
{
    const std::string x = FreshNumber().substr(4);
    testsupport::TempDir dir;
    CallerDbStore file;
    ASSERT_EQ(file.Open(dir.Path() / "caller.mdb", false), CallerDbOpenStatus::Opened) << file.GetLastError();
    ASSERT_NO_FATAL_FAILURE(SetFileHome(dir.Path() / "caller.mdb", "49", "30"));
    SetServerHome(*db, "49", "30");
    std::map<std::int32_t, std::size_t> fileIds;
    std::map<std::int32_t, std::size_t> serverIds;
    ASSERT_NO_FATAL_FAILURE(WriteToBoth(file, *db, {"First", "Test", "", "0309" + x}, 0, fileIds, serverIds));
    ASSERT_NO_FATAL_FAILURE(WriteToBoth(file, *db, {"Second", "Test", "", "+49 30 2" + x}, 1, fileIds, serverIds));
    // The first caller gets the number later, in another spelling.
    const auto idOf = [](const std::map<std::int32_t, std::size_t>& ids, std::size_t index) {
        for (const auto& [id, i] : ids)
            if (i == index)
                return id;
        return std::int32_t{0};
    };
    FileNumberTypes types;
    CCallerInfo first;
    ASSERT_TRUE(file.LookupCaller(db_lookup::kByCallerId, {}, idOf(fileIds, 0), first, &types));
    first.m_numberTypes.SetPart(first.m_numbers.AppendPart("030 2" + x), "Private");
    ASSERT_TRUE(file.WriteCaller(first)) << file.GetLastError();
    ASSERT_TRUE(db->FindCaller(db_lookup::kByCallerId, {}, idOf(serverIds, 0), false, 1, first));
    first.m_numberTypes.SetPart(first.m_numbers.AppendPart("030 2" + x), "Private");
    ASSERT_TRUE(db->WriteCallerSync(first)) << db->GetLastError();
    for (const std::string& asked : {"0302" + x, "+49302" + x, "2" + x}) {
        CCallerInfo inFile;
        ASSERT_TRUE(file.LookupCaller(db_lookup::kByNumber, asked, 0, inFile, &types)) << asked;
        EXPECT_EQ(inFile.m_callerId, idOf(fileIds, 0)) << asked << " in the file";
        CCallerInfo onServer;
        std::list<CCallerInfo> found;
        ASSERT_TRUE(db->FindCallers(db_lookup::kByNumber, asked, 0, false, 1, onServer, found)) << asked;
        EXPECT_EQ(onServer.m_callerId, idOf(serverIds, 0)) << asked << " on the server";
        EXPECT_EQ(found.size(), 2U) << asked << " on the server";
    }
}

// The caller of id 1 (the placeholder a database of an older program holds,
// which the lists leave out) is found by its number in the file and on the
// server alike, and a save updates it there instead of storing a second
// caller with the number.
TEST_F(SqlServerDatabase, FileAndServerFindAndUpdateTheCallerOfIdOne)
{
    const std::string number = FreshNumber();
    testsupport::TempDir dir;
    const std::string path = (dir.Path() / "caller.mdb").string();
    CallerDbStore file;
    ASSERT_EQ(file.Open(path, false), CallerDbOpenStatus::Opened) << file.GetLastError();
    std::map<std::int32_t, std::size_t> fileIds;
    std::map<std::int32_t, std::size_t> serverIds;
    ASSERT_NO_FATAL_FAILURE(WriteToBoth(file, *db, {"Lehmann", "Test", "", number}, 0, fileIds, serverIds));
    SqliteConnection sql;
    ASSERT_TRUE(sql.Open(path, false));
    ServerTables tables;
    for (const char* table : {"QX4_Anrufer", "QX4_PhoneNumbers"})
        ASSERT_TRUE(sql.Execute(std::string("UPDATE ") + table +
                                " SET AnruferID = 1 WHERE AnruferID = " + std::to_string(fileIds.begin()->first)))
            << sql.LastError();
    for (const char* table : {"qx4_callers", "qx4_numbers"})
        ASSERT_TRUE(tables.Run(std::string("UPDATE ") + table + " SET caller_id = 1 WHERE caller_id = ?",
                               {serverIds.begin()->first}));

    FileNumberTypes types;
    CCallerInfo inFile;
    ASSERT_TRUE(file.LookupCaller(db_lookup::kByNumber, number, 0, inFile, &types)) << file.GetLastError();
    CCallerInfo onServer;
    std::list<CCallerInfo> found;
    ASSERT_TRUE(db->FindCallers(db_lookup::kByNumber, number, 0, false, 1, onServer, found)) << db->GetLastError();
    for (CCallerInfo* caller : {&inFile, &onServer}) {
        EXPECT_EQ(caller->m_callerId, 1);
        EXPECT_EQ(caller->m_name, "Lehmann");
        caller->m_town = "Bonn";
    }
    ASSERT_TRUE(file.WriteCaller(inFile)) << file.GetLastError();
    ASSERT_TRUE(db->WriteCallerSync(onServer)) << db->GetLastError();
    EXPECT_EQ(inFile.m_callerId, 1);
    EXPECT_EQ(onServer.m_callerId, 1);
    std::vector<std::string> inFileRows;
    for (SqliteStatement rows = sql.Prepare("SELECT AnruferID || '|' || Ort FROM QX4_Anrufer"); rows.Step();)
        inFileRows.push_back(rows.Text(0));
    EXPECT_EQ(inFileRows, std::vector<std::string>{"1|Bonn"});
    EXPECT_EQ(tables.Texts("SELECT caller_id || '|' || town FROM qx4_callers", {}), std::vector<std::string>{"1|Bonn"});
}

TEST_F(SqlServerDatabase, HistoryAsksForAHundredRowsOrTenThousandWithAFilter)
{
    const std::string number = FreshNumber();
    ServerTables tables;
    // Rows of a day in 2001 that only this test writes.
    for (int i = 0; i < 150; ++i) {
        CallHistoryRecord record;
        record.number = number;
        record.start = platform::DateTime::FromParts(2001, 2, 3, 10, i / 60, i % 60);
        record.end = record.start.PlusDays(90.0 / 86400.0);
        record.name = "Caller " + std::to_string(i);
        ASSERT_TRUE(db->PostCallHistory(record));
    }
    ASSERT_TRUE(
        WaitFor([&] { return tables.Count("SELECT COUNT(*) FROM qx4_history WHERE number_key = ?", {number}) == 150; },
                30));

    std::vector<std::string> rows;
    ASSERT_TRUE(db->FillCallHistory("", rows));
    EXPECT_EQ(rows.size(), 100U);
    const std::string day = "WHERE QX4_History.Letzter_Anruf >= #2001-02-03 00:00:00# AND "
                            "QX4_History.Letzter_Anruf <= #2001-02-03 23:59:59#";
    ASSERT_TRUE(db->FillCallHistory(day, rows));
    ASSERT_EQ(rows.size(), 150U);
    EXPECT_EQ(rows.front().substr(0, 19), "2001/02/03 10:02:29"); // newest first
    EXPECT_NE(rows.front().find("|" + number + "|Caller 149|90|0|"), std::string::npos) << rows.front();
    // The last-calls panel's text for this back end: the same day in the server's words.
    LastCallsFilter panelFilter;
    panelFilter.mode = last_calls_filter::kCustomRange;
    panelFilter.start = platform::DateTime::FromParts(2001, 2, 3, 0, 0, 0);
    panelFilter.end = platform::DateTime::FromParts(2001, 2, 3, 23, 59, 59);
    ASSERT_TRUE(db->FillCallHistory(panelFilter.QueryText(true), rows)) << panelFilter.QueryText(true);
    EXPECT_EQ(rows.size(), 150U);
    panelFilter.mode = last_calls_filter::kYesterday;
    EXPECT_TRUE(db->FillCallHistory(panelFilter.QueryText(true), rows)) << panelFilter.QueryText(true);

    EXPECT_FALSE(db->FillCallHistory("DROP TABLE qx4_history", rows));
}

class Recorder : public platform::Window {
protected:
    void OnCommand(std::uint32_t, std::intptr_t) override {}
};

TEST_F(SqlServerDatabase, CallersOwnHistoryComesAsAListNotification)
{
    Recorder window;
    db->SetNotifyTarget(window.Handle(), 40095, 0);
    const std::string number = FreshNumber();
    const std::int32_t id = Save("Historian", number);
    for (int minute = 0; minute < 3; ++minute) {
        CallHistoryRecord record;
        record.number = number;
        record.recordId = id;
        record.start = platform::DateTime::FromParts(2003, 4, 5, 6, minute, 0);
        record.end = record.start;
        record.name = "Historian";
        ASSERT_TRUE(db->PostCallHistory(record));
    }
    ServerTables tables;
    ASSERT_TRUE(
        WaitFor([&] { return tables.Count("SELECT COUNT(*) FROM qx4_history WHERE caller_id = ?", {id}) == 3; }, 30));

    ASSERT_TRUE(db->RequestGenericList(id, platform::DateTime::Null(), true, 2, 77));
    DbRequest list;
    ASSERT_TRUE(WaitFor(
        [&] {
            DbRequest next;
            while (db->PopNotification(next))
                if (next->m_type == static_cast<std::int32_t>(DbRequestType::GenericList))
                    list = next;
            return list != nullptr;
        },
        10));
    EXPECT_EQ(list->m_value2, 77);
    EXPECT_EQ(list->m_result, 1);
    const auto* rows = dynamic_cast<const TextRowsPayload*>(list->GetData());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->rows.size(), 2U);
    EXPECT_EQ(rows->rows[0].substr(0, 19), "2003/04/05 06:02:00");

    // The place lists answer, empty: the library keeps no towns of its own.
    std::vector<std::string> places;
    EXPECT_TRUE(db->FillCityCombo("Ber", 0, false, 0, places));
    EXPECT_TRUE(places.empty());
}

TEST_F(SqlServerDatabase, TwoProgramsShareOneDatabase)
{
    const std::string number = FreshNumber();
    testsupport::ChildProcess peer(QX4_SERVER_PEER, {"save", "Peerson", number});
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(peer.WaitForExit(60s), 0) << peer.Stdout() << peer.Stderr();
    EXPECT_NE(peer.Stdout().find("saved "), std::string::npos);
    CCallerInfo found;
    ASSERT_TRUE(db->FindCaller(db_lookup::kByNumber, number, 0, false, 1, found));
    EXPECT_EQ(found.m_name, "Peerson");

    const std::string mine = FreshNumber();
    Save("Mineur", mine);
    testsupport::ChildProcess finder(QX4_SERVER_PEER, {"find", mine});
    ASSERT_EQ(finder.WaitForExit(60s), 0) << finder.Stdout() << finder.Stderr();
    EXPECT_NE(finder.Stdout().find("found Mineur"), std::string::npos) << finder.Stdout();
}

// Halts the server right after a request, so that the worker has not tested
// the link yet; false when it noticed anyway (the server is then back).
bool HaltUnnoticed(CSqlDatabase& db)
{
    CCallerInfo ignored;
    db.FindCaller(db_lookup::kByCallerId, {}, 1, false, 1, ignored); // the worker's idle time starts anew
    if (!servertest::ServerScript("halt"))
        return false;
    if (db.IsOpen())
        return true;
    servertest::ServerScript("resume");
    WaitFor([&] { return db.IsOpen(); }, 40);
    return false;
}

TEST_F(SqlServerDatabase, ServerGoneAndBackLosesAndDoublesNothing)
{
    const std::string number = FreshNumber();
    Save("Before", number);
    const auto historyRows = [&] {
        ServerTables tables;
        return tables.Count("SELECT COUNT(*) FROM qx4_history WHERE number_key = ?", {number});
    };

    // A record handed over while the server is away is kept and written once it is back.
    CallHistoryRecord record;
    record.number = number;
    record.start = platform::DateTime::FromParts(2002, 5, 6, 7, 8, 9);
    record.end = record.start;
    record.name = "While away";
    bool taken = false;
    for (int attempt = 0; attempt < 5 && !taken; ++attempt)
        taken = HaltUnnoticed(*db) && db->PostCallHistory(record);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(WaitFor([&] { return db->IsConnectionLost(); }, 10));
    EXPECT_TRUE(db->PostCallHistory(record)); // also once the station knows the server is away
    EXPECT_EQ(db->GetWaitingWrites(), 2U);
    EXPECT_EQ(db->GetWaitingText(), "Caller server away: 2 calls wait");
    ASSERT_TRUE(servertest::ServerScript("resume"));
    ASSERT_TRUE(WaitFor([&] { return db->IsOpen(); }, 40)) << db->GetLastError();
    EXPECT_TRUE(WaitFor([&] { return historyRows() == 2; }, 20));
    EXPECT_TRUE(WaitFor([&] { return db->GetWaitingWrites() == 0; }, 20));
    EXPECT_EQ(db->GetWaitingText(), "");

    // A look-up asked while the server is away answers "not found" at once
    // when the worker has seen the loss before the asker started to wait,
    // else as soon as the worker finds the link lost; it never runs later.
    bool halted = false;
    for (int attempt = 0; attempt < 5 && !halted; ++attempt)
        halted = HaltUnnoticed(*db);
    ASSERT_TRUE(halted);
    const auto asked = std::chrono::steady_clock::now();
    CCallerInfo caller;
    EXPECT_FALSE(db->FindCaller(db_lookup::kByNumber, number, 0, false, 1, caller));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 6500ms);
    EXPECT_TRUE(WaitFor([&] { return db->IsConnectionLost(); }, 10));
    EXPECT_FALSE(db->IsOpen());

    ASSERT_TRUE(servertest::ServerScript("resume"));
    ASSERT_TRUE(WaitFor([&] { return db->IsOpen(); }, 40)) << db->GetLastError();
    ASSERT_TRUE(db->FindCaller(db_lookup::kByNumber, number, 0, false, 1, caller));
    EXPECT_EQ(caller.m_name, "Before");
    EXPECT_EQ(historyRows(), 2);
    ServerTables tables;
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_callers WHERE name = ?", {std::string("Before")}), 1);
}

// The test server's processes that serve a connection to the database.
std::set<int> ServerProcesses(ServerTables& tables)
{
    std::set<int> pids;
    for (int above = 0;;) {
        const int pid = tables.Count("SELECT MIN(pid) FROM pg_stat_activity WHERE datname = 'qx4' AND pid > ? AND "
                                     "pid <> pg_backend_pid()",
                                     {above});
        if (pid <= 0)
            return pids;
        pids.insert(pid);
        above = pid;
    }
}

// A search runs on a connection of its own: a ringing line's look-up asked
// while the server sits on a search is answered, not held behind it. The
// server's process of the search connection is stopped to hold the search.
TEST_F(SqlServerDatabase, LookupIsAnsweredWhileTheServerSitsOnASearch)
{
    const std::string number = FreshNumber();
    Save("Sitting", number);
    // The first search makes the connection the searches run on.
    ServerTables tables;
    const std::set<int> before = ServerProcesses(tables);
    std::vector<TelBookListRow> rows;
    ASSERT_TRUE(db->FillTelBookCombo("TEL|Sitting", rows));
    std::vector<int> made;
    std::ranges::set_difference(ServerProcesses(tables), before, std::back_inserter(made));
    ASSERT_EQ(made.size(), 1u) << "the searches have no connection of their own";
    const int pid = made.front();
    // Declared before the guard: a test that fails still resumes the server
    // before it waits for them.
    std::future<bool> search;
    std::future<bool> stopped;
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    struct Resumed {
        int pid;
        ~Resumed() { ::kill(pid, SIGCONT); }
    } resumed{pid};

    std::atomic<bool> asked{false};
    search = std::async(std::launch::async, [&] {
        std::vector<TelBookListRow> found;
        asked = true;
        return db->FillTelBookCombo("TEL|Sitting", found);
    });
    ASSERT_TRUE(WaitFor([&] { return asked && db->GetQueuedCount() == 0; }, 10));
    CCallerInfo caller;
    EXPECT_TRUE(db->FindCaller(db_lookup::kByNumber, number, 0, false, 1, caller));
    EXPECT_EQ(caller.m_name, "Sitting");
    // Neither the search's asker nor stopping waits for the silent server:
    // both are done while its process is still stopped.
    stopped = std::async(std::launch::async, [&] { return db->Stop(); });
    ASSERT_EQ(stopped.wait_for(20s), std::future_status::ready) << "Stop waited for the held search";
    EXPECT_TRUE(stopped.get());
    ASSERT_EQ(search.wait_for(20s), std::future_status::ready) << "the search's asker waited for the server";
    EXPECT_FALSE(search.get());
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(db->Start());
    ASSERT_TRUE(WaitFor([&] { return db->IsOpen(); }, 40)) << db->GetLastError();
    // A new search connection serves the next search.
    EXPECT_TRUE(db->FillTelBookCombo("TEL|Sitting", rows));
    EXPECT_FALSE(rows.empty());
    // A search of more words than it may have is refused with the bound: a
    // failure with its reason, not a list without callers.
    std::string many = "Sitting";
    for (int i = 0; i < 16; ++i)
        many += " w";
    std::string why;
    EXPECT_FALSE(db->FillTelBookCombo("TEL|" + many, rows, why));
    EXPECT_TRUE(rows.empty());
    EXPECT_NE(why.find("A search may have at most 16 words."), std::string::npos) << why;
    EXPECT_EQ(db->GetLastError(), "A search may have at most 16 words.");
}

// A statement the server works on longer than its time limit is cancelled
// by the server; the connection stays usable.
// A connect leaves the process's locale alone: a driver that set LC_CTYPE
// from the environment at each connect handed out a name another thread's
// connect freed while it was read.
TEST(SqlServerLibrary, AConnectLeavesTheProcessLocaleAlone)
{
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    const char* environment = std::getenv("LC_ALL");
    const std::optional<std::string> lcAll =
        environment != nullptr ? std::optional<std::string>(environment) : std::nullopt;
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    bool connected = false;
    std::string lastError;
    {
        sqlwrap::OdbcConnection connection;
        connected = connection.Connect(servertest::ConnectionString(), 10);
        lastError = connection.LastError();
    }
    const std::string during = std::setlocale(LC_CTYPE, nullptr);
    if (lcAll)
        ::setenv("LC_ALL", lcAll->c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    std::setlocale(LC_CTYPE, before.c_str());
    ASSERT_TRUE(connected) << lastError;
    EXPECT_EQ(during, "C");
}

TEST(SqlServerLibrary, AStatementOverItsTimeLimitIsCancelledAndTheLinkStays)
{
    sqlwrap::OdbcConnection connection;
    ASSERT_TRUE(connection.Connect(servertest::ConnectionString(), 10)) << connection.LastError();
    sqlwrap::OdbcStatement slow(connection, "SELECT pg_sleep(" +
                                                std::to_string(sqlwrap::OdbcConnection::kStatementSeconds + 6) + ")");
    EXPECT_FALSE(slow.Execute());
    EXPECT_FALSE(connection.LostConnection()) << connection.LastError();
    connection.Rollback();
    EXPECT_TRUE(connection.IsAlive());
}

// Lets a frozen server go on, whatever became of the test.
struct Thaw {
    ~Thaw() { servertest::ServerScript("thaw"); }
};

// The process's sockets connected to the test server's local socket: descriptor and inode.
std::set<std::pair<int, ino_t>> ServerSockets()
{
    std::set<std::pair<int, ino_t>> sockets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_un peer{};
        socklen_t size = sizeof peer;
        struct stat info {};
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && peer.sun_family == AF_UNIX &&
            std::string_view(peer.sun_path).ends_with("/.s.PGSQL.5432") && ::fstat(fd, &info) == 0)
            sockets.emplace(fd, info.st_ino);
    }
    return sockets;
}

// TCP links on loopback through a listener of the test, which holds both
// ends of each, as a unit's link or another program part would.
class LoopbackLinks {
public:
    LoopbackLinks()
    {
        m_address.sin_family = AF_INET;
        m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof m_address;
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&m_address), size) != 0 || ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&m_address), &size) != 0)
            ADD_FAILURE() << "no loopback listener";
    }
    ~LoopbackLinks()
    {
        for (const auto& [near, far] : m_links) {
            ::close(near);
            ::close(far);
        }
        ::close(m_listener);
    }
    LoopbackLinks(const LoopbackLinks&) = delete;
    LoopbackLinks& operator=(const LoopbackLinks&) = delete;

    // Opens a link; its near end's descriptor.
    int Open()
    {
        const int near = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(near, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) != 0)
            ADD_FAILURE() << "no link to the listener";
        const int far = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        const std::lock_guard lock(m_lock);
        m_links.emplace_back(near, far);
        return near;
    }
    // Whether each link carries a byte each way; near, when given, is used
    // for the near end of the first link.
    bool AllWork(int near = -1)
    {
        const std::lock_guard lock(m_lock);
        bool all = !m_links.empty();
        for (const auto& [ownNear, far] : m_links) {
            const int end = near >= 0 && ownNear == m_links.front().first ? near : ownNear;
            all = all && Carries(end, far) && Carries(far, end);
        }
        return all;
    }

private:
    static bool Carries(int from, int to)
    {
        const char sent = 'q';
        char received = 0;
        pollfd ready{to, POLLIN, 0};
        return ::send(from, &sent, 1, MSG_NOSIGNAL) == 1 && ::poll(&ready, 1, 10000) == 1 &&
               ::recv(to, &received, 1, 0) == 1 && received == sent;
    }

    sockaddr_in m_address{};
    int m_listener = -1;
    std::mutex m_lock;
    std::vector<std::pair<int, int>> m_links;
};

// A call on a connection to a server that stopped answering, ended by
// Abandon from another thread while the server stays silent; true when the
// call returned (as a failure) within a bound for a loaded machine.
bool AbandonReleasesACall(sqlwrap::OdbcConnection& connection)
{
    Thaw thaw;
    if (!servertest::ServerScript("freeze"))
        return false;
    auto call = std::async(std::launch::async, [&] {
        sqlwrap::OdbcStatement query(connection, "SELECT 1");
        return query.Execute() && query.Fetch();
    });
    connection.Abandon();
    const bool returned = call.wait_for(15s) == std::future_status::ready;
    servertest::ServerScript("thaw");
    return returned && !call.get();
}

// Other threads open sockets while a connection connects: a unit's link, and
// the other connection of the library connecting at the same time. Abandoning
// the first connection releases its stuck call and cuts neither of them.
TEST(SqlServerLibrary, AbandonCutsNoSocketThatAnotherThreadOpenedDuringTheConnect)
{
    LoopbackLinks links;
    const auto before = ServerSockets();
    sqlwrap::OdbcConnection connection;
    sqlwrap::OdbcConnection other;
    std::future<bool> connected;
    std::future<bool> otherConnected;
    {
        Thaw thaw;
        // The frozen server holds the connect between its looks at the open sockets.
        ASSERT_TRUE(servertest::ServerScript("freeze"));
        connected =
            std::async(std::launch::async, [&] { return connection.Connect(servertest::ConnectionString(), 60); });
        ASSERT_TRUE(WaitFor([&] { return ServerSockets().size() > before.size(); }, 30)) << "the connect began";
        std::thread([&] {
            for (int i = 0; i < 3; ++i)
                links.Open();
        }).join();
        otherConnected =
            std::async(std::launch::async, [&] { return other.Connect(servertest::ConnectionString(), 60); });
        // The second connect does not wait for the first to end: its socket
        // too is opened while the first connects.
        ASSERT_TRUE(WaitFor([&] { return ServerSockets().size() > before.size() + 1; }, 30));
    }
    ASSERT_TRUE(connected.get()) << connection.LastError();
    ASSERT_TRUE(otherConnected.get()) << other.LastError();
    ASSERT_TRUE(links.AllWork());

    EXPECT_TRUE(AbandonReleasesACall(connection));
    EXPECT_TRUE(links.AllWork()) << "a link another thread opened was shut down";
    EXPECT_TRUE(other.IsAlive()) << "the other connection was shut down: " << other.LastError();
}

// The driver's socket closes without the connection's knowledge and a socket
// of another part of the program takes its number: Abandon leaves it alone.
TEST(SqlServerLibrary, AbandonLeavesASocketThatTookTheNumberOfTheDriversOne)
{
    const auto before = ServerSockets();
    sqlwrap::OdbcConnection connection;
    ASSERT_TRUE(connection.Connect(servertest::ConnectionString(), 10)) << connection.LastError();
    std::vector<std::pair<int, ino_t>> opened;
    std::ranges::set_difference(ServerSockets(), before, std::back_inserter(opened));
    ASSERT_EQ(opened.size(), 1U);
    const int number = opened.front().first;

    LoopbackLinks links;
    // The number now names the near end of a link; the driver's socket is closed.
    ASSERT_EQ(::dup2(links.Open(), number), number);
    connection.Abandon();
    EXPECT_TRUE(links.AllWork(number)) << "Abandon shut down the socket under the driver's old number";
    ::close(number);
}

CallHistoryRecord HistoryEntry(const std::string& number, int n)
{
    CallHistoryRecord record;
    record.number = number;
    record.start = platform::DateTime::FromParts(2004, 1, 1, 0, 0, 0).PlusDays(n / 86400.0);
    record.end = record.start;
    record.name = "Entry " + std::to_string(n);
    return record;
}

std::vector<std::string> EntryNames(int count)
{
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int n = 0; n < count; ++n)
        names.push_back("Entry " + std::to_string(n));
    return names;
}

// A station posting calls all the time while the server is stopped for 20 s
// and later killed: every record reaches the server once, in its order.
TEST_F(SqlServerDatabase, HistoryPostedThroughAHaltAndAKillIsOnTheServerOnceEachInOrder)
{
    const std::string number = FreshNumber();
    std::atomic<bool> posting{true};
    std::atomic<int> posted{0};
    std::atomic<int> refused{0};
    std::atomic<int> postedWhileHalted{0};
    std::atomic<bool> halted{false};
    std::thread station([&] {
        for (int n = 0; posting; ++n) {
            if (db->PostCallHistory(HistoryEntry(number, n))) {
                ++posted;
                if (halted)
                    ++postedWhileHalted;
            } else {
                ++refused;
            }
            std::this_thread::sleep_for(25ms);
        }
    });
    const auto after = [&](std::chrono::seconds pause, const char* action) {
        std::this_thread::sleep_for(pause);
        return servertest::ServerScript(action);
    };
    bool scripted = after(1s, "halt");
    halted = true;
    scripted = scripted && after(20s, "resume");
    halted = false;
    scripted = scripted && after(3s, "kill") && after(2s, "resume");
    std::this_thread::sleep_for(2s);
    posting = false;
    station.join();
    ASSERT_TRUE(scripted);

    ServerTables tables;
    const auto names = [&] {
        return tables.Texts("SELECT name FROM qx4_history WHERE number_key = ? ORDER BY history_id", {number});
    };
    EXPECT_TRUE(WaitFor([&] { return db->GetWaitingWrites() == 0; }, 60)) << db->GetWaitingWrites();
    EXPECT_EQ(refused, 0);
    const std::vector<std::string> stored = names();
    EXPECT_EQ(stored, EntryNames(posted));
    std::printf("posted %d (%d while the server was halted for 20 s), refused %d, on the server %zu\n", posted.load(),
                postedWhileHalted.load(), refused.load(), stored.size());
    RecordProperty("posted", posted.load());
    RecordProperty("posted_while_halted", postedWhileHalted.load());
    RecordProperty("on_server", static_cast<int>(stored.size()));
}

// Records the program could not hand over before it ended are written by its
// next run; one the server had already (the program ended before striking
// it off) is not stored twice.
TEST_F(SqlServerDatabase, RecordsWaitingWhenTheProgramEndsAreWrittenByItsNextRun)
{
    const std::string number = FreshNumber();
    ASSERT_TRUE(servertest::ServerScript("halt"));
    for (int n = 0; n < 5; ++n)
        EXPECT_TRUE(db->PostCallHistory(HistoryEntry(number, n)));
    EXPECT_EQ(db->GetWaitingWrites(), 5U);
    const std::filesystem::path journal = db->GetJournalPath();
    EXPECT_EQ(journal.parent_path(), platform::PerUserDataFolder());
    db.reset();
    ASSERT_TRUE(servertest::ServerScript("resume"));

    // The sixth record reached the server; the program ended before it knew.
    CallHistoryRecord known = HistoryEntry(number, 5);
    const std::string key = MakeWriteKey();
    {
        sqlwrap::CallerServerStore store;
        ASSERT_TRUE(store.Connect(servertest::ConnectionString())) << store.LastError();
        sqlwrap::HistoryRow row;
        row.number = known.number;
        row.name = known.name;
        row.key = key;
        ASSERT_TRUE(store.WriteHistory(row)) << store.LastError();
        WriteJournal list(journal, "the caller database server");
        std::string problem;
        ASSERT_EQ(list.Load(problem).size(), 5U) << problem;
        ASSERT_TRUE(list.Add({key, FormatCallHistoryText(known)}));
    }

    std::string why;
    db = servertest::OpenDatabase(QX4_SQLWRAP_LIBRARY, why);
    ASSERT_NE(db, nullptr) << why;
    EXPECT_TRUE(WaitFor([&] { return db->GetWaitingWrites() == 0; }, 30));
    ServerTables tables;
    EXPECT_EQ(tables.Texts("SELECT name FROM qx4_history WHERE number_key = ? ORDER BY history_id", {number}),
              (std::vector<std::string>{"Entry 5", "Entry 0", "Entry 1", "Entry 2", "Entry 3", "Entry 4"}));
    EXPECT_FALSE(std::filesystem::exists(journal));
}

// Two programs of one user on the same database, both posting while the
// server is away: each keeps its records on a list of its own. This one ends
// before the server is back; the other writes its own records once it is; a
// third program, started while the other runs, writes those this one left.
// Each record is on the server once.
TEST_F(SqlServerDatabase, TwoProgramsOnOneIndexLoseNoneOfTheirWaitingRecords)
{
    const std::string number = FreshNumber();
    testsupport::ChildProcess other(QX4_SERVER_PEER, {"post", number, "Other ", "3"},
                                    {{"XDG_DATA_HOME", dataFolder.Path().string()}});
    ASSERT_TRUE(other.WaitForOutput("open", 60s)) << other.Stdout() << other.Stderr();
    ASSERT_TRUE(servertest::ServerScript("halt"));
    for (int n = 0; n < 3; ++n) {
        CallHistoryRecord record = HistoryEntry(number, n);
        record.name = "Mine " + std::to_string(n);
        EXPECT_TRUE(db->PostCallHistory(record));
    }
    ASSERT_TRUE(other.WaitForOutput("posted", 60s)) << other.Stdout() << other.Stderr();
    EXPECT_EQ(db->GetWaitingWrites(), 3U);
    db.reset();
    ASSERT_TRUE(servertest::ServerScript("resume"));
    std::string why;
    db = servertest::OpenDatabase(QX4_SQLWRAP_LIBRARY, why);
    ASSERT_NE(db, nullptr) << why;
    EXPECT_TRUE(WaitFor([&] { return db->GetWaitingWrites() == 0; }, 60));
    EXPECT_EQ(other.WaitForExit(120s), 0) << other.Stdout() << other.Stderr();

    ServerTables tables;
    std::vector<std::string> mine;
    std::vector<std::string> others;
    for (const std::string& name :
         tables.Texts("SELECT name FROM qx4_history WHERE number_key = ? ORDER BY history_id", {number}))
        (name.starts_with("Mine ") ? mine : others).push_back(name);
    EXPECT_EQ(mine, (std::vector<std::string>{"Mine 0", "Mine 1", "Mine 2"}));
    EXPECT_EQ(others, (std::vector<std::string>{"Other 0", "Other 1", "Other 2"}));
}

// A record posted while the server is away: what its poster asks to run once
// it is written (the line tells the other stations) runs only after the
// server took it, once.
TEST_F(SqlServerDatabase, APostersWrittenNoticeRunsOnceTheServerTookTheRecord)
{
    Recorder window;
    db->SetNotifyTarget(window.Handle(), 40095, 0);
    const std::string number = FreshNumber();
    const auto historyRows = [&] {
        ServerTables tables;
        return tables.Count("SELECT COUNT(*) FROM qx4_history WHERE number_key = ?", {number});
    };
    int runs = 0;
    int rowsWhenRun = -1;
    const auto takeNotices = [&] {
        while (std::optional<CallerDbNotification> notice = db->PopNotification())
            RunIfHistoryWritten(*notice);
    };
    ASSERT_TRUE(servertest::ServerScript("halt"));
    ASSERT_TRUE(db->PostCallHistory(HistoryEntry(number, 0), [&] {
        ++runs;
        rowsWhenRun = historyRows();
    }));
    ASSERT_TRUE(WaitFor([&] { return db->IsConnectionLost(); }, 20));
    takeNotices();
    EXPECT_EQ(runs, 0) << "told while the server was away";
    EXPECT_EQ(db->GetWaitingWrites(), 1U);

    ASSERT_TRUE(servertest::ServerScript("resume"));
    ASSERT_TRUE(WaitFor(
        [&] {
            takeNotices();
            return runs != 0;
        },
        60));
    EXPECT_EQ(rowsWhenRun, 1);
    std::this_thread::sleep_for(200ms);
    takeNotices();
    EXPECT_EQ(runs, 1);
}

// Makes the server fail the insert of a history row of a number and name
// with a chosen SQLSTATE, while that row of qx4_test_faults is there.
class StagedFaults {
public:
    StagedFaults()
    {
        ready =
            tables.Run("CREATE TABLE IF NOT EXISTS qx4_test_faults (number VARCHAR(64) NOT NULL, "
                       "name VARCHAR(64) NOT NULL, state CHAR(5) NOT NULL)",
                       {}) &&
            // A sequence counts the failed tries: the failure does not roll it back.
            tables.Run("CREATE SEQUENCE IF NOT EXISTS qx4_test_fault_tries", {}) &&
            tables.Run("CREATE OR REPLACE FUNCTION qx4_test_fault() RETURNS trigger LANGUAGE plpgsql AS $$ "
                       "DECLARE chosen CHAR(5); BEGIN "
                       "SELECT state INTO chosen FROM qx4_test_faults WHERE number = NEW.number AND name = NEW.name; "
                       "IF FOUND THEN PERFORM nextval('qx4_test_fault_tries'); "
                       "RAISE EXCEPTION 'staged failure' USING ERRCODE = chosen; END IF; "
                       "RETURN NEW; END $$",
                       {}) &&
            tables.Run("DROP TRIGGER IF EXISTS qx4_test_fault ON qx4_history", {}) &&
            tables.Run("CREATE TRIGGER qx4_test_fault BEFORE INSERT ON qx4_history FOR EACH ROW "
                       "EXECUTE FUNCTION qx4_test_fault()",
                       {});
    }
    ~StagedFaults() { tables.Run("DELETE FROM qx4_test_faults", {}); }
    bool Fail(const std::string& number, const std::string& name, const std::string& state)
    {
        return tables.Run("INSERT INTO qx4_test_faults (number, name, state) VALUES (?, ?, ?)", {number, name, state});
    }
    bool Heal() { return tables.Run("DELETE FROM qx4_test_faults", {}); }
    // Failed tries the trigger counted.
    int Tries()
    {
        const std::vector<std::string> value =
            tables.Texts("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM qx4_test_fault_tries", {});
        return value.size() == 1 ? std::stoi(value[0]) : -1;
    }

    ServerTables tables;
    bool ready = false;
};

// A write that fails for a passing reason (a statement cancelled at its time
// limit, here also behind a lock another session holds, a deadlock, a
// serialization failure, a server short of resources) keeps its record on the
// list, with those posted after it: each reaches the server once the cause is
// gone, once and in order, and nothing goes to the refused file.
TEST_F(SqlServerDatabase, AWriteThatFailsForAPassingReasonIsWrittenOnceTheCauseIsGone)
{
    StagedFaults faults;
    ASSERT_TRUE(faults.ready);
    // Empty: the insert waits behind a lock until the server cancels it. Each
    // case's error differs from the one before, which the back end still shows.
    for (const std::string state : {"", "40001", "40P01", "53200", "57014"}) {
        SCOPED_TRACE(state.empty() ? "a lock held by another session" : state);
        const std::string number = FreshNumber();
        sqlwrap::OdbcConnection locker;
        if (state.empty()) {
            ASSERT_TRUE(locker.Connect(servertest::ServerConfig().serverTexts[0] + ";Database=qx4;UID=qx4", 10));
            ASSERT_TRUE(locker.Run("LOCK TABLE qx4_history IN SHARE MODE")) << locker.LastError();
        } else {
            ASSERT_TRUE(faults.Fail(number, "Entry 1", state));
        }
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(db->PostCallHistory(HistoryEntry(number, n)));
        const std::string seen = state.empty() ? "[57014]" : "[" + state + "]";
        ASSERT_TRUE(WaitFor([&] { return db->GetLastError().find(seen) != std::string::npos; }, 60))
            << db->GetLastError();
        EXPECT_EQ(db->GetWaitingWrites(), state.empty() ? 3U : 2U);
        if (state.empty())
            locker.Rollback();
        else
            ASSERT_TRUE(faults.Heal());
        EXPECT_TRUE(WaitFor([&] { return db->GetWaitingWrites() == 0; }, 60)) << db->GetWaitingWrites();
        EXPECT_EQ(faults.tables.Texts("SELECT name FROM qx4_history WHERE number = ? ORDER BY history_id", {number}),
                  EntryNames(3));
        EXPECT_FALSE(std::filesystem::exists(db->GetJournalPath().string() + ".refused"));
    }
}

// A failure that does not pass is tried again after a pause that doubles
// after each failed try (2 s, 4 s, 8 s, …), so the station does not report it
// every few seconds; the record still reaches the server once it passes.
TEST_F(SqlServerDatabase, AWriteThatKeepsFailingIsTriedAgainLessAndLessOften)
{
    StagedFaults faults;
    ASSERT_TRUE(faults.ready);
    const int before = faults.Tries();
    const std::string number = FreshNumber();
    ASSERT_TRUE(faults.Fail(number, "Entry 0", "40001"));
    ASSERT_TRUE(db->PostCallHistory(HistoryEntry(number, 0)));
    ASSERT_TRUE(WaitFor([&] { return faults.Tries() > before; }, 60));
    // Tried again after 2 s and then 4 s more: at most two tries more in the
    // next 9 s (a try every 2 s would make four).
    std::this_thread::sleep_for(9s);
    EXPECT_LE(faults.Tries() - before, 3);
    EXPECT_EQ(db->GetWaitingWrites(), 1U);
    ASSERT_TRUE(faults.Heal());
    EXPECT_TRUE(WaitFor([&] { return db->GetWaitingWrites() == 0; }, 60)) << db->GetWaitingWrites();
    EXPECT_EQ(faults.tables.Texts("SELECT name FROM qx4_history WHERE number = ? ORDER BY history_id", {number}),
              EntryNames(1));
}

// A record the server refuses for its content (a data exception, an integrity
// constraint) goes off the list into the refused file beside it, in the list's
// form, and the error names that file; the records after it reach the server.
TEST_F(SqlServerDatabase, ARecordRefusedForItsContentIsKeptInTheRefusedFile)
{
    StagedFaults faults;
    ASSERT_TRUE(faults.ready);
    const std::string number = FreshNumber();
    ASSERT_TRUE(faults.Fail(number, "Entry 1", "23514"));
    ASSERT_TRUE(faults.Fail(number, "Entry 3", "22001"));
    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(db->PostCallHistory(HistoryEntry(number, n)));
    EXPECT_TRUE(WaitFor([&] { return db->GetWaitingWrites() == 0; }, 60)) << db->GetWaitingWrites();
    EXPECT_EQ(faults.tables.Texts("SELECT name FROM qx4_history WHERE number = ? ORDER BY history_id", {number}),
              (std::vector<std::string>{"Entry 0", "Entry 2", "Entry 4"}));

    const std::string refused = db->GetJournalPath().string() + ".refused";
    EXPECT_NE(db->GetLastError().find(refused), std::string::npos) << db->GetLastError();
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(refused, bytes), platform::ReadStatus::Ok);
    const JournalReading reading = ParseWriteJournal(bytes);
    EXPECT_EQ(reading.problem, "");
    ASSERT_EQ(reading.entries.size(), 2U);
    EXPECT_EQ(reading.entries[0].text, FormatCallHistoryText(HistoryEntry(number, 1)));
    EXPECT_EQ(reading.entries[1].text, FormatCallHistoryText(HistoryEntry(number, 3)));
    EXPECT_TRUE(IsWriteKey(reading.entries[0].key));
}

// A look-up that finds nobody after a refused record says nothing: the
// refusal's reason is not said again as if the look-up had failed.
TEST_F(SqlServerDatabase, ALookUpAfterARefusedRecordSaysNoOldReasonAgain)
{
    StagedFaults faults;
    ASSERT_TRUE(faults.ready);
    const std::string number = FreshNumber();
    ASSERT_TRUE(faults.Fail(number, "Entry 0", "23514"));
    ASSERT_TRUE(db->PostCallHistory(HistoryEntry(number, 0)));
    // The record leaves the list before the worker says where it was set aside.
    ASSERT_TRUE(
        WaitFor([&] { return db->GetWaitingWrites() == 0 && db->GetLastError().find(".refused") != std::string::npos; },
                60))
        << db->GetWaitingWrites() << " " << db->GetLastError();
    const std::string said = db->GetLastError();
    CCallerInfo nobody;
    EXPECT_FALSE(db->FindCaller(db_lookup::kByNumber, FreshNumber(), 0, false, 1, nobody));
    EXPECT_EQ(db->GetLastError(), said);
}

// After the server came back, the next request tries it at once, not after
// the 15.5 s between attempts the worker keeps without requests.
TEST_F(SqlServerDatabase, ARequestTriesTheServerAgainAtOnce)
{
    ASSERT_TRUE(servertest::ServerScript("halt"));
    ASSERT_TRUE(WaitFor([&] { return db->IsConnectionLost(); }, 20));
    // Just after an attempt failed: the next one would come 15.5 s later.
    const std::int32_t attempts = db->GetStateValue();
    CCallerInfo caller;
    EXPECT_FALSE(db->FindCaller(db_lookup::kByCallerId, {}, 2, false, 1, caller));
    ASSERT_TRUE(WaitFor([&] { return db->GetStateValue() > attempts; }, 20));
    ASSERT_TRUE(servertest::ServerScript("resume"));
    EXPECT_TRUE(WaitFor(
        [&] {
            db->FindCaller(db_lookup::kByCallerId, {}, 2, false, 1, caller);
            return db->IsOpen();
        },
        10));
}

// A caller saved as the server stops answering: the save says "failed", and
// the caller does not appear once the server answers again.
TEST_F(SqlServerDatabase, ASaveReportedAsFailedIsNeverSavedLater)
{
    const std::string number = FreshNumber();
    CCallerInfo caller;
    caller.m_name = "Given up " + number;
    caller.m_number = number;
    {
        Thaw thaw;
        ASSERT_TRUE(servertest::ServerScript("freeze"));
        EXPECT_FALSE(db->WriteCallerSync(caller));
        EXPECT_EQ(caller.m_callerId, 0);
    }
    ASSERT_TRUE(WaitFor([&] { return db->IsOpen(); }, 40)) << db->GetLastError();
    CCallerInfo found;
    EXPECT_FALSE(db->FindCaller(db_lookup::kByNumber, number, 0, false, 1, found));
    ServerTables tables;
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_callers WHERE name = ?", {caller.m_name}), 0);
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_numbers WHERE number_key = ?", {number}), 0);
}

// The server refuses one of a caller's numbers: nothing of the caller is
// stored, and saving it again without that number makes one caller.
TEST_F(SqlServerDatabase, AFailedSaveLeavesNoHalfCaller)
{
    const std::string number = FreshNumber();
    ServerTables tables;
    ASSERT_TRUE(
        tables.Run("ALTER TABLE qx4_numbers ADD CONSTRAINT qx4_test_refused CHECK (number NOT LIKE '%-refused')", {}));
    struct Drop {
        ServerTables& tables;
        ~Drop() { tables.Run("ALTER TABLE qx4_numbers DROP CONSTRAINT qx4_test_refused", {}); }
    } drop{tables};
    CCallerInfo caller;
    caller.m_name = "Half " + number;
    caller.m_number = number;
    caller.m_numbers.AppendPart(number);
    caller.m_numbers.AppendPart(number + "-refused");
    EXPECT_FALSE(db->WriteCallerSync(caller));
    EXPECT_EQ(caller.m_callerId, 0);
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_callers WHERE name = ?", {caller.m_name}), 0);
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_numbers WHERE number_key = ?", {number}), 0);

    caller.m_numbers.Clear();
    caller.m_numbers.AppendPart(number);
    ASSERT_TRUE(db->WriteCallerSync(caller)) << db->GetLastError();
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_callers WHERE name = ?", {caller.m_name}), 1);
    EXPECT_EQ(tables.Count("SELECT COUNT(*) FROM qx4_numbers WHERE number_key = ?", {number}), 1);
}

// A search asked as the server goes away, or while it is stopped without
// closing its connections: the window is released within a look-up's bound,
// the loss is said, and stopping the program does not wait for the server.
TEST_F(SqlServerDatabase, ALostOrSilentServerReleasesTheWindowAndIsSaid)
{
    Recorder window;
    db->SetNotifyTarget(window.Handle(), 40095, 0);
    std::vector<TelBookListRow> rows;
    const auto searchTime = [&] {
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_FALSE(db->FillTelBookCombo("Smith", rows));
        return std::chrono::steady_clock::now() - asked;
    };
    bool halted = false;
    for (int attempt = 0; attempt < 5 && !halted; ++attempt)
        halted = HaltUnnoticed(*db);
    ASSERT_TRUE(halted);
    // The window's search waits 30 s for a server that answers.
    EXPECT_LT(searchTime(), 15s) << "a bound for a loaded machine";
    ASSERT_TRUE(servertest::ServerScript("resume"));
    ASSERT_TRUE(WaitFor([&] { return db->IsOpen(); }, 40)) << db->GetLastError();

    Thaw thaw;
    ASSERT_TRUE(servertest::ServerScript("freeze"));
    EXPECT_LT(searchTime(), 15s) << "a bound for a loaded machine";
    EXPECT_TRUE(WaitFor([&] { return db->IsConnectionLost(); }, 15));
    bool said = false;
    for (DbRequest notice; db->PopNotification(notice);)
        said = said || (notice->m_type == static_cast<std::int32_t>(DbRequestType::ErrorNotification) &&
                        notice->m_text.find("has not answered") != std::string::npos);
    EXPECT_TRUE(said);
    EXPECT_EQ(db->GetWaitingText(), "Caller server away") << "nothing waits to be written";
    auto stopped = std::async(std::launch::async, [&] { return db->Stop(); });
    EXPECT_EQ(stopped.wait_for(20s), std::future_status::ready) << "Stop waited for the silent server";
    servertest::ServerScript("thaw");
    EXPECT_TRUE(stopped.get());
    ASSERT_TRUE(db->Start());
    ASSERT_TRUE(WaitFor([&] { return db->IsOpen(); }, 40)) << db->GetLastError();
    EXPECT_TRUE(db->FillTelBookCombo("Smith", rows));
}

TEST_F(SqlServerDatabase, StopJoinsTheWorker)
{
    EXPECT_TRUE(db->Stop());
    EXPECT_FALSE(db->IsRunning());
    EXPECT_FALSE(db->IsOpen());
    EXPECT_FALSE(db->Stop());
    EXPECT_TRUE(db->Start());
    EXPECT_TRUE(WaitFor([&] { return db->IsOpen(); }, 20));
}

} // namespace
