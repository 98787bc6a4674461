#pragma once
// Station messages (unit command 24): what one control station (PC, keypad,
// studio) tells the others through the unit. From d9 on: source station,
// target station (0 = every station), sub-command, p1, p2, value1 and value2
// (32-bit big-endian), text1 and text2 (each a 16-bit little-endian length and
// that many narrow characters), then, only when there is data, a 16-bit
// big-endian data length and the data.
#include "link/telegram.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kStationEveryone = 0;

// Sub-commands this program sends or handles.
inline constexpr int kStationMessageNone = 0;
inline constexpr int kStationMessageReloadNumberTypes = 5;
inline constexpr int kStationMessageCallHistoryWritten = 6;
inline constexpr int kStationMessageLogText = 126;
inline constexpr int kStationMessageStartProgram = 127;

struct StationMessage {
    int source = 0;
    int target = kStationEveryone;
    int subCommand = 0;
    int p1 = 0;
    int p2 = 0;
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    std::string text1; // UTF-8 in the program, Windows-1252 on the wire
    std::string text2;
    std::vector<std::uint8_t> data; // sent only when not empty

    bool operator==(const StationMessage&) const = default;
};

// The bytes a message needs from d8 on (command byte included).
std::size_t StationMessageSize(const StationMessage& message);

// Command 24 with the message. False (nothing to send) when it does not fit the
// telegram or a text or the data is longer than 65535 bytes.
bool FillStationMessageTelegram(COBNStyleTelegram& telegram, const StationMessage& message);

// The message of a received command 24. Nothing when a field runs past the
// telegram's length; a telegram that ends right after text2 carries no data.
std::optional<StationMessage> ReadStationMessage(const CBasicTelegram& telegram);
