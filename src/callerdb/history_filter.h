#pragma once
// The filter of the last-calls list. The panel asks for the history with one
// of its filter texts in the query language of the old file database
// ("WHERE DATEDIFF(...)", "WHERE ... >= #...# AND ... <= #...#") or, for the
// server back end, of the server ("DATEDIFF(\"d\", CallEnd, GETDATE() ) = 1",
// "CallEnd >= '...' AND CallEnd <= '...'"); no back end runs such a text, it
// reads which of the known filters it is and turns it into a range of call
// starts that it binds as values.
#include "platform/date_time.h"

#include <optional>
#include <string_view>

struct HistoryDateRange {
    // Inclusive bounds; a bound that is not valid is open.
    platform::DateTime from = platform::DateTime::Null();
    platform::DateTime until = platform::DateTime::Null();
};

// The range of a filter text, taking "today" from now: empty text (no filter:
// both bounds open), yesterday, the last 7 or 30 days (from midnight that many
// days ago), last week (Sunday to Saturday before this week), last month, or
// a custom range "#%Y-%m-%d %H:%M:%S#". Nothing for any other text.
std::optional<HistoryDateRange> ParseHistoryFilter(std::string_view filter, const platform::DateTime& now);
