#pragma once
// What the VoIP (LAN/SIP) page shows and writes, without windows: the per-line
// SIP accounts of the table, the unit-wide SIP settings word (register 95) with
// its ranges, the payload time, the DiffServ bytes and the audio ports, of which
// 5060 is refused.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CQx4ConfigBase;
template <typename T>
class TBasicMultiString;

// Table columns.
inline constexpr int kSipLineColumn = 0;
inline constexpr int kSipServerColumn = 1;
inline constexpr int kSipBackupServerColumn = 2;
inline constexpr int kSipTcpColumn = 3;
inline constexpr int kSipStunColumn = 4;
inline constexpr int kSipUserColumn = 5;
inline constexpr int kSipAuthenticationColumn = 6;
inline constexpr int kSipPasswordColumn = 7;
inline constexpr int kSipAudioPortColumn = 8;
inline constexpr int kSipDisplayNameColumn = 9;
inline constexpr int kSipColumnCount = 10;
inline constexpr int kSipLines = 6;
inline constexpr std::array<std::string_view, kSipColumnCount> kSipHeadings{
    "Line",      "SIP Server",          "Backup Server", "TCP",        "STUN",
    "User Name", "User Authentication", "Password",      "Audio Port", "Displayed Name"};

inline constexpr std::uint32_t kRefusedAudioPort = 5060;
inline constexpr std::string_view kRefusedAudioPortCell = "5060 : Error!";
inline constexpr std::string_view kRefusedAudioPortMessage =
    "Invalid port number!\n\nIt is not allowed to use 5060 as audio port.";
inline constexpr std::string_view kAudioPortChars = "0123456789";
inline constexpr int kAudioPortDigits = 5;
inline constexpr std::string_view kSipDigits = "0123456789";

// The per-line text register of a column (1, 2, 5, 6, 7, 9), null for others.
TBasicMultiString<wchar_t>* SipTextRegister(CQx4ConfigBase& copy, int column);
const TBasicMultiString<wchar_t>* SipTextRegister(const CQx4ConfigBase& copy, int column);
// Characters the column's cells hold (the register's width); 5 digits for the port.
int SipCellLimit(int column);
// What a cell shows: the text, "***" for a set password, the port ("5060 : Error!" for 5060).
std::string SipCellText(const CQx4ConfigBase& copy, int line, int column);
bool IsSipLineFlagOn(const CQx4ConfigBase& copy, int line, int column);
void ToggleSipLineFlag(CQx4ConfigBase& copy, int line, int column);

// Widths of the ten columns for a list of that width.
std::array<int, kSipColumnCount> SipColumnWidths(int listWidth);

// Register 95.
struct SipSettings {
    int keepAliveSeconds = 0;         // bits 0-6, stored 5..60
    int lineDelayMs = 0;              // bits 7-19, stored 0..4000
    bool lawSignallingOnG722 = false; // bit 20
    int registrationSeconds = 0;      // bits 21-30, stored 60..500
    bool firstCodecDefault = false;   // bit 31
    bool operator==(const SipSettings&) const = default;
};
SipSettings DecodeSipSettings(std::uint32_t word);
// Each number clamped to its range.
std::uint32_t EncodeSipSettings(const SipSettings& settings);
// An edit's text as the page reads a number: decimal; text that is not a number is 0.
int ReadSipNumber(std::string_view text);

// Register 103: the payload slider's value, 10, 20 or 30.
int PayloadTimeOf(std::uint32_t stored);
// Register 104: byte 0 the SIP packets' TOS byte, byte 1 the voice packets'; the rest kept.
std::uint32_t WithTosBytes(std::uint32_t stored, int sipTos, int voiceTos);
std::string EfDscpText(int tos);
// Default Settings: EF DSCP 26 for SIP and 46 for voice.
inline constexpr int kDefaultSipTos = 104;
inline constexpr int kDefaultVoiceTos = 184;

// A typed audio port: nothing for the refused 5060, else the number held to 0..65535.
std::optional<std::uint32_t> AcceptedAudioPort(std::string_view typed);

struct SipCell {
    int row = -1;
    int column = -1;
    bool operator==(const SipCell&) const = default;
};
// Where the editor goes on a navigation command (40114 next, 40116 down, 40119
// previous, 40120 up) from a text cell; nothing when it stays.
std::optional<SipCell> NextSipCell(SipCell from, std::uint32_t command);
