/*
 * Turns the name of a recording file into the parts of a list row, cutting it at " - ". The second
 * part is the time, the third the caller, the fourth is skipped, and the rest goes to ParseTail
 * for number, channels and quality. The duration is not in the name: it is computed from the
 * file's wave header. The parts are views into the file name until they are stored in the row, so
 * the name has to outlive them.
 */
#include "unit/recording_file_name.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr std::string_view kSeparator = " - ";

// The begin must not lie beyond the text, or substr throws. The callers pass positions right
// behind a separator that was found, which are at most the text's length.
std::string_view Between(std::string_view text, std::size_t begin, std::size_t end)
{
    return text.substr(begin, end - begin);
}

std::string_view Trim(std::string_view text)
{
    const auto isBlank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The leading integer of a text, as atoi reads it.
int LeadingInt(std::string_view text)
{
    // The copy supplies the terminating zero that atoi needs and a view does not have. A text
    // without leading digits gives 0.
    return std::atoi(std::string(text).c_str());
}

// Number, channel count and quality word behind the fourth separator.
struct Tail {
    bool ok = true;
    std::string_view number;
    int channels = 0;
    std::string_view quality;
};

// A dot ahead of the fifth separator ends the name's fields there. "123.wav" gives just the number
// 123, "123 - HD.wav" adds the quality HD, and "123 - 2 - HQ.wav" gives two channels and HQ. With
// neither a dot nor a separator the tail is not accepted.
Tail ParseTail(std::string_view name, std::size_t begin)
{
    Tail tail;
    const std::size_t dot = name.find('.', begin);
    const std::size_t fifth = name.find(kSeparator, begin);
    if (dot == std::string_view::npos && fifth == std::string_view::npos) {
        tail.ok = false;
    } else if (dot == std::string_view::npos) {
        tail.number = Between(name, begin, fifth);
    } else if (fifth == std::string_view::npos || dot < fifth) {
        tail.number = Between(name, begin, dot);
    } else {
        tail.number = Between(name, begin, fifth);
        std::size_t qualityBegin = fifth + kSeparator.size();
        const std::size_t sixth = name.find(kSeparator, qualityBegin);
        if (sixth != std::string_view::npos) {
            tail.channels = LeadingInt(Between(name, qualityBegin, sixth));
            qualityBegin = sixth + kSeparator.size();
        }
        // Without a dot, find returns npos, the largest value, so the minimum is the end of the
        // name.
        const std::size_t qualityEnd = std::min(name.find('.', qualityBegin), name.size());
        const std::string_view word = Trim(Between(name, qualityBegin, qualityEnd));
        // Any other word is dropped and the quality stays empty.
        if (word == "HD" || word == "HQ")
            tail.quality = word;
    }
    return tail;
}

} // namespace

// Only PCM, format tag 1, gets a duration. With 16000 bytes per second, 1200000 bytes are 75
// seconds, shown as "01:15". Hours are not split off: 3700 seconds give "61:40".
std::string FormatRecordingDuration(std::uint8_t headerResult, const WaveFormat& format, std::uint32_t dataLength)
{
    if (headerResult != wave_code::kOk || format.formatTag != 1)
        return "-";
    // A header without block alignment or rate gives no duration.
    const std::uint64_t bytesPerSecond = std::uint64_t{format.blockAlign} * format.samplesPerSec;
    if (bytesPerSecond == 0)
        return "-";
    const std::uint64_t seconds = dataLength / bytesPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%02llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

// Reads year-month-day hour-minute-second and shows it in the form of the current C locale. A text
// that cannot be read or converted is returned unchanged, so the row still shows something.
std::string FormatRecordingTime(std::string_view timeText)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const std::string text(timeText);
    if (std::sscanf(text.c_str(), "%d-%d-%d %d-%d-%d", &year, &month, &day, &hour, &minute, &second) != 6)
        return text;
    // Only a real date and time is shown as one.
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return text;
    std::tm when{};
    // A std::tm counts years from 1900 and months from 0.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    // Leaves it to mktime to find out whether summer time applied. The call also fills in the
    // weekday, which %c may show.
    when.tm_isdst = -1;
    if (std::mktime(&when) == static_cast<std::time_t>(-1))
        return text;
    char shown[128];
    if (std::strftime(shown, sizeof shown, "%c", &when) == 0)
        return text;
    return shown;
}

// False means that the name does not fit the pattern, and the row is then untouched, because its
// parts are set only after all tests. At least three separators are needed; the text before the
// first appears only within the full file name.
bool ParseRecordingFileName(const std::filesystem::path& folder, std::string_view fileName, std::uint64_t,
                            RecordingEntry& row)
{
    const std::string_view name = fileName;
    const std::size_t first = name.find(kSeparator);
    if (first == std::string_view::npos)
        return false;
    const std::size_t timeBegin = first + kSeparator.size();
    const std::size_t second = name.find(kSeparator, timeBegin);
    if (second == std::string_view::npos)
        return false;
    const std::string_view timeText = Between(name, timeBegin, second);
    const std::size_t callerBegin = second + kSeparator.size();
    const std::size_t third = name.find(kSeparator, callerBegin);
    if (third == std::string_view::npos)
        return false;
    const std::string_view caller = Between(name, callerBegin, third);

    Tail tail;
    // The caller id between the third and the fourth separator is not shown.
    const std::size_t fourth = name.find(kSeparator, third + kSeparator.size());
    // Without a fourth separator the name is still accepted, with number and quality empty and a
    // channel count of 0.
    if (fourth != std::string_view::npos) {
        tail = ParseTail(name, fourth + kSeparator.size());
        if (!tail.ok)
            return false;
    }

    WaveFormat format;
    std::uint32_t dataLength = 0;
    // The result is not a reason to reject the file: one whose header cannot be read still gets
    // its row, with "-" as the duration.
    const std::uint8_t headerResult = ReadWaveHeader((folder / std::string(name)).string(), format, dataLength);

    row.SetPart(recording_part::kFileName, name);
    row.SetPart(recording_part::kShownTime, FormatRecordingTime(timeText));
    row.SetPart(recording_part::kCaller, caller);
    row.SetPart(recording_part::kNumber, tail.number);
    row.SetPart(recording_part::kDuration, FormatRecordingDuration(headerResult, format, dataLength));
    row.SetPart(recording_part::kQuality, tail.quality);
    // The key is the time as written in the name, since the shown form depends on the locale and
    // need not sort by time.
    row.SetPart(recording_part::kSortKey, timeText);
    // Just a count of exactly 2 is passed on; a missing or other count becomes "0".
    row.SetPart(recording_part::kChannels, tail.channels == 2 ? "2" : "0");
    return true;
}
