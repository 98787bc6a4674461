#pragma once
// What the UDP and TCP links share: the unit's address, port and adapter with
// their settings ("Address", "RemotePort", "Adapter" in the link's section),
// the connection text, the name resolution and the write path.
//
// Writes wait for room at most CSocketComm::kWriteTimeoutMs; one that does not
// go out whole is a failed write (0), and the link protocol's time-outs take
// it from there.
//
// The settings dialog of these links comes with the TCP/IP settings; until
// then EditSettings returns false.
#include "link/comm_interface.h"
#include "link/connection_text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class CProfileStorage;
class CSocketComm;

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
