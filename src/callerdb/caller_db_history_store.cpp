#include "callerdb/caller_db_history_store.h"

#include "callerdb/call_history_text.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

namespace {

// The Flags value of a record whose flag is set.
constexpr std::int32_t kHistoryFlagSet = 128;

// The stored date text of a history row as a moment; Null when it is none.
platform::DateTime StoredDate(const SqliteStatement& row, int column)
{
    if (row.IsNull(column))
        return platform::DateTime::Null();
    return ParseRecordDate(row.Text(column));
}

// One row of a history list from the columns Letzter_Anruf, PhoneNumber,
// Name, Duration, Flags, AnruferID: "%s|%s|%s|%s|%d|%d|%d".
std::string HistoryRowText(const SqliteStatement& query)
{
    return FormatHistoryListRow(StoredDate(query, 0), query.Text(1), query.Text(2), query.Int(3), query.Int(4),
                                static_cast<std::int32_t>(query.Int(5)));
}

bool ReadRows(SqliteStatement& query, int limit, std::vector<std::string>& rows)
{
    while (static_cast<int>(rows.size()) < limit && query.Step())
        rows.push_back(HistoryRowText(query));
    return !query.Failed();
}

} // namespace

namespace caller_db_history {

const char* const kCreateKeysSql =
    "CREATE TABLE IF NOT EXISTS QX4_HistoryKeys (WriteKey TEXT PRIMARY KEY NOT NULL, HistoryID INTEGER NOT NULL);";

bool Write(SqliteConnection& db, const std::string& table, std::string_view recordText, std::string_view key,
           const std::function<bool()>& failed)
{
    const CallHistoryFields fields = ParseCallHistoryText(recordText);
    const std::string start = fields.start.IsValid() ? FormatStoredDate(fields.start) : std::string();
    const std::int32_t flags = fields.flag ? kHistoryFlagSet : 0;
    // The look for the key, the row and the key are one transaction: a
    // record is written once, whatever other programs write meanwhile.
    SqliteTransaction transaction(db);
    if (!transaction.Started())
        return failed();
    if (!key.empty()) {
        // A file made before the keys were kept gets the table now.
        if (!db.Execute(kCreateKeysSql))
            return failed();
        SqliteStatement known = db.Prepare("SELECT 1 FROM QX4_HistoryKeys WHERE WriteKey = ?");
        if (known.Bind(1, key).Step())
            return transaction.Commit() || failed();
        if (known.Failed())
            return failed();
    }
    SqliteStatement insert = db.Prepare(
        platform::Format("INSERT INTO %s (AnruferID, PhoneNumber, Name, Letzter_Anruf, Duration, Flags, Thema, Prize, "
                         "Winner) VALUES (?, ?, ?, ?, ?, ?, '', '', 0)",
                         table));
    insert.Bind(1, fields.callerId).Bind(2, fields.number).Bind(3, fields.name);
    if (fields.start.IsValid())
        insert.Bind(4, start);
    else
        insert.BindNull(4);
    insert.Bind(5, fields.DurationSeconds()).Bind(6, flags);
    if (!insert.Run())
        return failed();
    if (!key.empty()) {
        SqliteStatement kept = db.Prepare("INSERT INTO QX4_HistoryKeys (WriteKey, HistoryID) VALUES (?, ?)");
        SqliteStatement oldest =
            db.Prepare("DELETE FROM QX4_HistoryKeys WHERE rowid <= (SELECT max(rowid) FROM QX4_HistoryKeys) - ?");
        if (!kept.Bind(1, key).Bind(2, db.LastInsertId()).Run() || !oldest.Bind(1, kKeptKeys).Run())
            return failed();
    }
    return transaction.Commit() || failed();
}

bool List(SqliteConnection& db, const std::string& table, const platform::DateTime& from,
          const platform::DateTime& until, const platform::DateTime& now, int limit, std::vector<std::string>& rows)
{
    SqliteStatement query =
        db.Prepare(platform::Format("SELECT Letzter_Anruf, PhoneNumber, Name, Duration, Flags, AnruferID FROM %s "
                                    "WHERE NOT (AnruferID = 1 AND ID = 1) AND (Letzter_Anruf IS NULL OR Letzter_Anruf "
                                    "<= ?) AND (? IS NULL OR Letzter_Anruf >= ?) AND (? IS NULL OR Letzter_Anruf <= ?) "
                                    "ORDER BY Letzter_Anruf DESC, ID DESC",
                                    table));
    query.Bind(1, FormatStoredDate(now.PlusDays(1.0)));
    if (from.IsValid())
        query.Bind(2, FormatStoredDate(from)).Bind(3, FormatStoredDate(from));
    if (until.IsValid())
        query.Bind(4, FormatStoredDate(until)).Bind(5, FormatStoredDate(until));
    return ReadRows(query, limit + 1, rows);
}

bool ListOfCaller(SqliteConnection& db, const std::string& table, std::int32_t callerId, const platform::DateTime& from,
                  int limit, std::vector<std::string>& rows)
{
    SqliteStatement query = db.Prepare(
        platform::Format("SELECT Letzter_Anruf, PhoneNumber, Name, Duration, Flags, AnruferID FROM %s "
                         "WHERE NOT (AnruferID = 1 AND ID = 1) AND (?1 < 0 OR AnruferID = ?1) "
                         "AND (?2 IS NULL OR Letzter_Anruf >= ?2) AND (Letzter_Anruf IS NULL OR Letzter_Anruf <= ?4) "
                         "ORDER BY Letzter_Anruf DESC, ID DESC LIMIT ?3",
                         table));
    // As in the history list, calls that start more than a day from now are left out.
    query.Bind(1, callerId).Bind(3, limit).Bind(4, FormatStoredDate(platform::DateTime::Now().PlusDays(1.0)));
    if (from.IsValid())
        query.Bind(2, FormatStoredDate(from));
    return ReadRows(query, limit, rows);
}

} // namespace caller_db_history
