#pragma once
// The call-history record as it travels to the caller database: fourteen
// fields joined by "|" ("%s|%d|%d|%d|%d|%d|%s|%s|%d|%d|%d|%d|%s|%s"), the
// dates as "%Y/%m/%d %H:%M:%S".
#include "platform/date_time.h"
#include "unit/line_caller_lookup.h"

#include <string>
#include <string_view>

std::string FormatCallHistoryDate(const platform::DateTime& date);
// A text that is not such a date gives a null date.
platform::DateTime ParseCallHistoryDate(std::string_view text);

std::string FormatCallHistoryText(const CallHistoryRecord& record);

// What the history table keeps of a record: fields 1, 2, 7, 8, 9 and 13.
struct CallHistoryRow {
    std::string number;
    std::int32_t callerId = 0;
    platform::DateTime start = platform::DateTime::Null();
    platform::DateTime end = platform::DateTime::Null();
    bool flag = false; // field 9 non-zero
    std::string name;
    // Whole seconds from start to end (rounded), 0 when either is not a date.
    std::int32_t DurationSeconds() const;
};
CallHistoryRow ParseCallHistoryText(std::string_view text);
