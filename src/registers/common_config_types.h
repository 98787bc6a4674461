#pragma once
// Value types of the configuration registers common to the units of the family.
// The register layer stores, compares and transfers these values unchanged; the
// configuration pages interpret them. A bit-field type only names the layout of
// its register's word (the pages know the fields).
#include <cstdint>

// Register 1: the unit's display language.
enum LanguageType : std::uint32_t {
    kLanguageEnglish = 0,
    kLanguageGerman = 1,
};

// Registers 4 and 5: the mode of an RS-232 / keypad port (low 4 bits).
enum Rs232Type : std::uint32_t {
    kRs232KeypadV2 = 0,
    kRs232Pc19200 = 1,
    kRs232Pc38400 = 2,
    kRs232Pc57600 = 3,
    kRs232Pc115200 = 4,
    kRs232KeypadV1 = 5,
};

struct DisplayType {};      // register 2 (16 bits)
struct FrontKeypadBits {};  // register 3
struct NominalLevelType {}; // register 6: one setting in each 16-bit half
struct HandsetGainBits {};  // register 51: one setting in each 16-bit half
struct IpFlagsBits {};      // register 23
struct SipSettingsBits {};  // register 95
struct QosTosBits {};       // register 104: 8-bit fields
struct NtpFlagsBits {};     // register 248
struct TimeSettingBits {};  // register 252
struct SnmpFlagsBits {};    // register 224

// Register 105 (16 bits): bits 0..1 the IP decoder's buffer mode, bits 2..15 its
// buffer size.
struct IpDecoderBufferModeBits {
    static constexpr unsigned kModeShift = 0;
    static constexpr unsigned kModeWidth = 2;
    static constexpr unsigned kSizeShift = 2;
    static constexpr unsigned kSizeWidth = 14;
    static constexpr unsigned kMinSize = 20;
    static constexpr unsigned kMaxSize = 2000;
    static constexpr unsigned kInitialSize = 1000;
};

// Custom unit operation configuration (inside register 241): meanings set by the
// caller database that uses them.
struct DbCheckConfigBits {};      // sub-register 1
struct DbOperationParamStruct {}; // sub-register 41: one 16-bit value
