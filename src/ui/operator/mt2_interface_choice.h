#pragma once
// The menu bar's control-interface choice without a window: which entry of the
// control-interface list the unit's slot uses now, and writing a chosen entry
// into the slot's link settings.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CKplBase;
class CProfileStorage;

namespace mt2menu {

inline constexpr std::size_t kMaxListedInterfaces = 20;

// The entry naming the link the unit uses now (CKplBase::GetInterfaceDescription);
// -1 when none does or the link is neither RS-232 nor UDP.
int CurrentInterfaceEntry(const std::vector<std::string>& entries, const CKplBase& unit);
// Writes an RS-232 or UDP entry's parameters and its type into the slot's
// settings (saving the store when save is set) and gives the type to connect
// with; nothing for TCP/IP, unknown or unreadable entries.
std::optional<int> ApplyInterfaceEntry(std::string_view entry, std::string_view slotSection, bool save,
                                       CProfileStorage* settings);

} // namespace mt2menu
