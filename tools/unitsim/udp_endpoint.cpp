#include "unitsim/udp_endpoint.h"

#include "unitsim/counter_board.h"

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>

namespace unitsim {

namespace {
// Datagrams read per wake-up, so one busy peer cannot starve the others.
constexpr int kDatagramsPerWake = 64;
// Datagrams taken with one call; fewer than this means none is left queued.
constexpr int kDatagramsPerRead = 4;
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
    // The endpoint's own buffers: a thread-local one would be zeroed for every
    // thread of the process at its start, the PC's link threads included.
    if (!m_receiveBuffers)
        m_receiveBuffers.reset(new std::uint8_t[kDatagramBuffer * kDatagramsPerRead]);
    for (int taken = 0; taken < kDatagramsPerWake && m_socket.IsOpen();) {
        sockaddr_in senders[kDatagramsPerRead]{};
        iovec pieces[kDatagramsPerRead];
        mmsghdr messages[kDatagramsPerRead]{};
        for (int i = 0; i < kDatagramsPerRead; ++i) {
            pieces[i] = iovec{m_receiveBuffers.get() + kDatagramBuffer * static_cast<std::size_t>(i), kDatagramBuffer};
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        }
        const int got = ::recvmmsg(m_socket.Get(), messages, kDatagramsPerRead, MSG_DONTWAIT, nullptr);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break; // EAGAIN, or an ICMP error from an earlier answer: nothing to read now
        }
        for (int i = 0; i < got; ++i)
            Take(senders[i], std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(pieces[i].iov_base),
                                                           messages[i].msg_len));
        taken += got;
        if (got < kDatagramsPerRead)
            break;
    }
}

void UdpEndpoint::Take(const sockaddr_in& sender, std::span<const std::uint8_t> datagram)
{
    if (m_context.paused.load()) {
        m_context.counters.Add(&UnitCounters::bytesIgnored, datagram.size());
        return;
    }
    if (m_loss.Drop()) {
        m_context.counters.Add(&UnitCounters::datagramsLost);
        return; // lost on the way in
    }
    m_peer = sender;
    m_replyTo = &sender;
    // The answers to one datagram (an acknowledge and what a handler sends
    // behind it) go out together, before the next datagram is looked at, so
    // the PC gets each acknowledge as soon as it would with single writes.
    m_holdAnswers = true;
    m_core->FeedDatagram(datagram);
    m_holdAnswers = false;
    m_replyTo = nullptr;
    FlushAnswers();
}

void UdpEndpoint::FlushAnswers()
{
    std::size_t next = 0;
    while (next < m_answers.size() && m_socket.IsOpen()) {
        constexpr std::size_t kBatch = 16;
        const std::size_t count = std::min(kBatch, m_answers.size() - next);
        iovec pieces[kBatch];
        mmsghdr messages[kBatch]{};
        for (std::size_t i = 0; i < count; ++i) {
            Answer& answer = m_answers[next + i];
            pieces[i] = iovec{answer.bytes.data(), answer.bytes.size()};
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = &answer.peer;
            messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        }
        const int sent = ::sendmmsg(m_socket.Get(), messages, static_cast<unsigned>(count), MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            break; // a full buffer loses them, as a single write would
        next += static_cast<std::size_t>(sent);
    }
    m_answers.clear();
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
    if (m_holdAnswers) {
        m_answers.push_back(Answer{peer, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        return true;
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
