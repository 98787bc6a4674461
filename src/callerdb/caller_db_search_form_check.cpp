// Whether the file holds the set's objects in this version's form, and
// whether every change of the file's objects since the set last accounted for
// them was this program's own.
#include "callerdb/caller_db_search_upkeep_parts.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

#include <vector>

namespace caller_db_search_index {

namespace {

// The condition that the file holds every object as the form makes it (its
// type, name and statement): parameters ?1 on, bound by BindObjects.
std::string HoldsObjects(const std::vector<SchemaObject>& objects)
{
    std::string condition = "1";
    for (std::size_t i = 0; i < objects.size(); ++i)
        condition += " AND EXISTS (SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? AND sql = ?)";
    return condition;
}

void BindObjects(SqliteStatement& statement, const std::vector<SchemaObject>& objects)
{
    int parameter = 0;
    for (const SchemaObject& object : objects) {
        statement.Bind(parameter + 1, object.type).Bind(parameter + 2, object.name).Bind(parameter + 3, object.sql);
        parameter += 3;
    }
}

} // namespace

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
    SqliteStatement current =
        m_db.Prepare(platform::Format("SELECT %s AND NOT EXISTS (SELECT 1 FROM sqlite_master WHERE name IN (%s))",
                                      HoldsObjects(objects), earlier));
    BindObjects(current, objects);
    return current.Step() && current.Int(0) == 1;
}

namespace {

// The number of the set in QX4_SearchSchemaSeen.
int SetNumber(SearchIndex which)
{
    return which == SearchIndex::NumbersAndTopics ? 0 : which == SearchIndex::NamesAndLetters ? 1 : 2;
}

} // namespace

bool SearchIndexUpkeep::SchemaChangesAccountedFor()
{
    // Read in one statement: another station's change between two reads
    // would look like one of another program's.
    SqliteStatement seen = m_db.Prepare(
        platform::Format("SELECT (SELECT SchemaVersion FROM %s WHERE SearchSet = %d) = (SELECT schema_version FROM "
                         "pragma_schema_version)",
                         kSchemaSeen, SetNumber(m_which)));
    // No such table: a file an earlier version kept, whose changes nobody
    // accounted for.
    return seen.Step() && seen.Int(0) == 1;
}

bool SearchIndexUpkeep::AccountForSchemaChanges(std::int64_t before, bool accountedForAll)
{
    // Every set that had accounted for the file's objects as they were before
    // this transaction has accounted for them as they are now: one station's
    // or set's remake has neither its other set nor another station make
    // theirs anew, nor look at the file again. A set made anew, or one that
    // took another program's change in, has accounted for everything.
    if (!accountedForAll && SchemaVersion() == before)
        return true;
    if (!m_db.Execute(platform::Format("CREATE TABLE IF NOT EXISTS %s (SearchSet INTEGER PRIMARY KEY, SchemaVersion "
                                       "INTEGER)",
                                       kSchemaSeen)))
        return false;
    const std::int64_t after = SchemaVersion();
    SqliteStatement others =
        m_db.Prepare(platform::Format("UPDATE %s SET SchemaVersion = ?1 WHERE SchemaVersion = ?2", kSchemaSeen));
    if (!others.Bind(1, after).Bind(2, before).Run())
        return false;
    others = SqliteStatement();
    SqliteStatement mine = m_db.Prepare(
        platform::Format("INSERT OR REPLACE INTO %s (SearchSet, SchemaVersion) VALUES (?1, ?2)", kSchemaSeen));
    return !accountedForAll || mine.Bind(1, SetNumber(m_which)).Bind(2, after).Run();
}

bool IsReady(SqliteConnection& db, SearchIndex which)
{
    // Every object as this form makes it, the note triggers too: without
    // them, or with one another program replaced by one that notes nothing,
    // the index would miss other programs' writes; and a full-text table of
    // an earlier form under the same name holds other texts.
    const SearchIndexForm& form = FormOf(which);
    const std::vector<SchemaObject> objects = FormObjects(form);
    SqliteStatement ready = db.Prepare(platform::Format(
        "SELECT %s AND NOT EXISTS (SELECT 1 FROM %s) AND (SELECT COUNT(*) FROM (SELECT 1 FROM %s LIMIT %d)) <= %d",
        HoldsObjects(objects), form.build, form.changes, kMaxNotes + 1, kMaxNotes));
    BindObjects(ready, objects);
    return ready.Step() && ready.Int(0) == 1;
}

} // namespace caller_db_search_index
