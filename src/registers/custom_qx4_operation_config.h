#pragma once
// The unit's custom operation configuration, carried inside register 241: settings
// of the SQL caller database that the unit keeps for the program (the database's
// SQL back end reads them; their meaning is the database's).
//
// Registers 42 (the system index) and 19 raise the operation-settings category 34;
// every other register raises 45, the change flag of this configuration.
#include "registers/common_config_types.h"
#include "registers/config_classes.h"
#include "registers/custom_config_base.h"

#include <cstdint>

using CDbCheckConfig = config_entry::Bits<std::uint8_t, DbCheckConfigBits, 45>;
using CDbTextListConfig = CMultiStringConfig<const char*, 50, config_entry::GrowableTextList<45>>;
// One 16-bit value; a value received without both bytes is completed with 4.
using CDbOperationParamConfig = config_entry::Field<std::uint16_t, 1, 45, 4, DbOperationParamStruct>;
using CSystemIndexConfig = config_entry::Bits<std::uint32_t, std::uint32_t, 34>;

class CCustomQx4OperationConfig : public CCustomOperationConfig {
public:
    CCustomQx4OperationConfig() = default;
    CCustomQx4OperationConfig& operator=(const CCustomQx4OperationConfig& other)
    {
        CCustomOperationConfig::operator=(other);
        return *this;
    }

    CDbCheckConfig dbCheck{this, 1};
    // Texts of the database entries: string i of each belongs to entry i.
    CConfigEntryRun<CDbTextListConfig, 5> dbTexts{this, {4, 5, 6, 7, 8}};
    // Phone number types.
    CConfigEntryRun<CDbTextListConfig, 1> phoneNumberTypes{this, {11}};
    CDbOperationParamConfig dbOperationParam{this, 41};
    CSystemIndexConfig systemIndex{this, 42};
    CStringConfig<const char*, 255, config_entry::Text<45>> dbText3{this, 3};
    CMultiStringConfig<const char*, 20, config_entry::GrowableTextList<45>> dbList10{this, 10};
    CMultiCheckConfig<config_entry::Bits<std::uint32_t, std::uint32_t, 34>> screeningFlags{this, 19};
};
