/*
 * Turns call history records into text with '|' between the fields and back, and formats their
 * dates. SplitDateTime turns a day count into calendar parts for all the formatters, and
 * ParseRecordDate reads the written dates back. FormatCallHistoryText sets the order of the 14
 * fields; ParseCallHistoryText and WithCallHistoryCaller find them by position, so a change of
 * order has to be made in all three.
 */
#include "callerdb/call_history_text.h"

#include "platform/format.h"
#include "registers/caller_state_view.h"
#include "util/scan_int.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr long kEpochOffsetDays = 25569; // 1 January 1970 - 30 December 1899

// The day count as a straight line: before day 0 the stored whole days run
// backwards while their fraction runs forwards.
double LinearDays(double days)
{
    if (days >= 0.0)
        return days;
    // For -1.25 the whole part is -1 and the fraction 0.25 runs forwards, which gives -0.75.
    const double whole = std::ceil(days);
    return whole + (whole - days);
}

// Takes days since 1 January 1970. Years are counted from 1 March, so that the leap day is the
// last day of a year, in eras of 400 years or 146097 days. For 0, era is 4, yoe 369, doy 306 and
// mp 10, which gives 1 January 1970.
DateTimeParts CivilFromDays(long z)
{
    z += 719468;
    // Division truncates towards zero, so negative values are shifted first to round down: -1
    // gives era -1 and doe 146096.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp is the month counted from March as 0; 153 is the number of days in each run of five
    // months from March.
    const unsigned mp = (5 * doy + 2) / 153;
    DateTimeParts parts;
    parts.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    parts.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February end a year that began in March, so they belong to the next calendar
    // year.
    parts.year = static_cast<int>(static_cast<long>(yoe) + era * 400 + (parts.month <= 2 ? 1 : 0));
    return parts;
}

// Gives at least one field: an empty text yields one empty field, and a separator at the end adds
// an empty last one. The views point into the given text.
std::vector<std::string_view> SplitFields(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

int ReadInt(std::string_view text)
{
    int value = 0;
    // A field that is not a number counts as 0 and does not stop the parse.
    return ScanInt(text, value) == ScanIntResult::Converted ? value : 0;
}

// Reads unsigned decimal digits at pos; -1 when there are none.
int ReadNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits)
{
    const std::size_t start = pos;
    int value = 0;
    // The digit limit, at most 4 among the callers, keeps value from overflowing; further digits
    // stay unread at pos.
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
        value = value * 10 + (text[pos++] - '0');
    return pos == start ? -1 : value;
}

// Moves pos only on a match, so the caller can also use it to test for an optional part.
bool Expect(std::string_view text, std::size_t& pos, std::string_view separators)
{
    if (pos < text.size() && separators.find(text[pos]) != std::string_view::npos) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::optional<DateTimeParts> SplitDateTime(const platform::DateTime& when)
{
    if (!when.IsValid())
        return std::nullopt;
    // Rounding to whole seconds before the split lets a time just short of midnight carry into the
    // next day instead of showing 60 seconds.
    const double seconds = std::round(LinearDays(when.GetDays()) * kSecondsPerDay);
    // Rounding down keeps secondOfDay between 0 and 86399 before day 0 too: -1.25 becomes -64800
    // seconds, which is day -1 and 21600 seconds, or 06:00.
    const double days = std::floor(seconds / kSecondsPerDay);
    auto secondOfDay = static_cast<long>(seconds - days * kSecondsPerDay);
    DateTimeParts parts = CivilFromDays(static_cast<long>(days) - kEpochOffsetDays);
    parts.hour = static_cast<int>(secondOfDay / 3600);
    parts.minute = static_cast<int>(secondOfDay / 60 % 60);
    parts.second = static_cast<int>(secondOfDay % 60);
    return parts;
}

std::string FormatRecordDate(const platform::DateTime& when)
{
    const auto parts = SplitDateTime(when);
    if (!parts)
        return {};
    char text[40];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", parts->year, parts->month, parts->day,
                  parts->hour, parts->minute, parts->second);
    return text;
}

std::string FormatStoredDate(const platform::DateTime& when)
{
    const auto parts = SplitDateTime(when);
    if (!parts)
        return {};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts->year, parts->month, parts->day,
                  parts->hour, parts->minute, parts->second);
    return text;
}

// Takes '/', '-' or '.' between the date parts, so it reads what both FormatRecordDate and
// FormatStoredDate write. Text that does not fit the pattern to its end gives Null.
platform::DateTime ParseRecordDate(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    const int first = ReadNumber(text, pos, 4);
    const std::size_t firstDigits = pos;
    if (first < 0 || !Expect(text, pos, "/-."))
        return platform::DateTime::Null();
    const int second = ReadNumber(text, pos, 2);
    if (second < 0 || !Expect(text, pos, "/-."))
        return platform::DateTime::Null();
    const int third = ReadNumber(text, pos, 4);
    if (third < 0)
        return platform::DateTime::Null();
    const bool yearFirst = firstDigits >= 4 || first > 31;
    const int year = yearFirst ? first : third;
    const int month = second;
    const int day = yearFirst ? third : first;
    int hour = 0;
    int minute = 0;
    int sec = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    // A date alone means midnight. If a time follows, hour and minute are required and only the
    // seconds may be missing.
    if (pos < text.size()) {
        hour = ReadNumber(text, pos, 2);
        if (hour < 0 || !Expect(text, pos, ":"))
            return platform::DateTime::Null();
        minute = ReadNumber(text, pos, 2);
        if (minute < 0)
            return platform::DateTime::Null();
        if (Expect(text, pos, ":")) {
            sec = ReadNumber(text, pos, 2);
            if (sec < 0)
                return platform::DateTime::Null();
        }
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos != text.size())
            return platform::DateTime::Null();
    }
    // ReadNumber limits only the digits, so a month of 13 gets this far; the ranges are left to
    // this check.
    const platform::DateTime result = platform::DateTime::FromParts(year, month, day, hour, minute, sec);
    return result.IsValid() ? result : platform::DateTime::Null();
}

std::string EscapeCallHistoryField(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // The escape character is escaped as well, otherwise a text that already holds it before a
        // 'p' would come back with a '|'.
        if (c == '|' || c == '\0' || c == kHistoryEscape) {
            out.push_back(kHistoryEscape);
            out.push_back(c == '|' ? 'p' : c == '\0' ? '0' : 'e');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string UnescapeCallHistoryField(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape character at the very end has no code after it and is kept as it is.
        if (text[i] != kHistoryEscape || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char code = text[++i];
        // An unknown code yields its own character, without the escape.
        out.push_back(code == 'p' ? '|' : code == '0' ? '\0' : code == 'e' ? kHistoryEscape : code);
    }
    return out;
}

std::vector<std::string> SplitCallHistoryText(std::string_view text)
{
    std::vector<std::string> fields;
    // The split must come before the unescaping, which would turn an escaped '|' back into a
    // separator.
    for (const std::string_view field : SplitFields(text, '|'))
        fields.push_back(UnescapeCallHistoryField(field));
    return fields;
}

std::string FormatCallHistoryText(const CallHistoryRecord& record)
{
    // Only the free texts need escaping, as numbers and dates hold no '|'. An invalid date becomes
    // an empty field, which ParseRecordDate reads back as Null. The 16-bit cast writes a lineKind
    // of 65535 as -1.
    return EscapeCallHistoryField(record.number) +
           platform::Format("|%d|%d|%d|%d|%d|%s|%s|%d|%d|%d|%d|", record.recordId, record.line, record.statusWord,
                            static_cast<int>(static_cast<std::int16_t>(record.lineKind)), record.streamState,
                            FormatRecordDate(record.start), FormatRecordDate(record.end), record.value,
                            record.preTalkSeconds, record.holdSeconds, record.onAirSeconds) +
           EscapeCallHistoryField(record.name) + "|" + EscapeCallHistoryField(record.text);
}

std::string WithCallHistoryCaller(std::string_view text, std::int32_t callerId, std::string_view name)
{
    constexpr std::size_t kFields = 14;
    std::vector<std::string> fields = SplitCallHistoryText(text);
    // Pads a short text so that indexes 1 and 12 exist; a longer one keeps its extra fields.
    if (fields.size() < kFields)
        fields.resize(kFields);
    // Indexes 1 and 12 here are fields 2 and 13 in ParseCallHistoryText, which counts from 1.
    fields[1] = std::to_string(callerId);
    fields[12] = std::string(name);
    std::string joined;
    for (std::size_t n = 0; n < fields.size(); ++n)
        joined += (n == 0 ? "" : "|") + EscapeCallHistoryField(fields[n]);
    return joined;
}

std::string CallHistoryName(std::string_view name, std::string_view firstName, std::string_view number)
{
    // The second form is asked for only when the first comes out empty.
    std::string shown = CallerDisplayName(name, firstName, true, number, number);
    return shown.empty() ? CallerDisplayName(name, firstName, false, number, number) : shown;
}

std::int32_t CallHistoryFields::DurationSeconds() const
{
    if (!start.IsValid() || !end.IsValid())
        return 0;
    // Stored day counts cannot be subtracted directly before day 0: from -1.25 to -1.75 is 43200
    // seconds forwards, not backwards. An end before the start gives a negative duration.
    const double seconds = (LinearDays(end.GetDays()) - LinearDays(start.GetDays())) * kSecondsPerDay;
    return static_cast<std::int32_t>(std::lround(seconds));
}

CallHistoryFields ParseCallHistoryText(std::string_view text)
{
    const std::vector<std::string> parts = SplitCallHistoryText(text);
    // Counts from 1; a field beyond the end reads as empty, so a short text gives zeros and Null
    // dates.
    const auto field = [&parts](std::size_t n) {
        return n >= 1 && n <= parts.size() ? std::string_view(parts[n - 1]) : std::string_view();
    };
    CallHistoryFields fields;
    fields.number = field(1);
    fields.callerId = ReadInt(field(2));
    fields.start = ParseRecordDate(field(7));
    fields.end = ParseRecordDate(field(8));
    // This is the record's value; here it only matters whether it is zero.
    fields.flag = ReadInt(field(9)) != 0;
    fields.name = field(13);
    return fields;
}

std::string FormatLocaleDate(const platform::DateTime& when)
{
    const auto parts = SplitDateTime(when);
    if (!parts)
        return {};
    std::tm tm{};
    tm.tm_year = parts->year - 1900;
    tm.tm_mon = parts->month - 1;
    tm.tm_mday = parts->day;
    tm.tm_hour = parts->hour;
    tm.tm_min = parts->minute;
    tm.tm_sec = parts->second;
    tm.tm_isdst = -1;
    // mktime works on a copy because it may shift an hour that daylight saving skips; only the
    // weekday and the day of the year are taken over.
    std::tm normalised = tm;
    std::mktime(&normalised); // fills in the day of the week
    tm.tm_wday = normalised.tm_wday;
    tm.tm_yday = normalised.tm_yday;
    char text[128];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    return std::string(text, std::strftime(text, sizeof text, "%c", &tm));
}

std::string FormatHistoryListRow(const platform::DateTime& start, std::string_view number, std::string_view name,
                                 std::int64_t duration, std::int64_t flags, std::int32_t callerId)
{
    // Durations and flags from these limits upwards are written as -1 and 0, which also keeps
    // large values out of the casts to int.
    constexpr std::int64_t kDurationUnknown = 16777215;
    constexpr std::int64_t kFlagsUnknown = 65535;
    return platform::Format("%s|%s|%s|%s|%d|%d|%d", FormatRecordDate(start), FormatLocaleDate(start),
                            EscapeCallHistoryField(number), EscapeCallHistoryField(name),
                            duration >= kDurationUnknown ? -1 : static_cast<int>(duration),
                            flags >= kFlagsUnknown ? 0 : static_cast<int>(flags), callerId);
}
