#pragma once
// The bound a link is measured against: the mean time of polls answered by
// the simulated unit, on a plain UDP socket of its own (no link threads).
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "platform/unique_fd.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

// A plain socket to the unit that exchanges polls: `inFlight` written back to
// back, then their answers read. With one in flight it is the round trip; with
// two it is what a window of two can do at best on these sockets: the unit
// takes the second poll only after it answered the first, and the second
// answer comes behind the first.
class RawExchange {
public:
    explicit RawExchange(std::uint16_t port) : m_socket(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in unit{};
        unit.sin_family = AF_INET;
        unit.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        unit.sin_port = htons(port);
        m_connected = connect(m_socket.Get(), reinterpret_cast<sockaddr*>(&unit), sizeof unit) == 0;
    }
    // Seconds of one exchange; 0 when the unit does not answer.
    double Seconds(int inFlight)
    {
        if (!m_connected)
            return 0;
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < inFlight; ++k)
            send(m_socket.Get(), m_poll.data(), m_poll.size(), 0);
        std::uint8_t answer[64];
        for (int k = 0; k < inFlight; ++k) {
            pollfd watched{m_socket.Get(), POLLIN, 0};
            if (::poll(&watched, 1, 1000) <= 0 || recv(m_socket.Get(), answer, sizeof answer, 0) <= 0)
                return 0;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    platform::UniqueFd m_socket;
    bool m_connected = false;
    std::vector<std::uint8_t> m_poll = MakeUnitFrame(kTelegramTypePoll, {});
};

// Mean seconds of `exchanges` exchanges; 0 when the unit does not answer.
inline double RawRoundTripSeconds(std::uint16_t port, int exchanges, int inFlight = 1)
{
    RawExchange raw(port);
    double total = 0;
    for (int i = 0; i < exchanges; ++i) {
        const double seconds = raw.Seconds(inFlight);
        if (seconds <= 0)
            return 0;
        total += seconds;
    }
    return total / exchanges;
}
