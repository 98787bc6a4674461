#pragma once
// The unit's TCP transport: a listening socket and any number of connections,
// each with its own link core (a PC that reconnects gets a fresh protocol
// state). Answers and the unit's own telegrams go into a connection's outbox,
// written as far as the socket takes them; a PC that stops reading for long
// enough that the outbox passes its limit is disconnected, so the unit never
// blocks and never grows without bound. Used on the unit's I/O thread only.
#include "unitsim/endpoint_context.h"
#include "unitsim/socket_util.h"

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

    explicit TcpEndpoint(const EndpointContext& context) : m_context(context) {}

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

    // Queues the bytes on every connection; false when there is none.
    bool Send(std::span<const std::uint8_t> bytes);

private:
    struct Connection {
        platform::UniqueFd socket;
        std::unique_ptr<UnitLinkCore> core;
        std::vector<std::uint8_t> outbox;
        bool closing = false;
    };

    void Accept();
    void Read(Connection& connection);
    void Queue(Connection& connection, std::span<const std::uint8_t> bytes);
    void Flush(Connection& connection);
    void DropClosed();

    const EndpointContext& m_context;
    sockaddr_in m_address{};
    std::uint16_t m_port = 0;
    platform::UniqueFd m_listener;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<Connection*> m_polled; // the connections of AddPollFds, in order
};

} // namespace unitsim
