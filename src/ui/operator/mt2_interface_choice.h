#pragma once
// The menu bar's control-interface choice without a window: which entry of the
// control-interface list the unit's slot uses now, and writing a chosen entry
// into the slot's link settings.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CProfileStorage;

namespace mt2menu {

inline constexpr std::size_t kMaxListedInterfaces = 20;

// The slot's link as a list entry describes it ("UDP: 10.0.0.6; 10000",
// "RS232: COM3; 38400 Baud"); empty for a link type the list does not hold.
std::string SlotInterfaceDescription(std::string_view slotSection, CProfileStorage* settings);
// The entry the slot uses now; -1 when none does.
int CurrentInterfaceEntry(const std::vector<std::string>& entries, std::string_view slotSection,
                          CProfileStorage* settings);
// Writes an RS-232 or UDP entry's parameters and its type into the slot's
// settings (saving the store when save is set) and gives the type to connect
// with; nothing for TCP/IP, unknown or unreadable entries.
std::optional<int> ApplyInterfaceEntry(std::string_view entry, std::string_view slotSection, bool save,
                                       CProfileStorage* settings);

} // namespace mt2menu
