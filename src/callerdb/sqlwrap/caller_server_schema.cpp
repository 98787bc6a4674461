// The library's tables on the server: made when missing, and tables of
// earlier versions brought to what this version reads and writes.
#include "callerdb/sqlwrap/caller_server_store.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sqlwrap {

namespace {

// Unicode text columns in the spelling both servers accept.
constexpr std::string_view kCallersTable =
    "CREATE TABLE qx4_callers (caller_id INTEGER NOT NULL PRIMARY KEY, name NATIONAL CHARACTER VARYING(200), "
    "name_key NATIONAL CHARACTER VARYING(200), first_name NATIONAL CHARACTER VARYING(200), "
    "first_name_key NATIONAL CHARACTER VARYING(200), street NATIONAL CHARACTER VARYING(200), "
    "zip NATIONAL CHARACTER VARYING(40), town NATIONAL CHARACTER VARYING(200), "
    "topic NATIONAL CHARACTER VARYING(4000), gender INTEGER, mood INTEGER, value1 INTEGER, value2 INTEGER, "
    "date1 FLOAT, blocked_until FLOAT, date3 FLOAT, date4 FLOAT, flag1 INTEGER, flag2 INTEGER, "
    "current_number NATIONAL CHARACTER VARYING(100))";
constexpr std::string_view kNumbersTable =
    "CREATE TABLE qx4_numbers (number_id INTEGER NOT NULL PRIMARY KEY, caller_id INTEGER NOT NULL, "
    "number NATIONAL CHARACTER VARYING(100), number_key NATIONAL CHARACTER VARYING(100), type_id INTEGER, "
    "type_text NATIONAL CHARACTER VARYING(100))";
constexpr std::string_view kHistoryTable =
    "CREATE TABLE qx4_history (history_id INTEGER NOT NULL PRIMARY KEY, caller_id INTEGER, "
    "number NATIONAL CHARACTER VARYING(100), number_key NATIONAL CHARACTER VARYING(100), "
    "name NATIONAL CHARACTER VARYING(400), call_start FLOAT, call_end FLOAT, duration INTEGER, flags INTEGER, "
    "value3 INTEGER, value4 INTEGER, value5 INTEGER, value6 INTEGER, value10 INTEGER, value11 INTEGER, "
    "value12 INTEGER, field14 NATIONAL CHARACTER VARYING(400), entry_key NATIONAL CHARACTER VARYING(40))";
// The key of the write that stored a history row lies on the row and goes
// with it; tables of earlier versions get the column when connecting. Rows
// of before have none (their keys lie in qx4_write_keys).
constexpr std::string_view kHistoryKeyColumn = "ALTER TABLE qx4_history ADD entry_key NATIONAL CHARACTER VARYING(40)";
constexpr std::string_view kHistoryKeyIndex =
    "CREATE UNIQUE INDEX qx4_history_key ON qx4_history (entry_key) WHERE entry_key IS NOT NULL";
constexpr std::string_view kNumberTypesTable = "CREATE TABLE qx4_number_types (type_id INTEGER NOT NULL PRIMARY KEY, "
                                               "type_text NATIONAL CHARACTER VARYING(200))";
constexpr std::string_view kAreaCodesTable =
    "CREATE TABLE qx4_area_codes (prefix NATIONAL CHARACTER VARYING(20) NOT NULL PRIMARY KEY, "
    "town NATIONAL CHARACTER VARYING(200), country NATIONAL CHARACTER VARYING(200), mobile INTEGER)";

// The keys of history rows that earlier versions stored (they kept no key on
// the row): a database made before it gets it when missing; this version only
// reads it.
constexpr std::string_view kWriteKeysTable =
    "CREATE TABLE qx4_write_keys (entry_key NATIONAL CHARACTER VARYING(40) NOT NULL PRIMARY KEY)";

constexpr std::string_view kSchema[] = {
    "CREATE TABLE qx4_schema (version INTEGER NOT NULL)",
    "CREATE TABLE qx4_counters (name NATIONAL CHARACTER VARYING(20) NOT NULL PRIMARY KEY, next_id INTEGER NOT NULL)",
    kCallersTable,
    "CREATE INDEX qx4_callers_name ON qx4_callers (name_key, first_name_key)",
    kNumbersTable,
    "CREATE INDEX qx4_numbers_key ON qx4_numbers (number_key)",
    "CREATE INDEX qx4_numbers_caller ON qx4_numbers (caller_id)",
    kHistoryTable,
    "CREATE INDEX qx4_history_start ON qx4_history (call_start)",
    "CREATE INDEX qx4_history_number ON qx4_history (number_key)",
    kHistoryKeyIndex,
    kNumberTypesTable,
    kAreaCodesTable,
    kWriteKeysTable,
    "INSERT INTO qx4_counters (name, next_id) VALUES ('caller', 2)",
    "INSERT INTO qx4_counters (name, next_id) VALUES ('number', 1)",
    "INSERT INTO qx4_counters (name, next_id) VALUES ('history', 1)",
    "INSERT INTO qx4_number_types (type_id, type_text) VALUES (1, 'Private|0|0|0')",
    "INSERT INTO qx4_number_types (type_id, type_text) VALUES (2, 'Mobile|0|0|0')",
    "INSERT INTO qx4_number_types (type_id, type_text) VALUES (3, 'Office|0|0|0')",
    "INSERT INTO qx4_number_types (type_id, type_text) VALUES (4, 'HD|2|0|0')",
};

// A statement of the schema with unbounded text columns (PostgreSQL's TEXT).
std::string UnboundedTexts(std::string_view statement)
{
    constexpr std::string_view kBounded = "NATIONAL CHARACTER VARYING(";
    std::string text(statement);
    for (std::size_t at = text.find(kBounded); at != std::string::npos; at = text.find(kBounded, at)) {
        const std::size_t end = text.find(')', at);
        text.replace(at, end + 1 - at, "TEXT");
    }
    return text;
}

// A statement of the schema as the server takes it.
std::string SchemaStatement(bool postgres, std::string_view statement)
{
    return postgres ? UnboundedTexts(statement) : std::string(statement);
}

} // namespace

bool CallerServerStore::CreateSchema()
{
    // Twice: another program may create the tables at the same moment.
    for (int attempt = 0; attempt < 2; ++attempt) {
        OdbcStatement version(m_db, "SELECT version FROM qx4_schema");
        if (version.Execute() && version.Fetch()) {
            const int found = version.Int(1);
            m_db.Commit();
            if (found > kSchemaVersion) {
                m_error = "The caller database on the server has table version " + std::to_string(found) +
                          ", newer than this program's " + std::to_string(kSchemaVersion) + ".";
                return false;
            }
            return MakeWriteKeys() && MakeHistoryKeys();
        }
        m_db.Rollback();
        if (m_db.LostConnection())
            return Fail();
        bool created = true;
        for (const std::string_view statement : kSchema)
            created = created && m_db.Run(SchemaStatement(m_postgres, statement));
        // A new database has no keys of earlier versions.
        created = created && m_db.Run("INSERT INTO qx4_counters (name, next_id) VALUES ('folded_keys', 1)") &&
                  m_db.Run("INSERT INTO qx4_counters (name, next_id) VALUES ('earlier_keys', 1)");
        created =
            created && m_db.Run("INSERT INTO qx4_schema (version) VALUES (" + std::to_string(kSchemaVersion) + ")");
        if (Finish(created))
            return true;
    }
    m_error = "The caller database's tables cannot be made on the server: " + m_error;
    return false;
}

bool CallerServerStore::MakeWhereMissing(std::string_view probe, const std::function<bool()>& make,
                                         std::string_view failure)
{
    const auto present = [&] {
        OdbcStatement query(m_db, probe);
        return query.Execute() && query.Fetch();
    };
    if (present())
        return Finish(true);
    m_db.Rollback();
    if (m_db.LostConnection())
        return Fail();
    if (Finish(make()))
        return true;
    const std::string reason = m_error;
    // Another program may make it at the same moment: then it is there all the same.
    if (present())
        return Finish(true);
    m_db.Rollback();
    m_error = std::string(failure) + reason;
    return false;
}

bool CallerServerStore::MakeWriteKeys()
{
    return MakeWhereMissing(
        "SELECT COUNT(*) FROM qx4_write_keys WHERE entry_key = ''",
        [this] { return m_db.Run(SchemaStatement(m_postgres, kWriteKeysTable)); },
        "The caller database's table of written keys cannot be made on the server: ");
}

bool CallerServerStore::MakeHistoryKeys()
{
    // Once for the database: the index reads the whole history, which may
    // take longer than a request may; the other stations' history requests
    // wait for it meanwhile.
    return MakeWhereMissing(
        "SELECT COUNT(*) FROM qx4_history WHERE entry_key = ''",
        [this] {
            OdbcStatement index(m_db, kHistoryKeyIndex);
            index.LiftTimeLimit();
            return m_db.Run(SchemaStatement(m_postgres, kHistoryKeyColumn)) && index.Execute();
        },
        "The caller database's history on the server cannot take the keys of its writes: ");
}

bool CallerServerStore::WidenTextColumns()
{
    // Tables of earlier versions bound their texts (a topic to 4,000
    // characters, a name to 200): their columns become unbounded, as those
    // of new tables are, so the server stores what the file stores.
    std::vector<std::pair<std::string, std::string>> bounded;
    {
        OdbcStatement query(m_db, "SELECT table_name, column_name FROM information_schema.columns "
                                  "WHERE table_schema = current_schema() AND table_name LIKE 'qx4!_%' ESCAPE '!' "
                                  "AND character_maximum_length IS NOT NULL ORDER BY table_name, column_name");
        if (!query.Execute())
            return Fail();
        while (query.Fetch())
            bounded.emplace_back(query.Text(1), query.Text(2));
        if (query.Failed())
            return Fail();
    }
    bool ok = true;
    for (const auto& [table, column] : bounded) {
        // Names from the catalog, of the tables this library made.
        if (table.find('"') != std::string::npos || column.find('"') != std::string::npos)
            continue;
        std::string alter = "ALTER TABLE \"" + table;
        alter += "\" ALTER COLUMN \"" + column;
        alter += "\" TYPE TEXT";
        ok = ok && m_db.Run(alter);
    }
    if (Finish(ok))
        return true;
    m_error = "The caller database's tables on the server cannot take longer texts: " + m_error;
    return false;
}

} // namespace sqlwrap
