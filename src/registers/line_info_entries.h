#pragma once
// The per-line information registers of a unit: the value types that name what the
// byte of each line means, the caller state record entry (CPcDatabaseEntryInfo) and
// the lock byte entry (CNightModeActivationInfo). A unit has six lines, 0..5; element
// n of a per-line register is line n.
#include "registers/audio_sources.h"
#include "registers/caller_state.h"
#include "registers/info_entries.h"
#include "registers/line_states.h"
#include "registers/update_object.h"

#include <cstdint>

inline constexpr unsigned kUnitLineCount = 6;

// Meanings of the per-line bytes (the elements themselves are bytes): the connection
// state (LineConnectionStateType, line_states.h), the audio target (AudioLineType,
// audio_sources.h) and these.
// The control station that holds the line: 0 none, else the station number (the PCs
// are stations 3..11).
enum LineOwnerType : std::uint8_t { kLineOwnerNone = 0 };
// Network status of an ISDN or VoIP line: non-zero while the call is held in the network.
enum IsdnHoldStateType : std::uint8_t { kIsdnNotHeld = 0 };
// Audio mode of a line: 2 = the line is streamed.
enum AudioModeType : std::uint8_t { kAudioModeStreamed = 2 };
// The lock byte: low nibble non-zero = locked (night mode active), high nibble a
// value stored with the lock; 0 = unlocked.
enum NightModeActivationType : std::uint8_t { kLineUnlocked = 0 };

// The caller state record of one line (section 2, indexes 64..69). It travels as a
// section-6 element (16-bit length 384) and reports value kind 6, so a write of it
// goes out as section 6; received as section 2 (one length byte) it fills only the
// start of the record and zeroes the rest.
class CPcDatabaseEntryInfo
    : public CInfoByteFieldEntry<CallerStateStruct, CallerStateStruct, 1, kFlagLines, policyChangeableByUser> {
    using Base = CInfoByteFieldEntry<CallerStateStruct, CallerStateStruct, 1, kFlagLines, policyChangeableByUser>;

public:
    using Base::Base;

    std::uint8_t GetValueKind() const override { return kValueKindCallerState; }
    EntryDescription Describe() override { return DescribeValue(kValueKindCallerState); }

    CallerStateStruct& GetRecord() { return GetValue()[0]; }
    const CallerStateStruct& GetRecord() const { return GetValue()[0]; }
};

// The lock bytes of the six lines (section 2, index 31).
class CNightModeActivationInfo : public CInfoByteFieldEntry<NightModeActivationType, NightModeActivationType,
                                                            kUnitLineCount, kFlagLines, policyChangeableByUser> {
    using Base = CInfoByteFieldEntry<NightModeActivationType, NightModeActivationType, kUnitLineCount, kFlagLines,
                                     policyChangeableByUser>;

public:
    using Base::Base;

    // Low 4 bits of the line's byte (non-zero: locked); 0 for a line above 5.
    int GetLockNibble(unsigned line) const { return GetLockByte(line) & 0x0F; }
    // The line's byte; 0 for a line above 5.
    int GetLockByte(unsigned line) const { return line < kUnitLineCount ? static_cast<int>(GetValue()[line]) : 0; }
    // Stores the line's byte locally; a line above 5 is ignored.
    void StoreLockByte(unsigned line, std::uint8_t value)
    {
        if (line < kUnitLineCount)
            GetValue()[line] = static_cast<NightModeActivationType>(value);
    }
};
