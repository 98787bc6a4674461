/*
 * Opens, reopens and closes a connected datagram socket and the threads that serve it. Open and
 * Reopen both start with Close and end in OpenWithMembers, which acts on one of three outcomes of
 * OpenSocket: connected, waiting for a name, or unusable. Only the waiting case starts the retry
 * thread, which asks for a new opening through the same delivery path that received telegrams
 * take. Close undoes all of this in a fixed order.
 */
#include "link/udp_interface.h"

#include "link/ip_address.h"
#include "link/network_adapters.h"
#include "link/shared_datagram_reader.h"
#include "link/telegram_builders.h"
#include "platform/format.h"
#include "platform/quotable_text.h"

#include <memory>
#include <sys/socket.h>
#include <utility>

CUdpInterface::CUdpInterface()
{
    StartWinsock();
    SetResponseTimeout(kResponseTimeoutMs);
}

CUdpInterface::~CUdpInterface()
{
    Close();
}

bool CUdpInterface::Open(std::string_view sectionName)
{
    Close();
    SetSectionName(sectionName);
    ClearQueues();
    ReadSettings("127.0.0.1");
    return OpenWithMembers();
}

bool CUdpInterface::Reopen()
{
    Close();
    ClearQueues();
    // OpenSocket stored the port of the previous socket here. Zero lets the system choose a new
    // one instead of asking for the old one again.
    m_localPort = 0;
    return OpenWithMembers();
}

bool CUdpInterface::OpenWithMembers()
{
    m_openError.clear();
    const SocketResult result = OpenSocket();
    if (result == SocketResult::Unusable)
        return false;
    SetOpen(true);
    // A datagram write never blocks for long, so the reader and the owner's
    // thread may send in place of the send thread.
    SetDirectSend(true);
    StartLinkSendThread();
    if (result == SocketResult::WaitingForName) {
        m_stopResolve.Reset();
        // Set before the thread starts: a store made afterwards could overwrite the false that a
        // quickly ending thread leaves behind.
        m_resolving.store(true);
        // The host is copied, so the thread does not read m_address while SetParameters may change
        // it.
        m_resolveThread = platform::Thread("udp resolve", [this, host = m_address](std::stop_token stop) {
            ResolveWaitThread(stop, host);
        });
    }
    return true;
}

CUdpInterface::SocketResult CUdpInterface::OpenSocket()
{
    if (!IsUsableRemotePort(m_remotePort)) {
        m_openError = platform::Format("The port %d cannot be used.", m_remotePort);
        return SocketResult::Unusable;
    }
    const std::uint32_t resolved = Resolve(m_address);
    if (resolved == kUnresolvedAddress || resolved == 0) {
        // A host name that cannot be resolved now may resolve later; an address
        // that is no name, or names no single host, never will.
        if (!IsIPv4AddressText(m_address) && IsUsableHostText(m_address) && resolved == kUnresolvedAddress)
            return SocketResult::WaitingForName;
        m_openError = platform::Format("The address \"%s\" cannot be used.", platform::QuotableText(m_address));
        return SocketResult::Unusable;
    }

    // The adapter's address; when the list does not know the adapter, its text
    // (which the socket layer tries, then binds to no particular address).
    std::string localAddress;
    if (!m_adapter.empty()) {
        localAddress = LookUpAdapterAddress(m_adapter);
        if (localAddress.empty())
            localAddress = m_adapter;
    }
    if (!m_socket.CreateConnected(FormatIPv4Address(resolved), m_remotePort, m_localPort, AF_INET, SOCK_DGRAM,
                                  localAddress) ||
        !m_socket.StartReceiveThread()) {
        // Also cleans up when the socket was created but its receive thread did not start.
        m_socket.Stop();
        m_openError = platform::Format("No UDP socket to %s:%d could be opened.", m_address, m_remotePort);
        return SocketResult::Unusable;
    }
    sockaddr_in local{};
    if (m_socket.QueryLocalAddress(local))
        m_localPort = ntohs(local.sin_port);
    return SocketResult::Connected;
}

void CUdpInterface::ResolveWaitThread(std::stop_token stop, std::string host)
{
    // Clears m_resolving on every way out of the thread, whichever return is taken.
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag.store(false); }
    } done{m_resolving};
    while (IsOpen() && !stop.stop_requested()) {
        // Waits before the first try because OpenSocket has only just failed to resolve the name.
        // Close sets the event, which cuts the wait short.
        if (m_stopResolve.Wait(m_retryInterval, stop) || !IsOpen() || stop.stop_requested())
            return;
        const std::uint32_t resolved = Resolve(host);
        if (resolved != kUnresolvedAddress && resolved != 0) {
            // The thread only posts a notice. Calling Reopen from here would make Close wait for
            // the very thread it runs on.
            auto notice = std::make_unique<CCmdTelegram>();
            FillCmdTelegram(*notice, {kNoticeOpenAgain});
            Deliver(TelegramPtr(notice.release()));
            return;
        }
    }
}

int CUdpInterface::Close()
{
    // The order matters: the closed flag and the event come first so that the retry thread leaves
    // its wait at once, and the event is reset only after that thread has stopped, ready for the
    // next opening. The queues are cleared last, when the socket and the send thread can no longer
    // add to them.
    SetOpen(false);
    m_stopResolve.Set();
    m_resolveThread.Stop();
    m_stopResolve.Reset();
    m_socket.Stop();
    StopLinkSendThread();
    ClearQueues();
    return 1;
}

void CUdpInterface::ExpectAcknowledge()
{
    SharedDatagramReader::ExpectAnswerSoon();
}

void CUdpInterface::SetParameters(std::string_view adapter, std::string_view address, int remotePort)
{
    SetMembers(adapter, address, remotePort);
}

std::string CUdpInterface::GetResolvedAddressText() const
{
    return FormatIPv4Address(Resolve(m_address));
}

std::string CUdpInterface::GetLocalAddressText() const
{
    if (!m_adapter.empty())
        return LookUpAdapterAddress(m_adapter);
    std::string text;
    return QueryHostAddressText(text) ? text : std::string();
}
