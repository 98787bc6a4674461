#include "callerdb/call_history_text.h"

#include "platform/format.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace std::chrono;

// Day 0 of the date count is 30 December 1899.
constexpr sys_days kEpoch = sys_days(year(1899) / December / 30);

std::vector<std::string_view> SplitAtBars(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t bar = text.find('|');
        parts.push_back(text.substr(0, bar));
        if (bar == std::string_view::npos)
            return parts;
        text.remove_prefix(bar + 1);
    }
}

std::int32_t LeadingNumber(std::string_view text)
{
    int value = 0;
    std::sscanf(std::string(text).c_str(), "%d", &value);
    return value;
}

} // namespace

std::string FormatCallHistoryDate(const platform::DateTime& date)
{
    if (!date.IsValid())
        return {};
    const double days = date.GetDays();
    // Whole seconds, rounded; negative day counts keep the time of day positive.
    const auto seconds = static_cast<long long>(std::llround(days * 86400.0));
    const auto day = static_cast<long long>(std::floor(static_cast<double>(seconds) / 86400.0));
    const long long secondOfDay = seconds - day * 86400;
    const year_month_day ymd(kEpoch + std::chrono::days(day));
    return platform::Format("%04d/%02d/%02d %02d:%02d:%02d", static_cast<int>(ymd.year()),
                            static_cast<int>(static_cast<unsigned>(ymd.month())),
                            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(secondOfDay / 3600),
                            static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));
}

platform::DateTime ParseCallHistoryDate(std::string_view text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%d/%d/%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return platform::DateTime::Null();
    const platform::DateTime date = platform::DateTime::FromParts(y, mo, d, h, mi, s);
    return date.IsValid() ? date : platform::DateTime::Null();
}

std::string FormatCallHistoryText(const CallHistoryRecord& r)
{
    return platform::Format("%s|%d|%d|%d|%d|%d|%s|%s|%d|%d|%d|%d|%s|%s", r.number, r.recordId, r.line, r.statusWord,
                            static_cast<int>(static_cast<std::int16_t>(r.lineKind)), r.streamState,
                            FormatCallHistoryDate(r.start), FormatCallHistoryDate(r.end), r.value != 0 ? 1 : 0,
                            r.preTalkSeconds, r.holdSeconds, r.onAirSeconds, r.name, r.text);
}

std::int32_t CallHistoryRow::DurationSeconds() const
{
    if (!start.IsValid() || !end.IsValid())
        return 0;
    return static_cast<std::int32_t>(std::llround((end.GetDays() - start.GetDays()) * 86400.0));
}

CallHistoryRow ParseCallHistoryText(std::string_view text)
{
    const std::vector<std::string_view> f = SplitAtBars(text);
    const auto field = [&f](std::size_t n) { return n >= 1 && n <= f.size() ? f[n - 1] : std::string_view(); };
    CallHistoryRow row;
    row.number = std::string(field(1));
    row.callerId = LeadingNumber(field(2));
    row.start = ParseCallHistoryDate(field(7));
    row.end = ParseCallHistoryDate(field(8));
    row.flag = LeadingNumber(field(9)) != 0;
    // A name holding "|" spreads over further fields: field 14 is always the last.
    if (f.size() > 14) {
        const char* const first = f[12].data();
        const std::string_view last = f[f.size() - 2];
        row.name = std::string(first, static_cast<std::size_t>(last.data() + last.size() - first));
    } else {
        row.name = std::string(field(13));
    }
    return row;
}
