// Making a set anew, and emptying the tables it discarded step by step.
#include "callerdb/caller_db_compaction.h"
#include "callerdb/caller_db_search_long_parts.h"
#include "callerdb/caller_db_search_upkeep_parts.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <vector>

namespace caller_db_search_index {

namespace {

// Rows of a discarded table one piece deletes, and the first records of a
// full-text table's data that stay until it is dropped.
constexpr int kDiscardRows = 256;
constexpr int kFirstRecords = 10;

// The parts of a full-text table whose first pages the engine cannot read,
// added to unreadable; true when the table has any there. Asked before the
// remake's transaction: once a statement met damaged pages, the transaction
// can no longer change the schema.
bool FindUnreadableParts(SqliteConnection& db, const std::string& name, std::set<std::string>& unreadable)
{
    bool found = false;
    for (const char* kind : {"data", "idx", "content", "docsize", "config"}) {
        const std::string part = platform::Format("%s_%s", name, kind);
        SqliteStatement first = db.Prepare(platform::Format("SELECT 1 FROM \"%s\" LIMIT 1", part));
        if (!first.IsValid())
            continue; // no such part
        if (!first.Step() && first.Failed() && IsDamage(db.LastErrorCode())) {
            unreadable.insert(part);
            found = true;
        }
    }
    return found || std::any_of(unreadable.begin(), unreadable.end(),
                                [&name](const std::string& part) { return part.rfind(name + "_", 0) == 0; });
}

// Takes a full-text table the engine cannot open, or one with unreadable
// parts, out of the file: its row of the schema goes by the engine's writable
// schema, and its own tables, plain tables then, are dropped. An unreadable
// part cannot be dropped (the engine reads every page it frees): its row goes
// with the table's and its pages are left unused. A part whose drop meets
// damage is added to unreadable for the next attempt.
bool AbandonTable(SqliteConnection& db, const std::string& name, std::set<std::string>& unreadable)
{
    if (!db.Execute("PRAGMA writable_schema = ON"))
        return false;
    SqliteStatement remove = db.Prepare("DELETE FROM sqlite_master WHERE type = 'table' AND name = ?");
    bool removed = remove.Bind(1, name).Run();
    for (const std::string& part : unreadable) {
        remove.Reset();
        removed = removed && remove.Bind(1, part).Run();
    }
    remove = SqliteStatement();
    if (!db.Execute("PRAGMA writable_schema = RESET") || !removed)
        return false;
    for (const char* kind : {"data", "idx", "content", "docsize", "config"}) {
        const std::string part = platform::Format("%s_%s", name, kind);
        if (unreadable.contains(part))
            continue;
        if (!db.Execute(platform::Format("DROP TABLE IF EXISTS \"%s\"", part))) {
            if (IsDamage(db.LastErrorCode()))
                unreadable.insert(part);
            return false;
        }
    }
    return true;
}

// The form's full-text tables: those that follow the rows, and the parts of
// long topics for a set that keeps them.
std::vector<std::string> FullTextTables(const SearchIndexForm& form)
{
    std::vector<std::string> names;
    for (const IndexedTable& table : form.tables) {
        for (std::size_t i = 0; i < table.indexCount; ++i)
            names.emplace_back(table.indexes[i].index);
    }
    for (const SchemaObject& object : LongPartsObjects(form)) {
        if (object.sql.rfind("CREATE VIRTUAL TABLE", 0) == 0)
            names.push_back(object.name);
    }
    return names;
}

} // namespace

// The form's full-text tables the engine has but cannot open (their
// structure unreadable or of a format it does not know): they can be neither
// read, renamed nor dropped. An engine without full-text search opens none
// and keeps them for a writer that has it.
std::vector<std::string> UnopenedTables(SqliteConnection& db, const SearchIndexForm& form)
{
    std::vector<std::string> unopened;
    for (const std::string& name : FullTextTables(form)) {
        SqliteStatement present = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
        if (!present.Bind(1, name).Step())
            continue;
        present = SqliteStatement();
        if (!db.Prepare(platform::Format("SELECT 1 FROM %s LIMIT 0", name)).IsValid() &&
            db.LastError().find("no such module") == std::string::npos)
            unopened.push_back(name);
    }
    return unopened;
}

bool SearchIndexUpkeep::Remake()
{
    const SearchIndexForm& form = FormOf(m_which);
    m_countedTable = -1; // counted again once the new set is filled
    m_notedAgain.reset();
    m_noteAgain = false;
    // The full-text tables to take out as they are, found before the
    // transaction: those the engine cannot open, and those with a part whose
    // pages it cannot read.
    std::vector<std::string> unopened = UnopenedTables(m_db, form);
    for (const std::string& name : FullTextTables(form)) {
        if (FindUnreadableParts(m_db, name, m_unreadableParts) &&
            std::find(unopened.begin(), unopened.end(), name) == unopened.end())
            unopened.push_back(name);
    }
    SqliteTransaction transaction(m_db);
    if (!transaction.Started())
        return false; // another station writes: later
    const std::int64_t before = SchemaVersion();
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
    for (const std::string& name : unopened) {
        if (!AbandonTable(m_db, name, m_unreadableParts))
            return Failed();
    }
    // The tables that may be large are renamed, to be emptied step by step;
    // an object of another kind under their names, or one the engine cannot
    // rename, goes at once.
    SqliteStatement number =
        m_db.Prepare(platform::Format("SELECT coalesce(max(CAST(substr(name, %d) AS INTEGER)), 0) FROM sqlite_master "
                                      "WHERE %s",
                                      static_cast<int>(std::string(kDiscarded).size()) + 1, IsDiscardedName("name")));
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
        // The kind is read from the file: only the engine's own kinds reach SQL.
        if (type != "table" && type != "index" && type != "view" && type != "trigger")
            return Failed();
        if (!m_db.Execute(platform::Format("DROP %s IF EXISTS %s", type, object.name)))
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
    // A damaged table taken out by its row of the schema leaves its pages
    // unused, which the engine's integrity check reports, until the file is
    // compacted: the file notes it, for whichever station is alone with it
    // first, also after a restart.
    if (!AccountForSchemaChanges(before, true) ||
        (!m_unreadableParts.empty() && !caller_db_compaction::NotePagesLeftUnused(m_db)) || !transaction.Commit())
        return Failed();
    m_remake = false;
    m_unreadableParts.clear();
    m_remakePause = {};
    m_schemaVersion = SchemaVersion();
    return true;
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

bool SearchIndexUpkeep::Discard(Work& work)
{
    // Discarded tables (full-text tables with the tables behind them, notes)
    // are emptied a few rows at a time, then dropped, which costs little once
    // they are empty.
    const std::string discarded =
        platform::Format("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND %s", IsDiscardedName("name"));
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
        const std::string quoted = QuotedIdentifier(table);
        if (!m_db.Execute(platform::Format("DELETE FROM %s WHERE rowid IN (SELECT rowid FROM %s%s LIMIT %d)", quoted,
                                           quoted, records ? platform::Format(" WHERE rowid > %d", kFirstRecords) : "",
                                           kDiscardRows)))
            return Failed();
        if (m_db.Changes() > 0) {
            work.Add(m_db.Changes(), 0);
            return true;
        }
    }
    for (const std::string& table : virtualTables) {
        if (!m_db.Execute("DROP TABLE " + QuotedIdentifier(table)))
            return Failed();
    }
    std::vector<std::string> left;
    list = m_db.Prepare(discarded);
    while (list.Step())
        left.push_back(list.Text(0));
    list = SqliteStatement();
    for (const std::string& table : left) {
        if (!m_db.Execute("DROP TABLE IF EXISTS " + QuotedIdentifier(table)))
            return Failed();
    }
    work.Add(1, 0);
    return true;
}

} // namespace caller_db_search_index
