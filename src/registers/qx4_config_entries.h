#pragma once
// The configuration classes of the unit's own registers (the register table is in
// qx4_config_base.h). Each derives from one entry form of config_classes.h and keeps
// its register behaviour unchanged; what it adds are the readers and the stores of
// the settings inside the value, with the corrections the unit expects on storing
// (clamps, replacement values). The pages edit the values through them.
#include "registers/audio_sources.h"
#include "registers/config_classes.h"
#include "registers/qx4_config_values.h"
#include "registers/short_cut_data.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Field access for a bit word: reads and stores one field, leaving the other bits.
template <typename Entry>
class TBitFieldConfig : public Entry {
public:
    using Entry::Entry;

    std::uint32_t GetWord() const { return register_value::ToBits(this->GetValue()); }
    void SetWord(std::uint32_t word) { this->GetValue() = register_value::FromBits<typename Entry::ValueType>(word); }
    std::uint32_t GetField(BitRange field) const { return config_bits::Get(GetWord(), field); }
    int GetSigned(BitRange field) const { return config_bits::GetSigned(GetWord(), field); }
    void SetField(BitRange field, std::uint32_t value) { SetWord(config_bits::Set(GetWord(), field, value)); }
    void SetSigned(BitRange field, int value) { SetWord(config_bits::SetSigned(GetWord(), field, value)); }
    bool GetFlag(unsigned bit) const { return bit < 32 && ((GetWord() >> bit) & 1u) != 0; }
    void SetFlag(unsigned bit, bool on) { SetField(BitRange{bit, 1}, on ? 1u : 0u); }
};

namespace qx4_config {

template <typename BitField, int Category, typename T = std::uint32_t>
using BitsConfig = TBitFieldConfig<config_entry::Bits<T, BitField, Category>>;
// A word of independent bits (switches, one bit per line or per code).
template <int Category>
using SwitchWord = TBitFieldConfig<config_entry::Bits<std::uint32_t, unsigned int, Category>>;

} // namespace qx4_config

// ---- scalars -----------------------------------------------------------------------

// Register 8.
class CAesClockSourceConfigClass : public config_entry::Number<std::uint8_t, 33> {
public:
    using CHolisticEntry::CHolisticEntry;
    std::string GetName() const { return qx4_config::NameOf(qx4_config::AesClockSourceNames(), GetValue()); }
};

// Register 31.
class CAutoDuckingConfigClass : public config_entry::Number<std::uint32_t, 34> {
public:
    using CHolisticEntry::CHolisticEntry;
    std::string GetName() const { return qx4_config::NameOf(qx4_config::AutoDuckingNames(), GetValue()); }
};

// Register 46: the hold-signal source of studio 1 in bits 0..3.
class CHoldSignalSource : public TBitFieldConfig<config_entry::Number<HoldSignalSourceType, 34>> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetSource() const { return GetField(HoldSignalSourceLayout::kSource); }
    void SetSource(unsigned source) { SetField(HoldSignalSourceLayout::kSource, source); }
};

// Register 57: the line interface of the unit. 0 and 2..5 are ISDN variants, 1 POTS,
// 6 VoIP; any other value is none of them.
class CLineInterfaceConfig : public config_entry::Number<LineInterfaceType, 36> {
public:
    using CHolisticEntry::CHolisticEntry;

    static bool IsIsdnType(std::uint32_t type) { return type == 0 || (type >= 2 && type <= 5); }

    bool IsIsdn() const { return IsIsdnType(GetValue()); }
    // 0 ISDN, 2 VoIP, 1 every other value.
    int GetTypeIndex() const;
    // "ISDN", "POTS" or "VoIP"; with someLinesVoip the ISDN and POTS names get the
    // suffix "/VoIP". An empty text for a value that is none of them.
    std::string GetTypeName(bool someLinesVoip) const;
};

// ---- bit words ---------------------------------------------------------------------

// Register 25.
class CAutoAnswerConfig : public qx4_config::BitsConfig<AutoAnswerBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    bool IsOn() const { return GetField(AutoAnswerBits::kOn) != 0; }
    void SetOn(bool on) { SetField(AutoAnswerBits::kOn, on ? 1 : 0); }
    // The audio source answered calls go to; none while the valid bit is clear.
    std::optional<unsigned> GetSource() const;
    // Stores the source and marks it valid; no source clears the valid bit.
    void SetSource(std::optional<unsigned> source);
    unsigned GetCount() const { return GetField(AutoAnswerBits::kCount); }
    // Values above 31 are stored as 31.
    void SetCount(unsigned count);
};

// Register 27.
class CLineBasisDelayConfig : public qx4_config::BitsConfig<LineBasisDelayBits, 34> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetDelay() const { return GetField(LineBasisDelayBits::kDelay); }
    // Values above 120 are stored as 120.
    void SetDelay(unsigned delay);
};

// Register 32: the country of each POTS mode.
class CPotsCountrySettingConfigClass : public qx4_config::BitsConfig<PotsCountrySettingBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetCountry(PotsMode mode) const { return GetField(PotsCountrySettingBits::kCountry[Index(mode)]); }
    void SetCountry(PotsMode mode, unsigned code) { SetField(PotsCountrySettingBits::kCountry[Index(mode)], code); }
    std::string GetCountryName(PotsMode mode) const
    {
        return qx4_config::NameOf(qx4_config::PotsCountryNames(), GetCountry(mode));
    }

private:
    static std::size_t Index(PotsMode mode) { return static_cast<std::size_t>(mode); }
};

// Register 33.
class CPotsLineDropTimeoutConfig : public qx4_config::BitsConfig<PotsLineDropTimeoutBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetTimeout(PotsMode mode) const
    {
        return GetField(PotsLineDropTimeoutBits::kTimeout[static_cast<std::size_t>(mode)]);
    }
    void SetTimeout(PotsMode mode, unsigned timeout)
    {
        SetField(PotsLineDropTimeoutBits::kTimeout[static_cast<std::size_t>(mode)], timeout);
    }
};

// Registers 34 (PABX mode) and 35 (outside-line mode): two drop-tone lengths each.
class CPotsDropToneLenConfig : public qx4_config::BitsConfig<PotsDropToneLengthBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetFirstLength() const { return GetField(PotsDropToneLengthBits::kFirst); }
    unsigned GetSecondLength() const { return GetField(PotsDropToneLengthBits::kSecond); }
    void SetFirstLength(unsigned length) { SetField(PotsDropToneLengthBits::kFirst, length); }
    void SetSecondLength(unsigned length) { SetField(PotsDropToneLengthBits::kSecond, length); }
};

// Register 36: two cut-off codes per POTS mode.
class CPotsHighPassFilterConfigClass : public qx4_config::BitsConfig<PotsHighPassFilterCutOfFreqBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetFirstCode(PotsMode mode) const { return GetField(Bits::kFirstCode[Index(mode)]); }
    unsigned GetSecondCode(PotsMode mode) const { return GetField(Bits::kSecondCode[Index(mode)]); }
    void SetFirstCode(PotsMode mode, unsigned code) { SetField(Bits::kFirstCode[Index(mode)], code); }
    void SetSecondCode(PotsMode mode, unsigned code) { SetField(Bits::kSecondCode[Index(mode)], code); }

private:
    using Bits = PotsHighPassFilterCutOfFreqBits;
    static std::size_t Index(PotsMode mode) { return static_cast<std::size_t>(mode); }
};

// Register 37: three switches per POTS mode (switch 0..2).
class CPotsFlagsConfigClass : public qx4_config::BitsConfig<PotsFlagsBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    bool GetSwitch(PotsMode mode, unsigned n) const { return n < PotsFlagsBits::kSwitchCount && GetFlag(Bit(mode, n)); }
    void SetSwitch(PotsMode mode, unsigned n, bool on)
    {
        if (n < PotsFlagsBits::kSwitchCount)
            SetFlag(Bit(mode, n), on);
    }

private:
    static unsigned Bit(PotsMode mode, unsigned n)
    {
        return PotsFlagsBits::kFirstSwitchBit[static_cast<std::size_t>(mode)] + n;
    }
};

// Register 38: two signed level adjustments (dB) per POTS mode (which 0 or 1).
class CPotsLineLevelAdjustmentConfigClass : public qx4_config::BitsConfig<PotsLineLevelAdjustmentBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    int GetAdjustment(PotsMode mode, unsigned which) const { return GetSigned(Field(mode, which)); }
    void SetAdjustment(PotsMode mode, unsigned which, int db) { SetSigned(Field(mode, which), db); }

private:
    static BitRange Field(PotsMode mode, unsigned which)
    {
        const auto m = static_cast<std::size_t>(mode);
        return which == 0 ? PotsLineLevelAdjustmentBits::kFirst[m] : PotsLineLevelAdjustmentBits::kSecond[m];
    }
};

// Register 39.
class CPotsHookFlashTimingConfig : public qx4_config::BitsConfig<PotsHookFlashTimingBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetTime(PotsMode mode) const
    {
        return GetField(PotsHookFlashTimingBits::kTime[static_cast<std::size_t>(mode)]);
    }
    void SetTime(PotsMode mode, unsigned time)
    {
        SetField(PotsHookFlashTimingBits::kTime[static_cast<std::size_t>(mode)], time);
    }
};

// Registers 41 (AGC) and 43 (expander): bit n switches line n + 1 (n = 0..5).
template <int Category>
class TLineSwitchConfig : public qx4_config::SwitchWord<Category> {
    using Base = qx4_config::SwitchWord<Category>;

public:
    using Base::Base;
    bool IsOnForLine(unsigned n) const { return this->GetFlag(n); }
    void SetOnForLine(unsigned n, bool on) { this->SetBit(n, on); }
};
class CAgcEnableConfig : public TLineSwitchConfig<34> {
public:
    using TLineSwitchConfig::TLineSwitchConfig;
};
class CExpanderEnableConfig : public TLineSwitchConfig<34> {
public:
    using TLineSwitchConfig::TLineSwitchConfig;
};

// Register 42.
class CAgcParameterConfig : public qx4_config::BitsConfig<AgcParameterBits, 34> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    int GetFirstLevel() const { return GetSigned(AgcParameterBits::kFirstLevel); }
    // A level outside -30..-20 dBFS is stored as -25.
    void SetFirstLevel(int dbfs);
    int GetSecondLevel() const { return GetSigned(AgcParameterBits::kSecondLevel); }
    void SetSecondLevel(int dbfs) { SetSigned(AgcParameterBits::kSecondLevel, dbfs); }
    unsigned GetSpeed() const { return GetField(AgcParameterBits::kSpeed); }
    // No selection or a code above 2 is stored as 1 (medium).
    void SetSpeed(std::optional<unsigned> speed);
    // All three switch bits zero: AGC on.
    bool IsAgcOn() const { return GetField(AgcParameterBits::kSwitch) == 0; }
    // Off writes bit 24 and clears bits 25..26.
    void SetAgcOn(bool on) { SetField(AgcParameterBits::kSwitch, on ? 0u : 1u); }
};

// Register 44 (8 bits): two inside-number lengths (which 0 or 1).
class CInsidePhoneNumberLengthConfig : public qx4_config::BitsConfig<InsidePhoneNumberLengthBits, 36, std::uint8_t> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetLength(unsigned which) const { return GetField(Field(which)); }
    void SetLength(unsigned which, unsigned length) { SetField(Field(which), length); }

private:
    static BitRange Field(unsigned which)
    {
        return which == 0 ? InsidePhoneNumberLengthBits::kFirst : InsidePhoneNumberLengthBits::kSecond;
    }
};

// Register 45.
class CRecordedHoldSignalParameter : public qx4_config::BitsConfig<RecordedHoldSignalParameterBits, 34> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetParameter() const { return GetField(RecordedHoldSignalParameterBits::kValue); }
    // Clamped to 0..16.
    void SetParameter(int value);
};

// Register 50.
class COperationModeConfigClass : public qx4_config::BitsConfig<OperationModeBits, 34> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetMode() const { return GetField(OperationModeBits::kMode); }
    void SetMode(unsigned mode) { SetField(OperationModeBits::kMode, mode); }
    std::string GetModeName() const { return qx4_config::NameOf(qx4_config::OperationModeNames(), GetMode()); }
    bool GetSwitch(unsigned n) const { return n < 3 && GetFlag(OperationModeBits::kSwitchBits[n]); }
    void SetSwitch(unsigned n, bool on)
    {
        if (n < 3)
            SetFlag(OperationModeBits::kSwitchBits[n], on);
    }
};

// Register 55.
class CDefaultVolumeControlConfig : public qx4_config::SwitchWord<34> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    int GetVolume() const { return GetSigned(DefaultVolumeLayout::kVolume); }
    // Clamped to -16..+16.
    void SetVolume(int volume);
};

// Register 59.
class CUserFlagsConfigClass : public qx4_config::BitsConfig<UserFlagsBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
};

// Register 60: two signed level offsets (which 0 or 1).
class CLineLevelOffsetConfig : public qx4_config::BitsConfig<LineInterfaceLevelOffsetBits, 34> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    int GetOffset(unsigned which) const { return GetSigned(LineInterfaceLevelOffsetBits::kOffset[which == 0 ? 0 : 1]); }
    // Clamped to -15..-6.
    void SetOffset(unsigned which, int offset);
};

// Register 61: the line ranges of studio 1 and studio 2. Range arithmetic is 8-bit:
// the last line first + count - 1 wraps, so a count of 0 makes a range cover every
// line (the all-zero default puts every line into studio 1).
class CLineAssignmentConfig : public qx4_config::BitsConfig<LineAssignmentBits, 34> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    std::uint8_t GetFirstLine(unsigned studio) const;
    std::uint8_t GetLineCount(unsigned studio) const;
    // studio 0 or 1.
    void SetRange(unsigned studio, std::uint8_t firstLine, std::uint8_t lineCount);

    bool IsLineOfFirstStudio(std::uint8_t line) const;
    // With firstStudioWins, a line of studio 1 is never a line of studio 2.
    bool IsLineOfSecondStudio(std::uint8_t line, bool firstStudioWins) const;
    // A count of 0 is an empty range here.
    bool StudioRangesOverlap() const;
};

// Register 65.
class CIsdnProtocolConfig : public qx4_config::BitsConfig<IsdnProtocolBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetProtocol() const { return GetField(IsdnProtocolBits::kProtocol); }
    void SetProtocol(unsigned protocol) { SetField(IsdnProtocolBits::kProtocol, protocol); }
    std::string GetProtocolName() const { return qx4_config::NameOf(qx4_config::IsdnProtocolNames(), GetProtocol()); }
};

// Register 76.
class CPitchSwitchParameterConfig : public qx4_config::BitsConfig<PitchSwitchParameterBits, 34> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    bool IsDown() const { return GetField(PitchSwitchParameterBits::kDirection) != 0; }
    void SetDown(bool down) { SetField(PitchSwitchParameterBits::kDirection, down ? 1 : 0); }
    unsigned GetStrength() const { return GetField(PitchSwitchParameterBits::kStrength); }
    // Clamped to 0..9.
    void SetStrength(int strength);
};

// Register 122: the hold-signal source of studio 2.
class CHoldSignalSourceStudio2 : public qx4_config::SwitchWord<34> {
public:
    using TBitFieldConfig::TBitFieldConfig;
    unsigned GetSource() const { return GetField(HoldSignalSourceLayout::kSource); }
    // A source is stored with bit 5 set; no source clears bits 0..3 only.
    void SetSource(std::optional<unsigned> source);
};

// Register 176.
class CUserInterfaceOptionsConfigClass : public qx4_config::BitsConfig<UserInterfaceOptionsBits, 36> {
public:
    using TBitFieldConfig::TBitFieldConfig;
};

// Registers 368, 372 and 382: a service on the LAN, switched on in bit 0, listening on
// one address of one LAN interface.
template <typename BitField>
class TLanServiceConfig : public qx4_config::BitsConfig<BitField, 33> {
    using Base = qx4_config::BitsConfig<BitField, 33>;

public:
    using Base::Base;
    bool IsOn() const { return this->GetField(LanBindingBits::kOn) != 0; }
    void SetOn(bool on) { this->SetField(LanBindingBits::kOn, on ? 1 : 0); }
    unsigned GetLanInterface() const { return this->GetField(LanBindingBits::kInterface); }
    unsigned GetAddressIndex() const { return this->GetField(LanBindingBits::kAddressIndex); }
    // The selection as the LAN-address lists give it: interface | address << 16.
    std::uint32_t GetLanSelection() const { return GetLanInterface() | (GetAddressIndex() << 16); }
    // (selection & 3) into bits 9..10, ((selection >> 16) & 7) into bits 11..13.
    void SetLanSelection(std::uint32_t selection)
    {
        this->SetField(LanBindingBits::kInterface, selection & 3);
        this->SetField(LanBindingBits::kAddressIndex, (selection >> 16) & 7);
    }
};

// Register 368.
class CDhdConfigurationConfigClass : public TLanServiceConfig<DhdConfigurationBits> {
public:
    using TLanServiceConfig::TLanServiceConfig;
    unsigned GetDeviceNumber() const { return GetField(DhdConfigurationBits::kDeviceNumber); }
    // 0 is stored as 1.
    void SetDeviceNumber(unsigned number) { SetField(DhdConfigurationBits::kDeviceNumber, number == 0 ? 1 : number); }
};

// Register 372.
class CEmberPlusConfigurationConfigClass : public TLanServiceConfig<EmberPlusConfigurationBits> {
public:
    using TLanServiceConfig::TLanServiceConfig;
};

// Register 382.
class CCmdLightConfigurationConfigClass : public TLanServiceConfig<CmdLightConfigurationBits> {
public:
    using TLanServiceConfig::TLanServiceConfig;
};

// ---- byte fields -------------------------------------------------------------------

// Register 48: the audio line of each of the 14 audio-interface channels; 255 none.
class CQx4AudioInterfaceConfig : public config_entry::Field<std::uint8_t, 14, 34, 255, AudioLineType> {
public:
    using CByteFieldEntry::CByteFieldEntry;
    // Some channel carries the line; never for 255 (no line).
    bool IsAudioLineUsed(std::uint8_t line) const;
    // The channel that is the n-th (from 0) to carry the line, or 255 when fewer
    // channels carry it; always 255 for line 255.
    std::uint8_t FindLineOfType(std::uint8_t line, std::size_t n) const;
};

// Register 192.
class CNightModeConfigClass : public config_entry::Field<std::uint8_t, 2, 34, 0, NightModeType> {
public:
    using CByteFieldEntry::CByteFieldEntry;
};

// Register 337: a 16-bit count, then up to 38 audio channel indexes.
class CQx4RecordingSourcesConfig : public config_entry::VariableField<40, 34, AudioChannelIndex> {
public:
    using CByteFieldEntry::CByteFieldEntry;
};

// Register 374: 7 words of assignment bits.
class CEmberPlusProviderToClientAssignmentConfigClass : public config_entry::Field<std::uint32_t, 7, 34> {
public:
    using CByteFieldEntry::CByteFieldEntry;
    bool GetAssignment(std::size_t word, unsigned bit) const
    {
        return word < kElementCount && bit < 32 && ((GetValue()[word] >> bit) & 1u) != 0;
    }
    void SetAssignment(std::size_t word, unsigned bit, bool on)
    {
        if (word >= kElementCount || bit >= 32)
            return;
        const std::uint32_t mask = std::uint32_t{1} << bit;
        GetValue()[word] = on ? GetValue()[word] | mask : GetValue()[word] & ~mask;
    }
};

// Register 386: two remote light locations.
class CCmdLightLocationDefinitionConfig : public config_entry::RecordField<CCmdLightLocationDefinition, 2, 34> {
public:
    using CByteFieldEntry::CByteFieldEntry;
};

// ---- records -----------------------------------------------------------------------

// Registers 128..137: short-cut entries, text limit 40.
class CShortCutConfig : public config_entry::RecordText<CShortCutData, 33> {
public:
    using CObjectEntry::CObjectEntry;
    static constexpr int kLimit = 40;
};
