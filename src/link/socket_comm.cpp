#include "link/socket_comm.h"

#include "link/datagram_send_batch.h"
#include "link/ip_address.h"
#include "link/shared_datagram_reader.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// A connect is watched in slices this long, so a stop request ends it soon.
constexpr int kConnectSliceMs = 50;
// The longest back-off between datagram errors that follow each other at once.
constexpr int kMaxErrorBackOffMs = 500;
// Datagram errors closer together than this count as one run.
constexpr auto kErrorRunGap = std::chrono::milliseconds(20);

int PollTimeout(std::uint32_t timeoutMs)
{
    return timeoutMs == CSocketComm::kInfinite ? -1 : static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX));
}

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

sockaddr_in MakeAddress(std::uint32_t address, int port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(static_cast<std::uint16_t>(port));
    return result;
}

bool BindTo(int socket, std::uint32_t address, int port)
{
    const sockaddr_in local = MakeAddress(address, port);
    return bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

// Connects a non-blocking socket, waiting at most timeoutMs and no longer than
// a stop request.
bool ConnectTo(int socket, const sockaddr_in& remote, std::uint32_t timeoutMs, const std::stop_token& stop)
{
    if (connect(socket, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EINTR)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (stop.stop_requested())
            return false;
        const int left = MillisecondsLeft(deadline);
        pollfd watched{socket, POLLOUT, 0};
        const int ready = poll(&watched, 1, std::min(left, kConnectSliceMs));
        if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        if (ready < 0 && errno != EINTR)
            return false;
        if (left == 0)
            return false;
    }
}

} // namespace

CSocketComm::CSocketComm() = default;

CSocketComm::~CSocketComm()
{
    Stop();
}

bool CSocketComm::CreateConnected(std::string_view remoteAddress, int remotePort, int localPort, int family, int type,
                                  std::string_view localAddress, std::uint32_t connectTimeoutMs, std::stop_token stop)
{
    std::lock_guard lifecycle(m_lifecycleLock);
    if (HasSocket() || m_receiveThread.IsRunning())
        return false;
    if (family != AF_INET || (type != SOCK_DGRAM && type != SOCK_STREAM))
        return false;
    if (remotePort < 1 || remotePort > 65535 || localPort < 0 || localPort > 65535)
        return false;
    // An empty remote text would stand for this host; a unit is never meant by it.
    if (remoteAddress.empty())
        return false;
    const std::uint32_t remote = ResolveIPv4Address(remoteAddress);
    if (remote == 0 || remote == kUnresolvedAddress)
        return false;

    std::uint32_t local = INADDR_ANY;
    if (!localAddress.empty()) {
        local = ResolveIPv4Address(localAddress);
        if (local == kUnresolvedAddress)
            local = INADDR_ANY;
    }

    platform::UniqueFd created(::socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!created.IsOpen())
        return false;
    const int socket = created.Get();
    if (local != INADDR_ANY || localPort != 0) {
        if (!BindTo(socket, local, localPort) && (local == INADDR_ANY || !BindTo(socket, INADDR_ANY, localPort)))
            return false;
    }
    if (type == SOCK_STREAM) {
        // Telegrams are small and answered one by one; do not hold them back.
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    const sockaddr_in peer = MakeAddress(remote, remotePort);
    if (!ConnectTo(socket, peer, connectTimeoutMs, stop))
        return false;
    m_connectedPeer = peer;
    std::lock_guard lock(m_lock);
    m_socket = std::move(created);
    m_type = type;
    return true;
}

bool CSocketComm::StartReceiveThread()
{
    std::lock_guard lifecycle(m_lifecycleLock);
    if (m_receiveThread.IsRunning() || m_datagramReader || !HasSocket())
        return false;
    if (m_type == SOCK_DGRAM)
        return JoinSharedReader();
    try {
        m_receiveThread = platform::Thread(
            "socket reader", [this](std::stop_token stop) { ReceiveLoop(std::move(stop)); },
            platform::Thread::kSmallStackBytes);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

int CSocketComm::CurrentSocket() const
{
    std::lock_guard lock(m_lock);
    return m_socket.Get();
}

bool CSocketComm::HasSocket() const
{
    return CurrentSocket() >= 0;
}

bool CSocketComm::HasReceiveThread() const
{
    std::lock_guard lifecycle(m_lifecycleLock);
    return m_receiveThread.IsRunning() || m_datagramReader != nullptr;
}

bool CSocketComm::JoinSharedReader()
{
    // The address it was connected to: asking the system again costs the
    // opener a call for what it knows.
    m_datagramPeer = m_connectedPeer;
    m_errorsInARow = 0;
    std::shared_ptr<SharedDatagramReader> reader;
    try {
        reader = SharedDatagramReader::AcquireForSocket();
    } catch (const std::system_error&) {
        return false;
    }
    m_receiveRounds.fetch_add(1, std::memory_order_relaxed); // the socket's wait begins
    const std::uint64_t id = reader->Add(
        CurrentSocket(), [this] { return ReadReadyDatagrams(); },
        [this](const std::uint8_t* bytes, int result) { return TakeReadDatagram(bytes, result); });
    if (id == 0)
        return false;
    m_datagramReader = std::move(reader);
    m_datagramReaderId = id;
    return true;
}

void CSocketComm::LeaveSharedReader()
{
    if (!m_datagramReader)
        return;
    // Out of the wait before the socket is shut down: a shut-down socket reads
    // as ready for good.
    m_datagramReader->Remove(std::exchange(m_datagramReaderId, 0));
    m_datagramReader.reset(); // the last socket to go ends the reader
}

int CSocketComm::WaitReadable(std::uint32_t timeoutMs) const
{
    const int socket = CurrentSocket();
    if (socket < 0)
        return -1;
    // The wait holds no lock: writers and Close go on meanwhile. A close shuts
    // the socket down, which ends this wait at once.
    pollfd watched{socket, POLLIN, 0};
    return poll(&watched, 1, PollTimeout(timeoutMs)) > 0 ? socket : -1;
}

int CSocketComm::ReceiveBytes(std::uint8_t* buffer, int size, std::uint32_t timeoutMs)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const int socket = WaitReadable(timeoutMs);
    if (socket < 0)
        return 0;
    std::lock_guard lock(m_lock);
    if (m_socket.Get() != socket)
        return 0; // closed meanwhile
    const ssize_t read = recv(socket, buffer, static_cast<std::size_t>(size), MSG_DONTWAIT);
    if (read > 0)
        return static_cast<int>(read);
    if (read == 0)
        return m_type == SOCK_STREAM ? -1 : 0; // the end of the stream; an empty datagram
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

int CSocketComm::TakeDatagrams(int socket, std::uint8_t (&buffers)[kDatagramsPerRead][kReceiveBufferSize],
                               int (&lengths)[kDatagramsPerRead])
{
    if (socket < 0)
        return 0;
    iovec pieces[kDatagramsPerRead];
    mmsghdr messages[kDatagramsPerRead]{};
    for (int i = 0; i < kDatagramsPerRead; ++i) {
        pieces[i] = iovec{buffers[i], kReceiveBufferSize};
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    std::lock_guard lock(m_lock);
    if (m_socket.Get() != socket)
        return 0; // closed meanwhile
    const int read = recvmmsg(socket, messages, kDatagramsPerRead, MSG_DONTWAIT, nullptr);
    if (read < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    for (int i = 0; i < read; ++i)
        lengths[i] = static_cast<int>(messages[i].msg_len);
    return read;
}

int CSocketComm::SendBytes(const std::uint8_t* bytes, int count, std::uint32_t timeoutMs)
{
    if (bytes == nullptr || count <= 0)
        return 0;
    DatagramSendBatch* const batch = DatagramSendBatch::Current();
    if (batch != nullptr)
        batch->FlushIfHolding(*this); // what this socket has queued goes first, and gives the lock back
    std::unique_lock write(m_writeLock);
    const int socket = CurrentSocket();
    if (socket < 0) {
        m_failedWrites.fetch_add(1);
        return 0;
    }
    // The handle stays valid while the write lock is held (closing waits for it).
    if (batch != nullptr && m_type == SOCK_DGRAM && batch->Queue(*this, socket, bytes, count, write))
        return count;
    return WriteLocked(socket, bytes, count, timeoutMs);
}

void CSocketComm::FinishBatchedWrite(int socket, const std::uint8_t* bytes, int count, int result)
{
    if (result == -EAGAIN || result == -EINTR)
        WriteLocked(socket, bytes, count, kWriteTimeoutMs); // no room at once: wait for it as any write
    else
        m_failedWrites.fetch_add(1);
}

int CSocketComm::WriteLocked(int socket, const std::uint8_t* bytes, int count, std::uint32_t timeoutMs)
{
    const bool limited = timeoutMs != kInfinite;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    int sent = 0;
    while (sent < count) {
        const ssize_t written =
            send(socket, bytes + sent, static_cast<std::size_t>(count - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (written > 0) {
            sent += static_cast<int>(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            m_failedWrites.fetch_add(1);
            return -1;
        }
        if (written < 0 && errno == EINTR)
            continue;
        const int left = limited ? MillisecondsLeft(deadline) : -1;
        if (left == 0)
            break;
        pollfd watched{socket, POLLOUT, 0};
        if (poll(&watched, 1, left) < 0 && errno != EINTR)
            break;
        if ((watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (watched.revents & POLLOUT) == 0) {
            m_failedWrites.fetch_add(1);
            return -1;
        }
    }
    if (sent < count)
        m_failedWrites.fetch_add(1);
    return sent;
}

platform::UniqueFd CSocketComm::TakeSocketForClose()
{
    std::lock_guard lock(m_lock);
    if (m_socket.IsOpen())
        shutdown(m_socket.Get(), SHUT_RDWR); // wakes a reader or writer waiting on it; neither takes it up again
    return std::move(m_socket);
}

void CSocketComm::ReleaseHandle(platform::UniqueFd socket)
{
    if (!socket.IsOpen())
        return;
    std::lock_guard write(m_writeLock); // a write in progress ends first
    socket.Reset();
}

void CSocketComm::CloseOwnSocket(int socket)
{
    platform::UniqueFd own;
    {
        std::lock_guard lock(m_lock);
        if (m_socket.Get() != socket)
            return; // someone else closes it
        shutdown(socket, SHUT_RDWR);
        own = std::move(m_socket);
    }
    ReleaseHandle(std::move(own));
}

void CSocketComm::CloseSocket()
{
    std::lock_guard lifecycle(m_lifecycleLock);
    LeaveSharedReader();
    platform::UniqueFd socket = TakeSocketForClose();
    if (!socket.IsOpen())
        return;
    if (m_receiveThread.IsRunning()) {
        // The reader may be waiting on the handle; it goes when the reader is joined.
        ReleaseHandle(std::exchange(m_deferredClose, std::move(socket)));
        return;
    }
    ReleaseHandle(std::move(socket));
}

void CSocketComm::Stop()
{
    std::lock_guard lifecycle(m_lifecycleLock);
    LeaveSharedReader();
    platform::UniqueFd socket = TakeSocketForClose();
    m_receiveThread.Stop();
    m_receiveThread = platform::Thread();
    ReleaseHandle(std::move(socket));
    ReleaseHandle(std::move(m_deferredClose));
}

bool CSocketComm::QueryLocalAddress(sockaddr_in& address) const
{
    std::lock_guard lock(m_lock);
    if (!m_socket.IsOpen())
        return false;
    socklen_t length = sizeof address;
    return getsockname(m_socket.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0;
}

bool CSocketComm::QueryPeerAddress(sockaddr_in& address) const
{
    std::lock_guard lock(m_lock);
    if (!m_socket.IsOpen())
        return false;
    socklen_t length = sizeof address;
    return getpeername(m_socket.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0;
}

void CSocketComm::OnDataReceived(const std::uint8_t*, int) {}

void CSocketComm::OnSocketEvent(int, const sockaddr_in&) {}

void CSocketComm::OnConnectionLost() {}

int CSocketComm::ReceiveStreamStep()
{
    std::uint8_t buffer[kReceiveBufferSize];
    const int read = ReceiveBytes(buffer, sizeof buffer, kReceiveWaitMs);
    if (read > 0)
        OnDataReceived(buffer, read);
    return read;
}

int CSocketComm::ReceiveDatagramStep(int socket)
{
    std::uint8_t buffers[kDatagramsPerRead][kReceiveBufferSize];
    int lengths[kDatagramsPerRead];
    const int count = TakeDatagrams(socket, buffers, lengths);
    // A handler may close its own socket: what was read behind it is dropped.
    for (int i = 0; i < count && CurrentSocket() == socket; ++i) {
        if (lengths[i] > 0) // an empty datagram carries nothing
            OnDataReceived(buffers[i], lengths[i]);
    }
    return count;
}

std::chrono::milliseconds CSocketComm::ReadReadyDatagrams()
{
    m_receiveRounds.fetch_add(1, std::memory_order_relaxed);
    const int socket = CurrentSocket();
    if (ReceiveDatagramStep(socket) >= 0 || CurrentSocket() != socket)
        return std::chrono::milliseconds(0);
    return NoteDatagramError();
}

std::chrono::milliseconds CSocketComm::TakeReadDatagram(const std::uint8_t* bytes, int result)
{
    static_assert(SharedDatagramReader::kMaxDatagramBytes == kReceiveBufferSize);
    m_receiveRounds.fetch_add(1, std::memory_order_relaxed);
    if (result > 0) {
        OnDataReceived(bytes, result);
        return std::chrono::milliseconds(0);
    }
    // An empty datagram carries nothing; nothing there after all is no error.
    if (result == 0 || result == -EAGAIN || result == -EWOULDBLOCK || result == -EINTR)
        return std::chrono::milliseconds(0);
    return NoteDatagramError();
}

std::chrono::milliseconds CSocketComm::NoteDatagramError()
{
    // The read took the error, so the next comes only with the next refused
    // send. Errors that follow each other at once all the same are waited out
    // outside the wait, longer each time.
    OnSocketEvent(kSocketEventError, m_datagramPeer);
    const auto now = Clock::now();
    m_errorsInARow = now - m_lastError < kErrorRunGap ? m_errorsInARow + 1 : 1;
    const auto pause =
        std::chrono::milliseconds(m_errorsInARow < 2 ? 0 : std::min(10 * m_errorsInARow, kMaxErrorBackOffMs));
    m_lastError = now + pause; // an error right after the pause still belongs to the run
    return pause;
}

void CSocketComm::ReceiveLoop(std::stop_token stop)
{
    sockaddr_in peer{};
    QueryPeerAddress(peer);
    while (!stop.stop_requested()) {
        const int socket = CurrentSocket();
        if (socket < 0)
            break; // closed: the thread's work is done
        m_receiveRounds.fetch_add(1, std::memory_order_relaxed);
        if (ReceiveStreamStep() >= 0 || CurrentSocket() != socket)
            continue;
        // The peer closed the connection or it broke: nothing more will come.
        OnSocketEvent(kSocketEventError, peer);
        CloseOwnSocket(socket);
        OnConnectionLost();
        break;
    }
}
