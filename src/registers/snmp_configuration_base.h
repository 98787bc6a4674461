#pragma once
// The common configuration registers plus those of LAN interface assignment, NTP,
// time and SNMP. The unit configuration (CQx4ConfigBase) derives from this set.
//
// Members in registration order, after all of CBasicConfigurationBase's; do not
// reorder them (the order is that of every image the set writes).
#include "registers/basic_configuration_base.h"

#include <cstdint>

class CSnmpConfigurationBase : public CBasicConfigurationBase {
public:
    explicit CSnmpConfigurationBase(std::uint32_t typeId) : CBasicConfigurationBase(typeId) {}

    CSnmpConfigurationBase& operator=(const CSnmpConfigurationBase& other)
    {
        CBasicConfigurationBase::operator=(other);
        return *this;
    }
    using CBasicConfigurationBase::operator=;

    CLanInterfaceAssignmentSParameter lanInterfaceAssignment{this, 114};
    CNtpFlagsConfig ntpFlags{this, 248};
    CMultiStringConfig<const char*, 20, config_entry::FixedTextList<33>> ntpServers{this, 249};
    CCommonPortNumbers<33> number250{this, 250};
    CCommonPortNumbers<33> number251{this, 251};
    CTimeSettingConfig timeSetting{this, 252};
    CSnmpFlagsConfigClass snmpFlags{this, 224};
    CMultiStringConfig<const char*, 32, config_entry::FixedTextList<33>> snmpCommunities{this, 227};
    CCommonPortNumbers<33> snmpPort{this, 226};
    // NMS 1..4; the fifth element is a spare.
    CConfigEntryRun<CCommonPortNumbers<33>, 5> nmsPorts{this, {229, 230, 231, 232}};
    CMultiStringConfig<const char*, 32, config_entry::FixedTextList<33>> nmsAddresses{this, 228};
    CSnmpTrapEnableClass snmpTrapEnables{this, 225};
    CSnmpCategoryConfig snmpCategories{this, 236};
    CStringConfig<const char*, 20, config_entry::Text<33>> snmpDescription{this, 233};
    CStringConfig<const char*, 40, config_entry::Text<33>> snmpContact{this, 234};
    CStringConfig<const char*, 20, config_entry::Text<33>> snmpLocation{this, 235};
    CMultiStringConfig<const char*, 32, config_entry::FixedTextList<33>> nmsAliases{this, 237};
};
