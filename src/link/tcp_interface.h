#pragma once
// CTcpInterface: the link to a unit over a TCP connection (interface type 3).
//
// Opening runs a reachability test first (by default the system's ping, see
// ping_command.h; tests put their own in), then connects with a bounded wait.
// When either fails the link stays closed, the no-connection window (when one
// is attached and enabled) shows "address:port", and one notice [16, 1]
// reaches the owner.
//
// Once connected, the receive thread and the link send thread run. When the
// unit ends the connection (or it breaks), the receive thread closes the
// socket and ends; writes then fail at once, the send thread declares the
// link lost after its time-outs, and a reconnect thread tries to connect again
// every second (without the ping, and quietly) until it works or the link is
// closed. The link comes up again when the unit answers.
// Close joins every thread the link started.
#include "link/ip_link.h"
#include "link/telegram_sockets.h"
#include "platform/event.h"
#include "platform/thread.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The window that tells the user there is no connection and offers to try
// again; the link's windows supply it. Called on the thread that opens the link.
class NoConnectionWindow {
public:
    virtual ~NoConnectionWindow() = default;
    // The unit's "address:port" for the window's text.
    virtual void SetConnectionText(const std::string& addressAndPort) = 0;
    virtual void Show(bool visible) = 0;
};

class CTcpInterface final : public CIpLink {
public:
    // Answers whether the host at the address (a usable host text) is reachable.
    using ReachabilityTest = std::function<bool(const std::string& address)>;

    static constexpr int kResponseTimeoutMs = 1501;
    static constexpr std::chrono::milliseconds kReconnectInterval{1000};
    // The notice of a failed connection attempt: [16, code].
    static constexpr std::uint8_t kNoticeConnectFailed = 16;
    static constexpr int kConnectFailedCode = 1;

    CTcpInterface();
    ~CTcpInterface() override;

    // Reads "RemotePort" (10000), "Address" (empty) and "Adapter" (none) from the
    // section and connects. True when connected.
    bool Open(std::string_view sectionName) override;
    // Connects again with the parameters as they are.
    bool Reopen() override;
    int Close() override;
    // 1 while the link has a connected socket.
    int IsConnected() override;
    int GetInterfaceType() const override { return kTcp; }
    // Whether the no-connection window may be shown; shows or hides it now.
    void ShowNoConnectionWindow(bool enable) override;
    int IsNoConnectionWindowEnabled() override;

    // The reachability test and the connect (see the top of this file).
    bool Connect(std::string_view adapter, std::string_view address, int remotePort, int localPort);
    // Reports a failed connection attempt: window text and visibility, notice [16, code].
    void OnConnectionEvent(int code);
    // Sets the parameters without touching the settings; Reopen then uses them.
    void SetParameters(std::string_view adapter, std::string_view address, int remotePort);
    // "address:port" of the last reported attempt.
    const std::string& GetConnectionText() const { return m_connectionText; }

    // Not owned; null for none. Set while closed.
    void SetNoConnectionWindow(NoConnectionWindow* window) { m_window = window; }
    // Replaces the ping before connecting; an empty function restores it.
    void SetReachabilityTest(ReachabilityTest test) { m_reachable = std::move(test); }
    // How long the reconnect thread waits between attempts. Set while closed.
    void SetReconnectInterval(std::chrono::milliseconds interval) { m_reconnectInterval = interval; }

private:
    bool OpenWithMembers();
    bool IsReachable(const std::string& address) const;
    std::string LocalAddressFor(std::string_view adapter) const;
    bool ConnectSocket(const std::string& address, int remotePort, int localPort, const std::string& localAddress,
                       std::stop_token stop);
    void ReconnectLoop(std::stop_token stop, std::string address, int remotePort, std::string localAddress);
    void ShowWindow(bool visible);

    CSocketComm& Socket() override { return m_socket; }

    // The events come before the socket: its receive thread sets one until joined.
    platform::Event m_connectionLost{false};
    platform::Event m_reconnectWake{false};
    CTcpSocket m_socket{*this, [this] {
                            m_connectionLost.Set();
                        }};
    platform::Thread m_reconnectThread;
    std::chrono::milliseconds m_reconnectInterval = kReconnectInterval;
    ReachabilityTest m_reachable;
    NoConnectionWindow* m_window = nullptr;
    bool m_windowEnabled = true;
    std::string m_connectionText;
};
