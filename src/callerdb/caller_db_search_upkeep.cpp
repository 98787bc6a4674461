#include "callerdb/caller_db_search_upkeep.h"

#include "callerdb/caller_db_search_kept_texts.h"
#include "callerdb/sqlite_connection.h"
#include "callerdb/sqlite_stop_check.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace caller_db_search_index {

namespace {

// One full-text table that follows a kind of row: its name and how its
// columns are made from the row.
struct IndexOfRows {
    const char* index;
    const char* definition; // what "CREATE VIRTUAL TABLE <index> USING" makes
    const char* columns;
    // The columns' values, read from the row; "@" stands for kIndexedChars.
    const char* values;
};

// What one kind of row the index holds: the table, its key and the texts.
struct IndexedTable {
    int kind;
    const char* table;
    const char* key;
    const char* watched; // the columns whose change the index has to follow
    const char* triggerKind;
    const char* texts[4]; // the text columns the indexes read (nullptr ends them)
    IndexOfRows indexes[3];
    std::size_t indexCount;
};

// A set of full-text tables with its own change notes, fill marks and list
// of long rows: one set may be kept by this version while an earlier version
// keeps another.
// The tables earlier forms of the set had and this one has not: a file that
// holds any of them is of an earlier form, and they are discarded with it.
struct SearchIndexForm {
    const char* changes;
    const char* build;
    const char* longTexts;
    IndexedTable tables[2];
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
constexpr SearchIndexForm kNumbersAndTopics = {
    "QX4_SearchChanges",
    "QX4_SearchBuild",
    "QX4_SearchLongTexts",
    {{0,
      "QX4_Anrufer",
      "AnruferID",
      "AnruferID, Telefon, Thema",
      "Caller",
      {"Telefon", "Thema"},
      {{"QX4_SearchCallers", "fts5(Telefon, Thema, tokenize='trigram', columnsize=0)", "Telefon, Thema",
        "substr(Telefon, 1, @), substr(Thema, 1, @) || char(10)"}},
      1},
     {1,
      "QX4_PhoneNumbers",
      "ID",
      "ID, PhoneNumber",
      "Number",
      {"PhoneNumber"},
      {{"QX4_SearchNumbers", "fts5(PhoneNumber, tokenize='trigram', columnsize=0)", "PhoneNumber",
        "substr(PhoneNumber, 1, @)"}},
      1}},
    {},
};

// The topics' ends had a table of their own, and every text its letters: the
// ends are a phrase of the topics now, and a word's rarest letter stood in
// too many realistic names and topics to narrow a search.
constexpr const char* kRetiredNameTables[] = {
    "QX4_SearchTopicEnds",
    "QX4_SearchCallerLetters",
    "QX4_SearchNumberLetters",
};

// Names (trigrams), for the words that start with a wildcard: kept apart, so
// that a version that knows only the numbers and topics takes no change note
// from it. The numbers have no table here (their notes only add candidates).
constexpr SearchIndexForm kNamesAndLetters = {
    "QX4_SearchWordChanges",
    "QX4_SearchWordBuild",
    "QX4_SearchWordLongTexts",
    {{0,
      "QX4_Anrufer",
      "AnruferID",
      "AnruferID, Name, Vorname",
      "Caller",
      {"Name", "Vorname"},
      {{"QX4_SearchNames", "fts5(Name, Vorname, tokenize='trigram', columnsize=0)", "Name, Vorname",
        "substr(Name, 1, @), substr(Vorname, 1, @)"}},
      1},
     {1, "QX4_PhoneNumbers", "ID", "ID, PhoneNumber", "Number", {"PhoneNumber"}, {}, 0}},
    kRetiredNameTables,
};

const SearchIndexForm& FormOf(SearchIndex which)
{
    return which == SearchIndex::NumbersAndTopics ? kNumbersAndTopics : kNamesAndLetters;
}

// The full-text triggers of the earliest form, which bound every writer of
// the caller tables to an engine with FTS5.
constexpr const char* kEarlierTriggers[] = {
    "QX4_SearchCallers_Insert", "QX4_SearchCallers_Delete", "QX4_SearchCallers_Update",
    "QX4_SearchNumbers_Insert", "QX4_SearchNumbers_Delete", "QX4_SearchNumbers_Update",
};

// Tables of a set made anew, emptied step by step: the prefix of their names.
constexpr const char* kDiscarded = "QX4_SearchDiscarded";

// Rows and bytes of row texts one piece of a fill takes at most: the step's
// bounds are looked at between pieces.
constexpr int kPieceRows = 64;
constexpr std::int64_t kPieceBytes = 64 << 10;
// Rows of a discarded table one piece deletes, and the first records of a
// full-text table's data that stay until it is dropped.
constexpr int kDiscardRows = 256;
constexpr int kFirstRecords = 10;
// Rows of a table whose count one step compares with its full-text tables'.
constexpr int kCountRows = 100000;

std::string TriggerName(const SearchIndexForm& form, const IndexedTable& table, const char* event)
{
    return platform::Format("%s_%s%s", form.changes, table.triggerKind, event);
}

const IndexedTable& TableOf(const SearchIndexForm& form, int kind)
{
    return form.tables[kind == 0 ? 0 : 1];
}

// The index's values of a row, each text cut to kIndexedChars.
std::string ValuesOf(const IndexOfRows& index)
{
    std::string values;
    for (const char* c = index.values; *c != '\0'; ++c)
        values += *c == '@' ? std::to_string(kIndexedChars) : std::string(1, *c);
    return values;
}

// A row of parameters in the place of the table's row: ?1 its key, then its
// texts in their order.
std::string ParameterRow(const IndexedTable& table)
{
    std::string row = platform::Format("SELECT ?1 AS %s", table.key);
    int parameter = 2;
    for (const char* text : table.texts) {
        if (text != nullptr)
            row += platform::Format(", ?%d AS %s", parameter++, text);
    }
    return row;
}

// The row has a text longer than the index keeps: its kept part holds fewer
// bytes than the whole. That counts a text with a zero byte in it too, whose
// substr ends there while a search that reads the row reads past it.
std::string IsLong(const IndexedTable& table)
{
    std::string condition;
    for (const char* text : table.texts) {
        if (text != nullptr)
            condition += platform::Format("%slength(CAST(%s AS BLOB)) > length(CAST(substr(%s, 1, %d) AS BLOB))",
                                          condition.empty() ? "" : " OR ", text, text, kIndexedChars);
    }
    return condition;
}

// The statement that makes the full-text table, as the file keeps it.
std::string Definition(const IndexOfRows& index)
{
    return platform::Format("CREATE VIRTUAL TABLE %s USING %s", index.index, index.definition);
}

// Notes an id as changed, once, unless its kind is being filled and the fill
// has yet to reach it. The log has no constraint, so no conflict clause of
// the writer's statement (INSERT OR ROLLBACK ...) can make the note fail the
// write.
std::string NoteSql(const SearchIndexForm& form, int kind, const char* id)
{
    return platform::Format(
        "INSERT INTO %s (Kind, Id) SELECT %d, %s WHERE NOT EXISTS (SELECT 1 FROM %s WHERE Kind = %d "
        "AND (NextId IS NULL OR NextId <= %s)) AND NOT EXISTS (SELECT 1 FROM %s WHERE Kind = %d "
        "AND Id = %s);",
        form.changes, kind, id, form.build, kind, id, form.changes, kind, id);
}

// Beyond kMaxNotes notes (counted from the first to the last, a bound the
// writer reads in two look-ups) the set is marked to be filled from the
// first, and noting stops.
std::string OverflowSql(const SearchIndexForm& form)
{
    const std::string tooMany = platform::Format("(SELECT max(rowid) FROM %s) - (SELECT min(rowid) FROM %s) >= %d",
                                                 form.changes, form.changes, kMaxNotes);
    std::string sql =
        platform::Format("UPDATE %s SET NextId = NULL WHERE NextId IS NOT NULL AND %s;", form.build, tooMany);
    for (const IndexedTable& table : form.tables)
        sql += platform::Format("INSERT INTO %s (Kind, NextId) SELECT %d, NULL WHERE NOT EXISTS (SELECT 1 FROM %s "
                                "WHERE Kind = %d) AND %s;",
                                form.build, table.kind, form.build, table.kind, tooMany);
    return sql;
}

// One object of a set, as the file keeps it in its schema.
struct SchemaObject {
    const char* type;
    std::string name;
    std::string sql;
};

std::vector<SchemaObject> FormObjects(const SearchIndexForm& form)
{
    std::vector<SchemaObject> objects;
    for (const IndexedTable& table : form.tables) {
        for (std::size_t i = 0; i < table.indexCount; ++i)
            objects.push_back({"table", table.indexes[i].index, Definition(table.indexes[i])});
    }
    for (const char* list : {form.changes, form.longTexts}) {
        objects.push_back({"table", list, platform::Format("CREATE TABLE %s (Kind INTEGER, Id INTEGER)", list)});
        objects.push_back(
            {"index", std::string(list) + "_Id", platform::Format("CREATE INDEX %s_Id ON %s (Kind, Id)", list, list)});
    }
    objects.push_back({"table", form.build,
                       platform::Format("CREATE TABLE %s (Kind INTEGER PRIMARY KEY, NextId INTEGER)", form.build)});
    const std::string overflow = OverflowSql(form);
    for (const IndexedTable& table : form.tables) {
        const std::string oldId = platform::Format("old.%s", table.key);
        const std::string newId = platform::Format("new.%s", table.key);
        // A kind to be filled from the first needs no notes: a bulk edit
        // beyond the notes' bound costs its writer next to nothing more.
        const std::string unlessRefilled =
            platform::Format("WHEN NOT EXISTS (SELECT 1 FROM %s WHERE Kind = %d AND NextId IS NULL)", form.build,
                             table.kind);
        objects.push_back({"trigger", TriggerName(form, table, "Insert"),
                           platform::Format("CREATE TRIGGER %s AFTER INSERT ON %s %s BEGIN %s %s END",
                                            TriggerName(form, table, "Insert"), table.table, unlessRefilled,
                                            NoteSql(form, table.kind, newId.c_str()), overflow)});
        objects.push_back({"trigger", TriggerName(form, table, "Update"),
                           platform::Format("CREATE TRIGGER %s AFTER UPDATE OF %s ON %s %s BEGIN %s %s %s END",
                                            TriggerName(form, table, "Update"), table.watched, table.table,
                                            unlessRefilled, NoteSql(form, table.kind, oldId.c_str()),
                                            NoteSql(form, table.kind, newId.c_str()), overflow)});
        objects.push_back({"trigger", TriggerName(form, table, "Delete"),
                           platform::Format("CREATE TRIGGER %s AFTER DELETE ON %s %s BEGIN %s %s END",
                                            TriggerName(form, table, "Delete"), table.table, unlessRefilled,
                                            NoteSql(form, table.kind, oldId.c_str()), overflow)});
    }
    return objects;
}

// The names, quoted and separated by commas.
std::string QuotedNames(const std::vector<SchemaObject>& objects)
{
    std::string quoted;
    for (const SchemaObject& object : objects)
        quoted += (quoted.empty() ? "'" : ", '") + object.name + "'";
    return quoted;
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

// The engine found pages it could not read (SQLITE_CORRUPT_VTAB among them).
bool IsDamage(int code)
{
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// The form's full-text tables the engine has but cannot open (their
// structure unreadable or of a format it does not know): they can be neither
// read, renamed nor dropped. An engine without full-text search opens none
// and keeps them for a writer that has it.
std::vector<std::string> UnopenedTables(SqliteConnection& db, const SearchIndexForm& form)
{
    std::vector<std::string> unopened;
    for (const IndexedTable& table : form.tables) {
        for (std::size_t i = 0; i < table.indexCount; ++i) {
            const char* name = table.indexes[i].index;
            SqliteStatement present = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
            if (!present.Bind(1, name).Step())
                continue;
            present = SqliteStatement();
            if (!db.Prepare(platform::Format("SELECT 1 FROM %s LIMIT 0", name)).IsValid() &&
                db.LastError().find("no such module") == std::string::npos)
                unopened.push_back(name);
        }
    }
    return unopened;
}

// Takes a full-text table the engine cannot open out of the file: its row
// of the schema goes by the engine's writable schema, and its own tables,
// plain tables then, are dropped.
bool AbandonTable(SqliteConnection& db, const std::string& name)
{
    if (!db.Execute("PRAGMA writable_schema = ON"))
        return false;
    SqliteStatement remove = db.Prepare("DELETE FROM sqlite_master WHERE type = 'table' AND name = ?");
    const bool removed = remove.Bind(1, name).Run();
    remove = SqliteStatement();
    if (!db.Execute("PRAGMA writable_schema = RESET") || !removed)
        return false;
    for (const char* part : {"data", "idx", "content", "docsize", "config"}) {
        if (!db.Execute(platform::Format("DROP TABLE IF EXISTS \"%s_%s\"", name, part)))
            return false;
    }
    return true;
}

} // namespace

// What a step has done, against its budget.
class SearchIndexUpkeep::Work {
public:
    Work(const StepBudget& budget, const std::function<bool()>& stop)
        : m_budget(budget), m_stop(stop), m_start(budget.clock())
    {
    }
    // More fits in the step: nothing was done yet, or no bound is reached.
    bool Left() const
    {
        if (m_stop && m_stop())
            return false;
        return m_rows == 0 ||
               (m_rows < m_budget.rows && m_bytes < m_budget.bytes && m_budget.clock() - m_start < m_budget.time);
    }
    // A piece of that many rows and bytes fits; the step's first row always does.
    bool Takes(int rows, std::int64_t bytes) const
    {
        return (m_rows == 0 && rows <= 1) || (m_rows + rows <= m_budget.rows && m_bytes + bytes <= m_budget.bytes);
    }
    void Add(int rows, std::int64_t bytes)
    {
        m_rows += rows;
        m_bytes += bytes;
    }
    int Rows() const { return m_rows; }

private:
    const StepBudget& m_budget;
    const std::function<bool()>& m_stop;
    std::chrono::steady_clock::time_point m_start;
    int m_rows = 0;
    std::int64_t m_bytes = 0;
};

bool SearchIndexUpkeep::Prepare()
{
    m_unavailable = false;
    m_discardFailed = false;
    m_damageReport.clear();
    m_schemaVersion = SchemaVersion();
    m_countCheckDue = true;
    m_countedTable = -1;
    m_lastCountCheck = m_budget.clock();
    // When the file is busy now, the next step makes them.
    m_remake = !HasCurrentForm();
    return !m_remake || Remake();
}

bool SearchIndexUpkeep::HasCurrentForm()
{
    // A form is known by its objects' definitions: an earlier form of the same
    // names (its texts kept in the caller tables, other columns, triggers
    // that note otherwise or nothing) is made anew.
    std::string earlier = "''";
    for (const char* trigger : kEarlierTriggers) {
        if (m_which == SearchIndex::NumbersAndTopics)
            earlier += platform::Format(", '%s'", trigger);
    }
    for (const char* table : FormOf(m_which).retiredTables)
        earlier += platform::Format(", '%s'", table);
    const std::vector<SchemaObject> objects = FormObjects(FormOf(m_which));
    std::string sql = platform::Format("SELECT NOT EXISTS (SELECT 1 FROM sqlite_master WHERE name IN (%s))", earlier);
    for (std::size_t i = 0; i < objects.size(); ++i)
        sql += " AND EXISTS (SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? AND sql = ?)";
    SqliteStatement current = m_db.Prepare(sql);
    int parameter = 0;
    for (const SchemaObject& object : objects) {
        current.Bind(parameter + 1, object.type).Bind(parameter + 2, object.name).Bind(parameter + 3, object.sql);
        parameter += 3;
    }
    return current.Step() && current.Int(0) == 1;
}

bool SearchIndexUpkeep::Remake()
{
    const SearchIndexForm& form = FormOf(m_which);
    m_countedTable = -1; // counted again once the new set is filled
    SqliteTransaction transaction(m_db);
    if (!transaction.Started())
        return false; // another station writes: later
    const std::vector<SchemaObject> objects = FormObjects(form);
    std::string drop;
    if (m_which == SearchIndex::NumbersAndTopics) {
        for (const char* trigger : kEarlierTriggers)
            drop += platform::Format("DROP TRIGGER IF EXISTS %s;", trigger);
    }
    for (const SchemaObject& object : objects) {
        if (object.type != std::string("table"))
            drop += platform::Format("DROP %s IF EXISTS %s;", object.type, object.name);
    }
    if (!m_db.Execute(drop))
        return Failed();
    for (const std::string& name : UnopenedTables(m_db, form)) {
        if (!AbandonTable(m_db, name))
            return Failed();
    }
    // The tables that may be large are renamed, to be emptied step by step;
    // an object of another kind under their names, or one the engine cannot
    // rename, goes at once.
    SqliteStatement number =
        m_db.Prepare(platform::Format("SELECT coalesce(max(CAST(substr(name, %d) AS INTEGER)), 0) FROM sqlite_master "
                                      "WHERE substr(name, 1, %d) = '%s'",
                                      static_cast<int>(std::string(kDiscarded).size()) + 1,
                                      static_cast<int>(std::string(kDiscarded).size()), kDiscarded));
    std::int64_t discarded = number.Step() ? number.Int(0) : 0;
    number = SqliteStatement();
    std::vector<std::string> tables(form.retiredTables.begin(), form.retiredTables.end());
    for (const SchemaObject& object : objects) {
        if (object.type == std::string("table"))
            tables.push_back(object.name);
    }
    for (const std::string& name : tables) {
        const SchemaObject object{"table", name, {}};
        SqliteStatement kind = m_db.Prepare("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE");
        kind.Bind(1, object.name);
        if (!kind.Step())
            continue;
        const std::string type = kind.Text(0);
        kind = SqliteStatement();
        if (type == "table" && object.name != form.build &&
            m_db.Execute(platform::Format("ALTER TABLE %s RENAME TO %s%lld", object.name, kDiscarded,
                                          static_cast<long long>(++discarded))))
            continue;
        if (!m_db.Execute(platform::Format("DROP %s IF EXISTS %s", type == "table" ? "TABLE" : type, object.name)))
            return Failed();
    }
    for (const SchemaObject& object : objects) {
        if (!m_db.Execute(object.sql)) {
            // Without FTS5 there is nothing to keep; the search reads rows.
            m_unavailable = m_db.LastErrorCode() == SQLITE_ERROR;
            return Failed();
        }
    }
    for (const IndexedTable& table : form.tables) {
        if (!m_db.Execute(platform::Format("INSERT INTO %s (Kind, NextId) VALUES (%d, NULL)", form.build, table.kind)))
            return Failed();
    }
    if (!transaction.Commit())
        return Failed();
    m_remake = false;
    m_schemaVersion = SchemaVersion();
    return true;
}

bool SearchIndexUpkeep::Failed()
{
    if (m_failureCode == SQLITE_OK)
        m_failureCode = m_db.LastErrorCode();
    return false;
}

std::int64_t SearchIndexUpkeep::SchemaVersion()
{
    SqliteStatement version = m_db.Prepare("PRAGMA schema_version");
    return version.Step() ? version.Int(0) : -1;
}

bool SearchIndexUpkeep::IsFilledFromTheFirst()
{
    // A kind to be filled from the first whose tables still hold rows: the
    // change notes overflowed. The set is made anew rather than replaced row
    // by row.
    const SearchIndexForm& form = FormOf(m_which);
    std::string sql = "SELECT 0";
    for (const IndexedTable& table : form.tables) {
        std::string held = platform::Format("EXISTS (SELECT 1 FROM %s WHERE Kind = %d)", form.longTexts, table.kind);
        for (std::size_t i = 0; i < table.indexCount; ++i)
            held += platform::Format(" OR EXISTS (SELECT 1 FROM %s)", table.indexes[i].index);
        sql += platform::Format(" OR (EXISTS (SELECT 1 FROM %s WHERE Kind = %d AND NextId IS NULL) AND (%s))",
                                form.build, table.kind, held);
    }
    SqliteStatement filled = m_db.Prepare(sql);
    return filled.Step() && filled.Int(0) == 1;
}

bool SearchIndexUpkeep::NextRangeAgrees()
{
    // Every full-text table holds one row per row of its table (its content
    // table counts them without reading the index), range by range of ids:
    // the whole tables of a million callers would keep the worker from the
    // look-ups for most of a second. A table the engine cannot open agrees
    // with nothing.
    const SearchIndexForm& form = FormOf(m_which);
    if (m_countedTable == 0 && m_countFrom == std::numeric_limits<std::int64_t>::min() &&
        !UnopenedTables(m_db, form).empty()) {
        m_countedTable = -1;
        return false;
    }
    while (m_countedTable < static_cast<int>(std::size(form.tables)) && form.tables[m_countedTable].indexCount == 0)
        ++m_countedTable;
    if (m_countedTable >= static_cast<int>(std::size(form.tables))) {
        m_countedTable = -1;
        return true;
    }
    const IndexedTable& table = form.tables[m_countedTable];
    SqliteStatement end = m_db.Prepare(platform::Format("SELECT %s FROM %s WHERE %s >= ? ORDER BY %s LIMIT 1 OFFSET %d",
                                                        table.key, table.table, table.key, table.key, kCountRows));
    const bool last = !end.Bind(1, m_countFrom).Step();
    if (end.Failed())
        return !Failed();
    const std::int64_t to = last ? 0 : end.Int(0);
    end = SqliteStatement();
    const std::string keyBelow = last ? std::string() : platform::Format(" AND %s < ?2", table.key);
    const char* idBelow = last ? "" : " AND id < ?2";
    std::string agree = "SELECT 1";
    for (std::size_t i = 0; i < table.indexCount; ++i) {
        agree += platform::Format(" AND (SELECT COUNT(*) FROM %s WHERE %s >= ?1%s) = (SELECT COUNT(*) FROM %s_content "
                                  "WHERE id >= ?1%s)",
                                  table.table, table.key, keyBelow, table.indexes[i].index, idBelow);
    }
    SqliteStatement counts = m_db.Prepare(agree);
    counts.Bind(1, m_countFrom);
    if (!last)
        counts.Bind(2, to);
    if (!counts.Step())
        return !counts.Failed() || !Failed();
    if (counts.Int(0) != 1) {
        m_countedTable = -1;
        return false;
    }
    if (last) {
        ++m_countedTable;
        m_countFrom = std::numeric_limits<std::int64_t>::min();
    } else {
        m_countFrom = to;
    }
    return true;
}

bool SearchIndexUpkeep::CallerTablesSound()
{
    for (const IndexedTable& table : FormOf(m_which).tables) {
        SqliteStatement check = m_db.Prepare(platform::Format("PRAGMA quick_check(%s)", table.table));
        const bool read = check.Step();
        const std::string answer = read ? check.Text(0) : m_db.LastError();
        if (!read && !IsDamage(m_db.LastErrorCode()))
            continue; // the check itself could not run: nothing is known
        if (!read || answer != "ok") {
            m_damageReport = platform::Format("%s: %s", table.table, answer);
            return false;
        }
    }
    return true;
}

bool SearchIndexUpkeep::Step(const std::function<bool()>& stop)
{
    if (m_unavailable || FoundDamagedTables())
        return false;
    bool stopped = false;
    const SqliteStopCheck stopCheck(m_db.Handle(), stop, stopped);
    if (const std::int64_t version = SchemaVersion(); version != m_schemaVersion) {
        // Another program changed the file's objects: perhaps an earlier
        // version made its own index again, or a bulk load dropped and put
        // back the triggers.
        m_schemaVersion = version;
        m_countCheckDue = true;
        m_remake = m_remake || !HasCurrentForm();
    }
    // The write lock is taken only when there is work, and waited for only
    // briefly: a ringing line's look-up must not queue behind another
    // station's long write. A step that does not get it comes again later.
    const ShortBusyWait shortWait(m_db);
    m_failureCode = SQLITE_OK;
    m_remake = m_remake || IsFilledFromTheFirst();
    if (m_remake)
        return Remake() || Failing();
    if (std::optional<bool> more = CheckCountsUnlessWork())
        return *more;
    Work work(m_budget, stop);
    SqliteTransaction transaction(m_db);
    if (!transaction.Started())
        return false;
    bool remains = false;
    if (!StepInTransaction(work, remains) || !transaction.Commit())
        return Failing();
    return remains;
}

std::optional<bool> SearchIndexUpkeep::CheckCountsUnlessWork()
{
    // Whether there is work and the counts of a range are read in one
    // snapshot: another station's change between the two is either noted
    // work or counted on both sides.
    const SqliteReadTransaction snapshot(m_db);
    if (HasWork())
        return std::nullopt;
    if (m_countedTable < 0) {
        if (!m_countCheckDue && m_budget.clock() - m_lastCountCheck < kCountCheckInterval)
            return false;
        m_countCheckDue = false;
        m_lastCountCheck = m_budget.clock();
        m_countedTable = 0;
        m_countFrom = std::numeric_limits<std::int64_t>::min();
    }
    const bool agrees = NextRangeAgrees();
    if (m_failureCode != SQLITE_OK) {
        m_countedTable = -1;
        return Failing();
    }
    m_remake = !agrees;
    return m_remake || m_countedTable >= 0;
}

bool SearchIndexUpkeep::Failing()
{
    const int code = m_failureCode != SQLITE_OK ? m_failureCode : m_db.LastErrorCode();
    m_failureCode = SQLITE_OK;
    // Damage met while emptying a discarded table is left there for good;
    // damage of the caller tables is the file's; any other the index's,
    // which is made anew. Anything else (the file is busy, the step was
    // stopped) is tried again later.
    const bool discarding = std::exchange(m_discarding, false);
    if (!IsDamage(code)) {
        // A full-text table the engine cannot open fails every statement
        // that names it, damage or not.
        if (!discarding && !UnopenedTables(m_db, FormOf(m_which)).empty() && CallerTablesSound())
            m_remake = true;
        return false;
    }
    if (discarding)
        m_discardFailed = true;
    else if (CallerTablesSound())
        m_remake = true;
    return false;
}

bool SearchIndexUpkeep::HasWork()
{
    const SearchIndexForm& form = FormOf(m_which);
    SqliteStatement more = m_db.Prepare(platform::Format(
        "SELECT EXISTS (SELECT 1 FROM %s) OR EXISTS (SELECT 1 FROM %s) OR (%d AND EXISTS (SELECT 1 FROM sqlite_master "
        "WHERE substr(name, 1, %d) = '%s'))",
        form.build, form.changes, m_discardFailed ? 0 : 1, static_cast<int>(std::string(kDiscarded).size()),
        kDiscarded));
    // A failure here is left to the step to find and handle.
    return !more.Step() || more.Int(0) != 0;
}

bool SearchIndexUpkeep::StepInTransaction(Work& work, bool& remains)
{
    const SearchIndexForm& form = FormOf(m_which);
    // The kind still being filled first, then the notes, then the discarded tables.
    const std::string next = platform::Format(
        "SELECT EXISTS (SELECT 1 FROM %s), (SELECT Kind FROM %s ORDER BY Kind LIMIT 1), (SELECT NextId FROM %s ORDER "
        "BY Kind LIMIT 1), EXISTS (SELECT 1 FROM %s), %d AND EXISTS (SELECT 1 FROM sqlite_master WHERE substr(name, 1, "
        "%d) = '%s')",
        form.build, form.build, form.build, form.changes, m_discardFailed ? 0 : 1,
        static_cast<int>(std::string(kDiscarded).size()), kDiscarded);
    while (work.Left()) {
        const int before = work.Rows();
        SqliteStatement pending = m_db.Prepare(next);
        if (!pending.Step())
            return Failed();
        const bool building = pending.Int(0) != 0;
        const int kind = static_cast<int>(pending.Int(1));
        const std::int64_t nextId = pending.IsNull(2) ? std::numeric_limits<std::int64_t>::min() : pending.Int(2);
        const bool noted = pending.Int(3) != 0;
        const bool discarded = pending.Int(4) != 0;
        pending = SqliteStatement();
        if (building) {
            if (!FillNext(work, kind, nextId))
                return false;
        } else if (noted) {
            if (!CatchUp(work))
                return false;
        } else if (discarded) {
            m_discarding = true;
            if (!Discard(work))
                return false;
            m_discarding = false;
        }
        if (work.Rows() == before)
            break;
    }
    remains = HasWork();
    return true;
}

bool SearchIndexUpkeep::FillNext(Work& work, int kind, std::int64_t nextId)
{
    const SearchIndexForm& form = FormOf(m_which);
    const IndexedTable& table = TableOf(form, kind);
    // The piece's rows are looked at one by one, by their sizes, until the
    // piece or the step is full. A row that may hold a text longer than the
    // index keeps is a piece of its own, read in part: a row of megabytes
    // costs the step no more than its first pages.
    SqliteStatement rows = m_db.Prepare(
        platform::Format("SELECT %s FROM %s WHERE %s >= ? ORDER BY %s", table.key, table.table, table.key, table.key));
    rows.Bind(1, nextId);
    KeptTexts texts(m_db, table.table, table.key, table.texts, kIndexedChars);
    int count = 0;
    std::int64_t bytes = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool ended = false;
    bool readInPart = false;
    while (count < kPieceRows && bytes < kPieceBytes) {
        if (!rows.Step()) {
            if (rows.Failed())
                return Failed();
            ended = true;
            break;
        }
        if (texts.Find(rows.Int(0)) != KeptTexts::Row::Read)
            return Failed();
        const std::int64_t size = texts.Bytes();
        const bool mayBeCut = texts.MayBeCut();
        if ((mayBeCut && count > 0) || !work.Takes(count + 1, bytes + size))
            break;
        first = count == 0 ? rows.Int(0) : first;
        last = rows.Int(0);
        ++count;
        bytes += size;
        if (mayBeCut) {
            readInPart = true;
            break;
        }
    }
    rows = SqliteStatement();
    if (count == 0 && !ended)
        return true; // the step is full
    // Rows a catch-up put in already, and rows of callers that went, are
    // replaced; ids up to the last one read are done with.
    const std::string upTo = count == 0 ? std::string() : " AND rowid <= ?2";
    for (std::size_t i = 0; i < table.indexCount; ++i) {
        const IndexOfRows& index = table.indexes[i];
        SqliteStatement clear = m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid >= ?1%s", index.index, upTo));
        clear.Bind(1, nextId);
        if (count > 0)
            clear.Bind(2, last);
        if (!clear.Run())
            return Failed();
        if (count == 0 || readInPart)
            continue;
        SqliteStatement fill = m_db.Prepare(
            platform::Format("INSERT INTO %s (rowid, %s) SELECT %s, %s FROM %s WHERE %s >= ? AND %s <= ?", index.index,
                             index.columns, table.key, ValuesOf(index), table.table, table.key, table.key));
        if (!fill.Bind(1, first).Bind(2, last).Run())
            return Failed();
    }
    SqliteStatement clearLong = m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = %d AND Id >= ?1%s",
                                                              form.longTexts, kind, count == 0 ? "" : " AND Id <= ?2"));
    clearLong.Bind(1, nextId);
    if (count > 0)
        clearLong.Bind(2, last);
    SqliteStatement listLong = m_db.Prepare(
        platform::Format("INSERT INTO %s (Kind, Id) SELECT %d, %s FROM %s WHERE %s >= ? AND %s <= ? AND (%s)",
                         form.longTexts, kind, table.key, table.table, table.key, table.key, IsLong(table)));
    if (!clearLong.Run() || (readInPart && !IndexParts(kind, texts, last)) ||
        (count > 0 && !readInPart && !listLong.Bind(1, first).Bind(2, last).Run()))
        return Failed();
    // The notes of the ids the fill has yet to reach are done with too.
    SqliteStatement noted = m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = ? AND Id >= ?", form.changes));
    const bool done = count == 0 || last == std::numeric_limits<std::int64_t>::max();
    SqliteStatement next =
        done ? m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = ?1", form.build))
             : m_db.Prepare(platform::Format("UPDATE %s SET NextId = ?2 WHERE Kind = ?1", form.build));
    if (!done)
        next.Bind(2, last + 1);
    if (!noted.Bind(1, kind).Bind(2, nextId).Run() || !next.Bind(1, kind).Run())
        return Failed();
    work.Add(std::max(count, 1), bytes);
    return true;
}

bool SearchIndexUpkeep::IndexParts(int kind, KeptTexts& texts, std::int64_t id)
{
    const IndexedTable& table = TableOf(FormOf(m_which), kind);
    std::vector<std::string> parts;
    bool cut = false;
    if (!texts.ReadParts(parts, cut))
        return false;
    // The same values as from the row, of its parts: a part is cut already.
    for (std::size_t i = 0; i < table.indexCount; ++i) {
        const IndexOfRows& index = table.indexes[i];
        SqliteStatement insert =
            m_db.Prepare(platform::Format("INSERT INTO %s (rowid, %s) SELECT %s, %s FROM (%s)", index.index,
                                          index.columns, table.key, ValuesOf(index), ParameterRow(table)));
        insert.Bind(1, id);
        for (std::size_t at = 0; at < parts.size(); ++at)
            insert.Bind(static_cast<int>(at) + 2, std::string_view(parts[at]));
        if (!insert.Run())
            return false;
    }
    if (!cut)
        return true;
    SqliteStatement list =
        m_db.Prepare(platform::Format("INSERT INTO %s (Kind, Id) VALUES (%d, ?)", FormOf(m_which).longTexts, kind));
    return list.Bind(1, id).Run();
}

bool SearchIndexUpkeep::CatchUp(Work& work)
{
    const SearchIndexForm& form = FormOf(m_which);
    // The statements that bring one row of a kind up to date: a row that may
    // hold a text longer than the index keeps is read in part (IndexParts).
    struct Renewal {
        std::unique_ptr<KeptTexts> texts;
        std::vector<SqliteStatement> clear;
        std::vector<SqliteStatement> fill;
    };
    Renewal renewals[2];
    for (const IndexedTable& table : form.tables) {
        Renewal& renewal = renewals[table.kind == 0 ? 0 : 1];
        renewal.texts = std::make_unique<KeptTexts>(m_db, table.table, table.key, table.texts, kIndexedChars);
        for (std::size_t i = 0; i < table.indexCount; ++i) {
            const IndexOfRows& index = table.indexes[i];
            renewal.clear.push_back(m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid = ?", index.index)));
            renewal.fill.push_back(m_db.Prepare(
                platform::Format("INSERT INTO %s (rowid, %s) SELECT %s, %s FROM %s WHERE %s = ?", index.index,
                                 index.columns, table.key, ValuesOf(index), table.table, table.key)));
        }
        renewal.clear.push_back(
            m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = %d AND Id = ?", form.longTexts, table.kind)));
        renewal.fill.push_back(m_db.Prepare(
            platform::Format("INSERT INTO %s (Kind, Id) SELECT %d, %s FROM %s WHERE %s = ? AND (%s)", form.longTexts,
                             table.kind, table.key, table.table, table.key, IsLong(table))));
    }
    SqliteStatement pending =
        m_db.Prepare(platform::Format("SELECT rowid, Kind, Id FROM %s ORDER BY rowid", form.changes));
    std::int64_t lastNote = 0;
    bool caughtUp = false;
    while (work.Left() && pending.Step()) {
        const int kind = pending.Int(1) == 0 ? 0 : 1;
        Renewal& renewal = renewals[kind];
        std::int64_t bytes = 0;
        if (!pending.IsNull(2)) {
            const std::int64_t id = pending.Int(2);
            const KeptTexts::Row row = renewal.texts->Find(id);
            if (row == KeptTexts::Row::Failed)
                return Failed();
            const bool found = row == KeptTexts::Row::Read;
            bytes = found ? renewal.texts->Bytes() : 0;
            if (!work.Takes(1, bytes))
                break;
            for (SqliteStatement& statement : renewal.clear) {
                statement.Reset();
                if (!statement.Bind(1, id).Run())
                    return Failed();
            }
            if (found && renewal.texts->MayBeCut()) {
                if (!IndexParts(kind, *renewal.texts, id))
                    return Failed();
            } else if (found) {
                for (SqliteStatement& statement : renewal.fill) {
                    statement.Reset();
                    if (!statement.Bind(1, id).Run())
                        return Failed();
                }
            }
        }
        work.Add(1, bytes);
        lastNote = pending.Int(0);
        caughtUp = true;
    }
    if (pending.Failed())
        return Failed();
    pending = SqliteStatement();
    SqliteStatement done = m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid <= ?", form.changes));
    return !caughtUp || done.Bind(1, lastNote).Run() || Failed();
}

bool SearchIndexUpkeep::Discard(Work& work)
{
    // Discarded tables (full-text tables with the tables behind them, notes)
    // are emptied a few rows at a time, then dropped, which costs little once
    // they are empty.
    const std::string discarded =
        platform::Format("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND substr(name, 1, %d) = '%s'",
                         static_cast<int>(std::string(kDiscarded).size()), kDiscarded);
    std::vector<std::string> virtualTables;
    std::vector<std::string> rowTables;
    SqliteStatement list = m_db.Prepare(discarded);
    while (list.Step()) {
        const std::string sql = list.Text(1);
        if (sql.rfind("CREATE VIRTUAL TABLE", 0) == 0)
            virtualTables.push_back(list.Text(0));
        else if (sql.find("WITHOUT ROWID") == std::string::npos)
            rowTables.push_back(list.Text(0));
    }
    if (list.Failed())
        return Failed();
    list = SqliteStatement();
    for (const std::string& table : rowTables) {
        // A full-text table's first records (its structure) are kept: the
        // engine reads them to drop it.
        const bool records = std::any_of(virtualTables.begin(), virtualTables.end(),
                                         [&table](const std::string& owner) { return table == owner + "_data"; });
        if (!m_db.Execute(platform::Format("DELETE FROM \"%s\" WHERE rowid IN (SELECT rowid FROM \"%s\"%s LIMIT %d)",
                                           table, table,
                                           records ? platform::Format(" WHERE rowid > %d", kFirstRecords) : "",
                                           kDiscardRows)))
            return Failed();
        if (m_db.Changes() > 0) {
            work.Add(m_db.Changes(), 0);
            return true;
        }
    }
    for (const std::string& table : virtualTables) {
        if (!m_db.Execute(platform::Format("DROP TABLE \"%s\"", table)))
            return Failed();
    }
    std::vector<std::string> left;
    list = m_db.Prepare(discarded);
    while (list.Step())
        left.push_back(list.Text(0));
    list = SqliteStatement();
    for (const std::string& table : left) {
        if (!m_db.Execute(platform::Format("DROP TABLE IF EXISTS \"%s\"", table)))
            return Failed();
    }
    work.Add(1, 0);
    return true;
}

bool IsReady(SqliteConnection& db, SearchIndex which)
{
    // Every object, the note triggers too: without them the index would
    // miss other programs' writes.
    // And the full-text tables of this form: one of an earlier form under the
    // same name holds other texts.
    const SearchIndexForm& form = FormOf(which);
    const std::vector<SchemaObject> objects = FormObjects(form);
    std::string definitions;
    for (const IndexedTable& table : form.tables) {
        for (std::size_t i = 0; i < table.indexCount; ++i)
            definitions += " AND EXISTS (SELECT 1 FROM sqlite_master WHERE name = ? AND sql = ?)";
    }
    SqliteStatement ready = db.Prepare(
        platform::Format("SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name IN (%s)) = %d AND NOT EXISTS (SELECT 1 "
                         "FROM %s) AND (SELECT COUNT(*) FROM (SELECT 1 FROM %s LIMIT %d)) <= %d%s",
                         QuotedNames(objects), static_cast<int>(objects.size()), form.build, form.changes,
                         kMaxNotes + 1, kMaxNotes, definitions));
    int parameter = 0;
    for (const IndexedTable& table : form.tables) {
        for (std::size_t i = 0; i < table.indexCount; ++i) {
            ready.Bind(parameter + 1, table.indexes[i].index).Bind(parameter + 2, Definition(table.indexes[i]));
            parameter += 2;
        }
    }
    return ready.Step() && ready.Int(0) == 1;
}

std::string WithNotedChanges(const std::string& candidatesSql, SearchIndex which, bool longTexts)
{
    const SearchIndexForm& form = FormOf(which);
    const auto longOf = [&](const char* joiner, int kind) {
        return longTexts ? platform::Format(" %s SELECT Id FROM %s WHERE Kind = %d", joiner, form.longTexts, kind)
                         : std::string();
    };
    return candidatesSql +
           platform::Format(" UNION SELECT Id FROM %s WHERE Kind = 0%s UNION SELECT AnruferID FROM QX4_PhoneNumbers "
                            "WHERE ID IN (SELECT Id FROM %s WHERE Kind = 1%s)",
                            form.changes, longOf("UNION", 0), form.changes, longOf("UNION ALL", 1));
}

} // namespace caller_db_search_index
