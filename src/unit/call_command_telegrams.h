#pragma once
// The call-handling and station commands the PC sends to a unit (type 0x6C,
// command byte at d8, arguments from d9), and readers of the unit's short
// answers to them. Numbers travel as narrow (Windows-1252) texts of at most 40
// characters followed by a zero that the length includes; longer numbers are
// cut. Every builder leaves the header as constructed; every reader stays
// within the telegram's length and refuses what does not fit.
#include "link/telegram.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::uint8_t kUnitCommandSaveHoldSignal = 15;
inline constexpr std::uint8_t kUnitCommandReloadHoldSignal = 19;
inline constexpr std::uint8_t kUnitCommandConfigLock = 22;
inline constexpr std::uint8_t kUnitCommandConfigUnlock = 23;
inline constexpr std::uint8_t kUnitCommandStationMessage = 24;
inline constexpr std::uint8_t kUnitCommandDynamicPreTalk = 28;
inline constexpr std::uint8_t kUnitCommandDynamicPreTalkRelease = 29;
inline constexpr std::uint8_t kUnitCommandLineDial = 159;
inline constexpr std::uint8_t kUnitCommandDtmf = 160;
inline constexpr std::uint8_t kUnitCommandLineKey = 161;
inline constexpr std::uint8_t kUnitCommandDialKind = 163;
inline constexpr std::uint8_t kUnitCommandDial = 164;
inline constexpr std::uint8_t kUnitCommandDropLine = 166;
inline constexpr std::uint8_t kUnitCommandLineNumber = 167;
inline constexpr std::uint8_t kUnitCommandAcceptCall = 169;
inline constexpr std::uint8_t kUnitCommandAudioTarget = 170;

// The longest number a dial command carries, in narrow characters.
inline constexpr std::size_t kMaxDialNumberLength = 40;

// The number as the unit gets it: Windows-1252, cut to 40 characters.
std::string NarrowDialNumber(std::string_view number);

// Commands 15 and 19: [15] save, [19] reload the hold signal.
void FillSaveHoldSignalTelegram(COBNStyleTelegram& telegram);
void FillReloadHoldSignalTelegram(COBNStyleTelegram& telegram);
// Command 22 [22][station]: claim (or keep) the configuration lock.
void FillConfigLockTelegram(COBNStyleTelegram& telegram, int station);
// Command 23 [23][station]: release it.
void FillConfigUnlockTelegram(COBNStyleTelegram& telegram, int station);
// Command 28 [28][station]: ask for a dynamic PRE TALK channel.
void FillDynamicPreTalkRequestTelegram(COBNStyleTelegram& telegram, int station);
// Command 29 [29][station]: give it back.
void FillDynamicPreTalkReleaseTelegram(COBNStyleTelegram& telegram, int station);
// Command 159 [159][code][line][target] and the number from d12 with its zero.
bool FillLineDialTelegram(COBNStyleTelegram& telegram, int code, int line, int target, std::string_view number);
// Command 160 [160][line] and the digits from d10, without a terminator. False
// (nothing to send) for no digits or more than the telegram holds.
bool FillDtmfTelegram(COBNStyleTelegram& telegram, int line, std::string_view digits);
// Kind 0: command 164 [164][line][target][station], the number from d12.
// Kind 1 or 2: command 163 [163][line][target][station][kind], the number from d13.
// False for any other kind.
bool FillDialTelegram(COBNStyleTelegram& telegram, int line, int target, int station, int kind,
                      std::string_view number);
// Command 166 [166][line].
void FillDropLineTelegram(COBNStyleTelegram& telegram, int line);
// Command 167 [167][line] and the number from d10 with its zero.
bool FillLineNumberTelegram(COBNStyleTelegram& telegram, int line, std::string_view number);
// Command 169 [169][line][target][station].
void FillAcceptCallTelegram(COBNStyleTelegram& telegram, int line, int target, int station);
// Command 170 [170][line][target][station][flag].
void FillAudioTargetTelegram(COBNStyleTelegram& telegram, int line, int target, int station, int flag);

// The unit's command 22: the station that holds the configuration lock (d9).
std::optional<int> ReadConfigLockAnswer(const CBasicTelegram& telegram);

// The unit's command 28: the station asked for (d9) and the channel index it got (d10;
// 255: none, or the channel was taken back).
struct DynamicPreTalkAnswer {
    int station = 0;
    int index = 0;
};
inline constexpr int kDynamicPreTalkReleased = 255;
std::optional<DynamicPreTalkAnswer> ReadDynamicPreTalkAnswer(const CBasicTelegram& telegram);

// The unit's command 161: a key the caller pressed on a line (d9 the line, d10 the character).
struct LineKeyAnswer {
    int line = 0;
    int character = 0;
};
std::optional<LineKeyAnswer> ReadLineKeyTelegram(const CBasicTelegram& telegram);
