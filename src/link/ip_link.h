#pragma once
// What the UDP and TCP links share: the unit's address, port and adapter with
// their settings ("Address", "RemotePort", "Adapter" in the link's section),
// the connection text, the name resolution and the write path.
//
// Writes wait for room at most CSocketComm::kWriteTimeoutMs; one that does not
// go out whole is a failed write (0), and the link protocol's time-outs take
// it from there.
//
// EditSettings shows the TCP/IP settings dialog installed with
// SetIpSettingsEditor; without one it returns false.
#include "link/comm_interface.h"
#include "link/connection_text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class CProfileStorage;
class CSocketComm;

// What the TCP/IP settings dialog edits: the unit's address as dotted text
// (a host name shows as 0.0.0.0) and its port.
struct IpSettingsValues {
    std::string address;
    int port = kDefaultUnitPort;
};
// Shows the TCP/IP settings dialog with the values; true on OK (with the
// values as the user left them), false on Cancel.
using IpSettingsEditor = std::function<bool(IpSettingsValues& values)>;
// Installs the dialog CIpLink::EditSettings shows and returns the one it replaces.
IpSettingsEditor SetIpSettingsEditor(IpSettingsEditor editor);

class CIpLink : public CCommInterface {
public:
    // Resolves a host name or dotted text to an IPv4 address in host byte order;
    // kUnresolvedAddress when it does not resolve.
    using HostResolver = std::function<std::uint32_t(const std::string& host)>;

    // Stores the section name; parses "address:port,adapter"; writes
    // "RemotePort", "Address" and "Adapter" (each saved at once) and takes them
    // as the link's parameters (local port 0). Always 1.
    int SetConnectionString(std::string_view sectionName, std::string_view connection) override;
    // The count when every byte went out within the write time-out, else 0.
    int WriteBytes(const std::uint8_t* bytes, int count) override;
    int ReadBytes(std::uint8_t* buffer, int maximum) override;
    int SuspendThreads(bool suspend) override;
    bool WaitForAnyByte(std::uint8_t& byte, int timeoutMs, int count, const std::uint8_t* byteSet) override;
    bool ReadByteTimeout(std::uint8_t& byte, int timeoutMs) override;
    // Reads "RemotePort" and "Address", shows the installed dialog and on OK
    // writes "LocalPort" and "RemotePort" (both the port) and "Address", each
    // saved at once; with reopen set, opens the link with its section again
    // and shows the dialog again when that fails. False on Cancel, without a
    // dialog, or when a value could not be saved.
    bool EditSettings(bool reopen) override;

    // The settings store the link reads and writes; null (the default) is the
    // running application's. Set before Open.
    void SetProfileStorage(CProfileStorage* storage) { m_storage = storage; }
    // Replaces the name resolution (ResolveIPv4Address); an empty function
    // restores it. Set while the link is closed.
    void SetResolver(HostResolver resolver) { m_resolver = std::move(resolver); }

    int GetRemotePort() const { return m_remotePort; }
    int GetLocalPort() const { return m_localPort; }
    const std::string& GetAddress() const { return m_address; }
    const std::string& GetAdapter() const { return m_adapter; }

protected:
    CIpLink() = default;
    virtual CSocketComm& Socket() = 0;

    // Reads the link's parameters from its section; the address defaults to
    // addressDefault, the port to 10000, the adapter to none; local port 0.
    void ReadSettings(std::string_view addressDefault);
    // Sets the parameters without touching the settings (local port 0).
    void SetMembers(std::string_view adapter, std::string_view address, int remotePort);
    // The resolver's answer; kUnresolvedAddress for an empty text.
    std::uint32_t Resolve(const std::string& host) const;
    CProfileStorage* Storage() const { return m_storage; }

    int m_remotePort = kDefaultUnitPort;
    int m_localPort = 0;
    std::string m_address;
    std::string m_adapter;

private:
    CProfileStorage* m_storage = nullptr;
    HostResolver m_resolver;
};
