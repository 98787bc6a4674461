#pragma once
// UnitRegisterWrites: writes of one unit object's single configuration and
// information registers (unit commands 1 and 9), and of whole configuration
// images and the phone book as unit files.
#include <cstdint>
#include <span>
#include <string_view>

class CBasicEntryClass;
class CConfigBaseType;
class CKplBase;
class CPcDatabaseEntryInfo;
class UnitPhoneBook;

class UnitRegisterWrites {
public:
    explicit UnitRegisterWrites(CKplBase& unit) : m_unit(unit) {}
    UnitRegisterWrites(const UnitRegisterWrites&) = delete;
    UnitRegisterWrites& operator=(const UnitRegisterWrites&) = delete;

    bool SendConfigEntry(CBasicEntryClass& entry, std::uint8_t b, std::uint8_t c);
    bool SendInfoRegister(unsigned section, unsigned index);
    bool SendInfoEntry(const CBasicEntryClass& entry);
    bool SendInfoEntryOf(const CPcDatabaseEntryInfo& entry);
    bool SendInfoValue32(unsigned index, bool setForm, std::uint32_t value);
    bool SendInfoBytes(unsigned index, unsigned start, std::span<const std::uint8_t> bytes);
    int SendConfiguration(const CConfigBaseType& config, std::string_view name, int groupMask, int waitFlag,
                          std::uint32_t seconds);
    int WritePhoneBookFile(const UnitPhoneBook& book, std::string_view name);

private:
    CKplBase& m_unit;
};
