/*
 * Loads and replaces the number types of a file, turning each row into one "|"-joined text and
 * back. Load and Write share that text form: FormatNumberTypeText joins the columns after a read,
 * ParseNumberTypeText splits them before a write. Write checks the whole map before it opens its
 * transaction, so a refused map never touches the table.
 */
#include "callerdb/caller_db_number_types_table.h"

#include "callerdb/number_type_text.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"
#include "util/field_excerpt.h"

namespace caller_db_number_types {

const char* const kCreateSql =
    "CREATE TABLE IF NOT EXISTS QX4_NumberTypes (ID INTEGER PRIMARY KEY CHECK (ID >= 1), Name TEXT NOT NULL, "
    "Kind INTEGER NOT NULL DEFAULT 0, Flags INTEGER NOT NULL DEFAULT 0, Extra INTEGER NOT NULL DEFAULT 0);";

bool Load(SqliteConnection& db, Map& types)
{
    // Emptied first: after a failed read the map holds only the rows that came before the failure.
    types.clear();
    SqliteStatement rows = db.Prepare("SELECT ID, Name, Kind, Flags, Extra FROM QX4_NumberTypes ORDER BY ID");
    while (rows.Step()) {
        types[static_cast<std::int32_t>(rows.Int(0))] =
            FormatNumberTypeText(rows.Text(1), static_cast<int>(rows.Int(2)), static_cast<std::int32_t>(rows.Int(3)),
                                 static_cast<std::int32_t>(rows.Int(4)));
    }
    return !rows.Failed();
}

bool Write(SqliteConnection& db, const Map& types, std::string& error)
{
    for (const auto& [id, text] : types) {
        NumberTypeInfo info;
        if (id < 1 || !ParseNumberTypeText(text, info)) {
            error = platform::Format("The number type %d \"%s\" cannot be stored: %s.", id, FieldExcerpt(text),
                                     id < 1 ? "its id is below 1" : "it has no name");
            return false;
        }
    }
    SqliteTransaction transaction(db);
    // From here on a failure returns false without setting error. An empty map passes the check
    // and just clears the table.
    if (!transaction.Started() || !db.Execute("DELETE FROM QX4_NumberTypes"))
        return false;
    SqliteStatement insert =
        db.Prepare("INSERT INTO QX4_NumberTypes (ID, Name, Kind, Flags, Extra) VALUES (?, ?, ?, ?, ?)");
    for (const auto& [id, text] : types) {
        NumberTypeInfo info;
        // The result needs no test: the loop above has parsed the same texts.
        ParseNumberTypeText(text, info);
        insert.Reset();
        if (!insert.Bind(1, id).Bind(2, info.name).Bind(3, info.kind).Bind(4, info.flags).Bind(5, info.extra).Run())
            return false;
    }
    return transaction.Commit();
}

} // namespace caller_db_number_types
