#pragma once
// Shared pieces of the caller-database storage tests: a store on a fresh
// SQLite file in a scratch folder, the number-type map the program uses, and
// direct SQL on the same file for what the store does not show.
#include "callerdb/caller_db_search_upkeep.h"
#include "callerdb/caller_db_store.h"
#include "callerdb/database.h"
#include "callerdb/sqlite_connection.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace caller_db_test {

// 1 Private, 2 Mobile, 3 Office (kind 0), 4 HD (kind 2).
class TestNumberTypes : public CallerDbNumberTypes {
public:
    int GetNumberTypeKind(std::int32_t typeId) const override { return typeId == 4 ? 2 : 0; }
    std::int32_t FindNumberTypeIdByName(std::string_view name) const override
    {
        for (const auto& [id, text] : kNames) {
            if (text == name)
                return id;
        }
        return 1;
    }
    inline static const std::map<std::int32_t, std::string> kNames = {{1, "Private"},
                                                                      {2, "Mobile"},
                                                                      {3, "Office"},
                                                                      {4, "HD"}};
};

inline CCallerInfo MakeCaller(std::string name, std::string firstName, std::vector<std::string> numbers,
                              std::vector<std::string> types = {})
{
    CCallerInfo caller;
    caller.m_name = std::move(name);
    caller.m_firstName = std::move(firstName);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        caller.m_numbers.SetPart(static_cast<int>(i), numbers[i]);
        caller.m_numberTypes.SetPart(static_cast<int>(i), i < types.size() ? types[i] : "Private");
    }
    if (!numbers.empty())
        caller.m_number = numbers.front();
    return caller;
}

// "Anna Meier" with the one number, written through the running database: her
// caller id, 0 when the write failed.
inline std::int32_t WriteKnownCaller(CDatabase& database, const std::string& number)
{
    CCallerInfo caller;
    caller.m_name = "Meier";
    caller.m_firstName = "Anna";
    caller.SetCurrentNumber(number, 0);
    return database.WriteCallerSync(caller) ? caller.m_callerId : 0;
}

// The call history of the file, oldest first: one text a row, the SQL
// expression over the row's columns.
inline std::vector<std::string> HistoryRows(const std::string& file, const std::string& expression)
{
    SqliteConnection sql;
    EXPECT_TRUE(sql.Open(file, false));
    std::vector<std::string> rows;
    SqliteStatement statement = sql.Prepare("SELECT " + expression + " FROM QX4_History ORDER BY ID");
    while (statement.Step())
        rows.push_back(statement.Text(0));
    return rows;
}

inline std::string Bytes(const std::filesystem::path& file)
{
    // The store under test may hold the file open for writing.
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    return testsupport::FileBytesNow(file);
}

// A caller file of ours with `callers` callers named "Caller<n>" at numbers
// "0301<n>", each with a topic long enough to spread them over many pages;
// closed, so that every page lies in the file itself.
inline void WriteCallerFile(const std::filesystem::path& file, int callers)
{
    CallerDbStore store;
    ASSERT_EQ(store.Open(file, false), CallerDbOpenStatus::Opened) << store.GetLastError();
    store.Close();
    SqliteConnection sql;
    ASSERT_TRUE(sql.Open(file.string(), false));
    ASSERT_TRUE(sql.Execute("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(callers + 1) +
                            ") INSERT INTO QX4_Anrufer (AnruferID, Telefon, Name, Vorname, Thema) "
                            "SELECT i, '0301' || i, 'Caller' || i, 'Test', printf('%.300c', 'x') FROM n;"
                            "INSERT INTO QX4_PhoneNumbers (PhoneNumber, Typ, AnruferID) "
                            "SELECT Telefon, 'Private', AnruferID FROM QX4_Anrufer;"));
}

// Overwrites the pages of the table (the callers' rows unless named) with
// bytes no page holds; the schema stays readable.
inline void DamagePages(const std::filesystem::path& file, const std::string& table = "QX4_Anrufer")
{
    std::vector<std::int64_t> pages;
    {
        SqliteConnection sql;
        ASSERT_TRUE(sql.Open(file.string(), false));
        SqliteStatement query = sql.Prepare("SELECT pageno FROM dbstat WHERE name = ?");
        query.Bind(1, table);
        while (query.Step())
            pages.push_back(query.Int(0));
    }
    std::string bytes = Bytes(file);
    constexpr std::size_t kPage = 4096;
    ASSERT_GT(pages.size(), 4u);
    for (const std::int64_t page : pages) {
        const std::size_t start = static_cast<std::size_t>(page - 1) * kPage;
        ASSERT_LE(start + kPage, bytes.size());
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                  bytes.begin() + static_cast<std::ptrdiff_t>(start + kPage), static_cast<char>(0xA5));
    }
    std::FILE* out = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    std::fclose(out);
}

// What a file of an early version holds: the tables without the search index.
inline void DropSearchIndex(SqliteConnection& sql)
{
    std::string drop = "DROP TABLE QX4_SearchCallers; DROP TABLE QX4_SearchNumbers; DROP TABLE QX4_SearchChanges;"
                       "DROP TABLE QX4_SearchBuild; DROP TABLE QX4_SearchNames; DROP TABLE QX4_SearchWordChanges;"
                       "DROP TABLE QX4_SearchWordBuild;";
    for (const char* changes : {"QX4_SearchChanges_", "QX4_SearchWordChanges_"}) {
        for (const char* kind : {"Caller", "Number"}) {
            for (const char* event : {"Insert", "Update", "Delete"})
                drop += std::string("DROP TRIGGER ") + changes + kind + event + ";";
        }
    }
    ASSERT_TRUE(sql.Execute(drop)) << sql.LastError();
}

// The search index as the previous version kept it: full-text tables that read
// their texts from the caller tables, and triggers on the caller tables that
// write into them.
inline void MakeEarlierSearchIndex(SqliteConnection& sql)
{
    DropSearchIndex(sql);
    ASSERT_TRUE(sql.Execute(
        "CREATE VIRTUAL TABLE QX4_SearchCallers USING fts5(Telefon, Thema, content='QX4_Anrufer', "
        "content_rowid='AnruferID', tokenize='trigram');"
        "CREATE VIRTUAL TABLE QX4_SearchNumbers USING fts5(PhoneNumber, content='QX4_PhoneNumbers', "
        "content_rowid='ID', tokenize='trigram');"
        "CREATE TRIGGER QX4_SearchCallers_Insert AFTER INSERT ON QX4_Anrufer BEGIN "
        "INSERT INTO QX4_SearchCallers (rowid, Telefon, Thema) VALUES (new.AnruferID, new.Telefon, new.Thema); END;"
        "CREATE TRIGGER QX4_SearchCallers_Delete AFTER DELETE ON QX4_Anrufer BEGIN "
        "INSERT INTO QX4_SearchCallers (QX4_SearchCallers, rowid, Telefon, Thema) "
        "VALUES ('delete', old.AnruferID, old.Telefon, old.Thema); END;"
        "CREATE TRIGGER QX4_SearchCallers_Update AFTER UPDATE OF AnruferID, Telefon, Thema ON QX4_Anrufer BEGIN "
        "INSERT INTO QX4_SearchCallers (QX4_SearchCallers, rowid, Telefon, Thema) "
        "VALUES ('delete', old.AnruferID, old.Telefon, old.Thema);"
        "INSERT INTO QX4_SearchCallers (rowid, Telefon, Thema) VALUES (new.AnruferID, new.Telefon, new.Thema); END;"
        "CREATE TRIGGER QX4_SearchNumbers_Insert AFTER INSERT ON QX4_PhoneNumbers BEGIN "
        "INSERT INTO QX4_SearchNumbers (rowid, PhoneNumber) VALUES (new.ID, new.PhoneNumber); END;"
        "CREATE TRIGGER QX4_SearchNumbers_Delete AFTER DELETE ON QX4_PhoneNumbers BEGIN "
        "INSERT INTO QX4_SearchNumbers (QX4_SearchNumbers, rowid, PhoneNumber) VALUES ('delete', old.ID, "
        "old.PhoneNumber); END;"
        "CREATE TRIGGER QX4_SearchNumbers_Update AFTER UPDATE OF ID, PhoneNumber ON QX4_PhoneNumbers BEGIN "
        "INSERT INTO QX4_SearchNumbers (QX4_SearchNumbers, rowid, PhoneNumber) VALUES ('delete', old.ID, "
        "old.PhoneNumber);"
        "INSERT INTO QX4_SearchNumbers (rowid, PhoneNumber) VALUES (new.ID, new.PhoneNumber); END;"
        "INSERT INTO QX4_SearchCallers (QX4_SearchCallers) VALUES ('rebuild');"
        "INSERT INTO QX4_SearchNumbers (QX4_SearchNumbers) VALUES ('rebuild');"))
        << sql.LastError();
}

// The engine's memory at most while work ran, above what it held before: a
// text read whole costs at least its size.
inline std::int64_t EngineMemoryPeakDuring(const std::function<void()>& work)
{
    sqlite3_int64 before = 0;
    sqlite3_int64 peak = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &peak, 1);
    work();
    sqlite3_int64 now = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &peak, 0);
    return peak - before;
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

// Runs the search index's upkeep until it has nothing left to do, as the
// database's worker does between requests, or for most steps; the number of
// steps it took. A step that only waits for work on another thread (a
// checkpoint, a compaction's copy) is not counted.
inline int CatchUpSearchIndex(CallerDbStore& store, int most = 100000)
{
    int steps = 1;
    while (store.MaintainSearchIndex() && steps < most) {
        if (store.IsCheckpointRunning() || store.IsMakingCompactedCopy())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            ++steps;
    }
    return steps;
}

// Another program drops the search index's triggers for a bulk write and
// puts them back as they were.
inline void WriteWithTriggersDropped(SqliteConnection& sql, const std::string& writes)
{
    std::vector<std::pair<std::string, std::string>> triggers;
    {
        SqliteStatement saved = sql.Prepare("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'");
        while (saved.Step())
            triggers.emplace_back(saved.Text(0), saved.Text(1));
    }
    ASSERT_EQ(triggers.size(), 18u); // six of each set
    for (const auto& trigger : triggers)
        ASSERT_TRUE(sql.Execute("DROP TRIGGER " + trigger.first));
    ASSERT_TRUE(sql.Execute(writes)) << sql.LastError();
    for (const auto& trigger : triggers)
        ASSERT_TRUE(sql.Execute(trigger.second)) << sql.LastError();
}

// "Name,First name" of each caller the phone-book search lists.
inline std::vector<std::string> Found(CallerDbStore& store, const std::string& search, bool ordinary = true,
                                      bool hd = false)
{
    TestNumberTypes types;
    std::list<CCallerInfo> results;
    EXPECT_TRUE(store.SearchPhoneBook(search, ordinary, hd, &types, results)) << store.GetLastError();
    std::vector<std::string> found;
    for (const CCallerInfo& caller : results)
        found.push_back(caller.m_name + "," + caller.m_firstName);
    return found;
}

inline std::vector<std::string> Parts(const CCallerInfo::NumberList& list)
{
    std::vector<std::string> parts;
    for (int i = 0; i < list.GetPartCount(); ++i)
        parts.push_back(list.GetPart(i));
    return parts;
}

class CallerDbFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(store.Open(File(), false), CallerDbOpenStatus::Opened) << store.GetLastError(); }

    std::filesystem::path File() const { return dir.Path() / "caller.db"; }

    // A second connection on the same file, for checks and set-ups in plain SQL.
    SqliteConnection& Sql()
    {
        if (!sql.IsOpen()) {
            EXPECT_TRUE(sql.Open(File().string(), false));
        }
        return sql;
    }
    std::vector<std::string> Column(const std::string& query)
    {
        std::vector<std::string> values;
        SqliteStatement statement = Sql().Prepare(query);
        while (statement.Step())
            values.push_back(statement.Text(0));
        EXPECT_FALSE(statement.Failed()) << query << ": " << Sql().LastError();
        return values;
    }

    CCallerInfo Stored(std::int32_t id)
    {
        CCallerInfo record;
        EXPECT_TRUE(store.LookupCaller(3, "", id, record, &types));
        return record;
    }

    testsupport::TempDir dir;
    CallerDbStore store;
    TestNumberTypes types;
    SqliteConnection sql;
};

} // namespace caller_db_test
