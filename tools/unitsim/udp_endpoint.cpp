#include "unitsim/udp_endpoint.h"

#include "unitsim/counter_board.h"

#include <cerrno>

#include <sys/socket.h>

namespace unitsim {

namespace {
// Datagrams read per wake-up, so one busy peer cannot starve the others.
constexpr int kDatagramsPerWake = 64;
// A datagram larger than any frame is still read whole (and rejected).
constexpr std::size_t kDatagramBuffer = 65536;
} // namespace

bool UdpEndpoint::Open(const sockaddr_in& address)
{
    m_address = address;
    m_port = 0;
    return Reopen();
}

bool UdpEndpoint::Reopen()
{
    Close();
    sockaddr_in address = m_address;
    if (m_port != 0)
        address.sin_port = htons(m_port);
    std::uint16_t bound = 0;
    m_socket = OpenUdpSocket(address, bound);
    if (!m_socket.IsOpen())
        return false;
    m_port = bound;
    m_core = m_context.MakeCore([this](std::span<const std::uint8_t> bytes) {
        if (m_replyTo != nullptr)
            SendTo(*m_replyTo, bytes);
    });
    return true;
}

void UdpEndpoint::Close()
{
    m_socket.Reset();
    m_core.reset();
    m_peer.reset();
}

void UdpEndpoint::AddPollFds(std::vector<pollfd>& fds) const
{
    if (m_socket.IsOpen())
        fds.push_back(pollfd{m_socket.Get(), POLLIN, 0});
}

void UdpEndpoint::HandleEvents(const pollfd& fd)
{
    if (fd.fd != m_socket.Get() || (fd.revents & (POLLIN | POLLERR)) == 0)
        return;
    // The endpoint's own buffer: a thread-local one would be zeroed for every
    // thread of the process at its start, the PC's link threads included.
    std::vector<std::uint8_t>& buffer = m_receiveBuffer;
    buffer.resize(kDatagramBuffer);
    for (int i = 0; i < kDatagramsPerWake && m_socket.IsOpen(); ++i) {
        sockaddr_in sender{};
        socklen_t senderSize = sizeof(sender);
        const ssize_t got = ::recvfrom(m_socket.Get(), buffer.data(), buffer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN, or an ICMP error from an earlier answer: nothing to read now
        }
        if (m_context.paused.load()) {
            m_context.counters.Add(&UnitCounters::bytesIgnored, static_cast<std::uint64_t>(got));
            continue;
        }
        if (m_loss.Drop()) {
            m_context.counters.Add(&UnitCounters::datagramsLost);
            continue; // lost on the way in
        }
        m_peer = sender;
        m_replyTo = &sender;
        m_core->FeedDatagram(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)));
        m_replyTo = nullptr;
    }
}

bool UdpEndpoint::Send(std::span<const std::uint8_t> bytes)
{
    if (!m_socket.IsOpen() || !m_peer)
        return false;
    return SendTo(*m_peer, bytes);
}

bool UdpEndpoint::SendTo(const sockaddr_in& peer, std::span<const std::uint8_t> bytes)
{
    if (m_loss.Drop()) {
        m_context.counters.Add(&UnitCounters::datagramsLost);
        return true; // lost on the wire: the write itself went well
    }
    for (;;) {
        const ssize_t sent = ::sendto(m_socket.Get(), bytes.data(), bytes.size(), MSG_DONTWAIT,
                                      reinterpret_cast<const sockaddr*>(&peer), sizeof(peer));
        if (sent >= 0)
            return static_cast<std::size_t>(sent) == bytes.size();
        if (errno != EINTR)
            return false;
    }
}

} // namespace unitsim
