#pragma once
// The call history of the local caller database: the writing of call records
// into the history table and the history lists read from it. The table is
// QX4_History (T_History with the old table names):
//   ID (key), AnruferID, Thema, Letzter_Anruf, Prize, Winner, PhoneNumber,
//   Duration, Name, Flags
// Every function answers false when the engine failed; its reason is then
// the connection's.
#include "platform/date_time.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SqliteConnection;

namespace caller_db_history {

// Writes the row of the call-history record text (call_history_text.h).
// leftOverRank: for a record read back from a waiting list, the how-manieth
// it is of the records read with it that make alike rows
// (CDbMessageData::m_leftOverRank); it is written only while the table holds
// fewer alike rows than that, as the run that left the list may have written
// it and ended before striking it off. 0: the record is written as it comes.
bool Write(SqliteConnection& db, const std::string& table, std::string_view recordText, std::int32_t leftOverRank);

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
