#pragma once
// CUdpInterface: the link to a unit over UDP/IPv4 (interface type 4). One
// connected UDP socket, optionally bound to the address of a chosen network
// adapter; every datagram carries whole telegram frames.
//
// Opening:
// - A unit address that resolves: the socket is connected, the receive thread
//   and the link send thread run, and the link comes up when the unit answers
//   a poll.
// - A host name that does not resolve (yet): the link is open but down, the
//   send thread polls into nothing, and a retry thread resolves the name every
//   5 s. Once it resolves, the retry thread delivers one notice [5] (open
//   again) and ends; the owner opens the link again on it.
// - An address that cannot be used (empty, 0.0.0.0, 255.255.255.255, not a
//   host name, a port outside 1..65535, a socket that cannot be bound or
//   connected): Open reports it by returning false, with nothing running;
//   GetOpenError says why.
// Close joins every thread the link started.
#include "link/ip_link.h"
#include "link/telegram_sockets.h"
#include "platform/event.h"
#include "platform/thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

class CUdpInterface final : public CIpLink {
public:
    static constexpr int kResponseTimeoutMs = 1501;
    static constexpr std::chrono::milliseconds kResolveRetryInterval{5000};
    // First parameter byte of the notice that asks the owner to open the link again.
    static constexpr std::uint8_t kNoticeOpenAgain = 5;

    CUdpInterface();
    ~CUdpInterface() override;

    // Reads "RemotePort" (10000), "Address" ("127.0.0.1") and "Adapter" (none)
    // from the section and opens (see the top of this file).
    bool Open(std::string_view sectionName) override;
    // Opens again with the parameters as they are (local port 0).
    bool Reopen() override;
    int Close() override;
    int GetInterfaceType() const override { return kUdp; }
    void ExpectAcknowledge() override;

    // Sets the parameters without touching the settings; Reopen then uses them.
    void SetParameters(std::string_view adapter, std::string_view address, int remotePort);
    // The unit's address, resolved now, as dotted text; "255.255.255.255" when
    // it does not resolve.
    std::string GetResolvedAddressText() const;
    // The adapter's address when an adapter is set, otherwise the local host's
    // first address; empty when neither is known.
    std::string GetLocalAddressText() const;
    // Why the last Open or Reopen returned false; empty after one that worked.
    const std::string& GetOpenError() const { return m_openError; }

    // How often the retry thread tries the name (tests shorten it). Set while closed.
    void SetResolveRetryInterval(std::chrono::milliseconds interval) { m_retryInterval = interval; }
    // True while the retry thread is still trying the name.
    bool IsResolveThreadRunning() const { return m_resolving.load(); }

private:
    enum class SocketResult { Connected, WaitingForName, Unusable };

    bool OpenWithMembers();
    SocketResult OpenSocket();
    void ResolveWaitThread(std::stop_token stop, std::string host);

    CSocketComm& Socket() override { return m_socket; }

    CUdpSocket m_socket{*this};
    platform::Event m_stopResolve{false};
    platform::Thread m_resolveThread;
    std::atomic<bool> m_resolving{false};
    std::chrono::milliseconds m_retryInterval = kResolveRetryInterval;
    std::string m_openError;
};
