#pragma once
// The texts of the call history: the record a line hands the caller database
// when a call ends (fourteen fields joined by "|"), the dates in it, and the
// form a history row is stored and listed in.
#include "platform/date_time.h"
#include "unit/line_caller_lookup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DateTimeParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The calendar parts of a valid moment, rounded to the nearest second.
std::optional<DateTimeParts> SplitDateTime(const platform::DateTime& when);
// "%Y/%m/%d %H:%M:%S" (the record's and the list's form); empty for a moment that is not valid.
std::string FormatRecordDate(const platform::DateTime& when);
// The locale's date-and-time form ("%c"); empty for a moment that is not valid.
std::string FormatLocaleDate(const platform::DateTime& when);
// "%Y-%m-%d %H:%M:%S", the form the history table keeps; empty when not valid.
std::string FormatStoredDate(const platform::DateTime& when);
// Reads a date with the English (United Kingdom) rules of the record: year
// first with "/" or "-" ("2026/12/31 23:59:59"), or day first ("31/12/2026"),
// the time optional. Null when the text is no such date.
platform::DateTime ParseRecordDate(std::string_view text);

// The record text: "%s|%d|%d|%d|%d|%d|%s|%s|%d|%d|%d|%d|%s|%s". A "|" or NUL
// in a text field (number, name, text) would cut the field or shift the ones
// after it, so each is written as ESC (0x1B) and a letter: "|" as ESC "p", NUL
// as ESC "0", ESC itself as ESC "e". A record without those characters is
// the plain form.
std::string FormatCallHistoryText(const CallHistoryRecord& record);
// The record's fields, each read back whole (the escapes undone).
std::vector<std::string> SplitCallHistoryText(std::string_view text);
// The record with another caller: its caller id (field 2) and name (field 13).
std::string WithCallHistoryCaller(std::string_view text, std::int32_t callerId, std::string_view name);
// The name a line's record of a found caller gives its call: the name alone,
// as the lines show it, else the first name.
std::string CallHistoryName(std::string_view name, std::string_view firstName, std::string_view number);

inline constexpr char kHistoryEscape = '\x1b';
std::string EscapeCallHistoryField(std::string_view text);
std::string UnescapeCallHistoryField(std::string_view text);

// What the history table keeps of a record: fields 1, 2, 7, 8, 9 and 13.
struct CallHistoryFields {
    std::string number;
    std::int32_t callerId = 0;
    platform::DateTime start = platform::DateTime::Null();
    platform::DateTime end = platform::DateTime::Null();
    bool flag = false; // field 9 reads as a non-zero number
    std::string name;
    // Whole seconds from start to end, rounded; 0 unless both are valid.
    std::int32_t DurationSeconds() const;
};
CallHistoryFields ParseCallHistoryText(std::string_view text);

// One row of the call-history list: "%s|%s|%s|%s|%d|%d|%d" with the call start
// in the record's form and in the locale's date-and-time form ("%c"), number,
// name, duration (-1 when it is 16777215 or more: unknown), flags (0 when they
// are 65535 or more) and caller id. Number and name are escaped as in the
// record; SplitCallHistoryText reads the row's fields back.
std::string FormatHistoryListRow(const platform::DateTime& start, std::string_view number, std::string_view name,
                                 std::int64_t duration, std::int64_t flags, std::int32_t callerId);
