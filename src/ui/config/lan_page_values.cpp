/*
 * Converts the LAN page between plain values and the configuration copy. LoadLanPage unpacks the
 * flag register and reads the addresses, DNS server and ports; StoreLanPage puts them back.
 * Several settings share that one register, so storing starts from its present bits and replaces
 * single fields by mask. An empty optional means that the field's bits are kept.
 */
#include "ui/config/lan_page_values.h"

#include "registers/basic_information_base.h"
#include "registers/qx4_config_base.h"
#include "ui/config/page_texts.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kDhcpBit = 1u << 0;
constexpr unsigned kSettingShift = 4;
constexpr std::uint32_t kSettingMask = 7u << kSettingShift;
constexpr unsigned kLinkTypeShift = 7;
constexpr std::uint32_t kLinkTypeMask = 3u << kLinkTypeShift;
constexpr std::uint32_t kLanAlarmOffBit = 1u << 16;
constexpr unsigned kInterfaceShift = 28;
constexpr std::uint32_t kInterfaceMask = 7u << kInterfaceShift;
constexpr std::uint32_t kDefaultPcPort = 10000;
constexpr std::uint32_t kDefaultVentrixPort = 10100;
// Index 8, the last control port, after the eight PC ports at 0 to 7.
constexpr int kVentrix = kControlPortCount - 1;

std::uint32_t WithBits(std::uint32_t bits, std::uint32_t mask, bool on)
{
    return on ? bits | mask : bits & ~mask;
}

// The two-bit field can also hold 3, which the page does not list.
bool IsListedLinkType(int type)
{
    return std::any_of(kLanLinkTypes.begin(), kLanLinkTypes.end(), [type](const auto& t) { return t.second == type; });
}

} // namespace

// The register counts LANs from 1 and the item from 0. With 2 in bits 28-30 and 3 in bits 4-6 the
// item is 1 | (3 << 16) = 0x30001.
std::uint32_t AccessibleFromItem(std::uint32_t ipFlags)
{
    const std::uint32_t lan = (ipFlags & kInterfaceMask) >> kInterfaceShift;
    if (lan == 0)
        return kAccessibleFromAll;
    const std::uint32_t setting = (ipFlags & kSettingMask) >> kSettingShift;
    return (lan - 1) | (setting << 16);
}

// Reverses AccessibleFromItem: 0x30001 gives LAN field 2 and setting 3, while item 240 gives 0 in
// both. The remainders by 8 keep each value inside its three bits, so neighbouring fields are not
// touched.
std::uint32_t WithAccessibleFrom(std::uint32_t ipFlags, std::uint32_t item)
{
    const std::uint32_t low = item & 0xFF;
    const std::uint32_t lan = low == kAccessibleFromAll ? 0 : (low + 1) % 8;
    const std::uint32_t setting = (item >> 16) % 8;
    return (ipFlags & ~(kInterfaceMask | kSettingMask)) | (lan << kInterfaceShift) | (setting << kSettingShift);
}

LanPageValues LoadLanPage(const CQx4ConfigBase& copy)
{
    LanPageValues values;
    const std::uint32_t flags = copy.ipFlags.GetValue();
    values.dhcp = (flags & kDhcpBit) != 0;
    const CMultiStringW& addresses = copy.lanAddresses.GetLanEntry(0)->GetValue();
    for (int part = 0; part < kLanAddressParts; ++part)
        values.addresses[static_cast<std::size_t>(part)] = addresses.GetPart(part);
    values.dnsServer = copy.dnsServer.GetValue();
    for (std::size_t k = 0; k < values.controlPorts.size(); ++k)
        values.controlPorts[k] = copy.controlPorts[k].GetValue();
    for (std::size_t k = 0; k < values.streamPorts.size(); ++k)
        values.streamPorts[k] = copy.audioStreamPorts[k].GetValue();
    values.accessibleFrom = AccessibleFromItem(flags);
    const auto linkType = static_cast<int>((flags & kLinkTypeMask) >> kLinkTypeShift);
    // An unlisted type leaves the optional empty, which makes StoreLanPage keep the stored bits.
    if (IsListedLinkType(linkType))
        values.linkType = linkType;
    values.lanAlarmOff = (flags & kLanAlarmOffBit) != 0;
    return values;
}

bool StoreLanPage(const LanPageValues& values, CQx4ConfigBase& copy)
{
    // Address texts that do not fit do not stop the rest: the other settings are still stored and
    // only the result reports it.
    const bool addressesStored = StorePartsIfTheyFit(copy.lanAddresses.GetLanEntry(0)->GetValue(), 0, values.addresses);
    copy.dnsServer.GetValue() = values.dnsServer;
    for (std::size_t k = 0; k < values.controlPorts.size(); ++k)
        copy.controlPorts[k].GetValue() = std::min(values.controlPorts[k], kPortMax);
    for (std::size_t k = 0; k < values.streamPorts.size(); ++k)
        copy.audioStreamPorts[k].GetValue() = std::min(values.streamPorts[k], kPortMax);

    // All changes are made on a local value and written once below. Changing the DHCP bit first
    // does not disturb the later comparison, which reads other bits.
    std::uint32_t flags = copy.ipFlags.GetValue();
    flags = WithBits(flags, kDhcpBit, values.dhcp);
    // The item the register already names stays as it is stored (with "All IP
    // Addresses" the setting bits mean nothing, but they are not ours to clear).
    if (values.accessibleFrom && *values.accessibleFrom != AccessibleFromItem(flags))
        flags = WithAccessibleFrom(flags, *values.accessibleFrom);
    // Masking after the shift keeps a value above 3 from reaching bits beyond the field.
    if (values.linkType)
        flags = (flags & ~kLinkTypeMask) |
                ((static_cast<std::uint32_t>(*values.linkType) << kLinkTypeShift) & kLinkTypeMask);
    flags = WithBits(flags, kLanAlarmOffBit, values.lanAlarmOff);
    copy.ipFlags.GetValue() = flags;
    return addressesStored;
}

void SetDefaultControlPorts(LanPageValues& values)
{
    // Changes the page's values only; the copy gets the ports when StoreLanPage runs.
    for (int pc = 0; pc < kVentrix; ++pc)
        values.controlPorts[static_cast<std::size_t>(pc)] = kDefaultPcPort + static_cast<std::uint32_t>(pc);
    values.controlPorts[kVentrix] = kDefaultVentrixPort;
}

std::array<std::string, 4> CurrentLanAddressTexts(const CBasicInformationBase& info)
{
    return {info.lanIpAddress[0].Format(true), info.lanIpAddress4[0].Format(true), info.lanIpAddress5[0].Format(true),
            info.ipAddress6.Format(true)};
}
