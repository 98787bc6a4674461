#include "callerdb/caller_db_search_upkeep.h"

#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace caller_db_search_index {

namespace {

// What one kind of row the index holds: the table, its key and the texts.
struct IndexedTable {
    int kind;
    const char* table;
    const char* key;
    const char* index;
    const char* columns;
    const char* watched; // the columns whose change the index has to follow
    const char* triggerPrefix;
};

constexpr IndexedTable kTables[] = {
    {0, "QX4_Anrufer", "AnruferID", "QX4_SearchCallers", "Telefon, Thema", "AnruferID, Telefon, Thema",
     "QX4_SearchChanges_Caller"},
    {1, "QX4_PhoneNumbers", "ID", "QX4_SearchNumbers", "PhoneNumber", "ID, PhoneNumber", "QX4_SearchChanges_Number"},
};

// The objects of this form, and the full-text triggers of the earlier one,
// which bound every writer of the caller tables to an engine with FTS5.
constexpr const char* kObjectNames = "'QX4_SearchCallers', 'QX4_SearchNumbers', 'QX4_SearchChanges', "
                                     "'QX4_SearchChanges_Id', 'QX4_SearchBuild', 'QX4_SearchChanges_CallerInsert', "
                                     "'QX4_SearchChanges_CallerUpdate', 'QX4_SearchChanges_CallerDelete', "
                                     "'QX4_SearchChanges_NumberInsert', 'QX4_SearchChanges_NumberUpdate', "
                                     "'QX4_SearchChanges_NumberDelete'";
constexpr int kObjectCount = 11;
constexpr const char* kEarlierTriggers[] = {
    "QX4_SearchCallers_Insert", "QX4_SearchCallers_Delete", "QX4_SearchCallers_Update",
    "QX4_SearchNumbers_Insert", "QX4_SearchNumbers_Delete", "QX4_SearchNumbers_Update",
};

const IndexedTable& TableOf(int kind)
{
    return kTables[kind == 0 ? 0 : 1];
}

// Notes an id as changed, once. The log has no constraint, so no conflict
// clause of the writer's statement (INSERT OR ROLLBACK ...) can make the
// note fail the write.
std::string NoteSql(int kind, const char* id)
{
    return platform::Format("INSERT INTO QX4_SearchChanges (Kind, Id) SELECT %d, %s WHERE NOT EXISTS (SELECT 1 FROM "
                            "QX4_SearchChanges WHERE Kind = %d AND Id = %s);",
                            kind, id, kind, id);
}

std::string RemakeSql()
{
    std::string sql;
    for (const char* trigger : kEarlierTriggers)
        sql += platform::Format("DROP TRIGGER IF EXISTS %s;", trigger);
    for (const IndexedTable& table : kTables) {
        for (const char* event : {"Insert", "Update", "Delete"})
            sql += platform::Format("DROP TRIGGER IF EXISTS %s%s;", table.triggerPrefix, event);
    }
    sql += "DROP TABLE IF EXISTS QX4_SearchCallers; DROP TABLE IF EXISTS QX4_SearchNumbers;"
           "DROP TABLE IF EXISTS QX4_SearchChanges; DROP TABLE IF EXISTS QX4_SearchBuild;"
           "CREATE VIRTUAL TABLE QX4_SearchCallers USING fts5(Telefon, Thema, tokenize='trigram');"
           "CREATE VIRTUAL TABLE QX4_SearchNumbers USING fts5(PhoneNumber, tokenize='trigram');"
           "CREATE TABLE QX4_SearchChanges (Kind INTEGER, Id INTEGER);"
           "CREATE INDEX QX4_SearchChanges_Id ON QX4_SearchChanges (Kind, Id);"
           "CREATE TABLE QX4_SearchBuild (Kind INTEGER PRIMARY KEY, NextId INTEGER);"
           "INSERT INTO QX4_SearchBuild (Kind, NextId) VALUES (0, NULL), (1, NULL);";
    for (const IndexedTable& table : kTables) {
        const std::string oldId = platform::Format("old.%s", table.key);
        const std::string newId = platform::Format("new.%s", table.key);
        sql += platform::Format("CREATE TRIGGER %sInsert AFTER INSERT ON %s BEGIN %s END;", table.triggerPrefix,
                                table.table, NoteSql(table.kind, newId.c_str()));
        sql += platform::Format("CREATE TRIGGER %sUpdate AFTER UPDATE OF %s ON %s BEGIN %s %s END;",
                                table.triggerPrefix, table.watched, table.table, NoteSql(table.kind, oldId.c_str()),
                                NoteSql(table.kind, newId.c_str()));
        sql += platform::Format("CREATE TRIGGER %sDelete AFTER DELETE ON %s BEGIN %s END;", table.triggerPrefix,
                                table.table, NoteSql(table.kind, oldId.c_str()));
    }
    return sql;
}

// The connection's busy wait, cut short for as long as it lives.
class ShortBusyWait {
public:
    explicit ShortBusyWait(SqliteConnection& db) : m_db(db)
    {
        SqliteStatement current = db.Prepare("PRAGMA busy_timeout");
        m_saved = current.Step() ? static_cast<int>(current.Int(0)) : 0;
        sqlite3_busy_timeout(db.Handle(), std::min(m_saved, kUpkeepBusyWaitMs));
    }
    ~ShortBusyWait() { sqlite3_busy_timeout(m_db.Handle(), m_saved); }
    ShortBusyWait(const ShortBusyWait&) = delete;
    ShortBusyWait& operator=(const ShortBusyWait&) = delete;

private:
    static constexpr int kUpkeepBusyWaitMs = 100;
    SqliteConnection& m_db;
    int m_saved = 0;
};

// An index the engine could not read (SQLITE_CORRUPT_VTAB among them).
bool IsDamage(int code)
{
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

} // namespace

bool SearchIndexUpkeep::Prepare()
{
    m_unavailable = false;
    m_schemaVersion = SchemaVersion();
    // When the file is busy now, the next step makes them.
    m_remake = !HasCurrentForm();
    return !m_remake || Remake();
}

bool SearchIndexUpkeep::HasCurrentForm()
{
    std::string earlier;
    for (const char* trigger : kEarlierTriggers)
        earlier += platform::Format("%s'%s'", earlier.empty() ? "" : ", ", trigger);
    SqliteStatement form = m_db.Prepare(platform::Format(
        "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name IN (%s)) = %d AND NOT EXISTS (SELECT 1 FROM "
        "sqlite_master WHERE name IN (%s) OR (name IN ('QX4_SearchCallers', 'QX4_SearchNumbers') AND sql LIKE "
        "'%%content%%'))",
        kObjectNames, kObjectCount, earlier));
    return form.Step() && form.Int(0) == 1;
}

bool SearchIndexUpkeep::Remake()
{
    SqliteTransaction transaction(m_db);
    if (!transaction.Started())
        return false; // another station writes: later
    if (!m_db.Execute(RemakeSql())) {
        // Without FTS5 there is nothing to keep; the search reads rows.
        m_unavailable = m_db.LastErrorCode() == SQLITE_ERROR;
        return false;
    }
    if (!transaction.Commit())
        return false;
    m_remake = false;
    m_schemaVersion = SchemaVersion();
    return true;
}

bool SearchIndexUpkeep::Failed()
{
    m_failureCode = m_db.LastErrorCode();
    return false;
}

std::int64_t SearchIndexUpkeep::SchemaVersion()
{
    SqliteStatement version = m_db.Prepare("PRAGMA schema_version");
    return version.Step() ? version.Int(0) : -1;
}

bool SearchIndexUpkeep::FillNext(int kind, std::int64_t nextId, int& rows)
{
    const IndexedTable& table = TableOf(kind);
    SqliteStatement range = m_db.Prepare(
        platform::Format("SELECT MIN(k), MAX(k), COUNT(*) FROM (SELECT %s AS k FROM %s WHERE %s >= ? ORDER BY %s "
                         "LIMIT ?)",
                         table.key, table.table, table.key, table.key));
    range.Bind(1, nextId).Bind(2, kStepRows);
    if (!range.Step())
        return Failed();
    const std::int64_t count = range.Int(2);
    if (count == 0) {
        SqliteStatement done = m_db.Prepare("DELETE FROM QX4_SearchBuild WHERE Kind = ?");
        return done.Bind(1, kind).Run() || Failed();
    }
    const std::int64_t first = range.Int(0);
    const std::int64_t last = range.Int(1);
    rows = static_cast<int>(count);
    // Rows a catch-up put in already are replaced; their notes are done with.
    SqliteStatement clear =
        m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid >= ? AND rowid <= ?", table.index));
    SqliteStatement fill = m_db.Prepare(
        platform::Format("INSERT INTO %s (rowid, %s) SELECT %s, %s FROM %s WHERE %s >= ? AND %s <= ?", table.index,
                         table.columns, table.key, table.columns, table.table, table.key, table.key));
    SqliteStatement noted = m_db.Prepare("DELETE FROM QX4_SearchChanges WHERE Kind = ? AND Id >= ?");
    SqliteStatement next = count < kStepRows ? m_db.Prepare("DELETE FROM QX4_SearchBuild WHERE Kind = ?1")
                                             : m_db.Prepare("UPDATE QX4_SearchBuild SET NextId = ?2 WHERE Kind = ?1");
    if (count >= kStepRows)
        next.Bind(2, last + 1);
    return (clear.Bind(1, first).Bind(2, last).Run() && fill.Bind(1, first).Bind(2, last).Run() &&
            noted.Bind(1, kind).Bind(2, first).Run() && next.Bind(1, kind).Run()) ||
           Failed();
}

bool SearchIndexUpkeep::CatchUp(int& rows)
{
    struct Note {
        int kind;
        std::int64_t id;
    };
    std::vector<Note> notes;
    std::int64_t lastNote = 0;
    SqliteStatement pending =
        m_db.Prepare("SELECT rowid, Kind, Id FROM QX4_SearchChanges WHERE Id IS NOT NULL ORDER BY rowid LIMIT ?");
    pending.Bind(1, std::max(kStepRows - rows, 1));
    while (pending.Step()) {
        lastNote = pending.Int(0);
        notes.push_back({static_cast<int>(pending.Int(1)), pending.Int(2)});
    }
    if (pending.Failed())
        return Failed();
    SqliteStatement remove[std::size(kTables)];
    SqliteStatement insert[std::size(kTables)];
    for (const IndexedTable& table : kTables) {
        remove[table.kind] = m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid = ?", table.index));
        insert[table.kind] =
            m_db.Prepare(platform::Format("INSERT INTO %s (rowid, %s) SELECT %s, %s FROM %s WHERE %s = ?", table.index,
                                          table.columns, table.key, table.columns, table.table, table.key));
    }
    for (const Note& note : notes) {
        const int kind = TableOf(note.kind).kind;
        remove[kind].Reset();
        insert[kind].Reset();
        if (!remove[kind].Bind(1, note.id).Run() || !insert[kind].Bind(1, note.id).Run())
            return Failed();
    }
    rows += static_cast<int>(notes.size());
    SqliteStatement done = m_db.Prepare("DELETE FROM QX4_SearchChanges WHERE rowid <= ? OR Id IS NULL");
    return done.Bind(1, lastNote).Run() || Failed();
}

bool SearchIndexUpkeep::Step()
{
    if (m_unavailable)
        return false;
    if (const std::int64_t version = SchemaVersion(); version != m_schemaVersion) {
        // Another program changed the file's objects: perhaps an earlier
        // version made its own index again.
        m_schemaVersion = version;
        m_remake = m_remake || !HasCurrentForm();
    }
    // The write lock is taken only when there is work, and waited for only
    // briefly: a ringing line's look-up must not queue behind another
    // station's long write. A step that does not get it comes again later.
    const ShortBusyWait shortWait(m_db);
    if (m_remake && !Remake())
        return false;
    if (!HasWork())
        return false;
    SqliteTransaction transaction(m_db);
    if (!transaction.Started())
        return false;
    bool remains = false;
    m_failureCode = SQLITE_OK;
    if (!StepInTransaction(remains) || !transaction.Commit()) {
        // An index the engine cannot read is made anew; anything else (the
        // file is busy, the caller tables are damaged) is tried again later.
        m_remake = m_remake || IsDamage(m_failureCode != SQLITE_OK ? m_failureCode : m_db.LastErrorCode());
        return false;
    }
    return remains;
}

bool SearchIndexUpkeep::HasWork()
{
    SqliteStatement more =
        m_db.Prepare("SELECT EXISTS (SELECT 1 FROM QX4_SearchBuild) OR EXISTS (SELECT 1 FROM QX4_SearchChanges)");
    // A failure here is left to the step to find and handle.
    return !more.Step() || more.Int(0) != 0;
}

bool SearchIndexUpkeep::StepInTransaction(bool& remains)
{
    int rows = 0;
    SqliteStatement building = m_db.Prepare("SELECT Kind, NextId FROM QX4_SearchBuild ORDER BY Kind LIMIT 1");
    if (building.Step()) {
        const int kind = static_cast<int>(building.Int(0));
        const std::int64_t nextId = building.IsNull(1) ? std::numeric_limits<std::int64_t>::min() : building.Int(1);
        building = SqliteStatement();
        if (!FillNext(kind, nextId, rows))
            return false;
    } else if (building.Failed()) {
        return Failed();
    }
    building = SqliteStatement();
    if (!CatchUp(rows))
        return false;
    remains = HasWork();
    return true;
}

bool IsReady(SqliteConnection& db)
{
    SqliteStatement ready = db.Prepare(
        "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name IN ('QX4_SearchCallers', 'QX4_SearchNumbers', "
        "'QX4_SearchChanges', 'QX4_SearchBuild')) = 4 AND NOT EXISTS (SELECT 1 FROM QX4_SearchBuild)");
    return ready.Step() && ready.Int(0) == 1;
}

std::string WithNotedChanges(const std::string& candidatesSql)
{
    return candidatesSql + " UNION SELECT Id FROM QX4_SearchChanges WHERE Kind = 0 UNION SELECT AnruferID FROM "
                           "QX4_PhoneNumbers WHERE ID IN (SELECT Id FROM QX4_SearchChanges WHERE Kind = 1)";
}

} // namespace caller_db_search_index
