// Unit command telegrams of the unit object base and readers of the unit's answers.
#include "unit/unit_command_telegrams.h"

#include "link/telegram_builders.h"
#include "platform/cp1252.h"
#include "platform/format.h"

#include <array>
#include <atomic>
#include <chrono>

namespace {

constexpr int kFirstArgument = 9;
// Shared by both directions: d9 holds the option bits in the command and the error byte in the
// answer, so the name starts at d10 in each.
constexpr int kPresetNameByte = 10;
constexpr int kDateTimeBytes = 6;
constexpr int kCounterCount = 12;
// The line, side and format bytes take d9 to d11, so the counters begin at d12.
constexpr int kCountersByte = 12;

std::atomic<bool> g_ipStatisticLogging{false};

// Does no length check, so the caller must have made sure that byte at + 3 lies within the
// telegram. The bytes 00 00 01 2C give 300.
std::uint32_t ReadBigEndian32(const CBasicTelegram& telegram, int at)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not land in the
    // sign bit of an int.
    return (static_cast<std::uint32_t>(telegram.GetByte(at)) << 24) |
           (static_cast<std::uint32_t>(telegram.GetByte(at + 1)) << 16) |
           (static_cast<std::uint32_t>(telegram.GetByte(at + 2)) << 8) | telegram.GetByte(at + 3);
}

// The counters of data format 1 as the unit sends them.
enum Counter {
    // The value is the counter's position in the telegram, so the order here must not change:
    // counter k is read from byte 12 + 4 * k, which puts kLost (5) at bytes 32 to 35.
    kTx,
    kRtpRx,
    kMaxJitter,
    kSizeChanges,
    kSizeErrors,
    kLost,
    kBurstErrors,
    kDecoderResyncs,
    kSeqErrors,
    kUnderruns,
    kOverruns,
    // Left out of kDisplayOrder because the formatter prints it ahead of that list, next to the
    // configured Tx size.
    kPayloadRx
};

struct CounterText {
    Counter counter;
    const char* name;
    // Follows the number directly, so it brings its own leading space and is empty for plain
    // counts.
    const char* unit;
};

// The order the log shows them in, after the payload sizes.
constexpr std::array<CounterText, 11> kDisplayOrder{{
    {kRtpRx, "RTP Packets Rx", ""},
    {kTx, "Tx", ""},
    {kMaxJitter, "Max. Jitter", " msec"},
    {kDecoderResyncs, "Decoder Resyncs", ""},
    {kLost, "Lost", ""},
    {kBurstErrors, "Burst errors", ""},
    {kUnderruns, "Underruns", ""},
    {kOverruns, "Overruns", ""},
    {kSeqErrors, "Seq. errors", ""},
    {kSizeChanges, "Size changes", ""},
    {kSizeErrors, "Size errors", ""},
}};

} // namespace

bool UnitDateTime::IsValid() const
{
    // WeekdayOf doubles as the calendar check, since it gives 0 for a date that does not exist.
    // The weekday field is not looked at, so a caller may leave it at 0.
    return WeekdayOf(year, month, day) != 0 && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 &&
           second < 60;
}

int WeekdayOf(int year, int month, int day)
{
    // Tested before the chrono types are built, because they hold a month or day only in a small
    // range and a larger number could turn into another value.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Refuses days that the month lacks, such as 30 February, or 29 February outside a leap year.
    if (!date.ok())
        return 0;
    // The ISO numbering makes Sunday 7, which leaves 0 free to mean no date. 29 February 2024
    // gives 4, a Thursday.
    return static_cast<int>(std::chrono::weekday(std::chrono::sys_days(date)).iso_encoding());
}

bool FillReadRegisterTelegram(COBNStyleTelegram& telegram, std::uint8_t kind, unsigned registerNumber)
{
    if (registerNumber > 0xFFFF)
        return false;
    // The low byte goes first: register 300 (0x012C) is sent as 0x2C, 0x01.
    return FillIfeTelegram(telegram, {kUnitCommandReadRegister, kind, 0, 0, static_cast<int>(registerNumber & 0xFF),
                                      static_cast<int>(registerNumber >> 8)});
}

bool FillLoadPresetTelegram(COBNStyleTelegram& telegram, std::string_view name, bool option1, bool option2)
{
    const int options = (option1 ? 1 : 0) | (option2 ? 2 : 0);
    // Writes the command and option bytes first; the name is then placed behind them and the
    // length set anew.
    if (!FillIfeTelegram(telegram, {kUnitCommandLoadPreset, options}))
        return false;
    // Converted before counting, as the room and the length are in narrow characters: a u with
    // umlaut takes two bytes in UTF-8 but one here.
    const std::string narrow = platform::Utf8ToCp1252(name);
    const int count = static_cast<int>(narrow.size());
    // A name of 8 characters needs 10 + 8 + 1 = 19 bytes. On false the telegram already holds the
    // command bytes, so the caller must not send it.
    if (kPresetNameByte + count + 1 > telegram.GetWritableLength())
        return false;
    telegram.SetData(kPresetNameByte, narrow.data(), count, false);
    telegram.SetByte(kPresetNameByte + count, 0);
    telegram.SetLength(kPresetNameByte + count + 1);
    return true;
}

bool FillRequestInfoTelegram(COBNStyleTelegram& telegram, std::uint8_t section, unsigned index)
{
    if (index > 0xFFFF)
        return false;
    return FillIfeTelegram(telegram, {kUnitCommandRequestInfo, section, static_cast<int>(index & 0xFF),
                                      static_cast<int>(index >> 8)});
}

void FillFactorySettingsTelegram(COBNStyleTelegram& telegram)
{
    FillIfeTelegram(telegram, {kUnitCommandFactorySettings});
}

void FillReadDateTimeTelegram(COBNStyleTelegram& telegram)
{
    FillIfeTelegram(telegram, {kUnitCommandReadDateTime});
}

void FillLocaliseTelegram(COBNStyleTelegram& telegram)
{
    FillIfeTelegram(telegram, {kUnitCommandLocalise});
}

bool FillSetDateTimeTelegram(COBNStyleTelegram& telegram, const UnitDateTime& when)
{
    // The validity check puts no lower limit on the year, and a negative one would make year % 100
    // negative.
    if (!when.IsValid() || when.year < 0)
        return false;
    // The weekday is worked out anew, so an old value in when.weekday is not sent. The year 2024
    // goes out as 24.
    return FillIfeTelegram(telegram, {kUnitCommandDateTime, when.day, when.month, when.year % 100, when.hour,
                                      when.minute, when.second, WeekdayOf(when.year, when.month, when.day)});
}

std::optional<UnitDateTime> ReadUnitDateTimeTelegram(const CBasicTelegram& telegram, int pcYear)
{
    // At least 15 bytes are needed; the weekday that the set command appends is not asked for
    // here.
    if (telegram.GetReadableLength() < kFirstArgument + kDateTimeBytes)
        return std::nullopt;
    UnitDateTime when;
    when.day = telegram.GetByte(kFirstArgument);
    when.month = telegram.GetByte(kFirstArgument + 1);
    // With pcYear 2024 the century part is 2000, so a year byte of 31 reads as 2031.
    when.year = pcYear / 100 * 100 + telegram.GetByte(kFirstArgument + 2);
    when.hour = telegram.GetByte(kFirstArgument + 3);
    when.minute = telegram.GetByte(kFirstArgument + 4);
    when.second = telegram.GetByte(kFirstArgument + 5);
    if (!when.IsValid())
        return std::nullopt;
    when.weekday = WeekdayOf(when.year, when.month, when.day);
    return when;
}

std::optional<PresetLoadedAnswer> ReadPresetLoadedTelegram(const CBasicTelegram& telegram)
{
    const int length = telegram.GetReadableLength();
    // Demands one byte beyond the error byte, which also makes the read of d9 below valid.
    if (length <= kPresetNameByte)
        return std::nullopt;
    PresetLoadedAnswer answer;
    answer.error = telegram.GetByte(kFirstArgument);
    std::string narrow;
    for (int k = kPresetNameByte; k < length && telegram.GetByte(k) != 0; ++k)
        narrow += static_cast<char>(telegram.GetByte(k));
    // The first name byte was already the closing 0.
    if (narrow.empty())
        return std::nullopt;
    answer.name = platform::Cp1252ToUtf8(narrow);
    return answer;
}

std::optional<std::string> FormatDisconnectStatistics(const CBasicTelegram& telegram, std::uint32_t payloadTxMs)
{
    const int length = telegram.GetReadableLength();
    if (length < kFirstArgument + 3)
        return std::nullopt;
    const int line = telegram.GetByte(kFirstArgument);
    const char* const side = telegram.GetByte(kFirstArgument + 1) == 0 ? "Local" : "Remote";
    const int format = telegram.GetByte(kFirstArgument + 2);

    std::string text;
    if (format == 0) {
        text = platform::Format("Disconnect Source: %s", side);
    } else if (format == 1) {
        // Twelve counters of four bytes from d12 need 60 bytes; checking once here covers every
        // read in the loop.
        if (length < kCountersByte + 4 * kCounterCount)
            return std::nullopt;
        std::array<std::uint32_t, kCounterCount> counters{};
        for (int k = 0; k < kCounterCount; ++k)
            counters[static_cast<std::size_t>(k)] = ReadBigEndian32(telegram, kCountersByte + 4 * k);
        text = platform::Format("Disconnect Source: %s", side);
        text +=
            platform::Format("; %s: %u%s; Tx: %u%s", "Payload Rx", counters[kPayloadRx], " msec", payloadTxMs, " msec");
        for (const CounterText& shown : kDisplayOrder)
            text += platform::Format("; %s: %u%s", shown.name, counters[shown.counter], shown.unit);
    } else {
        // An unknown format still gives a log line instead of nothing, so the caller does not take
        // the telegram for a malformed one.
        text = platform::Format("Disconnect Source : %s; Unknown data format (%d)", side, format);
    }
    return platform::Format("\nLine %2d : %s\n", line, text);
}

void SetIpStatisticLogging(bool on)
{
    g_ipStatisticLogging.store(on);
}

bool IsIpStatisticLogging()
{
    return g_ipStatisticLogging.load();
}
