#pragma once
// What the SNMP page edits of the unit's SNMP agent, as plain values taken from and
// written back to the sheet's copy, and the unit's table of traps with the rules
// for their enable bits (register 225) and categories (register 236).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CQx4ConfigBase;

inline constexpr int kSnmpNmsCount = 4;
inline constexpr int kSnmpCommunityCount = 3;
inline constexpr int kSnmpAliasCount = 4;
inline constexpr int kSnmpListTextLimit = 32; // communities, NMS addresses, aliases
inline constexpr int kSnmpDescriptionLimit = 20;
inline constexpr int kSnmpContactLimit = 40;
inline constexpr int kSnmpLocationLimit = 20;
inline constexpr int kSnmpAddressesPerLan = 3;
inline constexpr int kSnmpCategoryCount = 4;

// One record of the trap table. Kind 0 takes its text from the unit's alarm
// names, kind 1 has its own. Headings have the trap number -1; records of group
// 1 or 2 are alarm traps that can have a category.
struct SnmpTrapRecord {
    int trap = -1;
    int kind = 1;
    std::string_view text;
    int group = 0;
    bool shown = true;
};

struct SnmpTrapTable {
    std::vector<SnmpTrapRecord> records;
    std::vector<int> alwaysEnabled;
    int highestTrap = 0;
};

inline constexpr int kSnmpTrapHeading = -1;

// The unit's trap table: system and application alarms, cold start and
// authentication failure, the category traps; trap 128 always enabled; traps up
// to 154 handled.
const SnmpTrapTable& Qx4SnmpTrapTable();

// The record's text in the list: the alarm name for kind 0, else its own text;
// "Trap %d" when that is empty.
std::string SnmpTrapText(const SnmpTrapRecord& record);
bool SnmpTrapHasCategory(const SnmpTrapRecord& record);
// A listed record with an enable bit: shown, trap number 0 .. the highest.
bool SnmpTrapIsListed(const SnmpTrapTable& table, const SnmpTrapRecord& record);
// "-" for none, "Category A" .. "Category D" for 1..4, "?" otherwise.
std::string SnmpCategoryText(unsigned category);

struct SnmpNmsValues {
    // The unit address item (LAN | setting << 16); nothing: none selected, the bits stay.
    std::optional<std::uint32_t> lanItem;
    std::string address;
    std::uint32_t port = 0;
};

struct SnmpPageValues {
    bool enabled = false;                                     // register 224 bit 0
    bool sendAllAtStartup = false;                            // bit 2
    bool sendOnEnabling = false;                              // bit 3
    std::optional<int> version;                               // bits 4-5: 0 "v1", 1 "v2c"; nothing: another value, kept
    std::array<std::string, kSnmpCommunityCount> communities; // register 227
    std::uint32_t port = 0;                                   // register 226
    std::array<SnmpNmsValues, kSnmpNmsCount> nms;             // 114, 224, 228, 229..232
    std::string description;                                  // 233
    std::string contact;                                      // 234
    std::string location;                                     // 235
    std::array<std::string, kSnmpAliasCount> aliases;         // 237
};

SnmpPageValues LoadSnmpPage(const CQx4ConfigBase& copy);
// Writes the values; the text lists (communities, NMS addresses, aliases) go in
// only when all of a list's texts fit its register, otherwise that register
// keeps what it holds and the result is false. Ports above 65535 are 65535.
bool StoreSnmpPage(const SnmpPageValues& values, CQx4ConfigBase& copy);

// The unit address item that registers 114 and 224 name for NMS n (0..3).
std::uint32_t SnmpNmsLanItem(const CQx4ConfigBase& copy, int nms);

// Register 225 rebuilt: the enable bit of every checked trap, then those of the
// always-enabled traps; every other bit cleared. Then register 236: every trap
// that is not a listed record with a category loses its category.
void StoreSnmpTraps(const SnmpTrapTable& table, std::span<const int> checkedTraps, CQx4ConfigBase& copy);
// Sets the enable bit of every listed record.
void EnableAllSnmpTraps(const SnmpTrapTable& table, CQx4ConfigBase& copy);
// Clears all enable bits, then sets those of the always-enabled traps.
void ClearAllSnmpTraps(const SnmpTrapTable& table, CQx4ConfigBase& copy);
