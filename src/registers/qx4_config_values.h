#pragma once
// The value layouts of the unit's configuration registers: which bits of a bit-field
// register hold which setting, with widths, signedness and ranges, the records some
// byte fields hold, and the texts of the codes. The unit reads the same bits, so these
// layouts are part of the configuration image format.
//
// A bit-field type (a name ending in Bits) only names the fields of its register; the
// register's entry (qx4_config_entries.h) reads and stores them. Bits are numbered
// from 0, the least significant bit of the 32-bit value; storing one field leaves
// every bit outside it unchanged.
#include "registers/info_types.h"
#include "registers/line_info_entries.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// A field of width bits from bit shift on.
struct BitRange {
    unsigned shift = 0;
    unsigned width = 1;
};

namespace config_bits {

// The field's bits, zero-extended.
constexpr std::uint32_t Get(std::uint32_t word, BitRange field)
{
    if (field.width == 0 || field.shift >= 32)
        return 0;
    const std::uint32_t bits = word >> field.shift;
    return field.width >= 32 ? bits : bits & ((std::uint32_t{1} << field.width) - 1);
}

// The field sign-extended from its top bit (two's complement in width bits).
constexpr int GetSigned(std::uint32_t word, BitRange field)
{
    if (field.width == 0 || field.shift >= 32)
        return 0;
    const std::uint32_t bits = Get(word, field);
    if (field.width >= 32)
        return static_cast<int>(bits);
    const std::uint32_t top = std::uint32_t{1} << (field.width - 1);
    return (bits & top) != 0 ? static_cast<int>(bits | ~((top << 1) - 1)) : static_cast<int>(bits);
}

// The word with the field replaced by the low width bits of value; a field reaching
// past bit 31 keeps only the bits that exist.
constexpr std::uint32_t Set(std::uint32_t word, BitRange field, std::uint32_t value)
{
    if (field.width == 0 || field.shift >= 32)
        return word;
    const std::uint64_t mask = field.width >= 32 ? 0xFFFFFFFFull : ((std::uint64_t{1} << field.width) - 1);
    const auto placed = static_cast<std::uint32_t>((mask << field.shift) & 0xFFFFFFFFull);
    return (word & ~placed) | (static_cast<std::uint32_t>((value & mask) << field.shift) & placed);
}

// A signed value stored in two's complement within the field.
constexpr std::uint32_t SetSigned(std::uint32_t word, BitRange field, int value)
{
    return Set(word, field, static_cast<std::uint32_t>(value));
}

constexpr int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

} // namespace config_bits

// The POTS interface keeps one setting for each of its two modes in several registers.
enum class PotsMode { Pabx = 0, OutsideLine = 1 };

// A code and the text the pages show for it.
struct CodeName {
    unsigned code;
    const char* name;
};

// ---- enumerations held by scalar registers and byte fields -------------------------

// Register 57: the line interface of the unit (0 and 2..5 ISDN variants).
enum LineInterfaceType : std::uint32_t {
    kLineInterfaceIsdn = 0,
    kLineInterfacePots = 1,
    kLineInterfaceVoip = 6,
};

// Registers 46 and 122, bits 0..3.
enum HoldSignalSourceType : std::uint32_t {
    kHoldSignalOnAir = 0,       // the studio's ON AIR signal
    kHoldSignalRecorded = 1,    // "Recorded Hold Signal"
    kHoldSignalAudioSource = 2, // a selectable audio source
};

// Register 48 holds audio line codes (AudioLineType, 255 none: kAudioSourceNotUsed) and
// register 337 audio channel indexes (AudioChannelIndex), the same codes the unit's
// information registers report.

// Register 192: the night-service action of each of the two entries.
enum NightModeType : std::uint8_t { kNightModeDisabled = 0, kNightModeTransferIncomingCall = 1 };

// ---- bit-field types ----------------------------------------------------------------

struct AutoAnswerBits { // register 25
    static constexpr BitRange kOn{0, 1};
    static constexpr BitRange kSourceValid{1, 1}; // the source field holds a value
    static constexpr BitRange kSource{2, 8};      // audio source that answered calls go to
    static constexpr BitRange kCount{10, 5};      // 0..31, larger values stored as 31
    static constexpr unsigned kCountMax = 31;
};

struct LineBasisDelayBits { // register 27
    static constexpr BitRange kDelay{0, 8};
    static constexpr unsigned kDelayMax = 120;
};

struct PotsCountrySettingBits {                                          // register 32
    static constexpr std::array<BitRange, 2> kCountry{{{0, 7}, {8, 7}}}; // by PotsMode
};

struct PotsLineDropTimeoutBits { // register 33
    static constexpr std::array<BitRange, 2> kTimeout{{{0, 12}, {12, 12}}};
    static constexpr unsigned kMin = 100;
    static constexpr unsigned kMax = 1000;
};

struct PotsDropToneLengthBits { // register 34 (PABX mode), 35 (outside-line mode)
    static constexpr BitRange kFirst{0, 16};
    static constexpr BitRange kSecond{16, 16};
    static constexpr unsigned kMax = 3000;
};

struct PotsHighPassFilterCutOfFreqBits { // register 36
    static constexpr std::array<BitRange, 2> kFirstCode{{{0, 5}, {8, 5}}};
    static constexpr std::array<BitRange, 2> kSecondCode{{{5, 3}, {13, 3}}};
};

struct PotsFlagsBits { // register 37: three switches per mode
    static constexpr std::array<unsigned, 2> kFirstSwitchBit{0, 8};
    static constexpr unsigned kSwitchCount = 3;
};

struct PotsLineLevelAdjustmentBits { // register 38: signed 5 bits, -9..+9 dB
    static constexpr std::array<BitRange, 2> kFirst{{{0, 5}, {10, 5}}};
    static constexpr std::array<BitRange, 2> kSecond{{{5, 5}, {15, 5}}};
    static constexpr int kMin = -9;
    static constexpr int kMax = 9;
};

struct PotsHookFlashTimingBits { // register 39
    static constexpr std::array<BitRange, 2> kTime{{{0, 16}, {16, 16}}};
    static constexpr unsigned kMin = 80;
    static constexpr unsigned kMax = 600;
};

struct AgcParameterBits {                         // register 42
    static constexpr BitRange kFirstLevel{0, 8};  // signed, dBFS
    static constexpr BitRange kSecondLevel{8, 8}; // signed, dBFS
    static constexpr BitRange kSpeed{16, 8};
    static constexpr BitRange kSwitch{24, 3}; // all zero: AGC on
    static constexpr int kFirstLevelMin = -30;
    static constexpr int kFirstLevelMax = -20;
    static constexpr int kFirstLevelDefault = -25;
    static constexpr int kSecondLevelMin = -45;
    static constexpr int kSecondLevelMax = -35;
    static constexpr unsigned kSpeedMedium = 1;
    static constexpr unsigned kSpeedMax = 2;
};

struct InsidePhoneNumberLengthBits { // register 44 (8 bits)
    static constexpr BitRange kFirst{0, 4};
    static constexpr BitRange kSecond{4, 4};
    static constexpr unsigned kMax = 10;
};

struct RecordedHoldSignalParameterBits { // register 45
    static constexpr BitRange kValue{0, 5};
    static constexpr unsigned kMax = 16;
};

struct HoldSignalSourceLayout { // registers 46 and 122
    static constexpr BitRange kSource{0, 4};
    static constexpr unsigned kStoredBit = 5; // register 122: set whenever a source is stored
};

struct OperationModeBits { // register 50
    static constexpr BitRange kMode{0, 4};
    static constexpr std::array<unsigned, 3> kSwitchBits{4, 5, 6};
};

struct DefaultVolumeLayout { // register 55: signed 6 bits, -16..+16
    static constexpr BitRange kVolume{0, 6};
    static constexpr int kMin = -16;
    static constexpr int kMax = 16;
};

struct LineInterfaceLevelOffsetBits { // register 60: signed 6 bits each, -15..-6
    static constexpr std::array<BitRange, 2> kOffset{{{0, 6}, {6, 6}}};
    static constexpr int kMin = -15;
    static constexpr int kMax = -6;
};

struct LineAssignmentBits { // register 61
    static constexpr BitRange kFirstLine1{0, 8};
    static constexpr BitRange kLineCount1{8, 8};
    static constexpr BitRange kFirstLine2{16, 8};
    static constexpr BitRange kLineCount2{24, 8};
};

struct IsdnProtocolBits { // register 65
    static constexpr BitRange kProtocol{0, 4};
    static constexpr std::array<unsigned, 2> kSwitchBits{5, 6};
};

struct PitchSwitchParameterBits {               // register 76
    static constexpr BitRange kDirection{0, 1}; // 0 up, 1 down
    static constexpr BitRange kStrength{1, 4};
    static constexpr unsigned kStrengthMax = 9;
};

struct UserInterfaceOptionsBits { // register 176
    static constexpr std::array<unsigned, 3> kSwitchBits{0, 1, 2};
};

struct UserFlagsBits { // register 59
    static constexpr std::array<unsigned, 8> kSwitchBits{0, 1, 4, 5, 6, 8, 9, 11};
};

// The LAN binding of a service that listens on the LAN (registers 368, 372, 382):
// the interface and the index of the address on that interface.
struct LanBindingBits {
    static constexpr BitRange kOn{0, 1};
    static constexpr BitRange kInterface{9, 2};
    static constexpr BitRange kAddressIndex{11, 3};
};

struct DhdConfigurationBits : LanBindingBits { // register 368
    static constexpr BitRange kDeviceNumber{1, 8};
};
struct EmberPlusConfigurationBits : LanBindingBits {}; // register 372
struct CmdLightConfigurationBits : LanBindingBits {};  // register 382

// ---- records -----------------------------------------------------------------------

// One remote light location (element of register 386): 5 bytes stored and copied byte
// for byte, in two parts (bytes 0..3 and byte 4), cleared when built.
struct CCmdLightLocationDefinition {
    std::array<std::uint8_t, 4> first{};
    std::uint8_t second = 0;

    friend bool operator==(const CCmdLightLocationDefinition&, const CCmdLightLocationDefinition&) = default;
};
static_assert(sizeof(CCmdLightLocationDefinition) == 5, "a location travels as 5 bytes");

// ---- texts of the codes, in the order the pages show them -------------------------

namespace qx4_config {

std::span<const CodeName> AesClockSourceNames();       // register 8
std::span<const CodeName> AutoDuckingNames();          // register 31
std::span<const CodeName> PotsCountryNames();          // register 32, 75 countries
std::span<const CodeName> HighPassFirstCutOffNames();  // register 36, bits 0..4 / 8..12
std::span<const CodeName> HighPassSecondCutOffNames(); // register 36, bits 5..7 / 13..15
std::span<const CodeName> AgcSpeedNames();             // register 42
std::span<const CodeName> OperationModeNames();        // register 50
std::span<const CodeName> LineInterfaceNames();        // register 57
std::span<const CodeName> IsdnProtocolNames();         // register 65
std::span<const CodeName> PitchDirectionNames();       // register 76
std::span<const CodeName> PitchStrengthNames();        // register 76
std::span<const CodeName> NightModeNames();            // register 192
// Audio sources that answered calls may go to (register 25); their names are the
// unit's audio source names.
std::span<const unsigned> AutoAnswerSourceCodes();

// The name of a code in a table; an empty text for a code the table lacks.
std::string NameOf(std::span<const CodeName> table, unsigned code);

} // namespace qx4_config
