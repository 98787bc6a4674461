#pragma once
// The unit's TCP transport: a listening socket and up to a limit of
// connections, each with its own link core (a PC that reconnects gets a fresh
// protocol state). A connection beyond the limit is accepted and closed at once;
// a connection that sends nothing for the idle time is closed; when the process
// runs out of descriptors the listener is left unpolled for a while instead of
// waking the I/O thread again and again. Answers and the unit's own telegrams go into a connection's outbox,
// written as far as the socket takes them; a PC that stops reading for long
// enough that the outbox passes its limit is disconnected, so the unit never
// blocks and never grows without bound. Used on the unit's I/O thread only.
#include "unitsim/endpoint_context.h"
#include "unitsim/socket_util.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <netinet/in.h>
#include <poll.h>

namespace unitsim {

class TcpEndpoint {
public:
    // Bytes a connection may have waiting to be written before it is dropped.
    static constexpr std::size_t kOutboxLimit = 1 << 20;

    using Clock = std::chrono::steady_clock;
    // How long the listener rests after an accept failed for want of descriptors.
    static constexpr std::chrono::milliseconds kAcceptBackoff{100};

    struct Limits {
        int maxConnections = 8;
        std::chrono::milliseconds idleTimeout = std::chrono::minutes(10);
    };

    TcpEndpoint(const EndpointContext& context, Limits limits) : m_context(context), m_limits(limits) {}

    bool Open(const sockaddr_in& address);
    bool Reopen();
    // Closes the listener and every connection.
    void Close();
    bool IsOpen() const { return m_listener.IsOpen(); }
    std::uint16_t Port() const { return m_port; }
    int ConnectionCount() const { return static_cast<int>(m_connections.size()); }

    // The descriptors to poll, in an order HandleEvents expects back.
    void AddPollFds(std::vector<pollfd>& fds);
    void HandleEvents(std::span<const pollfd> fds);
    // How long the caller's poll may wait at most so that a rest of the
    // listener ends on time (`limit` when nothing is due sooner).
    int PollTimeoutMs(int limit) const;

    // Queues the bytes on every connection; false when there is none.
    bool Send(std::span<const std::uint8_t> bytes);

private:
    struct Connection {
        platform::UniqueFd socket;
        std::unique_ptr<UnitLinkCore> core;
        std::vector<std::uint8_t> outbox;
        bool closing = false;
        Clock::time_point lastHeard{}; // the last bytes from the PC, or the accept
    };

    void Accept();
    void Read(Connection& connection);
    void Queue(Connection& connection, std::span<const std::uint8_t> bytes);
    void Flush(Connection& connection);
    void DropClosed();
    void CloseIdle(Clock::time_point now);
    bool Resting(Clock::time_point now) const { return now < m_acceptResumeAt; }

    const EndpointContext& m_context;
    Limits m_limits;
    Clock::time_point m_acceptResumeAt{}; // the listener rests until then
    sockaddr_in m_address{};
    std::uint16_t m_port = 0;
    platform::UniqueFd m_listener;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<Connection*> m_polled; // the connections of AddPollFds, in order
    std::vector<std::uint8_t> m_readBuffer;
};

} // namespace unitsim
