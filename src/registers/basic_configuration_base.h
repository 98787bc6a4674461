#pragma once
// The configuration registers common to the units of the family: identity,
// language, display, serial ports, levels, network addresses, SIP, and the two
// registers that carry sub-configurations (240 custom system, 241 custom operation).
//
// The members are declared in registration order: it decides the order of the
// registers inside every image the set writes (buckets 0..16, newest first within
// a bucket). Do not reorder them. Every default is zero or empty, except register
// 105, which a new set holds at 4000 until its first reset or load.
#include "registers/common_config_classes.h"
#include "registers/common_config_types.h"
#include "registers/config_base_type.h"
#include "registers/config_classes.h"
#include "registers/custom_config_base.h"
#include "registers/custom_config_byte_field_entry.h"
#include "registers/custom_qx4_operation_config.h"

#include <cstdint>

template <int Category>
using CCommonPortNumbers =
    CNumericEditConfig<std::uint32_t, 0, 65535, 5, config_entry::Number<std::uint32_t, Category>>;

using CCustomSystemConfigEntry = CCustomConfigByteFieldEntry<CCustomSystemConfig, config_entry::VariableField<8, 33>>;
using CCustomOperationConfigEntry =
    CCustomConfigByteFieldEntry<CCustomQx4OperationConfig, config_entry::VariableField<714, 34>>;

class CBasicConfigurationBase : public CConfigBaseType {
public:
    explicit CBasicConfigurationBase(std::uint32_t typeId);

    // As CConfigBaseType::operator=, then the type id (passed on to the
    // sub-configurations).
    CBasicConfigurationBase& operator=(const CBasicConfigurationBase& other);
    // From a set of another class: the registers both have, then the type id.
    CBasicConfigurationBase& operator=(const CConfigBaseType& other);

    // Stores the type id and gives it to the sub-configurations of registers 240
    // and 241.
    void SetTypeId(std::uint32_t typeId) override;

    // Reads an image over the set (ReadImage); images of version below 4 of the
    // types '2', '3', '5' and '9' then get the low half of registers 6 and 51 copied
    // into the high half. Results as ReadImage: 0, -16 or -17.
    virtual int LoadImage(RegisterBytes image, std::uint32_t& consumed, CUpdateObject* changes);

    CCustomSystemConfig& GetCustomSystemConfig() { return customSystem.GetSubConfiguration(); }
    CCustomQx4OperationConfig& GetCustomOperationConfig() { return customOperation.GetSubConfiguration(); }
    const CCustomQx4OperationConfig& GetCustomOperationConfig() const { return customOperation.GetSubConfiguration(); }

    // Registers, in registration order.
    CStringConfig<const char*, 15, config_entry::Text<33>> unitName{this, 120};
    CLanguageConfig language{this, 1};
    CDisplayConfig display{this, 2};
    CFrontKeypadConfigClass frontKeypad{this, 3};
    CRs232Config rs232Port1{this, 4};
    CRs232Config rs232Port2{this, 5};
    CNominalLevelConfig<std::uint32_t, -3, 9, -3, 9, config_entry::Bits<std::uint32_t, NominalLevelType, 33>>
        nominalLevel{this, 6};
    CHandsetGainConfig<std::uint32_t, 0, 45, 0, 45, config_entry::Bits<std::uint32_t, HandsetGainBits, 33>> handsetGain{
        this, 51};
    CSliderConfig<std::uint8_t, 0, 15, 6, config_entry::Number<std::uint8_t, 33>> headroom{this, 7};
    CStringConfig<const char*, 10, config_entry::Text<33>> userPassword{this, 14};
    CStringConfig<const char*, 10, config_entry::Text<33>> adminPassword{this, 15};
    CLanIpAddresses lanAddresses{this, {17, 18, 26}};
    CStringConfig<const char*, 127, config_entry::Text<33>> dnsServer{this, 101};
    // PC 1..4, PC 5..8 and the ninth station; the tenth element is a spare.
    CConfigEntryRun<CCommonPortNumbers<33>, 10> controlPorts{this, {19, 20, 21, 22, 9, 10, 11, 12, 13}};
    // The seventh element is a spare.
    CConfigEntryRun<CCommonPortNumbers<33>, 7> streamPorts{this, {272, 273, 274, 275, 276, 277}};
    CIpFlagsConfigClass ipFlags{this, 23};
    CSliderConfig<std::uint32_t, 10, 30, 10, config_entry::Number<std::uint32_t, 36>> payloadSize{this, 103};
    CIpDecoderBufferModeConfigClass decoderBuffer{this, 105};
    CSipSettingsConfigClass sipSettings{this, 95};
    config_entry::Bits<std::uint32_t, std::uint32_t, 36> stunFlags{this, 96};
    CMultiStringConfig<const char*, 40, config_entry::GrowableTextList<35>> sipUsers{this, 98};
    CMultiStringConfig<const char*, 40, config_entry::GrowableTextList<36>> sipAuthNames{this, 94};
    CMultiStringConfig<const char*, 40, config_entry::GrowableTextList<35>> sipDisplayNames{this, 93};
    CMultiStringConfig<const char*, 20, config_entry::GrowableTextList<36>> sipList97{this, 97};
    CMultiStringConfig<const char*, 127, config_entry::GrowableTextList<36>> sipMainServers{this, 99};
    CMultiStringConfig<const char*, 127, config_entry::GrowableTextList<36>> sipBackupServers{this, 90};
    CStringConfig<const char*, 127, config_entry::Text<36>> sipText102{this, 102};
    CMultiEntryFlagsArray<config_entry::Field<std::uint8_t, 1, 36>> lineFlags{this, 91};
    CQosTosConfigClass qosTos{this, 104};
    CCheckConfig<std::uint8_t, config_entry::Number<std::uint8_t, 33>> vlanEnabled{this, 384};
    CVLanConfig vlan{this, 385};
    CCustomSystemConfigEntry customSystem{this, 240};
    CCustomOperationConfigEntry customOperation{this, 241};
};
