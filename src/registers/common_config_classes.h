#pragma once
// Configuration classes of the registers common to the units of the family, where
// they add something to their entry: the IP addresses of the LANs (registers 17,
// 18, 26), the IP decoder buffer (register 105), the SNMP trap enables (225) and
// alarm categories (236).
#include "registers/common_config_types.h"
#include "registers/config_classes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Registers whose class only names the register for its configuration page.
using CLanguageConfig = config_entry::Number<LanguageType, 33>;
using CDisplayConfig = config_entry::Bits<std::uint16_t, DisplayType, 33>;
using CFrontKeypadConfigClass = config_entry::Bits<std::uint32_t, FrontKeypadBits, 33>;
using CRs232Config = config_entry::Number<Rs232Type, 33>;
using CIpFlagsConfigClass = config_entry::Bits<std::uint32_t, IpFlagsBits, 33>;
using CSipSettingsConfigClass = config_entry::Bits<std::uint32_t, SipSettingsBits, 36>;
using CQosTosConfigClass = config_entry::Bits<std::uint32_t, QosTosBits, 36>;
using CVLanConfig = config_entry::Field<std::uint32_t, 7, 33>;
using CLanInterfaceAssignmentSParameter = config_entry::Field<std::uint8_t, 4, 33>;
using CNtpFlagsConfig = config_entry::Bits<std::uint32_t, NtpFlagsBits, 33>;
using CTimeSettingConfig = config_entry::Bits<std::uint32_t, TimeSettingBits, 33>;
using CSnmpFlagsConfigClass = config_entry::Bits<std::uint32_t, SnmpFlagsBits, 33>;

// The IP addresses of up to three LANs: one text list per LAN, in groups of three
// parts (part 3e is the text of the e-th IP address of that LAN; the two parts
// after it its mask and gateway).
template <typename TextPtr, std::size_t LanCount, int Limit, typename Entry>
class CIpAdrConfigClass {
public:
    using EntryType = Entry;
    using TextPointerType = TextPtr;
    static constexpr std::size_t kLanCount = LanCount;
    static constexpr int kLimit = Limit;
    static constexpr int kPartsPerAddress = 3;

    CIpAdrConfigClass(CBasicBase* owner, std::initializer_list<std::uint32_t> numbers) : m_lans(owner, numbers) {}

    // The entry of LAN n (0 .. LanCount - 1), or null.
    Entry* GetLanEntry(std::size_t n) { return n < LanCount ? &m_lans[n] : nullptr; }
    const Entry* GetLanEntry(std::size_t n) const { return n < LanCount ? &m_lans[n] : nullptr; }

private:
    CConfigEntryRun<Entry, LanCount> m_lans;
};

using CLanIpAddressEntry = config_entry::FixedTextList<33>;
using CLanIpAddresses = CIpAdrConfigClass<const char*, 3, 20, CLanIpAddressEntry>;

// Register 105: bits 0..1 the buffer mode, bits 2..15 the buffer size, 20..2000.
// A new set holds size 1000 (the register reads 4000) until its first reset or load.
class CIpDecoderBufferModeConfigClass : public config_entry::Bits<std::uint16_t, IpDecoderBufferModeBits, 36> {
    using Base = config_entry::Bits<std::uint16_t, IpDecoderBufferModeBits, 36>;

public:
    CIpDecoderBufferModeConfigClass(CBasicBase* owner, std::uint32_t address) : Base(owner, address)
    {
        SetBufferSize(IpDecoderBufferModeBits::kInitialSize);
    }

    unsigned GetBufferSize() const;
    // Stores the size, held to 20..2000; the mode bits stay.
    void SetBufferSize(unsigned size);
    unsigned GetMode() const;
    void SetMode(unsigned mode);
};

// Register 225: one enable bit per alarm number a (0..159), in byte a / 8 under the
// mask 0x80 >> (a % 8).
class CSnmpTrapEnableClass : public config_entry::Field<std::uint8_t, 20, 33> {
    using Base = config_entry::Field<std::uint8_t, 20, 33>;

public:
    static constexpr unsigned kAlarmCount = 160;
    using Base::Base;

    // False for an alarm number beyond 159.
    bool IsTrapEnabled(unsigned alarm) const;
    void EnableTrap(unsigned alarm, bool on);
};

// Register 236: a 4-bit category per alarm number a (0..159): even a in the high
// nibble of byte a / 2, odd a in its low nibble.
class CSnmpCategoryConfig : public config_entry::Field<std::uint8_t, 80, 33> {
    using Base = config_entry::Field<std::uint8_t, 80, 33>;

public:
    static constexpr unsigned kAlarmCount = 160;
    using Base::Base;

    // 0 for an alarm number beyond 159.
    unsigned GetAlarmCategory(unsigned alarm) const;
    // Stores the low 4 bits of the category.
    void SetAlarmCategory(unsigned alarm, unsigned category);
};
