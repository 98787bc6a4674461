/*
 * Runs non-blocking accepts, reads and writes for several stream sockets around the caller's poll.
 * Each round goes AddPollFds, poll, HandleEvents: the first fills m_polled in the order of the
 * descriptors it appends, the last relies on that order and empties it again. Received bytes go
 * from Read into the connection's core, whose answers come back through Queue into the outbox and
 * on to Flush. A failure on a connection just sets its closing flag, since callers further up the
 * stack still use the object; DropClosed destroys it at the end of HandleEvents.
 */
#include "unitsim/tcp_endpoint.h"

#include "unitsim/counter_board.h"

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace unitsim {

namespace {
constexpr std::size_t kReadChunk = 4096;
// Chunks read per wake-up and connection, so one busy PC cannot starve the others.
constexpr int kReadsPerWake = 16;
} // namespace

bool TcpEndpoint::Open(const sockaddr_in& address)
{
    m_address = address;
    m_port = 0;
    return Reopen();
}

// The port reported as bound is kept in m_port and asked for again here. If Open was given port 0
// and the system chose 40123, a later Reopen asks for 40123, so PCs find the unit where it was. A
// failed attempt leaves m_port alone, and the next one tries the same port.
bool TcpEndpoint::Reopen()
{
    Close();
    sockaddr_in address = m_address;
    if (m_port != 0)
        address.sin_port = htons(m_port);
    std::uint16_t bound = 0;
    m_listener = OpenTcpListener(address, bound);
    if (!m_listener.IsOpen())
        return false;
    m_port = bound;
    return true;
}

void TcpEndpoint::Close()
{
    m_listener.Reset();
    m_polled.clear();
    m_connections.clear();
}

void TcpEndpoint::AddPollFds(std::vector<pollfd>& fds)
{
    m_polled.clear();
    if (!m_listener.IsOpen())
        return;
    // A resting listener stays in the list (HandleEvents finds it first) but is not watched.
    fds.push_back(pollfd{m_listener.Get(), static_cast<short>(Resting(Clock::now()) ? 0 : POLLIN), 0});
    for (const auto& connection : m_connections) {
        // POLLOUT is asked for just while bytes wait, because a socket with room is writable at
        // once and poll would return without pause.
        const short events = static_cast<short>(POLLIN | (connection->outbox.empty() ? 0 : POLLOUT));
        fds.push_back(pollfd{connection->socket.Get(), events, 0});
        m_polled.push_back(connection.get());
    }
}

void TcpEndpoint::HandleEvents(std::span<const pollfd> fds)
{
    CloseIdle(Clock::now());
    if (fds.empty() || fds[0].fd != m_listener.Get()) {
        // Nothing polled (a time-out), or closed and opened again since the poll.
        DropClosed();
        return;
    }
    // fds[0] is the listener, so m_polled[i] belongs to fds[i + 1]; the span must begin with the
    // listener's entry.
    for (std::size_t i = 0; i < m_polled.size() && i + 1 < fds.size(); ++i) {
        Connection& connection = *m_polled[i];
        const short revents = fds[i + 1].revents;
        if (connection.closing)
            continue;
        if ((revents & POLLOUT) != 0)
            Flush(connection);
        // A hang-up or error goes to Read too: recv hands over what is left, then reports the end
        // or the error.
        if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            Read(connection);
    }
    if ((fds[0].revents & POLLIN) != 0)
        Accept();
    DropClosed();
}

int TcpEndpoint::PollTimeoutMs(int limit) const
{
    const auto now = Clock::now();
    if (!m_listener.IsOpen() || !Resting(now))
        return limit;
    // Rounded up, since 0.4 ms rounded down to 0 would make the caller spin until the rest ends.
    // With 99.2 ms left and a limit of 20 the result is 20. The limit must not be negative, as
    // clamp needs its bounds in order.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_acceptResumeAt - now).count();
    return static_cast<int>(std::clamp<long long>(left, 0, limit));
}

void TcpEndpoint::Accept()
{
    if (Resting(Clock::now()))
        return;
    for (;;) {
        platform::UniqueFd socket(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket.IsOpen()) {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED)
                continue; // a connection that went away before it was taken
            if (error == EAGAIN || error == EWOULDBLOCK)
                return;
            // Out of descriptors (EMFILE, ENFILE) or memory: the connection waits in
            // the backlog and the listener stays readable, so polling it again at
            // once would only spin. Rest, then try again.
            m_acceptResumeAt = Clock::now() + kAcceptBackoff;
            m_context.counters.Add(&UnitCounters::acceptBackoffs);
            return;
        }
        // Connections already marked closing still count here, because DropClosed runs after
        // Accept.
        if (static_cast<int>(m_connections.size()) >= m_limits.maxConnections) {
            m_context.counters.Add(&UnitCounters::tcpRefused);
            continue; // closed at once: the PC sees the end of the stream
        }
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(socket);
        connection->lastHeard = Clock::now();
        // The pointer survives growth of the vector, which moves the unique_ptr and not the
        // Connection.
        Connection* raw = connection.get();
        connection->core = m_context.MakeCore([this, raw](std::span<const std::uint8_t> bytes) { Queue(*raw, bytes); });
        m_connections.push_back(std::move(connection));
        m_context.counters.Add(&UnitCounters::tcpConnections);
    }
}

void TcpEndpoint::Read(Connection& connection)
{
    // The endpoint's own buffer: a thread-local one would be zeroed for every
    // thread of the process at its start.
    std::vector<std::uint8_t>& buffer = m_readBuffer;
    buffer.resize(kReadChunk);
    // Takes at most 16 * 4096 = 65536 bytes; poll reports the rest next round. Feeding the core
    // can queue an answer that overflows the outbox, hence the check of closing.
    for (int i = 0; i < kReadsPerWake && !connection.closing; ++i) {
        const ssize_t got = ::recv(connection.socket.Get(), buffer.data(), buffer.size(), 0);
        if (got == 0) {
            connection.closing = true; // the PC closed its side
            return;
        }
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                connection.closing = true;
            return;
        }
        // Set before the pause check, so a paused unit does not time out PCs that keep sending.
        connection.lastHeard = Clock::now();
        if (m_context.paused.load()) {
            m_context.counters.Add(&UnitCounters::bytesIgnored, static_cast<std::uint64_t>(got));
            continue;
        }
        connection.core->FeedStream(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)));
    }
}

bool TcpEndpoint::Send(std::span<const std::uint8_t> bytes)
{
    bool any = false;
    for (const auto& connection : m_connections) {
        if (connection->closing)
            continue;
        Queue(*connection, bytes);
        any = true;
    }
    return any;
}

void TcpEndpoint::Queue(Connection& connection, std::span<const std::uint8_t> bytes)
{
    if (connection.closing)
        return;
    if (connection.outbox.size() + bytes.size() > kOutboxLimit) {
        connection.closing = true;
        return;
    }
    connection.outbox.insert(connection.outbox.end(), bytes.begin(), bytes.end());
    Flush(connection);
}

void TcpEndpoint::Flush(Connection& connection)
{
    std::size_t written = 0;
    while (written < connection.outbox.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the PC has closed would raise SIGPIPE and
        // by default end the process.
        const ssize_t sent = ::send(connection.socket.Get(), connection.outbox.data() + written,
                                    connection.outbox.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            written += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            connection.closing = true;
        break;
    }
    // Erased once after the loop instead of after each send, which would move the remaining bytes
    // every time. What stays makes AddPollFds ask for POLLOUT.
    connection.outbox.erase(connection.outbox.begin(),
                            connection.outbox.begin() + static_cast<std::ptrdiff_t>(written));
}

void TcpEndpoint::CloseIdle(Clock::time_point now)
{
    for (const auto& connection : m_connections) {
        if (!connection->closing && now - connection->lastHeard >= m_limits.idleTimeout) {
            connection->closing = true;
            m_context.counters.Add(&UnitCounters::tcpIdleClosed);
        }
    }
}

void TcpEndpoint::DropClosed()
{
    std::erase_if(m_connections, [](const std::unique_ptr<Connection>& connection) { return connection->closing; });
    // The pointers may now refer to destroyed connections, so AddPollFds must run again before the
    // next HandleEvents.
    m_polled.clear();
}

} // namespace unitsim
