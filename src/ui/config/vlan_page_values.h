#pragma once
// What the VLAN page shows and writes of register 385: one IEEE 802.1Q tag per
// network service of the unit. Each of the register's seven 32-bit elements
// travels as four bytes in network order: the tag protocol identifier (TPID),
// then the tag control information (priority in bits 13-15, bit 12 kept, the
// VLAN identifier in bits 0-11).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CQx4ConfigBase;

inline constexpr std::uint16_t kVlanTpidNone = 0;
inline constexpr std::uint16_t kVlanTpidTag = 0x8100;
inline constexpr std::uint32_t kVlanIdMin = 1;
inline constexpr std::uint32_t kVlanIdMax = 4094;
inline constexpr int kVlanIdDigits = 4;

struct VlanService {
    std::size_t element; // of register 385
    std::string_view name;
};

// The rows of the page; element 2 has none.
inline constexpr std::array<VlanService, 6> kVlanServices{{
    {0, "PC Control & PRETALK Streaming"},
    {1, "VoIP"},
    {3, "SNMP"},
    {4, "DHD"},
    {5, "Ember+"},
    {6, "Remote Light Protocol"},
}};

inline constexpr std::array<std::string_view, 8> kVlanPriorityNames{
    "0 (Default, Best Effort)", "1 (Background)", "2 (Spare)", "3 (Excellent Effort)",
    "4 (Controlled Load)",      "5 (Video)",      "6 (Voice)", "7 (Network Control)",
};

struct VlanTag {
    std::uint16_t tpid = 0;
    std::uint16_t tci = 0;

    int Priority() const { return tci >> 13; }
    std::uint32_t VlanId() const { return tci & 0x0FFFu; }
    bool operator==(const VlanTag&) const = default;
};

// The tag of an element; an element beyond the register reads as no tag.
VlanTag GetVlanTag(const CQx4ConfigBase& copy, std::size_t element);
// Does nothing for an element beyond the register.
void SetVlanTag(CQx4ConfigBase& copy, std::size_t element, VlanTag tag);

VlanTag WithVlanPriority(VlanTag tag, int priority);
// The identifier held to 1..4094 (0 becomes 1).
VlanTag WithVlanId(VlanTag tag, std::uint32_t id);
// The typed identifier: its decimal number held to 1..4094.
std::uint32_t VlanIdFromText(std::string_view text);

// The priority's name; "?" for a value without one.
std::string_view VlanPriorityName(int priority);

struct VlanRowTexts {
    std::string tpid;
    std::string priority; // empty without a tag protocol
    std::string vlanId;   // empty without a tag protocol
};
VlanRowTexts VlanRowTextsOf(VlanTag tag);
