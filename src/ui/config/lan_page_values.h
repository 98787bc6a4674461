#pragma once
// What the LAN interface page edits of the first LAN interface, as plain values
// taken from and written back to the sheet's copy: the three IP address settings,
// DHCP, the DNS server, the control and streaming UDP ports, the address the unit
// accepts control from, the link type and the insufficient-LAN alarm.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class CBasicInformationBase;
class CQx4ConfigBase;

inline constexpr int kLanAddressParts = 9;  // IP address, mask, gateway of three settings
inline constexpr int kLanAddressLimit = 20; // characters of one part
inline constexpr int kDnsServerLimit = 127; // characters
inline constexpr int kControlPortCount = 9; // PC 1..8, then the Ventrix application
inline constexpr int kStreamPortCount = 6;  // PRETALK streams 1..6
inline constexpr int kPortDigits = 5;
inline constexpr std::uint32_t kPortMax = 65535;
// The "Accessible from" item that stands for every address.
inline constexpr std::uint32_t kAccessibleFromAll = 240;

// The link types the page lists, by value.
inline constexpr std::array<std::pair<std::string_view, int>, 3> kLanLinkTypes{{
    {"Auto", 0},
    {"Type 1", 1},
    {"Type 2", 2},
}};

struct LanPageValues {
    bool dhcp = false;                                           // register 23 bit 0
    std::array<std::string, kLanAddressParts> addresses;         // register 17 parts 0..8
    std::string dnsServer;                                       // register 101
    std::array<std::uint32_t, kControlPortCount> controlPorts{}; // registers 19..22, 9..12, 13
    std::array<std::uint32_t, kStreamPortCount> streamPorts{};   // registers 304..309
    // The "Accessible from" item (LAN | setting << 16, or kAccessibleFromAll);
    // nothing: no item selected. The bits stay unless another item is chosen.
    std::optional<std::uint32_t> accessibleFrom;
    // Register 23 bits 7-8; nothing: a value the page does not list, kept.
    std::optional<int> linkType;
    bool lanAlarmOff = false; // register 23 bit 16
};

LanPageValues LoadLanPage(const CQx4ConfigBase& copy);
// Writes the values into the copy; register 23's other bits (speed and duplex
// among them) stay. Ports above 65535 are stored as 65535. The address texts go
// in only when all nine fit the register; otherwise register 17 keeps what it
// holds and the result is false.
bool StoreLanPage(const LanPageValues& values, CQx4ConfigBase& copy);

// The "Accessible from" item that register 23's bits 28-30 and 4-6 name.
std::uint32_t AccessibleFromItem(std::uint32_t ipFlags);
// Register 23 with bits 28-30 and 4-6 taken from the item.
std::uint32_t WithAccessibleFrom(std::uint32_t ipFlags, std::uint32_t item);

// The default control ports: PC 1..8 10000..10007, the Ventrix application 10100.
void SetDefaultControlPorts(LanPageValues& values);

// The addresses the unit uses now: IP address, subnet mask, gateway and DNS
// server, each "%d.%d.%d.%d", empty while the unit reports 0.
std::array<std::string, 4> CurrentLanAddressTexts(const CBasicInformationBase& info);
