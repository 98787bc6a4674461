#include "callerdb/sqlwrap/caller_server_store.h"

#include "callerdb/case_fold.h"
#include "callerdb/location_details.h"
#include "callerdb/phone_number_form.h"
#include "callerdb/sqlwrap/caller_server_expressions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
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

constexpr std::string_view kCallerColumns =
    "caller_id, name, first_name, street, zip, town, topic, gender, mood, value1, value2, date1, blocked_until, "
    "date3, date4, flag1, flag2, current_number";

constexpr int kLongestPrefix = 12;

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

double TodayPlusOne()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto epoch = sys_days{1899y / December / 30};
    return duration<double, days::period>(now - epoch).count() + 1.0;
}

// The name keys a caller's row keeps: on PostgreSQL in the form earlier
// versions wrote and still search (capitals of A-Z only), since this version
// searches the names themselves (SearchPhoneBook); elsewhere folded, as the
// search there compares them.
std::vector<SqlValue> CallerValues(const CallerRecord& record, bool earlierKeys)
{
    const auto key = [&](const std::string& text) {
        return earlierKeys ? UpperKey(text) : case_fold::SearchKey(text);
    };
    return {record.name,   key(record.name), record.firstName, key(record.firstName), record.street,
            record.zip,    record.town,      record.topic,     record.gender,         record.mood,
            record.value1, record.value2,    record.date1,     record.blockedUntil,   record.date3,
            record.date4,  record.flag1,     record.flag2,     record.number};
}

} // namespace

std::string CallerServerStore::ConnectionString(const std::string& server, const std::string& database,
                                                const std::string& user, const std::string& password,
                                                const std::string& driver)
{
    std::string text;
    // The unit's settings window keeps its network library there ("net=..."):
    // that names no driver.
    const bool namesDriver = !driver.empty() && driver.rfind("net=", 0) != 0;
    if (server.find('=') != std::string::npos)
        text = server;
    else if (namesDriver)
        text = "DRIVER=" + ConnectionValue(driver) + ";SERVER=" + ConnectionValue(server);
    else
        text = "DSN=" + ConnectionValue(server);
    const auto add = [&](const char* key, const std::string& value) {
        if (value.empty())
            return;
        if (!text.empty() && text.back() != ';')
            text += ';';
        text += std::string(key) + "=" + ConnectionValue(value);
    };
    add("DATABASE", database);
    add("UID", user);
    add("PWD", password);
    return text;
}

Texts CallerServerStore::Split(std::string_view text, char separator)
{
    Texts parts;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start)
            parts.emplace_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return parts;
}

std::string CallerServerStore::NumberKey(std::string_view number)
{
    std::string key;
    for (const char c : number)
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#')
            key.push_back(c);
    return key;
}

void CallerServerStore::SetHomeLocation(const Texts& locationTexts)
{
    // The codes as the settings window keeps them, or as a person typed them.
    const auto text = [&](std::size_t index) {
        return index < locationTexts.size() ? std::string_view(locationTexts[index]) : std::string_view();
    };
    m_home = HomeLocationOf(text(LocationDetails::kCountryCode), text(LocationDetails::kAreaCode));
}

bool CallerServerStore::Fail()
{
    m_error = m_db.LastError();
    m_db.Rollback();
    // Drivers do not always say that the server went away: a failure on a
    // link that no longer answers counts as a lost connection.
    if (m_db.IsConnected() && !m_db.LostConnection() && !m_db.IsAlive())
        m_db.MarkLost();
    return false;
}

bool CallerServerStore::Finish(bool ok)
{
    if (ok && m_db.Commit())
        return true;
    return Fail();
}

bool CallerServerStore::Connect(const std::string& connectionString)
{
    m_error.clear();
    if (!m_db.Connect(connectionString, kConnectSeconds)) {
        m_error = m_db.LastError();
        return false;
    }
    m_postgres = m_db.IsPostgres();
    m_topicIndex = false;
    if (CreateSchema() && (!m_postgres || (WidenTextColumns() && RestoreEarlierKeys() && MakeSearchIndexes())))
        return true;
    m_db.Disconnect();
    return false;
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

bool CallerServerStore::RestoreEarlierKeys()
{
    // Earlier versions search the name keys they wrote (capitals of A-Z
    // only); one version before this folded the keys of the whole table
    // anew, and its stations wrote them so. This version searches the names
    // themselves and keeps the keys in the earlier form, which it restores
    // once for the database, so that a station of an earlier version beside
    // it finds every caller it used to.
    const auto restored = [this] {
        OdbcStatement done(m_db, "SELECT next_id FROM qx4_counters WHERE name = 'earlier_keys'");
        return done.Execute() && done.Fetch() ? std::optional<bool>(true)
               : done.Failed()                ? std::nullopt
                                              : std::optional<bool>(false);
    };
    const std::optional<bool> done = restored();
    if (!done)
        return Fail();
    if (*done)
        return Finish(true);
    constexpr std::string_view kCapitals = "translate(%, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')";
    const auto capitals = [&](std::string_view column) {
        std::string text(kCapitals);
        return text.replace(text.find('%'), 1, column);
    };
    // Rows of names beyond ASCII only: other keys never differed. Once for the
    // database, without the time limit of a request: it reads the whole table.
    OdbcStatement update(m_db, "UPDATE qx4_callers SET name_key = " + capitals("name") +
                                   ", first_name_key = " + capitals("first_name") +
                                   " WHERE (name ~ '[^\\x01-\\x7f]' OR first_name ~ '[^\\x01-\\x7f]') AND "
                                   "(name_key IS DISTINCT FROM " +
                                   capitals("name") + " OR first_name_key IS DISTINCT FROM " + capitals("first_name") +
                                   ")");
    update.LiftTimeLimit();
    bool ok = update.Execute();
    ok = ok && m_db.Run("INSERT INTO qx4_counters (name, next_id) VALUES ('earlier_keys', 1)");
    if (Finish(ok))
        return true;
    // Another station did it at the same moment: its keys are the same.
    if (restored().value_or(false))
        return Finish(true);
    m_error = "The caller database's name keys on the server cannot be written: " + m_error;
    return Fail();
}

bool CallerServerStore::MakeSearchIndexes()
{
    // Each piece at most once for the database, checked in the catalog first
    // so that a station connecting beside another that makes one does not
    // wait for it; a piece that cannot be made leaves the searches slower,
    // not wrong, and the connection usable.
    const auto count = [this](const std::string& sql, const std::vector<SqlValue>& values) {
        OdbcStatement query(m_db, sql);
        const int found = query.Execute(values) && query.Fetch() ? query.Int(1) : -1;
        m_db.Commit();
        return found;
    };
    // The trigram operator classes, where the server has them and the
    // database's owner may add them (a trusted extension since PostgreSQL 13).
    const std::string trigramSchema = "SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON "
                                      "n.oid = e.extnamespace WHERE e.extname = 'pg_trgm'";
    const auto schemaOfTrigrams = [&] {
        OdbcStatement query(m_db, trigramSchema);
        std::string schema = query.Execute() && query.Fetch() ? query.Text(1) : std::string();
        m_db.Commit();
        return schema;
    };
    std::string trigrams = schemaOfTrigrams();
    if (trigrams.empty() && !m_db.LostConnection()) {
        m_db.RunAlone("CREATE EXTENSION IF NOT EXISTS pg_trgm");
        trigrams = schemaOfTrigrams();
    }
    m_searchNote.clear();
    if (trigrams.find('"') != std::string::npos)
        trigrams.clear();
    struct Index {
        std::string_view name;
        std::string definition;
    };
    std::vector<Index> indexes{
        {"qx4_callers_folded_name", "ON qx4_callers (" + Folded("name") + ", " + Folded("first_name") + ", caller_id)"},
        {"qx4_callers_folded_first_name", "ON qx4_callers (" + Folded("first_name") + ")"},
        {"qx4_numbers_reversed", "ON qx4_numbers ((" + std::string(kReversedNumber) + "))"},
    };
    indexes.push_back({"qx4_callers_topic_words", "ON qx4_callers USING gin ((" + TopicWords() + "))"});
    if (!trigrams.empty())
        indexes.push_back({"qx4_callers_topic_trigrams", "ON qx4_callers USING gin (" + std::string(kAsciiTopic) +
                                                             " \"" + trigrams + "\".gin_trgm_ops)"});
    bool all = true;
    bool madeAny = false;
    for (const Index& index : indexes) {
        // 1: made; 0: being made by another station; 2: left unfinished by
        // one that was cut off (pg_stat_progress_create_index tells them
        // apart); 3: not there. A catalog the query does not fit (a server
        // before PostgreSQL 12) leaves the indexes as they are.
        const std::string state = "SELECT COALESCE((SELECT CASE WHEN i.indisvalid THEN 1 WHEN EXISTS (SELECT 1 FROM "
                                  "pg_stat_progress_create_index p WHERE p.index_relid = i.indexrelid) THEN 0 "
                                  "ELSE 2 END FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN "
                                  "pg_namespace n ON n.oid = c.relnamespace WHERE c.relname = ? AND "
                                  "n.nspname = current_schema()), 3)";
        const int found = count(state, {std::string(index.name)});
        if (found == 1)
            continue;
        if (found != 2 && found != 3) {
            all = false;
            if (m_db.LostConnection())
                return Fail();
            continue;
        }
        // Made beside the other stations' work (CONCURRENTLY takes no lock
        // that stops their reads and writes); waits at most 5 s for another
        // station's index of the same table, and is tried again at the next
        // connection then.
        if (found == 2)
            m_db.RunAlone("DROP INDEX CONCURRENTLY IF EXISTS " + std::string(index.name));
        const bool made =
            m_db.RunAlone("SET lock_timeout = 5000") && m_db.RunAlone("CREATE INDEX CONCURRENTLY IF NOT EXISTS " +
                                                                      std::string(index.name) + " " + index.definition);
        m_db.RunAlone("RESET lock_timeout");
        if (m_db.LostConnection())
            return Fail();
        madeAny = madeAny || made;
        // Refused, or another station makes the indexes meanwhile: the
        // rest wait for the next connection.
        if (!made) {
            all = false;
            break;
        }
    }
    // The planner learns the new indexes' values at once, not when the
    // server next analyses the table by itself.
    if (madeAny)
        m_db.RunAlone("ANALYZE qx4_callers, qx4_numbers");
    m_topicIndex = !trigrams.empty() && count("SELECT COUNT(*) FROM pg_index i JOIN pg_class c ON c.oid = "
                                              "i.indexrelid WHERE c.relname = 'qx4_callers_topic_trigrams' AND "
                                              "i.indisvalid",
                                              {}) > 0;
    if (trigrams.empty())
        m_searchNote = "The server has no trigram index (PostgreSQL's pg_trgm): a search word with \"*\" or "
                       "\"?\" reads every caller's topic, about 1 s per 1,000,000 callers and more with long "
                       "topics, up to the server's 4 s limit. The database's owner can add it with CREATE "
                       "EXTENSION pg_trgm.";
    else if (!all || !m_topicIndex)
        m_searchNote = "The server's search indexes are not all made yet: searches are slower until they are "
                       "(they are made at the next connection).";
    m_error.clear();
    m_db.ClearError();
    return true;
}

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
            created = created && m_db.Run(m_postgres ? UnboundedTexts(statement) : std::string(statement));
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

bool CallerServerStore::MakeWriteKeys()
{
    {
        OdbcStatement probe(m_db, "SELECT COUNT(*) FROM qx4_write_keys WHERE entry_key = ''");
        if (probe.Execute() && probe.Fetch()) {
            m_db.Commit();
            return true;
        }
    }
    m_db.Rollback();
    if (m_db.LostConnection())
        return Fail();
    // Another program may make it at the same moment: then it is there all the same.
    if (Finish(m_db.Run(m_postgres ? UnboundedTexts(kWriteKeysTable) : std::string(kWriteKeysTable))))
        return true;
    OdbcStatement probe(m_db, "SELECT COUNT(*) FROM qx4_write_keys WHERE entry_key = ''");
    if (probe.Execute() && probe.Fetch())
        return Finish(true);
    m_error = "The caller database's table of written keys cannot be made on the server: " + m_error;
    return Fail();
}

bool CallerServerStore::MakeHistoryKeys()
{
    const auto present = [this] {
        OdbcStatement probe(m_db, "SELECT COUNT(*) FROM qx4_history WHERE entry_key = ''");
        return probe.Execute() && probe.Fetch();
    };
    if (present())
        return Finish(true);
    m_db.Rollback();
    if (m_db.LostConnection())
        return Fail();
    const auto text = [this](std::string_view statement) {
        return m_postgres ? UnboundedTexts(statement) : std::string(statement);
    };
    // Once for the database: the index reads the whole history, which may
    // take longer than a request may; the other stations' history requests
    // wait for it meanwhile.
    OdbcStatement index(m_db, kHistoryKeyIndex);
    index.LiftTimeLimit();
    if (Finish(m_db.Run(text(kHistoryKeyColumn)) && index.Execute()))
        return true;
    // Another program may add it at the same moment: then it is there all the same.
    if (present())
        return Finish(true);
    m_error = "The caller database's history on the server cannot take the keys of its writes: " + m_error;
    return Fail();
}

bool CallerServerStore::NextId(const char* counter, std::int32_t& id)
{
    OdbcStatement bump(m_db, "UPDATE qx4_counters SET next_id = next_id + 1 WHERE name = ?");
    if (!bump.Execute({std::string(counter)}))
        return false;
    OdbcStatement read(m_db, "SELECT next_id - 1 FROM qx4_counters WHERE name = ?");
    if (!read.Execute({std::string(counter)}) || !read.Fetch())
        return false;
    id = read.Int(1);
    return true;
}

int CallerServerStore::FindCallerIds(std::string_view number, IdList& ids)
{
    ids.clear();
    // Every spelling of the number that the file finds. A stored number whose
    // look-up key is among the keys has the dial key (number_key) of that key:
    // the rows of those dial keys are read through their index and kept when
    // their look-up key is among the keys.
    const std::vector<std::string> keys = SameNumberKeys(number, m_home);
    if (keys.empty())
        return 0;
    std::string marks;
    std::vector<SqlValue> dialKeys;
    for (const std::string& key : keys) {
        marks += marks.empty() ? "?" : ", ?";
        dialKeys.emplace_back(NumberKey(key));
    }
    // Every caller of the number, as in the file: only the lists leave out
    // the placeholder id 1.
    OdbcStatement query(m_db, "SELECT caller_id, number FROM qx4_numbers WHERE number_key IN (" + marks + ")");
    if (!query.Execute(dialKeys))
        return Fail() ? 0 : -1;
    std::set<std::int32_t> found;
    while (query.Fetch()) {
        const std::int32_t id = query.Int(1);
        if (std::ranges::find(keys, NumberLookupKey(query.Text(2))) != keys.end())
            found.insert(id);
    }
    if (query.Failed())
        return Fail() ? 0 : -1;
    m_db.Commit();
    ids.assign(found.begin(), found.end());
    return static_cast<int>(ids.size());
}

bool CallerServerStore::LoadNumbers(CallerRecord& record)
{
    OdbcStatement numbers(m_db, "SELECT number_id, number, type_id, type_text FROM qx4_numbers WHERE caller_id = ? "
                                "ORDER BY number_id");
    if (!numbers.Execute({record.callerId}))
        return false;
    record.numbers.clear();
    record.numberTypes.clear();
    record.numberIds.clear();
    record.typeIds.clear();
    while (numbers.Fetch()) {
        record.numberIds.push_back(numbers.Int(1));
        record.numbers.push_back(numbers.Text(2));
        record.typeIds.push_back(numbers.Int(3));
        record.numberTypes.push_back(numbers.Text(4));
    }
    return !numbers.Failed();
}

bool CallerServerStore::ReadCaller(std::int32_t callerId, CallerRecord& record)
{
    OdbcStatement query(m_db, "SELECT " + std::string(kCallerColumns) + " FROM qx4_callers WHERE caller_id = ?");
    if (!query.Execute({callerId}))
        return Fail();
    if (!query.Fetch()) {
        record.state = 0;
        return query.Failed() ? Fail() : Finish(true);
    }
    record.callerId = query.Int(1);
    record.name = query.Text(2);
    record.firstName = query.Text(3);
    record.street = query.Text(4);
    record.zip = query.Text(5);
    record.town = query.Text(6);
    record.topic = query.Text(7);
    record.gender = query.Int(8);
    record.mood = query.Int(9);
    record.value1 = query.Int(10);
    record.value2 = query.Int(11);
    record.date1 = query.Number(12);
    record.blockedUntil = query.Number(13);
    record.date3 = query.Number(14);
    record.date4 = query.Number(15);
    record.flag1 = query.Int(16);
    record.flag2 = query.Int(17);
    record.number = query.Text(18);
    record.state = 4;
    if (query.Failed() || !LoadNumbers(record))
        return Fail();
    return Finish(true);
}

bool CallerServerStore::ReadCallerOfNumber(std::int32_t numberId, CallerRecord& record)
{
    OdbcStatement query(m_db, "SELECT caller_id, number FROM qx4_numbers WHERE number_id = ?");
    if (!query.Execute({numberId}))
        return Fail();
    if (!query.Fetch()) {
        record.state = 0;
        return query.Failed() ? Fail() : Finish(true);
    }
    const std::int32_t callerId = query.Int(1);
    const std::string number = query.Text(2);
    if (!ReadCaller(callerId, record))
        return false;
    if (record.state != 0)
        record.number = number;
    return true;
}

bool CallerServerStore::WriteCaller(std::int32_t callerId, CallerRecord& record)
{
    if (!Finish(PutCaller(callerId, record)))
        return false;
    record.callerId = callerId;
    return true;
}

bool CallerServerStore::WriteCallerWithNumbers(std::int32_t callerId, CallerRecord& record)
{
    if (!Finish(PutCaller(callerId, record) && PutNumbers(callerId, record.numbers, record.typeIds, record.numberIds)))
        return false;
    record.callerId = callerId;
    return true;
}

bool CallerServerStore::PutCaller(std::int32_t& callerId, const CallerRecord& record)
{
    std::vector<SqlValue> values = CallerValues(record, m_postgres);
    bool ok = true;
    long changed = 0;
    // A caller of any id the file would update (a look-up by number finds
    // the placeholder too) is updated, not stored again under a new id.
    if (callerId > 0) {
        OdbcStatement update(m_db, "UPDATE qx4_callers SET name = ?, name_key = ?, first_name = ?, first_name_key = ?, "
                                   "street = ?, zip = ?, town = ?, topic = ?, gender = ?, mood = ?, value1 = ?, "
                                   "value2 = ?, date1 = ?, blocked_until = ?, date3 = ?, date4 = ?, flag1 = ?, "
                                   "flag2 = ?, current_number = ? WHERE caller_id = ?");
        values.emplace_back(callerId);
        ok = update.Execute(values);
        changed = update.RowsChanged();
        values.pop_back();
    }
    if (ok && changed == 0) {
        // A new caller, or one another program deleted meanwhile: a fresh id.
        ok = NextId("caller", callerId);
        // The id goes last, as in the update: appended, no value moves.
        values.emplace_back(callerId);
        OdbcStatement insert(m_db, "INSERT INTO qx4_callers (name, name_key, first_name, first_name_key, "
                                   "street, zip, town, topic, gender, mood, value1, value2, date1, blocked_until, "
                                   "date3, date4, flag1, flag2, current_number, caller_id) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        ok = ok && insert.Execute(values);
    }
    return ok;
}

bool CallerServerStore::DeleteCaller(std::int32_t callerId)
{
    OdbcStatement callers(m_db, "DELETE FROM qx4_callers WHERE caller_id = ?");
    OdbcStatement numbers(m_db, "DELETE FROM qx4_numbers WHERE caller_id = ?");
    const bool ok = callers.Execute({callerId}) && numbers.Execute({callerId});
    const bool existed = ok && callers.RowsChanged() > 0;
    if (!Finish(ok))
        return false;
    if (!existed)
        m_error = "No caller has the id " + std::to_string(callerId) + ".";
    return existed;
}

bool CallerServerStore::WriteNumbers(std::int32_t callerId, const Texts& numbers, IntVector& typeIds,
                                     IntVector& numberIds)
{
    return Finish(PutNumbers(callerId, numbers, typeIds, numberIds));
}

bool CallerServerStore::PutNumbers(std::int32_t callerId, const Texts& numbers, IntVector& typeIds,
                                   IntVector& numberIds)
{
    std::set<std::int32_t> stored;
    OdbcStatement existing(m_db, "SELECT number_id FROM qx4_numbers WHERE caller_id = ?");
    if (!existing.Execute({callerId}))
        return false;
    while (existing.Fetch())
        stored.insert(existing.Int(1));
    if (existing.Failed())
        return false;
    if (numberIds.size() < numbers.size())
        numberIds.resize(numbers.size(), 0);
    if (typeIds.size() < numbers.size())
        typeIds.resize(numbers.size(), 1);
    bool ok = true;
    std::set<std::int32_t> kept;
    for (std::size_t i = 0; ok && i < numbers.size(); ++i) {
        const std::string key = NumberKey(numbers[i]);
        if (stored.contains(numberIds[i]) && !kept.contains(numberIds[i])) {
            OdbcStatement update(m_db, "UPDATE qx4_numbers SET number = ?, number_key = ?, type_id = ? "
                                       "WHERE number_id = ?");
            const std::vector<SqlValue> values{numbers[i], key, typeIds[i], numberIds[i]};
            ok = update.Execute(values);
        } else {
            std::int32_t id = 0;
            ok = NextId("number", id);
            const std::vector<SqlValue> values{id, callerId, numbers[i], key, typeIds[i]};
            OdbcStatement insert(m_db, "INSERT INTO qx4_numbers (number_id, caller_id, number, number_key, type_id, "
                                       "type_text) VALUES (?, ?, ?, ?, ?, '')");
            ok = ok && insert.Execute(values);
            numberIds[i] = id;
        }
        kept.insert(numberIds[i]);
    }
    for (const std::int32_t id : stored) {
        if (!ok || kept.contains(id))
            continue;
        OdbcStatement remove(m_db, "DELETE FROM qx4_numbers WHERE number_id = ?");
        ok = remove.Execute({id});
    }
    return ok;
}

bool CallerServerStore::ReadNumbers(std::int32_t callerId, Texts& numbers)
{
    CallerRecord record;
    record.callerId = callerId;
    if (!LoadNumbers(record))
        return Fail();
    numbers = record.numbers;
    return Finish(true);
}

bool CallerServerStore::AddNumber(std::int32_t callerId, std::string_view number, std::int32_t typeId)
{
    std::int32_t id = 0;
    OdbcStatement insert(m_db, "INSERT INTO qx4_numbers (number_id, caller_id, number, number_key, type_id, "
                               "type_text) VALUES (?, ?, ?, ?, ?, '')");
    return Finish(NextId("number", id) &&
                  insert.Execute({id, callerId, std::string(number), NumberKey(number), typeId}));
}

bool CallerServerStore::DeleteNumbers(std::int32_t callerId)
{
    OdbcStatement remove(m_db, "DELETE FROM qx4_numbers WHERE caller_id = ?");
    return Finish(remove.Execute({callerId}));
}

bool CallerServerStore::NumbersInUse(const Texts& numbers, std::int32_t callerId, Texts& inUse)
{
    inUse.clear();
    for (const std::string& number : numbers) {
        const std::string key = NumberKey(number);
        if (key.empty())
            continue;
        OdbcStatement query(m_db, "SELECT caller_id FROM qx4_numbers WHERE number_key = ? AND caller_id <> ?");
        if (!query.Execute({key, callerId > 0 ? callerId : -1}))
            return Fail();
        if (query.Fetch())
            inUse.push_back(number);
        if (query.Failed())
            return Fail();
    }
    return Finish(true);
}

bool CallerServerStore::WriteHistory(const HistoryRow& row)
{
    // Sent again after its answer was lost: stored already (by this version,
    // or by an earlier one), nothing to do.
    const auto stored = [&] {
        OdbcStatement seen(m_db, "SELECT (SELECT COUNT(*) FROM qx4_history WHERE entry_key = ?) + "
                                 "(SELECT COUNT(*) FROM qx4_write_keys WHERE entry_key = ?)");
        return seen.Execute({row.key, row.key}) && seen.Fetch() ? std::optional<bool>(seen.Int(1) > 0) : std::nullopt;
    };
    if (!row.key.empty()) {
        const std::optional<bool> known = stored();
        if (!known)
            return Fail();
        if (*known)
            return Finish(true);
    }
    std::int32_t id = 0;
    const int duration = !std::isnan(row.start) && !std::isnan(row.end)
                             ? static_cast<int>(std::lround((row.end - row.start) * 86400.0))
                             : 0;
    OdbcStatement insert(m_db, "INSERT INTO qx4_history (history_id, caller_id, number, number_key, name, call_start, "
                               "call_end, duration, flags, value3, value4, value5, value6, value10, value11, value12, "
                               "field14, entry_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "NULLIF(?, ''))");
    const bool ok = NextId("history", id) &&
                    insert.Execute({id, row.callerId, row.number, NumberKey(row.number), row.name, row.start, row.end,
                                    std::max(duration, 0), row.flag ? 128 : 0, row.values3to6[0], row.values3to6[1],
                                    row.values3to6[2], row.values3to6[3], row.values10to12[0], row.values10to12[1],
                                    row.values10to12[2], row.field14, row.key});
    if (Finish(ok))
        return true;
    // Two sendings at the same moment meet at the key's unique index: the one
    // refused there finds the record stored.
    if (!row.key.empty() && m_db.RefusedContent() && !m_db.LostConnection() && stored().value_or(false)) {
        m_db.Commit();
        m_error.clear();
        return true;
    }
    return false;
}

int CallerServerStore::ListHistory(std::int32_t callerId, double since, int maxRows, std::string_view range,
                                   const RowSink& list)
{
    const std::size_t bar = range.find('|');
    const auto bound = [](std::string_view text) {
        return text.empty() ? std::nan("") : std::strtod(std::string(text).c_str(), nullptr);
    };
    const double from = bound(range.substr(0, bar));
    const double until = bar == std::string_view::npos ? std::nan("") : bound(range.substr(bar + 1));
    const double lowest = std::isnan(from) ? (since > 0 ? since : -1e9) : std::max(from, since);
    // Calls that start more than a day from now are left out (a clock set wrong).
    const double highest = std::isnan(until) ? TodayPlusOne() : std::min(until, TodayPlusOne());
    OdbcStatement query(m_db, "SELECT call_start, number, name, duration, flags, caller_id FROM qx4_history "
                              "WHERE (? < 0 OR caller_id = ?) AND call_start >= ? AND call_start <= ? "
                              "ORDER BY call_start DESC, history_id DESC");
    if (!query.Execute({callerId, callerId, lowest, highest}))
        return Fail() ? 0 : -1;
    int rows = 0;
    while (rows < maxRows && query.Fetch()) {
        char start[32];
        std::snprintf(start, sizeof start, "%.9f", query.Number(1));
        const Texts fields{start,
                           query.Text(2),
                           query.Text(3),
                           std::to_string(query.Int(4)),
                           std::to_string(query.Int(5)),
                           std::to_string(query.Int(6))};
        if (list.add != nullptr)
            list.add(list.context, fields);
        ++rows;
    }
    if (query.Failed())
        return Fail() ? 0 : -1;
    m_db.Commit();
    return rows;
}

bool CallerServerStore::LastCallOf(std::string_view number, double& date)
{
    OdbcStatement query(m_db, "SELECT MAX(call_start) FROM qx4_history WHERE number_key = ?");
    if (!query.Execute({NumberKey(number)}))
        return Fail();
    const bool found = query.Fetch();
    date = found ? query.Number(1) : std::nan("");
    if (query.Failed())
        return Fail();
    m_db.Commit();
    return !std::isnan(date);
}

int CallerServerStore::ReadNumberTypes(TypeMap& types)
{
    types.clear();
    OdbcStatement query(m_db, "SELECT type_id, type_text FROM qx4_number_types ORDER BY type_id");
    if (!query.Execute())
        return Fail() ? 0 : -1;
    while (query.Fetch())
        types[query.Int(1)] = query.Text(2);
    if (query.Failed())
        return Fail() ? 0 : -1;
    m_db.Commit();
    return static_cast<int>(types.size());
}

bool CallerServerStore::WriteNumberTypes(const TypeMap& types)
{
    bool ok = m_db.Run("DELETE FROM qx4_number_types");
    for (const auto& [id, text] : types) {
        OdbcStatement insert(m_db, "INSERT INTO qx4_number_types (type_id, type_text) VALUES (?, ?)");
        ok = ok && insert.Execute({id, text});
    }
    return Finish(ok);
}

bool CallerServerStore::AreaOf(std::string_view number, Texts& out, bool& mobile)
{
    const std::string key = NumberKey(number);
    if (key.empty())
        return false;
    std::string where;
    std::vector<SqlValue> prefixes;
    for (std::size_t length = std::min<std::size_t>(key.size(), kLongestPrefix); length > 0; --length) {
        where += where.empty() ? "?" : ", ?";
        prefixes.emplace_back(key.substr(0, length));
    }
    OdbcStatement query(m_db,
                        "SELECT prefix, town, country, mobile FROM qx4_area_codes WHERE prefix IN (" + where + ")");
    if (!query.Execute(prefixes))
        return Fail();
    std::string best;
    while (query.Fetch()) {
        std::string prefix = query.Text(1);
        if (prefix.size() <= best.size())
            continue;
        best = std::move(prefix);
        out = {query.Text(2), query.Text(3)};
        mobile = query.Int(4) != 0;
    }
    if (query.Failed())
        return Fail();
    m_db.Commit();
    return !best.empty();
}

} // namespace sqlwrap
