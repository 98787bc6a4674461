/*
 * Runs a link over one TCP connection and restores that connection after it is lost. Opening
 * closes whatever ran before, tests that the host is reachable, connects the socket, and then
 * starts the send thread and the reconnect thread. The socket's receive thread signals a loss
 * through an event, and the reconnect thread, which waits on it, stops the dead socket and
 * connects anew. Both opening and reconnecting go through ConnectSocket, but only opening reports
 * a failure to the window and the owner.
 */
#include "link/tcp_interface.h"

#include "link/ip_address.h"
#include "link/network_adapters.h"
#include "link/ping_command.h"
#include "link/telegram_builders.h"
#include "platform/format.h"

#include <memory>
#include <sys/socket.h>
#include <utility>

CTcpInterface::CTcpInterface()
{
    StartWinsock();
    SetResponseTimeout(kResponseTimeoutMs);
}

CTcpInterface::~CTcpInterface()
{
    Close();
}

bool CTcpInterface::Open(std::string_view sectionName)
{
    // Closing first joins the reconnect thread, which uses the socket, before the settings are
    // replaced.
    Close();
    ShowWindow(false);
    SetSectionName(sectionName);
    ClearQueues();
    ReadSettings("");
    return OpenWithMembers();
}

bool CTcpInterface::Reopen()
{
    Close();
    ShowWindow(false);
    ClearQueues();
    m_localPort = 0;
    return OpenWithMembers();
}

bool CTcpInterface::OpenWithMembers()
{
    if (!Connect(m_adapter, m_address, m_remotePort, 0))
        return false;
    SetOpen(true);
    StartLinkSendThread();
    m_connectionLost.Reset();
    // The thread gets its own copies of address, port and local address, so SetParameters on an
    // open link takes effect only at the next Reopen.
    m_reconnectThread = platform::Thread("tcp reconnect", [this, address = m_address, port = m_remotePort,
                                                           local = LocalAddressFor(m_adapter)](std::stop_token stop) {
        ReconnectLoop(stop, address, port, local);
    });
    return true;
}

int CTcpInterface::Close()
{
    SetOpen(false);
    // The reconnect thread must be joined before the socket is stopped for good; otherwise it
    // could connect a new socket after that Stop.
    m_reconnectThread.RequestStop();
    m_reconnectWake.Set();
    m_reconnectThread.Stop();
    m_reconnectWake.Reset();
    m_socket.Stop();
    StopLinkSendThread();
    ClearQueues();
    return 1;
}

int CTcpInterface::IsConnected()
{
    return m_socket.HasSocket() ? 1 : 0;
}

void CTcpInterface::ShowNoConnectionWindow(bool enable)
{
    m_windowEnabled = enable;
    ShowWindow(enable && !m_socket.HasSocket());
}

int CTcpInterface::IsNoConnectionWindowEnabled()
{
    return m_windowEnabled ? 1 : 0;
}

void CTcpInterface::ShowWindow(bool visible)
{
    if (m_window != nullptr)
        m_window->Show(visible);
}

bool CTcpInterface::IsReachable(const std::string& address) const
{
    // Only a host name or a dotted address ever reaches the test (and ping).
    if (!IsUsableHostText(address))
        return false;
    return m_reachable ? m_reachable(address) : PingCommandReachable(address);
}

std::string CTcpInterface::LocalAddressFor(std::string_view adapter) const
{
    return LookUpAdapterAddress(adapter);
}

bool CTcpInterface::ConnectSocket(const std::string& address, int remotePort, int localPort,
                                  const std::string& localAddress, std::stop_token stop)
{
    if (!IsUsableRemotePort(remotePort))
        return false;
    const std::uint32_t resolved = Resolve(address);
    if (resolved == kUnresolvedAddress || resolved == 0)
        return false;
    if (m_socket.CreateConnected(FormatIPv4Address(resolved), remotePort, localPort, AF_INET, SOCK_STREAM, localAddress,
                                 CSocketComm::kConnectTimeoutMs, stop) &&
        m_socket.StartReceiveThread())
        return true;
    // When the connect worked but the receive thread did not start, the socket is still open; left
    // so, IsConnected would return 1 and the next CreateConnected would be refused.
    m_socket.Stop();
    return false;
}

bool CTcpInterface::Connect(std::string_view adapter, std::string_view address, int remotePort, int localPort)
{
    const std::string host(address);
    if (!IsReachable(host) || !ConnectSocket(host, remotePort, localPort, LocalAddressFor(adapter), {})) {
        OnConnectionEvent(kConnectFailedCode);
        return false;
    }
    return true;
}

void CTcpInterface::OnConnectionEvent(int code)
{
    m_connectionText = platform::Format("%s:%d", m_address, m_remotePort);
    if (m_window != nullptr) {
        m_window->SetConnectionText(m_connectionText);
        m_window->Show(m_windowEnabled);
    }
    auto notice = std::make_unique<CCmdTelegram>();
    FillCmdTelegram(*notice, {kNoticeConnectFailed, code});
    Deliver(TelegramPtr(notice.release()));
}

void CTcpInterface::SetParameters(std::string_view adapter, std::string_view address, int remotePort)
{
    SetMembers(adapter, address, remotePort);
}

void CTcpInterface::ReconnectLoop(std::stop_token stop, std::string address, int remotePort, std::string localAddress)
{
    while (!stop.stop_requested() && IsOpen()) {
        // The receive thread reports the end of the connection here.
        if (!m_connectionLost.Wait(m_reconnectInterval, stop))
            continue;
        // CreateConnected refuses while an ended receive thread is not yet stopped, so each
        // attempt begins with Stop. The first attempt follows the loss at once and later ones wait
        // the interval: with 1000 ms and a host that lets the connect run into its 2000 ms limit,
        // attempts start about 3 s apart.
        for (;;) {
            m_socket.Stop(); // joins the receive thread that reported the end
            if (stop.stop_requested() || !IsOpen())
                return;
            if (ConnectSocket(address, remotePort, 0, localAddress, stop))
                break;
            m_reconnectWake.Wait(m_reconnectInterval, stop);
        }
    }
}
