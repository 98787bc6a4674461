#pragma once
// The complete configuration register set of one QX4 unit: the common registers of
// CSnmpConfigurationBase and the unit's own registers below. This is the type the unit
// object owns, the configuration store keeps per preset or file, and the configuration
// sheet copies and edits; its registers are the field list of the unit's configuration
// image.
//
// The members are declared in the order the entries register: that order, with the
// register map's buckets, fixes the order of the registers in every written image,
// so it must not change. Runs of registers register their elements one after another
// right after the run is built. Every entry is user-changeable, category as noted,
// default zero (texts empty, records cleared).
#include "registers/config_classes.h"
#include "registers/gpio_port_entries.h"
#include "registers/qx4_config_entries.h"
#include "registers/short_cut_data.h"
#include "registers/snmp_configuration_base.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qx4_config {

// Register numbers first, first + 1, ...
template <std::size_t N>
constexpr std::array<std::uint32_t, N> Ascending(std::uint32_t first)
{
    std::array<std::uint32_t, N> numbers{};
    for (std::size_t k = 0; k < N; ++k)
        numbers[k] = first + static_cast<std::uint32_t>(k);
    return numbers;
}

// Two runs of numbers one after the other.
template <std::size_t A, std::size_t B>
constexpr std::array<std::uint32_t, A + B> Joined(const std::array<std::uint32_t, A>& a,
                                                  const std::array<std::uint32_t, B>& b)
{
    std::array<std::uint32_t, A + B> numbers{};
    for (std::size_t k = 0; k < A; ++k)
        numbers[k] = a[k];
    for (std::size_t k = 0; k < B; ++k)
        numbers[A + k] = b[k];
    return numbers;
}

// A run of registers held as an array of entries: every element is built first, then
// element k registers under numbers[k].
template <typename Entry, std::size_t N>
class EntryRun {
public:
    EntryRun(CBasicBase* owner, const std::array<std::uint32_t, N>& numbers)
    {
        for (std::size_t k = 0; k < N; ++k)
            m_entries[k].RegisterEntry(owner, numbers[k]);
    }
    EntryRun(const EntryRun&) = delete;
    EntryRun& operator=(const EntryRun&) = delete;

    static constexpr std::size_t size() { return N; }
    Entry& operator[](std::size_t k) { return m_entries[k]; }
    const Entry& operator[](std::size_t k) const { return m_entries[k]; }
    // Element k, or null beyond the run.
    Entry* Get(std::size_t k) { return k < N ? &m_entries[k] : nullptr; }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::array<Entry, N> m_entries;
};

template <int Limit, int Category>
using TextConfig = CStringConfig<const char*, Limit, config_entry::Text<Category>>;
template <int Limit, int Category>
using TextListConfig = CMultiStringConfig<const char*, Limit, config_entry::GrowableTextList<Category>>;
using NameList = config_entry::GrowableTextList<34>;
template <int Category>
using SwitchesConfig = CMultiCheckConfig<SwitchWord<Category>>;
using PlainBits34 = config_entry::Bits<std::uint32_t, unsigned int, 34>;
using PortNumberConfig = CNumericEditConfig<std::uint32_t, 0, 65535, 5, config_entry::Number<std::uint32_t, 33>>;
template <std::size_t N>
using WordsConfig = CMultiNumericEditConfig<std::uint16_t, 0, 65535, 5, config_entry::Field<std::uint16_t, N, 33>>;
using DhdLogicNumbersConfig =
    CMultiNumericEditConfig<std::uint32_t, 0, 999999, 6, config_entry::Field<std::uint32_t, 15, 34>>;
using EmberPlusPathNamesConfig = CMultiStringConfig<const char*, 21, config_entry::FixedTextList<34>>;

} // namespace qx4_config

class CQx4ConfigBase : public CSnmpConfigurationBase {
public:
    static constexpr std::size_t kLineCount = 6;
    // Characters the text list of register 54 holds from the start.
    static constexpr std::size_t kRegister54Capacity = 1000;

    // The GPIO port entries: TTL ports and Ember+ inputs, relays and Ember+ outputs,
    // DHD set-logic ports.
    using TtlPortEntry = CQx4TtlConfiguration;
    using RelayPortEntry = CQx4RelayConfiguration;
    using DhdPortEntry = CDhdSetLogicConfiguration;

    explicit CQx4ConfigBase(std::uint32_t typeId = kDefaultTypeId);
    ~CQx4ConfigBase() override = default;

    // The bases' assignment: this set reset, the header fields and type id taken, then
    // every register of the other set copied into the entry of the same number here.
    CQx4ConfigBase& operator=(const CQx4ConfigBase& other)
    {
        CSnmpConfigurationBase::operator=(other);
        return *this;
    }
    using CSnmpConfigurationBase::operator=;

    // ---- line model: which interface a line uses (registers 57, 73, 74) ----
    // Line n carries a VoIP mark: register 73 bit 0 and register 74 bit n & 31.
    bool IsVoipMarkedLine(int line) const;
    bool IsIsdnLine(int line) const;
    bool IsVoipLine(int line) const;
    bool IsPotsLine(int line) const;
    // 6 for a VoIP-marked line, otherwise register 57.
    std::uint32_t GetLineKind(int line) const;
    // "VoIP" for a VoIP-marked line, otherwise the name of register 57's type.
    std::string GetLineTypeName(int line) const;
    // 2 for a VoIP-marked line, otherwise register 57's type index.
    int GetLineTypeIndex(int line) const;

    // ---- the GPIO ports by index; none for an index past the ports ----
    TtlPortEntry* GetTtlEntry(int port);
    RelayPortEntry* GetRelayEntry(int relay);
    DhdPortEntry* GetDhdSetLogicEntry(int port);
    TtlPortEntry* GetEmberPGpiEntry(int port);
    RelayPortEntry* GetEmberPGpoEntry(int port);

    // ---- the unit's registers, in registration order ----
    CAesClockSourceConfigClass aesClockSource{this, 8};
    CDhdConfigurationConfigClass dhdConfiguration{this, 368};
    qx4_config::TextConfig<127, 33> dhdPageText{this, 369};
    qx4_config::WordsConfig<1> dhdPageNumber{this, 370};
    // Element 0 is register 398 (one alias per DHD set-logic port), element 1 register 397.
    qx4_config::EntryRun<qx4_config::NameList, 2> nameLists{this, {398, 397}};
    qx4_config::DhdLogicNumbersConfig dhdLogicNumbers{this, 399};
    CEmberPlusConfigurationConfigClass emberPlusConfiguration{this, 372};
    qx4_config::WordsConfig<6> emberPlusNumbers{this, 373};
    qx4_config::EmberPlusPathNamesConfig emberPlusPathNames{this, 375};
    qx4_config::EntryRun<qx4_config::NameList, 3> emberPlusGpiNames{this, qx4_config::Ascending<3>(376)};
    qx4_config::EntryRun<qx4_config::NameList, 3> emberPlusGpoNames{this, qx4_config::Ascending<3>(379)};
    CEmberPlusProviderToClientAssignmentConfigClass emberPlusProviderToClient{this, 374};
    CCmdLightConfigurationConfigClass cmdLightConfiguration{this, 382};
    qx4_config::WordsConfig<2> cmdLightNumbers{this, 383};
    CCmdLightLocationDefinitionConfig cmdLightLocations{this, 386};
    CLineInterfaceConfig lineInterface{this, 57};
    qx4_config::SwitchesConfig<36> voipMarksValid{this, 73};
    qx4_config::SwitchesConfig<36> voipLineMarks{this, 74};
    CIsdnProtocolConfig isdnProtocol{this, 65};
    qx4_config::TextListConfig<20, 35> lineMsns{this, 64};
    qx4_config::TextListConfig<32, 35> lineSpids{this, 66};
    CLineBasisDelayConfig lineBasisDelay{this, 27};
    CLineLevelOffsetConfig lineLevelOffset{this, 60};
    CUserFlagsConfigClass userFlags{this, 59};
    CUserInterfaceOptionsConfigClass userInterfaceOptions{this, 176};
    CAutoAnswerConfig autoAnswer{this, 25};
    CPotsCountrySettingConfigClass potsCountry{this, 32};
    CPotsLineDropTimeoutConfig potsLineDropTimeout{this, 33};
    CPotsDropToneLenConfig potsDropToneLengthPabx{this, 34};
    CPotsDropToneLenConfig potsDropToneLengthOutsideLine{this, 35};
    CPotsHighPassFilterConfigClass potsHighPassFilter{this, 36};
    CPotsLineLevelAdjustmentConfigClass potsLineLevelAdjustment{this, 38};
    CPotsFlagsConfigClass potsFlags{this, 37};
    CPotsHookFlashTimingConfig potsHookFlashTiming{this, 39};
    // Two codes of at most 3 characters from "0123456789*#+".
    qx4_config::TextListConfig<3, 36> lineInterfaceCodes{this, 40};
    qx4_config::SwitchesConfig<36> lineInterfaceSwitches{this, 47};
    CInsidePhoneNumberLengthConfig insidePhoneNumberLength{this, 44};
    qx4_config::TextListConfig<20, 36> lineInterfaceTexts{this, 323};
    // Codes of at most 3 characters from "0123456789+-*#".
    qx4_config::TextConfig<3, 36> firstCode{this, 63};
    qx4_config::TextConfig<3, 36> secondCode{this, 81};
    CAgcEnableConfig agcEnable{this, 41};
    CAgcParameterConfig agcParameter{this, 42};
    CExpanderEnableConfig expanderEnable{this, 43};
    CPitchSwitchParameterConfig pitchSwitchParameter{this, 76};
    qx4_config::PlainBits34 register77{this, 77};
    CAutoDuckingConfigClass autoDucking{this, 31};
    CDefaultVolumeControlConfig defaultVolumeControl{this, 55};
    CRecordedHoldSignalParameter recordedHoldSignalParameter{this, 45};
    CHoldSignalSource holdSignalSource{this, 46};
    CHoldSignalSourceStudio2 holdSignalSourceStudio2{this, 122};
    qx4_config::SwitchesConfig<35> switches49{this, 49};
    COperationModeConfigClass operationMode{this, 50};
    CQx4AudioInterfaceConfig audioInterface{this, 48};
    qx4_config::SwitchesConfig<34> switches244{this, 244};
    // One bit per audio line code.
    qx4_config::SwitchesConfig<34> audioLineBits53{this, 53};
    qx4_config::PlainBits34 audioLineBits116{this, 116};
    qx4_config::TextListConfig<100, 34> textList54{this, 54};
    CQx4RecordingSourcesConfig recordingSources{this, 337};
    CLineAssignmentConfig lineAssignment{this, 61};
    CNightModeConfigClass nightMode{this, 192};
    // Night-service transfer targets: strings 6k..6k+5 for night-service entry k.
    qx4_config::TextListConfig<40, 34> nightServiceAliases{this, 194};
    qx4_config::TextListConfig<40, 34> nightServiceNumbers{this, 195};
    // Strings 2k and 2k+1 for night-service entry k.
    qx4_config::TextListConfig<-1, 34> nightServiceTexts{this, 196};
    qx4_config::PlainBits34 register75{this, 75};
    qx4_config::TextListConfig<20, 34> textList118{this, 118};
    qx4_config::TextListConfig<20, 34> textList119{this, 119};
    // String i is the POTS phone number of line i.
    qx4_config::TextListConfig<20, 36> potsPhoneNumbers{this, 121};
    qx4_config::EntryRun<qx4_config::PortNumberConfig, 6> audioStreamPorts{this, qx4_config::Ascending<6>(304)};
    qx4_config::EntryRun<TtlPortEntry, 6> ttlPorts{this, qx4_config::Ascending<6>(144)};
    qx4_config::EntryRun<RelayPortEntry, 4> relayPorts{this, qx4_config::Ascending<4>(160)};
    qx4_config::EntryRun<DhdPortEntry, 64> dhdSetLogicPorts{this, qx4_config::Ascending<64>(400)};
    // Ember+ GPO ports 1..32 are registers 528..559, ports 33..64 registers 592..623.
    qx4_config::EntryRun<RelayPortEntry, 64> emberPlusGpoPorts{this,
                                                               qx4_config::Joined(qx4_config::Ascending<32>(528),
                                                                                  qx4_config::Ascending<32>(592))};
    // Ember+ GPI ports 1..32 are registers 560..591, ports 33..64 registers 624..655.
    qx4_config::EntryRun<TtlPortEntry, 64> emberPlusGpiPorts{this, qx4_config::Joined(qx4_config::Ascending<32>(560),
                                                                                      qx4_config::Ascending<32>(624))};
    qx4_config::EntryRun<CShortCutConfig, 10> shortCuts{this, qx4_config::Ascending<10>(128)};
};
