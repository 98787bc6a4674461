/*
 * Links the list of control interfaces to a slot's settings in both directions: one function finds
 * the entry that matches the unit's present link, the other writes a chosen entry into the
 * settings. Neither one connects; the type returned is for the caller to do so.
 */
#include "ui/operator/mt2_interface_choice.h"

#include "link/comm_interface.h"
#include "link/interface_entry.h"
#include "unit/kpl_base.h"

namespace mt2menu {
namespace {

std::string Section(std::string_view slotSection, const char* link)
{
    // A link's parameters live one level below the slot: "Slot1" and "UDP" give "Slot1\UDP".
    return std::string(slotSection) + "\\" + link;
}

} // namespace

int CurrentInterfaceEntry(const std::vector<std::string>& entries, const CKplBase& unit)
{
    std::string current;
    if (!unit.GetInterfaceDescription(current))
        return -1;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // Entries are compared by the link they name, not as whole strings, and the first match
        // wins.
        if (InterfaceEntriesShareLink(entries[k], current))
            return static_cast<int>(k);
    }
    return -1;
}

std::optional<int> ApplyInterfaceEntry(std::string_view entry, std::string_view slotSection, bool save,
                                       CProfileStorage* settings)
{
    std::string name;
    const int type = GetInterfaceEntryType(entry);
    if (type == CCommInterface::kRs232) {
        Rs232Parameter parameter;
        // Parsing comes before the first write, so an unreadable entry leaves the settings as they
        // were.
        if (!ParseRs232InterfaceEntry(entry, name, parameter))
            return std::nullopt;
        const std::string section = Section(slotSection, "RS232");
        WriteInterfaceProfileString(section, "Port", parameter.port, save, settings);
        WriteInterfaceProfileInt(section, "BaudRate", parameter.baudRate, save, settings);
    } else if (type == CCommInterface::kUdp) {
        IpParameter parameter;
        if (!ParseIpInterfaceEntry(entry, name, parameter))
            return std::nullopt;
        const std::string section = Section(slotSection, "UDP");
        WriteInterfaceProfileString(section, "Address", parameter.address, save, settings);
        WriteInterfaceProfileInt(section, "RemotePort", parameter.port, save, settings);
        WriteInterfaceProfileString(section, "Adapter", parameter.adapter, save, settings);
    } else {
        return std::nullopt; // TCP/IP and unknown entries change nothing
    }
    // The type goes into the slot's own section, and only after the parameters of an accepted
    // entry have been written.
    WriteInterfaceProfileInt(slotSection, "InterfaceType", type, save, settings);
    return type;
}

} // namespace mt2menu
