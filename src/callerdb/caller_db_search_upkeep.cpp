#include "callerdb/caller_db_search_upkeep.h"

#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace caller_db_search_index {

namespace {

// One full-text table that follows a kind of row: its name and how its
// columns are made from the row.
struct IndexOfRows {
    const char* index;
    const char* definition; // what "CREATE VIRTUAL TABLE <index> USING" makes
    const char* columns;
    const char* values; // the columns' values, read from the row
};

// What one kind of row the index holds: the table, its key and the texts.
struct IndexedTable {
    int kind;
    const char* table;
    const char* key;
    const char* watched; // the columns whose change the index has to follow
    const char* triggerKind;
    IndexOfRows indexes[1];
    std::size_t indexCount;
};

// A set of full-text tables with its own change notes and fill marks: one
// set may be kept by this version while an earlier version keeps another.
// The objects earlier forms of the set had and this one has not are dropped
// when the set is made anew; a file that holds any of them is of an earlier form.
struct SearchIndexForm {
    const char* changes;
    const char* build;
    std::span<const IndexedTable> tables;
    std::span<const char* const> retiredTriggers;
    std::span<const char* const> retiredTables;
};

// Every full-text table keeps its own copy of the texts it indexes (the
// upkeep replaces a row by its id after the caller's row has changed, which a
// table that reads its texts from the caller table cannot do), but no column
// sizes (columnsize=0): nothing here ranks what it finds.

// Numbers and topics (QX4_SearchCallers, QX4_SearchNumbers). A topic is
// indexed with a line feed after it, so that "the topic ends with" is a
// phrase of the same table (the word's end and the line feed), as "a topic
// word ends with" is one of the word's end and a separator.
constexpr IndexedTable kNumberAndTopicTables[] = {
    {0,
     "QX4_Anrufer",
     "AnruferID",
     "AnruferID, Telefon, Thema",
     "Caller",
     {{"QX4_SearchCallers", "fts5(Telefon, Thema, tokenize='trigram', columnsize=0)", "Telefon, Thema",
       "Telefon, Thema || char(10)"}},
     1},
    {1,
     "QX4_PhoneNumbers",
     "ID",
     "ID, PhoneNumber",
     "Number",
     {{"QX4_SearchNumbers", "fts5(PhoneNumber, tokenize='trigram', columnsize=0)", "PhoneNumber", "PhoneNumber"}},
     1},
};

// The full-text triggers of the earliest form, which bound every writer of
// the caller tables to an engine with FTS5.
constexpr const char* kEarlierTriggers[] = {
    "QX4_SearchCallers_Insert", "QX4_SearchCallers_Delete", "QX4_SearchCallers_Update",
    "QX4_SearchNumbers_Insert", "QX4_SearchNumbers_Delete", "QX4_SearchNumbers_Update",
};

constexpr SearchIndexForm kNumbersAndTopics = {
    "QX4_SearchChanges", "QX4_SearchBuild", kNumberAndTopicTables, kEarlierTriggers, {},
};

// Names (trigrams), for the words that start with a wildcard: kept apart, so
// that a version that knows only the numbers and topics takes no change note
// from it.
constexpr IndexedTable kNameTables[] = {
    {0,
     "QX4_Anrufer",
     "AnruferID",
     "AnruferID, Name, Vorname",
     "Caller",
     {{"QX4_SearchNames", "fts5(Name, Vorname, tokenize='trigram', columnsize=0)", "Name, Vorname", "Name, Vorname"}},
     1},
};

// The topics' ends had a table of their own, and every text its letters: the
// ends are a phrase of the topics now, and a word's rarest letter stood in
// too many realistic names and topics to narrow a search.
constexpr const char* kRetiredNameTriggers[] = {
    "QX4_SearchWordChanges_NumberInsert",
    "QX4_SearchWordChanges_NumberUpdate",
    "QX4_SearchWordChanges_NumberDelete",
};
constexpr const char* kRetiredNameTables[] = {
    "QX4_SearchTopicEnds",
    "QX4_SearchCallerLetters",
    "QX4_SearchNumberLetters",
};

constexpr SearchIndexForm kNamesAndLetters = {
    "QX4_SearchWordChanges", "QX4_SearchWordBuild", kNameTables, kRetiredNameTriggers, kRetiredNameTables,
};

const SearchIndexForm& FormOf(SearchIndex which)
{
    return which == SearchIndex::NumbersAndTopics ? kNumbersAndTopics : kNamesAndLetters;
}

constexpr const char* kEvents[] = {"Insert", "Update", "Delete"};

std::string TriggerName(const SearchIndexForm& form, const IndexedTable& table, const char* event)
{
    return platform::Format("%s_%s%s", form.changes, table.triggerKind, event);
}

// The names of the form's objects, quoted and separated by commas.
std::string ObjectNames(const SearchIndexForm& form, const char* only = nullptr)
{
    std::vector<std::string> names;
    for (const IndexedTable& table : form.tables) {
        for (std::size_t i = 0; i < table.indexCount; ++i)
            names.emplace_back(table.indexes[i].index);
    }
    if (only == nullptr) {
        names.emplace_back(form.changes);
        names.push_back(std::string(form.changes) + "_Id");
        names.emplace_back(form.build);
        for (const IndexedTable& table : form.tables) {
            for (const char* event : kEvents)
                names.push_back(TriggerName(form, table, event));
        }
    }
    std::string quoted;
    for (const std::string& name : names)
        quoted += (quoted.empty() ? "'" : ", '") + name + "'";
    return quoted;
}

std::size_t ObjectCount(const SearchIndexForm& form)
{
    std::size_t count = 3;
    for (const IndexedTable& table : form.tables)
        count += table.indexCount + std::size(kEvents);
    return count;
}

const IndexedTable& TableOf(const SearchIndexForm& form, int kind)
{
    const auto table = std::find_if(form.tables.begin(), form.tables.end(),
                                    [kind](const IndexedTable& candidate) { return candidate.kind == kind; });
    return table != form.tables.end() ? *table : form.tables.front();
}

// Notes an id as changed, once. The log has no constraint, so no conflict
// clause of the writer's statement (INSERT OR ROLLBACK ...) can make the
// note fail the write.
std::string NoteSql(const SearchIndexForm& form, int kind, const char* id)
{
    return platform::Format("INSERT INTO %s (Kind, Id) SELECT %d, %s WHERE NOT EXISTS (SELECT 1 FROM "
                            "%s WHERE Kind = %d AND Id = %s);",
                            form.changes, kind, id, form.changes, kind, id);
}

// The statement that makes the full-text table, as the file keeps it.
std::string Definition(const IndexOfRows& index)
{
    return platform::Format("CREATE VIRTUAL TABLE %s USING %s", index.index, index.definition);
}

std::string RemakeSql(const SearchIndexForm& form)
{
    std::string sql;
    for (const char* trigger : form.retiredTriggers)
        sql += platform::Format("DROP TRIGGER IF EXISTS %s;", trigger);
    for (const char* table : form.retiredTables)
        sql += platform::Format("DROP TABLE IF EXISTS %s;", table);
    for (const IndexedTable& table : form.tables) {
        for (const char* event : kEvents)
            sql += platform::Format("DROP TRIGGER IF EXISTS %s;", TriggerName(form, table, event));
        for (std::size_t i = 0; i < table.indexCount; ++i)
            sql += platform::Format("DROP TABLE IF EXISTS %s;", table.indexes[i].index);
    }
    sql += platform::Format("DROP TABLE IF EXISTS %s; DROP TABLE IF EXISTS %s;", form.changes, form.build);
    for (const IndexedTable& table : form.tables) {
        for (std::size_t i = 0; i < table.indexCount; ++i)
            sql += platform::Format("%s;", Definition(table.indexes[i]));
    }
    sql += platform::Format("CREATE TABLE %s (Kind INTEGER, Id INTEGER);"
                            "CREATE INDEX %s_Id ON %s (Kind, Id);"
                            "CREATE TABLE %s (Kind INTEGER PRIMARY KEY, NextId INTEGER);",
                            form.changes, form.changes, form.changes, form.build);
    for (const IndexedTable& table : form.tables)
        sql += platform::Format("INSERT INTO %s (Kind, NextId) VALUES (%d, NULL);", form.build, table.kind);
    for (const IndexedTable& table : form.tables) {
        const std::string oldId = platform::Format("old.%s", table.key);
        const std::string newId = platform::Format("new.%s", table.key);
        sql +=
            platform::Format("CREATE TRIGGER %s AFTER INSERT ON %s BEGIN %s END;", TriggerName(form, table, "Insert"),
                             table.table, NoteSql(form, table.kind, newId.c_str()));
        sql += platform::Format("CREATE TRIGGER %s AFTER UPDATE OF %s ON %s BEGIN %s %s END;",
                                TriggerName(form, table, "Update"), table.watched, table.table,
                                NoteSql(form, table.kind, oldId.c_str()), NoteSql(form, table.kind, newId.c_str()));
        sql +=
            platform::Format("CREATE TRIGGER %s AFTER DELETE ON %s BEGIN %s END;", TriggerName(form, table, "Delete"),
                             table.table, NoteSql(form, table.kind, oldId.c_str()));
    }
    return sql;
}

// " AND ..." the form's full-text tables have its definitions (not those of
// an earlier form of the same name, filled with other texts); the
// parameters it takes are appended.
std::string DefinitionsHold(const SearchIndexForm& form, std::vector<std::string>& parameters)
{
    std::string definitions;
    for (const IndexedTable& table : form.tables) {
        for (std::size_t i = 0; i < table.indexCount; ++i) {
            definitions += " AND EXISTS (SELECT 1 FROM sqlite_master WHERE name = ? AND sql = ?)";
            parameters.emplace_back(table.indexes[i].index);
            parameters.push_back(Definition(table.indexes[i]));
        }
    }
    return definitions;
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
    // A form is known by its objects' names and by its full-text tables'
    // definitions: an earlier form of the same name (its texts kept in the
    // caller tables, other columns) is made anew.
    const SearchIndexForm& form = FormOf(m_which);
    std::string earlier = "''";
    for (const std::span<const char* const> retired : {form.retiredTriggers, form.retiredTables}) {
        for (const char* name : retired)
            earlier += platform::Format(", '%s'", name);
    }
    std::vector<std::string> parameters;
    const std::string definitions = DefinitionsHold(form, parameters);
    SqliteStatement current = m_db.Prepare(
        platform::Format("SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name IN (%s)) = %d AND NOT EXISTS (SELECT 1 "
                         "FROM sqlite_master WHERE name IN (%s))%s",
                         ObjectNames(form), static_cast<int>(ObjectCount(form)), earlier, definitions));
    for (std::size_t i = 0; i < parameters.size(); ++i)
        current.Bind(static_cast<int>(i + 1), parameters[i]);
    return current.Step() && current.Int(0) == 1;
}

bool SearchIndexUpkeep::Remake()
{
    SqliteTransaction transaction(m_db);
    if (!transaction.Started())
        return false; // another station writes: later
    if (!m_db.Execute(RemakeSql(FormOf(m_which)))) {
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
    const SearchIndexForm& form = FormOf(m_which);
    const IndexedTable& table = TableOf(form, kind);
    SqliteStatement range = m_db.Prepare(
        platform::Format("SELECT MIN(k), MAX(k), COUNT(*) FROM (SELECT %s AS k FROM %s WHERE %s >= ? ORDER BY %s "
                         "LIMIT ?)",
                         table.key, table.table, table.key, table.key));
    range.Bind(1, nextId).Bind(2, kStepRows);
    if (!range.Step())
        return Failed();
    const std::int64_t count = range.Int(2);
    if (count == 0) {
        SqliteStatement done = m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = ?", form.build));
        return done.Bind(1, kind).Run() || Failed();
    }
    const std::int64_t first = range.Int(0);
    const std::int64_t last = range.Int(1);
    rows = static_cast<int>(count);
    for (std::size_t i = 0; i < table.indexCount; ++i) {
        const IndexOfRows& index = table.indexes[i];
        // Rows a catch-up put in already are replaced.
        SqliteStatement clear =
            m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid >= ? AND rowid <= ?", index.index));
        SqliteStatement fill = m_db.Prepare(
            platform::Format("INSERT INTO %s (rowid, %s) SELECT %s, %s FROM %s WHERE %s >= ? AND %s <= ?", index.index,
                             index.columns, table.key, index.values, table.table, table.key, table.key));
        if (!clear.Bind(1, first).Bind(2, last).Run() || !fill.Bind(1, first).Bind(2, last).Run())
            return Failed();
    }
    // The notes of the rows filled are done with.
    SqliteStatement noted = m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = ? AND Id >= ?", form.changes));
    SqliteStatement next =
        count < kStepRows ? m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = ?1", form.build))
                          : m_db.Prepare(platform::Format("UPDATE %s SET NextId = ?2 WHERE Kind = ?1", form.build));
    if (count >= kStepRows)
        next.Bind(2, last + 1);
    return (noted.Bind(1, kind).Bind(2, first).Run() && next.Bind(1, kind).Run()) || Failed();
}

bool SearchIndexUpkeep::CatchUp(int& rows)
{
    const SearchIndexForm& form = FormOf(m_which);
    struct Note {
        int kind;
        std::int64_t id;
    };
    std::vector<Note> notes;
    std::int64_t lastNote = 0;
    SqliteStatement pending = m_db.Prepare(
        platform::Format("SELECT rowid, Kind, Id FROM %s WHERE Id IS NOT NULL ORDER BY rowid LIMIT ?", form.changes));
    pending.Bind(1, std::max(kStepRows - rows, 1));
    while (pending.Step()) {
        lastNote = pending.Int(0);
        notes.push_back({static_cast<int>(pending.Int(1)), pending.Int(2)});
    }
    if (pending.Failed())
        return Failed();
    struct Renewal {
        SqliteStatement remove;
        SqliteStatement insert;
    };
    std::vector<Renewal> renewals[2]; // by kind
    for (const IndexedTable& table : form.tables) {
        for (std::size_t i = 0; i < table.indexCount; ++i) {
            const IndexOfRows& index = table.indexes[i];
            renewals[table.kind].push_back(
                {m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid = ?", index.index)),
                 m_db.Prepare(platform::Format("INSERT INTO %s (rowid, %s) SELECT %s, %s FROM %s WHERE %s = ?",
                                               index.index, index.columns, table.key, index.values, table.table,
                                               table.key))});
        }
    }
    for (const Note& note : notes) {
        for (Renewal& renewal : renewals[note.kind == 0 ? 0 : 1]) {
            renewal.remove.Reset();
            renewal.insert.Reset();
            if (!renewal.remove.Bind(1, note.id).Run() || !renewal.insert.Bind(1, note.id).Run())
                return Failed();
        }
    }
    rows += static_cast<int>(notes.size());
    SqliteStatement done =
        m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid <= ? OR Id IS NULL", form.changes));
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
    const SearchIndexForm& form = FormOf(m_which);
    SqliteStatement more = m_db.Prepare(
        platform::Format("SELECT EXISTS (SELECT 1 FROM %s) OR EXISTS (SELECT 1 FROM %s)", form.build, form.changes));
    // A failure here is left to the step to find and handle.
    return !more.Step() || more.Int(0) != 0;
}

bool SearchIndexUpkeep::StepInTransaction(bool& remains)
{
    int rows = 0;
    SqliteStatement building =
        m_db.Prepare(platform::Format("SELECT Kind, NextId FROM %s ORDER BY Kind LIMIT 1", FormOf(m_which).build));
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

bool IsReady(SqliteConnection& db, SearchIndex which)
{
    const SearchIndexForm& form = FormOf(which);
    std::vector<std::string> parameters;
    const std::string definitions = DefinitionsHold(form, parameters);
    SqliteStatement ready = db.Prepare(platform::Format(
        "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name IN (%s, '%s', '%s')) = %d AND NOT EXISTS (SELECT 1 FROM "
        "%s)%s",
        ObjectNames(form, "indexes"), form.changes, form.build,
        static_cast<int>(ObjectCount(form) - form.tables.size() * std::size(kEvents) - 1), form.build, definitions));
    for (std::size_t i = 0; i < parameters.size(); ++i)
        ready.Bind(static_cast<int>(i + 1), parameters[i]);
    return ready.Step() && ready.Int(0) == 1;
}

std::string WithNotedChanges(const std::string& candidatesSql, SearchIndex which)
{
    const char* changes = FormOf(which).changes;
    return candidatesSql + platform::Format(" UNION SELECT Id FROM %s WHERE Kind = 0 UNION SELECT AnruferID FROM "
                                            "QX4_PhoneNumbers WHERE ID IN (SELECT Id FROM %s WHERE Kind = 1)",
                                            changes, changes);
}

} // namespace caller_db_search_index
