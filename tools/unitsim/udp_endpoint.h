#pragma once
// The unit's UDP transport: one socket, one link core. Each datagram from the
// PC is fed to the core; answers go back to its sender, who is also where the
// unit's own telegrams go. Used on the unit's I/O thread only.
#include "unitsim/datagram_loss.h"
#include "unitsim/endpoint_context.h"
#include "unitsim/socket_util.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <netinet/in.h>
#include <poll.h>

namespace unitsim {

class UdpEndpoint {
public:
    explicit UdpEndpoint(const EndpointContext& context) : m_context(context) {}

    // Binds to address:port (0 = a free port); the port stays for Reopen.
    bool Open(const sockaddr_in& address);
    // Opens again on the port of the last Open, with a fresh link core.
    bool Reopen();
    void Close();
    bool IsOpen() const { return m_socket.IsOpen(); }
    // Loses the given share of datagrams both ways, as chosen by the seed.
    void SetLoss(double rate, std::uint64_t seed) { m_loss.Configure(rate, seed); }
    std::uint16_t Port() const { return m_port; }

    void AddPollFds(std::vector<pollfd>& fds) const;
    void HandleEvents(const pollfd& fd);

    // Writes to the PC last heard from; false when there is none or the write fails.
    bool Send(std::span<const std::uint8_t> bytes);

private:
    bool SendTo(const sockaddr_in& peer, std::span<const std::uint8_t> bytes);
    // Answers written while one datagram is handled go out together after
    // it, in order, with one call.
    void FlushAnswers();
    // One datagram from the PC: lost, ignored while paused, or fed to the core.
    void Take(const sockaddr_in& sender, std::span<const std::uint8_t> datagram);

    const EndpointContext& m_context;
    sockaddr_in m_address{};
    std::uint16_t m_port = 0;
    platform::UniqueFd m_socket;
    std::unique_ptr<UnitLinkCore> m_core;
    std::optional<sockaddr_in> m_peer;      // the PC last heard from
    const sockaddr_in* m_replyTo = nullptr; // sender of the datagram being fed
    DatagramLoss m_loss;
    std::unique_ptr<std::uint8_t[]> m_receiveBuffers; // not zeroed: only what arrives is touched
    struct Answer {
        sockaddr_in peer;
        std::vector<std::uint8_t> bytes;
    };
    bool m_holdAnswers = false;
    std::vector<Answer> m_answers;
};

} // namespace unitsim
