/*
 * Turns listed history texts into rows and display lines, and the chosen filter into a label and a
 * query text. ParseLastCallRow splits a text once, and the LastCall functions then work on the row
 * alone, with the title also deciding what is drawn as the number beside it. The filter's mode
 * selects both its label and its query, so a new mode needs a case in each. LastCallsSchedule is
 * separate from the rows: OnReload adds to a count of due reloads and OnTick takes from it.
 */
#include "callerdb/last_calls_view.h"

#include "callerdb/call_history_text.h"
#include "platform/format.h"
#include "platform/trim.h"
#include "util/scan_int.h"

#include <utility>
#include <vector>

namespace {

// The second escape ends at the "t" because that is no hex digit; a digit or a letter from a to f
// there would be read as part of it.
constexpr std::string_view kDelta = "\xCE\x94t: ";

int Number(std::string_view text, int fallback)
{
    int value = 0;
    // Text that does not convert, an empty field included, gives the fallback, so a missing
    // duration stays -1 and missing flags stay 0.
    return ScanInt(TrimBlanks(text), value) == ScanIntResult::Converted ? value : fallback;
}

std::string Stored(const platform::DateTime& when)
{
    return FormatStoredDate(when);
}

} // namespace

LastCallRow ParseLastCallRow(std::string_view text)
{
    LastCallRow row;
    row.empty = text.empty();
    const std::vector<std::string> fields = SplitCallHistoryText(text);
    // A field past the end reads as empty, so a short text still gives a row. Field 0, the start
    // in its other form, is not used.
    const auto field = [&](std::size_t i) {
        return i < fields.size() ? std::string_view(fields[i]) : std::string_view();
    };
    row.when = std::string(field(1));
    row.number = std::string(field(2));
    row.name = std::string(field(3));
    row.duration = Number(field(4), -1);
    row.flags = Number(field(5), 0);
    return row;
}

std::string LastCallTitle(const LastCallRow& row)
{
    // A name of no characters is no name; one of blanks only shows as "---".
    std::string title =
        row.name.empty() ? (row.number.empty() ? "ANONYMOUS" : row.number) : std::string(TrimBlanks(row.name));
    return title.empty() ? "---" : title;
}

bool LastCallShowsNumberBeside(const LastCallRow& row)
{
    return !row.name.empty();
}

std::string LastCallNumberBeside(const LastCallRow& row)
{
    // With no name the title is the number itself, and a name may equal the number; in both cases
    // it is not drawn twice.
    return row.number == LastCallTitle(row) ? "---" : row.number;
}

std::string FormatCallDuration(int seconds)
{
    if (seconds < 1)
        return std::string(kDelta) + "-";
    // Each unit is reduced by the next larger one: 93784 seconds give 1 day, 2 hours, 3 minutes
    // and 4 seconds, shown as "1.02:03:04".
    const int s = seconds % 60;
    const int m = seconds / 60 % 60;
    const int h = seconds / 3600 % 24;
    const int d = seconds / 86400;
    if (seconds < 3600)
        return std::string(kDelta) + platform::Format("%02d:%02d", m, s);
    if (seconds < 86400)
        return std::string(kDelta) + platform::Format("%02d:%02d:%02d", h, m, s);
    return std::string(kDelta) + platform::Format("%d.%02d:%02d:%02d", d, h, m, s);
}

std::string LastCallDetail(const LastCallRow& row)
{
    return platform::Format("%s   %s", row.when, FormatCallDuration(row.duration));
}

std::string_view LastCallArrow(const LastCallRow& row)
{
    return (row.flags & 0x80) != 0 ? "4" : "3";
}

std::string LastCallsLabelText(const std::string& waitingText, bool listFailed, const LastCallsFilter& filter)
{
    // Waiting calls come before a failed list, which in turn hides the filter's label.
    if (!waitingText.empty())
        return waitingText;
    return listFailed ? std::string(kCallHistoryNotListed) : filter.Label();
}

std::string LastCallsFilter::Label() const
{
    using namespace last_calls_filter;
    switch (mode) {
    case kYesterday:
        return "Yesterday";
    case kLast7Days:
        return "Last 7 days";
    case kLast30Days:
        return "Last 30 days";
    case kLastWeek:
        return "Last week";
    case kLastMonth:
        return "Last month";
    case kCustomRange:
        return platform::Format("From %s to %s", FormatLocaleDate(start), FormatLocaleDate(end));
    default:
        return {};
    }
}

std::string LastCallsFilter::QueryText(bool sqlServer) const
{
    using namespace last_calls_filter;
    // ParseHistoryFilter knows these texts by their exact wording apart from blanks and letter
    // case, so a change here needs the same change there. The server's forms have no "WHERE".
    switch (mode) {
    case kYesterday:
        return sqlServer ? "DATEDIFF(\"d\", CallEnd, GETDATE() ) = 1"
                         : "WHERE DATEDIFF(\"d\", QX4_History.Letzter_Anruf, DATE() ) = 1";
    case kLast7Days:
        return sqlServer ? "CallEnd >= DATEADD(\"d\", -7, GETDATE() )"
                         : "WHERE [Letzter_Anruf] >= DATEADD(\"d\", -7, DATE() )";
    case kLast30Days:
        return sqlServer ? "CallEnd >= DATEADD(\"d\", -30, GETDATE() )"
                         : "WHERE QX4_History.Letzter_Anruf >= DATEADD(\"d\", -30, DATE() )";
    case kLastWeek:
        return sqlServer ? "DATEDIFF(\"ww\", CallEnd, GETDATE() ) = 1"
                         : "WHERE DATEDIFF(\"ww\", QX4_History.Letzter_Anruf, DATE() ) = 1";
    case kLastMonth:
        return sqlServer ? "DATEDIFF(\"m\", CallEnd, GETDATE() ) = 1"
                         : "WHERE DATEDIFF(\"m\", QX4_History.Letzter_Anruf, DATE() ) = 1";
    case kCustomRange:
        return sqlServer ? platform::Format("CallEnd >= '%s' AND CallEnd <= '%s'", Stored(start), Stored(end))
                         : platform::Format("WHERE QX4_History.Letzter_Anruf >= #%s# AND "
                                            "QX4_History.Letzter_Anruf <= #%s#",
                                            Stored(start), Stored(end));
    default:
        return {};
    }
}

PickedRange OrderPickedRange(PickedRange range)
{
    if (range.startDay.IsValid() && range.endDay.IsValid() && range.endDay < range.startDay) {
        std::swap(range.startDay, range.endDay);
        // The defaults stay in place: 10 May 00:00:00 to 3 May 23:59:59 becomes 3 May 00:00:00 to
        // 10 May 23:59:59. Swapped as well, they would cut off nearly all of the first and last
        // day.
        if (range.startSeconds != 0 || range.endSeconds != 86399)
            std::swap(range.startSeconds, range.endSeconds);
    }
    return range;
}

bool LastCallsSchedule::OnReload(bool followUp, bool filterActive)
{
    if (followUp) {
        if (filterActive)
            return false;
        // The limit is tested before adding, so the count can pass it: 11 due becomes 14, while at
        // 12 or more a report adds nothing. The caller is told to reload now in either case.
        if (m_pending < kLimit)
            m_pending += kAddedPerReport;
    }
    return true;
}

bool LastCallsSchedule::OnTick()
{
    --m_pending;
    // After one report the ticks leave 2, 1 and 0, and the third one stops the timer. A tick with
    // nothing due is brought back to 0 instead of leaving a negative count.
    if (m_pending < 1) {
        m_pending = 0;
        return false;
    }
    return true;
}
