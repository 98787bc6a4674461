#pragma once
// What the last-calls panel shows and asks for, without its widgets: a row of
// the call history as the caller database lists it, the two lines drawn for
// it, the filter the operator chose with its label and query text, and when
// the panel reloads after a unit reported a written call record.
#include "platform/date_time.h"

#include <cstdint>
#include <string>
#include <string_view>

// One listed call: "start|start as text|number|name|duration|flags|caller id".
struct LastCallRow {
    std::string when; // field 1, the start in the local form
    std::string number;
    std::string name;
    int duration = -1; // whole seconds; -1 when the database cannot give it
    int flags = 0;     // bit 7: the arrow of the other direction
    bool empty = true; // the item has no text at all
};
LastCallRow ParseLastCallRow(std::string_view text);

// The name line: the trimmed name, else the number, else "ANONYMOUS"; "---"
// for a text that would still be empty.
std::string LastCallTitle(const LastCallRow& row);
// Whether the number is drawn right of the name: a name is shown; the text
// is "---" when the number is the shown title.
bool LastCallShowsNumberBeside(const LastCallRow& row);
std::string LastCallNumberBeside(const LastCallRow& row);
// "Δt: -" below a second, "Δt: mm:ss" below an hour, "Δt: hh:mm:ss" below a
// day, "Δt: d.hh:mm:ss" from a day on.
std::string FormatCallDuration(int seconds);
// The detail line: "<start>   <duration>".
std::string LastCallDetail(const LastCallRow& row);
// The Webdings arrow of the row: "4" with bit 7 of the flags, else "3".
std::string_view LastCallArrow(const LastCallRow& row);

namespace last_calls_filter {
inline constexpr int kNone = 0;
inline constexpr int kYesterday = 1;
inline constexpr int kLast7Days = 2;
inline constexpr int kLast30Days = 3;
inline constexpr int kLastWeek = 4;
inline constexpr int kLastMonth = 5;
inline constexpr int kCustomRange = 6;
} // namespace last_calls_filter

struct LastCallsFilter {
    int mode = last_calls_filter::kNone;
    platform::DateTime start = platform::DateTime::Invalid();
    platform::DateTime end = platform::DateTime::Invalid();

    bool IsActive() const { return mode != last_calls_filter::kNone; }
    // The label beside the filter button; empty without a filter.
    std::string Label() const;
    // The query text for the back end: the SQL Server form or the file
    // database's form ("WHERE ...").
    std::string QueryText(bool sqlServer) const;
};

// The label beside the filter button: the text of the calls that wait to be
// written while there is one, else that the last list failed, else the
// filter's label.
inline constexpr std::string_view kCallHistoryNotListed = "The call history could not be listed.";
std::string LastCallsLabelText(const std::string& waitingText, bool listFailed, const LastCallsFilter& filter);
// What the empty list says while the caller database is away (the database
// refuses to list its history then).
inline constexpr std::string_view kCallHistoryAway =
    "The calls are listed again once the caller database is back. Calls taken meanwhile wait and are written to it "
    "then.";

// The range the custom-range pop-up gives back: a start day after the end day
// swaps the days, and the times too unless they are the full-day defaults.
struct PickedRange {
    platform::DateTime startDay;
    int startSeconds = 0; // seconds after midnight
    platform::DateTime endDay;
    int endSeconds = 86399;
};
PickedRange OrderPickedRange(PickedRange range);

// The follow-up reloads after a unit reported a written call record: each
// report adds three timer reloads while fewer than twelve are due; with a
// filter active a report from another station changes nothing.
class LastCallsSchedule {
public:
    static constexpr int kAddedPerReport = 3;
    static constexpr int kLimit = 12;
    // A report (follow-up set) or a plain reload: whether to reload now.
    bool OnReload(bool followUp, bool filterActive);
    // A timer tick: whether the timer runs on afterwards.
    bool OnTick();
    int Pending() const { return m_pending; }
    bool TimerWanted() const { return m_pending > 0; }

private:
    int m_pending = 0;
};
