/*
 * Keeps the settings and the write path that the socket links share. The parameters exist twice,
 * in the link's settings section and in the members: SetConnectionString updates both,
 * ReadSettings copies section to members, and EditSettings itself writes only the section, leaving
 * the rest to Open. Sending goes through the socket the derived class supplies, while the
 * byte-wise read calls deliver nothing.
 */
#include "link/ip_link.h"

#include "link/ip_address.h"
#include "link/settings_editor_slot.h"
#include "link/socket_comm.h"

int CIpLink::SetConnectionString(std::string_view sectionName, std::string_view connection)
{
    SetSectionName(sectionName);
    const ConnectionText parsed = ParseConnectionText(connection);
    WriteInterfaceProfileInt(sectionName, "RemotePort", parsed.port, true, m_storage);
    WriteInterfaceProfileString(sectionName, "Address", parsed.address, true, m_storage);
    WriteInterfaceProfileString(sectionName, "Adapter", parsed.adapter, true, m_storage);
    SetMembers(parsed.adapter, parsed.address, parsed.port);
    return 1;
}

int CIpLink::WriteBytes(const std::uint8_t* bytes, int count)
{
    if (bytes == nullptr || count <= 0)
        return 0;
    // A partial send is reported as 0, not as a short count: 40 of 100 bytes out gives 0, though
    // those 40 may be on their way.
    return Socket().SendBytes(bytes, count, CSocketComm::kWriteTimeoutMs) == count ? count : 0;
}

int CIpLink::ReadBytes(std::uint8_t*, int)
{
    return 0;
}

int CIpLink::SuspendThreads(bool)
{
    return 0; // the threads run from the start
}

bool CIpLink::WaitForAnyByte(std::uint8_t&, int, int, const std::uint8_t*)
{
    // Returns at once without using the time-out, and leaves the byte untouched.
    return false;
}

bool CIpLink::ReadByteTimeout(std::uint8_t&, int)
{
    return false;
}

IpSettingsEditor SetIpSettingsEditor(IpSettingsEditor editor)
{
    return InstallSettingsEditor(std::move(editor));
}

bool CIpLink::EditSettings(bool reopen)
{
    // Held in a local object, so the whole loop shows the same dialog even if another one is
    // installed meanwhile.
    const IpSettingsEditor editor = InstalledSettingsEditor<IpSettingsEditor>();
    if (!editor)
        return false;
    const std::string section = GetSectionName(); // a copy: Open sets it again
    IpSettingsValues values;
    values.port = GetInterfaceProfileInt(section, "RemotePort", kDefaultUnitPort, m_storage);
    values.address = GetInterfaceProfileString(section, "Address", "", m_storage);
    // The values live outside the loop, so after a failed open the dialog comes back with what the
    // user last entered.
    for (;;) {
        if (!editor(values))
            return false;
        // These writes pass false where SetConnectionString passes true; the one save call after
        // them must succeed before the link is reopened.
        WriteInterfaceProfileInt(section, "LocalPort", values.port, false, m_storage);
        WriteInterfaceProfileInt(section, "RemotePort", values.port, false, m_storage);
        WriteInterfaceProfileString(section, "Address", values.address, false, m_storage);
        if (!SaveEditedInterfaceSettings(m_storage))
            return false; // the store has told the user why
        // Without reopen, Open is not called at all. After a failed open the new values are
        // already written, and a later Cancel does not take them back.
        if (!reopen || Open(section))
            return true;
    }
}

void CIpLink::ReadSettings(std::string_view addressDefault)
{
    const std::string& section = GetSectionName();
    m_remotePort = GetInterfaceProfileInt(section, "RemotePort", kDefaultUnitPort, m_storage);
    // Set to 0 whatever the section's "LocalPort" holds; that entry is not read here.
    m_localPort = 0;
    m_address = GetInterfaceProfileString(section, "Address", addressDefault, m_storage);
    m_adapter = GetInterfaceProfileString(section, "Adapter", "", m_storage);
}

void CIpLink::SetMembers(std::string_view adapter, std::string_view address, int remotePort)
{
    m_adapter = adapter;
    m_address = address;
    m_remotePort = remotePort;
    m_localPort = 0;
}

std::uint32_t CIpLink::Resolve(const std::string& host) const
{
    // An empty text would stand for this host; a unit is never meant by it.
    if (host.empty())
        return kUnresolvedAddress;
    return m_resolver ? m_resolver(host) : ResolveIPv4Address(host);
}
