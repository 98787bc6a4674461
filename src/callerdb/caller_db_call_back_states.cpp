/*
 * Turns a line's text report on a call-back entry into numbers and keeps the latest report per
 * entry in one table. Parse fills a States, and Write binds it in the same order, so the arrays,
 * the text and the column list must stay in step.
 */
#include "callerdb/caller_db_call_back_states.h"

#include "callerdb/call_history_text.h"
#include "callerdb/sqlite_connection.h"
#include "platform/date_time.h"

#include <charconv>

namespace caller_db_call_back_states {

const char* const kCreateSql =
    "CREATE TABLE IF NOT EXISTS QX4_CallBackStates (EntryID INTEGER PRIMARY KEY, Value2 INTEGER NOT NULL, "
    "Value3 INTEGER NOT NULL, Value4 INTEGER NOT NULL, State1 INTEGER NOT NULL, State2 INTEGER NOT NULL, "
    "State3 INTEGER NOT NULL, State4 INTEGER NOT NULL, State5 INTEGER NOT NULL, Changed TEXT);";

// Fields are stored as they are read, so out may be partly overwritten when this returns false.
bool Parse(std::string_view text, States& out)
{
    constexpr int kFields = 9;
    for (int field = 0; field < kFields; ++field) {
        // The last field takes all the remaining text, so a tenth field leaves a "|" in it and
        // fails the full-length check below.
        const std::size_t end = field + 1 < kFields ? text.find('|') : text.size();
        if (end == std::string_view::npos)
            return false;
        const std::string_view part = text.substr(0, end);
        std::int32_t value = 0;
        const auto [last, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc{} || last != part.data() + part.size())
            return false;
        if (field < 4) {
            out.values[static_cast<std::size_t>(field)] = value;
        } else {
            // Checked before the narrowing cast, which would turn 256 into 0.
            if (value < 0 || value > 255)
                return false;
            out.states[static_cast<std::size_t>(field - 4)] = static_cast<std::uint8_t>(value);
        }
        text.remove_prefix(field + 1 < kFields ? end + 1 : end);
    }
    return true;
}

bool Write(SqliteConnection& db, const States& states)
{
    // EntryID is the primary key, so a repeated entry replaces its row.
    SqliteStatement upsert = db.Prepare(
        "INSERT OR REPLACE INTO QX4_CallBackStates (EntryID, Value2, Value3, Value4, State1, State2, State3, State4, "
        "State5, Changed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Parameters count from 1: values take 1 to 4, states 5 to 9, the date 10.
    int index = 1;
    for (const std::int32_t value : states.values)
        upsert.Bind(index++, value);
    for (const std::uint8_t state : states.states)
        upsert.Bind(index++, int{state});
    upsert.Bind(index, FormatStoredDate(platform::DateTime::Now()));
    return upsert.Run();
}

} // namespace caller_db_call_back_states
