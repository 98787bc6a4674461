/*
 * Keeps the rows behind the list dialog and carries them from the settings through the edits and
 * back. Fill resets and reads every row, the editing methods flag what they touch through
 * MarkChanged, and ApplyToSettings writes the flagged rows. A row holds its link values only as
 * parameter text, so Fill formats them and ApplyToSettings parses them again. Applying leaves the
 * flags set, so another Fill is needed before the list counts as unchanged.
 */
#include "link/control_interface_list.h"

#include "app/profile_storage.h"
#include "app/settings_saver.h"
#include "link/comm_interface.h"
#include "link/control_interface_parameter.h"
#include "platform/format.h"

#include <utility>

namespace {

constexpr std::string_view kModified = "modified";

// Gives "4\RS232", without the "Interfaces\" that the sections in ApplyToSettings start with. It
// is meant for the GetInterfaceProfile functions, not for direct access to the settings.
std::string LinkSection(int slot, std::string_view kind)
{
    return platform::Format("%d\\%s", slot, std::string(kind));
}

bool IsListedType(int type)
{
    return type == kListInterfaceRs232 || type == kListInterfaceTcp || type == kListInterfaceUdp;
}

} // namespace

std::string InterfaceTypeText(int type)
{
    switch (type) {
    case kListInterfaceRs232:
        return "RS232";
    case kListInterfaceTcp:
        return "TCP/IP";
    case kListInterfaceUdp:
        return "UDP";
    default:
        return " ";
    }
}

std::string SlotText(int row)
{
    return platform::Format("%2d", row + 1);
}

std::string InterfaceSection(int slot)
{
    return platform::Format("Interfaces\\%d", slot);
}

const ControlInterfaceRow& ControlInterfaceList::Row(int row) const
{
    // Static, so that the reference returned for an index out of range stays valid after the call.
    static const ControlInterfaceRow unused;
    return InRange(row) ? m_rows[static_cast<std::size_t>(row)] : unused;
}

bool ControlInterfaceList::AnyChanged() const
{
    for (const ControlInterfaceRow& row : m_rows)
        if (row.changed)
            return true;
    return false;
}

std::vector<int> ControlInterfaceList::ChangedSlots() const
{
    std::vector<int> changed;
    for (int slot = 0; slot < RowCount(); ++slot)
        if (m_rows[static_cast<std::size_t>(slot)].changed)
            changed.push_back(slot);
    return changed;
}

void ControlInterfaceList::Fill(CProfileStorage& settings, const std::function<bool(int slot)>& linkOpen)
{
    for (int slot = 0; slot < RowCount(); ++slot) {
        ControlInterfaceRow& row = m_rows[static_cast<std::size_t>(slot)];
        // Starting from a fresh row clears the changed flag and any texts left from an earlier
        // Fill.
        row = ControlInterfaceRow{};
        const std::string section = InterfaceSection(slot);
        if (settings.GetInt(section, "Used", 0) == 0)
            continue;
        // A used slot without a type is reached over RS-232, as the console
        // connects it, so the list shows it that way too.
        const int type = settings.GetInt(section, "InterfaceType", kListInterfaceRs232);
        // The type stays unused, so CanRemove refuses this row, and its settings survive as long
        // as nothing flags it. RemoveAll and SetLoadedRow do flag it, and applying then marks the
        // slot unused.
        if (!IsListedType(type)) {
            row.typeText = "?";
            row.status = "?";
            continue;
        }
        row.type = type;
        row.typeText = InterfaceTypeText(type);
        // An empty linkOpen is tested before the call, since calling an empty std::function
        // throws; the link then shows as "error".
        row.status = linkOpen && linkOpen(slot) ? "open" : "error";
        if (type == kListInterfaceRs232) {
            const std::string link = LinkSection(slot, "RS232");
            row.parameter =
                FormatRs232Parameter(GetInterfaceProfileString(link, "Port", "COM1", &settings),
                                     GetInterfaceProfileInt(link, "BaudRate", kDefaultListBaudRate, &settings));
        } else {
            // The TCP row shows the stored port as well: an edit then starts from
            // what the link really uses.
            const std::string link = LinkSection(slot, type == kListInterfaceTcp ? "TCPIP" : "UDP");
            row.parameter =
                FormatIpParameter(GetInterfaceProfileString(link, "Address", "", &settings),
                                  GetInterfaceProfileInt(link, "RemotePort", kDefaultListRemotePort, &settings),
                                  GetInterfaceProfileString(link, "Adapter", "", &settings));
        }
    }
}

// Does not check the index, so callers must have done so.
void ControlInterfaceList::MarkChanged(int row)
{
    ControlInterfaceRow& changed = m_rows[static_cast<std::size_t>(row)];
    changed.status = std::string(kModified);
    changed.changed = true;
}

bool ControlInterfaceList::Edit(int row, int type, std::string_view parameter)
{
    if (!InRange(row))
        return false;
    ControlInterfaceRow& edited = m_rows[static_cast<std::size_t>(row)];
    if (edited.type == type && edited.parameter == parameter)
        return false;
    edited.type = type;
    edited.typeText = InterfaceTypeText(type);
    edited.parameter = std::string(parameter);
    MarkChanged(row);
    return true;
}

bool ControlInterfaceList::CanRemove(int row) const
{
    return InRange(row) && IsListedType(Row(row).type);
}

bool ControlInterfaceList::Remove(int row)
{
    if (!CanRemove(row))
        return false;
    SetLoadedRow(row, kListInterfaceUnused, " ");
    return true;
}

// Flags all 30 rows, including those already unused, so ChangedSlots then returns every slot.
void ControlInterfaceList::RemoveAll()
{
    for (int row = 0; row < RowCount(); ++row)
        SetLoadedRow(row, kListInterfaceUnused, " ");
}

bool ControlInterfaceList::MoveDown(int row)
{
    if (!CanMoveDown(row))
        return false;
    ControlInterfaceRow& a = m_rows[static_cast<std::size_t>(row)];
    ControlInterfaceRow& b = m_rows[static_cast<std::size_t>(row + 1)];
    // Status and flag are not swapped because MarkChanged sets both on the two rows. Even two
    // equal rows end up changed.
    std::swap(a.type, b.type);
    std::swap(a.typeText, b.typeText);
    std::swap(a.parameter, b.parameter);
    MarkChanged(row);
    MarkChanged(row + 1);
    return true;
}

// Moving row 3 up is moving row 2 down. The check comes first, so row 0 never turns into index -1.
bool ControlInterfaceList::MoveUp(int row)
{
    return CanMoveUp(row) && MoveDown(row - 1);
}

void ControlInterfaceList::SetLoadedRow(int row, int type, std::string_view parameter)
{
    if (!InRange(row))
        return;
    ControlInterfaceRow& loaded = m_rows[static_cast<std::size_t>(row)];
    // A type the list cannot show, such as ISDN (2), becomes unused and loses its parameter, so
    // type and texts agree. Unlike Edit, this flags the row even when nothing differs.
    loaded.type = IsListedType(type) ? type : kListInterfaceUnused;
    loaded.typeText = InterfaceTypeText(loaded.type);
    loaded.parameter = IsListedType(type) ? std::string(parameter) : std::string(" ");
    MarkChanged(row);
}

bool ControlInterfaceList::ApplyToSettings(CProfileStorage& settings, SettingsSaver& saver) const
{
    // No slot changed: nothing to write, and nothing to ask about a kept data file.
    if (!AnyChanged())
        return true;
    // Must be taken before the first write below, since it is what a failed save goes back to.
    CProfileStorage::Snapshot before = settings.TakeSnapshot();
    for (int slot = 0; slot < RowCount(); ++slot) {
        const ControlInterfaceRow& row = m_rows[static_cast<std::size_t>(slot)];
        if (!row.changed)
            continue;
        const std::string section = InterfaceSection(slot);
        if (row.type == kListInterfaceRs232) {
            // The result is not checked: a refused text leaves the defaults in parsed, and those
            // are written.
            Rs232Parameter parsed;
            ParseRs232Parameter(row.parameter, parsed);
            const std::string link = InterfaceSection(slot) + "\\RS232";
            settings.SetString(link, "Port", parsed.port);
            settings.SetInt(link, "BaudRate", parsed.baudRate);
            // The list has no column for the character format, so a changed RS-232 row gets 8 data
            // bits, no parity and one stop bit, replacing what was stored. Parity is stored as the
            // character code of 'N', 78.
            settings.SetInt(link, "DataBits", 8);
            settings.SetInt(link, "Parity", 'N');
            settings.SetString(link, "StopBits", "1");
        } else if (row.type == kListInterfaceTcp || row.type == kListInterfaceUdp) {
            IpParameter parsed;
            ParseIpParameter(row.parameter, parsed);
            const std::string link = section + (row.type == kListInterfaceTcp ? "\\TCPIP" : "\\UDP");
            settings.SetInt(link, "RemotePort", parsed.port);
            settings.SetString(link, "Address", parsed.address);
            settings.SetString(link, "Adapter", parsed.adapter);
        }
        // An unused row writes just these two values. The link section of an earlier type stays in
        // the settings, as it does when a slot goes from RS-232 to TCP.
        const bool used = IsListedType(row.type);
        settings.SetInt(section, "Used", used ? 1 : 0);
        settings.SetInt(section, "InterfaceType", used ? row.type : kListInterfaceUnused);
    }
    // One save for the group: all or nothing, and one look at a data file kept unread.
    if (saver.Save())
        return true;
    settings.RestoreSnapshot(std::move(before));
    return false;
}
