#pragma once
// The bound a link is measured against: the mean time of a poll answered by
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

// Seconds per exchange; 0 when the unit does not answer.
inline double RawRoundTripSeconds(std::uint16_t port, int exchanges)
{
    const platform::UniqueFd socketFd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const int handle = socketFd.Get();
    sockaddr_in unit{};
    unit.sin_family = AF_INET;
    unit.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    unit.sin_port = htons(port);
    if (connect(handle, reinterpret_cast<sockaddr*>(&unit), sizeof unit) != 0)
        return 0;
    const auto pollFrame = MakeUnitFrame(kTelegramTypePoll, {});
    std::uint8_t answer[64];
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < exchanges; ++i) {
        send(handle, pollFrame.data(), pollFrame.size(), 0);
        pollfd watched{handle, POLLIN, 0};
        if (::poll(&watched, 1, 1000) <= 0 || recv(handle, answer, sizeof answer, 0) <= 0)
            return 0;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / exchanges;
}
