#pragma once
// The unit commands the PC sends (type 0x6C, command byte at d8, arguments from
// d9, L covering d0 up to the last argument), and readers of the unit's date and
// time answer and of its disconnect statistics. The builders fill a telegram
// whose header the caller leaves as constructed; every reader stays within the
// telegram's length and refuses what does not fit.
#include "link/telegram.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::uint8_t kUnitCommandReadRegister = 2;
inline constexpr std::uint8_t kUnitCommandLoadPreset = 3;
inline constexpr std::uint8_t kUnitCommandPresetLoaded = 5;
inline constexpr std::uint8_t kUnitCommandRequestInfo = 10;
inline constexpr std::uint8_t kUnitCommandFactorySettings = 16;
inline constexpr std::uint8_t kUnitCommandDateTime = 17;
inline constexpr std::uint8_t kUnitCommandReadDateTime = 18;
inline constexpr std::uint8_t kUnitCommandDisconnectStatistics = 34;
inline constexpr std::uint8_t kUnitCommandLocalise = 48;

// The unit's clock: a calendar date with the time of day. weekday is Monday 1 ..
// Sunday 7 (0 while unknown).
struct UnitDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;

    // A real calendar date and a time of day.
    bool IsValid() const;
    bool operator==(const UnitDateTime&) const = default;
};

// Monday 1 .. Sunday 7 of a valid date, 0 otherwise.
int WeekdayOf(int year, int month, int day);

// Command 2: [2][kind][0][0][register low][register high]. False for a register above 0xFFFF.
bool FillReadRegisterTelegram(COBNStyleTelegram& telegram, std::uint8_t kind, unsigned registerNumber);
// Command 3: [3][bit 0 option1, bit 1 option2] then the name in narrow characters from
// d10 and a 0. False (nothing to send) for a name that leaves no room for its 0.
bool FillLoadPresetTelegram(COBNStyleTelegram& telegram, std::string_view name, bool option1, bool option2);
// Command 10: [10][section][index low][index high]. False for an index above 0xFFFF.
bool FillRequestInfoTelegram(COBNStyleTelegram& telegram, std::uint8_t section, unsigned index);
// Commands without arguments: 16 factory settings, 18 read the date and time, 48 localise.
void FillFactorySettingsTelegram(COBNStyleTelegram& telegram);
void FillReadDateTimeTelegram(COBNStyleTelegram& telegram);
void FillLocaliseTelegram(COBNStyleTelegram& telegram);
// Command 17: [17][day][month][year mod 100][hour][minute][second][weekday]; the
// weekday is computed from the date. False (nothing to send) for an invalid date or time.
bool FillSetDateTimeTelegram(COBNStyleTelegram& telegram, const UnitDateTime& when);

// The unit's command 17: day, month, year mod 100, hour, minute, second from d9; the
// century is taken from pcYear (the PC clock's year). Nothing when the telegram is too
// short or the fields are no valid date and time.
std::optional<UnitDateTime> ReadUnitDateTimeTelegram(const CBasicTelegram& telegram, int pcYear);

// The unit's command 5: the error byte at d9 and the preset's unit file name from d10
// up to its 0 or the telegram's end. Nothing without the error byte and a name.
struct PresetLoadedAnswer {
    int error = 0;
    std::string name; // UTF-8
};
std::optional<PresetLoadedAnswer> ReadPresetLoadedTelegram(const CBasicTelegram& telegram);

// The unit log line for the unit's command 34 (line, disconnecting side, data format,
// for format 1 twelve 32-bit big-endian counters): "\nLine %2d : ...\n".
// payloadTxMs is the configured payload size (register 103). Nothing when the telegram
// is shorter than its format needs.
std::optional<std::string> FormatDisconnectStatistics(const CBasicTelegram& telegram, std::uint32_t payloadTxMs);

// The process-wide switch of the service console ("showipstatistic" on,
// "hideipstatistic" off): disconnect statistics reach the unit log only while it is on.
void SetIpStatisticLogging(bool on);
bool IsIpStatisticLogging();
