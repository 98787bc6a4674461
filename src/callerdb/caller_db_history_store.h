#pragma once
// The call history of the local caller database: the writing of call records
// into the history table and the history lists read from it. The table is
// QX4_History (T_History with the old table names):
//   ID (key), AnruferID, Thema, Letzter_Anruf, Prize, Winner, PhoneNumber,
//   Duration, Name, Flags
// Every function answers false when the engine failed; its reason is then
// the connection's.
//
// A record that waited on a list of waiting writes (write_journal.h) carries
// the list's key for it. The key is written in the same transaction as the
// record's row, into a table of the program's own, so that a list read again
// after the program ended (perhaps killed between the write and the strike-off)
// tells a record already written from one that is not:
//   QX4_HistoryKeys  WriteKey (key), HistoryID (the row's ID)
// The newest kKeptKeys keys are kept: a list does not wait that many calls.
#include "platform/date_time.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class SqliteConnection;

namespace caller_db_history {

inline constexpr std::string_view kKeysTable = "QX4_HistoryKeys";
inline constexpr std::int64_t kKeptKeys = 100000;
// Creates the key table when it is missing.
extern const char* const kCreateKeysSql;

// Writes the row of the call-history record text (call_history_text.h) and,
// when key is not empty, the key with it; a record whose key the table holds
// was written before and is not written again (true). A failure answers
// failed(), called while the transaction is still open (its rollback would
// replace the engine's reason).
bool Write(SqliteConnection& db, const std::string& table, std::string_view recordText, std::string_view key,
           const std::function<bool()>& failed);

// The history list's rows "%s|%s|%s|%s|%d|%d|%d" within the date range, newest
// first, at most limit + 1; calls that start more than a day after now are
// left out (a clock set wrong).
bool List(SqliteConnection& db, const std::string& table, const platform::DateTime& from,
          const platform::DateTime& until, const platform::DateTime& now, int limit, std::vector<std::string>& rows);

// A caller's rows (every caller's when callerId is below 0) from the moment on
// (Null: from the first), newest first, at most limit.
bool ListOfCaller(SqliteConnection& db, const std::string& table, std::int32_t callerId, const platform::DateTime& from,
                  int limit, std::vector<std::string>& rows);

} // namespace caller_db_history
