/*
 * Translates the SNMP page between the sheet's copy and plain values, and decides which traps are
 * enabled and which keep a category. Each NMS has its setting bits in the flags register and its
 * LAN bits in register 114; both travel together as one combo item. Storing merges into the
 * present words, so bits the page does not edit survive. Traps are stored apart from the other
 * values, driven by a table whose always-enabled traps are switched on last.
 */
#include "ui/config/snmp_page_values.h"

#include "platform/format.h"
#include "registers/qx4_config_base.h"
#include "ui/config/page_texts.h"
#include "unit/alarm_state.h"

#include <algorithm>

namespace {

// Bit 1 has no constant here; StoreSnmpPage starts from the register's present word and leaves it
// as it was.
constexpr std::uint32_t kEnabledBit = 1u << 0;
constexpr std::uint32_t kStartupBit = 1u << 2;
constexpr std::uint32_t kOnEnablingBit = 1u << 3;
constexpr unsigned kVersionShift = 4;
constexpr std::uint32_t kVersionMask = 3u << kVersionShift;
constexpr unsigned kNmsSettingShift = 6; // three bits per NMS
constexpr unsigned kNmsLanShift = 22;    // two bits per NMS in register 114
constexpr std::uint32_t kPortMax = 65535;
constexpr int kVersionCount = 2;

std::uint32_t WithBits(std::uint32_t bits, std::uint32_t mask, bool on)
{
    return on ? bits | mask : bits & ~mask;
}

// Register 114's four bytes as one word, byte 0 lowest.
std::uint32_t AssignmentWord(const CQx4ConfigBase& copy)
{
    // Byte k lands in bits 8k to 8k + 7, so the LAN bits of NMS 0, bits 22-23, are the top two
    // bits of byte 2.
    const auto& bytes = copy.lanInterfaceAssignment.GetValue();
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k)
        word |= static_cast<std::uint32_t>(bytes[k]) << (8 * k);
    return word;
}

// Uses the same byte order as AssignmentWord, so an unchanged word writes back the same bytes.
void SetAssignmentWord(CQx4ConfigBase& copy, std::uint32_t word)
{
    auto& bytes = copy.lanInterfaceAssignment.GetValue();
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<std::uint8_t>(word >> (8 * k));
}

// The setting of NMS 2, for example, is in bits 12-14, and its LAN choice in bits 26-27 of the
// assignment word.
unsigned NmsSettingShift(int nms)
{
    return kNmsSettingShift + 3 * static_cast<unsigned>(nms);
}

unsigned NmsLanShift(int nms)
{
    return kNmsLanShift + 2 * static_cast<unsigned>(nms);
}

template <std::size_t N>
std::array<std::string, N> Parts(const CMultiStringW& list)
{
    std::array<std::string, N> parts;
    for (std::size_t k = 0; k < N; ++k)
        parts[k] = list.GetPart(static_cast<int>(k));
    return parts;
}

// Rows of kind 0 have an empty text because SnmpTrapText asks GetAlarmName for it; the others show
// the text given here. Groups 1 and 2 mark the traps that can have a category. The rows are not in
// numeric order (42 is followed by 37), so a trap has to be found by its number, not by its
// position.
const SnmpTrapTable kQx4Traps{
    {
        {kSnmpTrapHeading, 1, "System Alarms", 0},
        {0, 0, "", 1},
        {1, 0, "", 1},
        {2, 0, "", 1},
        {3, 0, "", 1},
        {4, 0, "", 1},
        {5, 0, "", 1},
        {6, 0, "", 1},
        {7, 0, "", 1},
        {9, 0, "", 1},
        {10, 0, "", 1},
        {kSnmpTrapHeading, 1, "Application Alarms", 0},
        {32, 0, "", 2},
        {33, 0, "", 2},
        {41, 0, "", 2},
        {42, 0, "", 2},
        {37, 0, "", 2},
        {45, 0, "", 2},
        {46, 0, "", 2},
        {39, 0, "", 2},
        {kSnmpTrapHeading, 1, "Miscellaneous", 0},
        {128, 1, "Cold Start", 0},
        {129, 1, "Authentification failure", 0},
        {kSnmpTrapHeading, 1, "Categories", 0},
        {150, 1, "Category A", 0},
        {151, 1, "Category B", 0},
        {152, 1, "Category C", 0},
        {153, 1, "Category D", 0},
    },
    {128},
    154,
};

} // namespace

const SnmpTrapTable& Qx4SnmpTrapTable()
{
    return kQx4Traps;
}

std::string SnmpTrapText(const SnmpTrapRecord& record)
{
    std::string text = record.kind == 0 ? GetAlarmName(record.trap) : std::string(record.text);
    // An alarm without a name still gets a readable row, such as "Trap 41".
    if (text.empty())
        text = platform::Format("Trap %d", record.trap);
    return text;
}

bool SnmpTrapHasCategory(const SnmpTrapRecord& record)
{
    return record.group == 1 || record.group == 2;
}

// Both bounds matter to callers: a negative number is ruled out here, before EnableAllSnmpTraps
// converts the trap to unsigned.
bool SnmpTrapIsListed(const SnmpTrapTable& table, const SnmpTrapRecord& record)
{
    return record.shown && record.trap >= 0 && record.trap <= table.highestTrap;
}

std::string SnmpCategoryText(unsigned category)
{
    if (category == 0)
        return "-";
    if (category > kSnmpCategoryCount)
        return "?";
    // Categories count from 1, so 3 gives 'A' + 2, "Category C".
    return std::string("Category ") + static_cast<char>('A' + category - 1);
}

// Packs the LAN bits at the bottom and the setting from bit 16 up: LAN 1 with setting 3 is
// 0x30001. StoreSnmpPage takes the item apart the same way, so the two must change together.
std::uint32_t SnmpNmsLanItem(const CQx4ConfigBase& copy, int nms)
{
    const std::uint32_t lan = (AssignmentWord(copy) >> NmsLanShift(nms)) & 3u;
    const std::uint32_t setting = (copy.snmpFlags.GetValue() >> NmsSettingShift(nms)) & 7u;
    return lan | (setting << 16);
}

SnmpPageValues LoadSnmpPage(const CQx4ConfigBase& copy)
{
    SnmpPageValues values;
    const std::uint32_t flags = copy.snmpFlags.GetValue();
    values.enabled = (flags & kEnabledBit) != 0;
    values.sendAllAtStartup = (flags & kStartupBit) != 0;
    values.sendOnEnabling = (flags & kOnEnablingBit) != 0;
    // The field can hold 0..3 but two versions are offered; 2 or 3 leaves the version empty, and
    // storing then keeps those bits.
    const auto version = static_cast<int>((flags & kVersionMask) >> kVersionShift);
    if (version < kVersionCount)
        values.version = version;
    values.communities = Parts<kSnmpCommunityCount>(copy.snmpCommunities.GetValue());
    values.port = copy.snmpPort.GetValue();
    const auto addresses = Parts<kSnmpNmsCount>(copy.nmsAddresses.GetValue());
    for (int n = 0; n < kSnmpNmsCount; ++n) {
        SnmpNmsValues& nms = values.nms[static_cast<std::size_t>(n)];
        nms.lanItem = SnmpNmsLanItem(copy, n);
        nms.address = addresses[static_cast<std::size_t>(n)];
        nms.port = copy.nmsPorts[static_cast<std::size_t>(n)].GetValue();
    }
    values.description = copy.snmpDescription.GetValue();
    values.contact = copy.snmpContact.GetValue();
    values.location = copy.snmpLocation.GetValue();
    values.aliases = Parts<kSnmpAliasCount>(copy.nmsAliases.GetValue());
    return values;
}

// Returns false when at least one of the three lists was not stored; the other registers are
// written all the same, so false does not mean the copy is unchanged.
bool StoreSnmpPage(const SnmpPageValues& values, CQx4ConfigBase& copy)
{
    std::uint32_t flags = copy.snmpFlags.GetValue();
    std::uint32_t assignment = AssignmentWord(copy);
    std::array<std::string, kSnmpNmsCount> addresses;
    for (int n = 0; n < kSnmpNmsCount; ++n) {
        const SnmpNmsValues& nms = values.nms[static_cast<std::size_t>(n)];
        addresses[static_cast<std::size_t>(n)] = nms.address;
        copy.nmsPorts[static_cast<std::size_t>(n)].GetValue() = std::min(nms.port, kPortMax);
        // Without a selection the LAN and setting bits stay as they are, while the address and
        // port of this NMS are still taken over.
        if (!nms.lanItem)
            continue;
        // Undoes the packing of SnmpNmsLanItem: 0x30001 gives LAN 1 and setting 3.
        const std::uint32_t lan = (*nms.lanItem % 256) & 3u;
        const std::uint32_t setting = (*nms.lanItem / 65536) & 7u;
        // The old bits are cleared first, since a plain "or" could only add bits: LAN 2 over a
        // stored 1 would give 3.
        assignment = (assignment & ~(3u << NmsLanShift(n))) | (lan << NmsLanShift(n));
        flags = (flags & ~(7u << NmsSettingShift(n))) | (setting << NmsSettingShift(n));
    }
    SetAssignmentWord(copy, assignment);

    flags = WithBits(flags, kEnabledBit, values.enabled);
    // The mask confines the version to bits 4-5, away from the NMS settings that start at bit 6.
    if (values.version)
        flags =
            (flags & ~kVersionMask) | ((static_cast<std::uint32_t>(*values.version) << kVersionShift) & kVersionMask);
    flags = WithBits(flags, kStartupBit, values.sendAllAtStartup);
    flags = WithBits(flags, kOnEnablingBit, values.sendOnEnabling);
    copy.snmpFlags.GetValue() = flags;

    bool fits = StorePartsIfTheyFit(copy.snmpCommunities.GetValue(), 0, values.communities);
    copy.snmpPort.GetValue() = std::min(values.port, kPortMax);
    // The call stands before "&& fits" so that this list is tried even when an earlier one did not
    // fit.
    fits = StorePartsIfTheyFit(copy.nmsAddresses.GetValue(), 0, addresses) && fits;
    copy.snmpDescription.GetValue() = values.description;
    copy.snmpContact.GetValue() = values.contact;
    copy.snmpLocation.GetValue() = values.location;
    fits = StorePartsIfTheyFit(copy.nmsAliases.GetValue(), 0, values.aliases) && fits;
    return fits;
}

// The order counts: everything is switched off, then the checked traps go on, and the
// always-enabled ones last, so they stay on even when unchecked. Negative entries are skipped
// because the conversion to unsigned would make them huge.
void StoreSnmpTraps(const SnmpTrapTable& table, std::span<const int> checkedTraps, CQx4ConfigBase& copy)
{
    CSnmpTrapEnableClass& enables = copy.snmpTrapEnables;
    for (unsigned trap = 0; trap < CSnmpTrapEnableClass::kAlarmCount; ++trap)
        enables.EnableTrap(trap, false);
    for (const int trap : checkedTraps) {
        if (trap >= 0)
            enables.EnableTrap(static_cast<unsigned>(trap), true);
    }
    for (const int trap : table.alwaysEnabled) {
        if (trap >= 0)
            enables.EnableTrap(static_cast<unsigned>(trap), true);
    }
    for (unsigned trap = 0; trap < CSnmpCategoryConfig::kAlarmCount; ++trap) {
        // A category survives only for a trap with a listed record in group 1 or 2, whether the
        // trap is checked or not. In kQx4Traps trap 8 has no record and trap 128 has group 0, so
        // neither qualifies.
        const bool keeps = std::any_of(table.records.begin(), table.records.end(), [&](const SnmpTrapRecord& r) {
            return r.trap == static_cast<int>(trap) && SnmpTrapIsListed(table, r) && SnmpTrapHasCategory(r);
        });
        if (!keeps)
            copy.snmpCategories.SetAlarmCategory(trap, 0);
    }
}

// Only switches on: traps the table does not list keep their state, and no category is touched.
void EnableAllSnmpTraps(const SnmpTrapTable& table, CQx4ConfigBase& copy)
{
    for (const SnmpTrapRecord& record : table.records) {
        if (SnmpTrapIsListed(table, record))
            copy.snmpTrapEnables.EnableTrap(static_cast<unsigned>(record.trap), true);
    }
}

void ClearAllSnmpTraps(const SnmpTrapTable& table, CQx4ConfigBase& copy)
{
    for (unsigned trap = 0; trap < CSnmpTrapEnableClass::kAlarmCount; ++trap)
        copy.snmpTrapEnables.EnableTrap(trap, false);
    // With kQx4Traps this leaves trap 128 on after the clearing. Categories are left alone here;
    // StoreSnmpTraps is what resets them.
    for (const int trap : table.alwaysEnabled) {
        if (trap >= 0)
            copy.snmpTrapEnables.EnableTrap(static_cast<unsigned>(trap), true);
    }
}
