#pragma once
// Plain loopback sockets playing the far end of a link in the socket tests: a
// UDP socket, a TCP listener and its accepted connection. Every wait is bounded.
#include "platform/unique_fd.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace iplinktest {

inline sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

class LoopbackPeer {
public:
    // type SOCK_DGRAM or SOCK_STREAM (then listening); receiveBuffer > 0 makes
    // the receive buffer (of accepted connections too) that small.
    explicit LoopbackPeer(int type, int receiveBuffer = 0)
    {
        m_socket.Reset(socket(AF_INET, type | SOCK_CLOEXEC, 0));
        const int listener = m_socket.Get();
        const int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (receiveBuffer > 0)
            setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address = Loopback(0);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (type == SOCK_STREAM)
            listen(listener, 4);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t Port() const { return m_port; }

    bool Accept(int timeoutMs = 2000)
    {
        if (!Readable(m_socket.Get(), timeoutMs))
            return false;
        m_connection.Reset(accept4(m_socket.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        return m_connection.IsOpen();
    }
    void CloseConnection() { m_connection.Reset(); }
    void CloseListener() { m_socket.Reset(); }

    // UDP: the next datagram and its sender; TCP: what the connection has.
    std::vector<std::uint8_t> Receive(int timeoutMs = 2000)
    {
        const int from = m_connection.IsOpen() ? m_connection.Get() : m_socket.Get();
        std::vector<std::uint8_t> data(65536);
        if (!Readable(from, timeoutMs))
            return {};
        socklen_t length = sizeof m_sender;
        const ssize_t read =
            recvfrom(from, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&m_sender), &length);
        data.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
        return data;
    }
    // UDP: to the last sender; TCP: on the connection.
    bool Send(const std::vector<std::uint8_t>& data)
    {
        if (m_connection.IsOpen())
            return send(m_connection.Get(), data.data(), data.size(), MSG_NOSIGNAL) ==
                   static_cast<ssize_t>(data.size());
        return sendto(m_socket.Get(), data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&m_sender),
                      sizeof m_sender) == static_cast<ssize_t>(data.size());
    }

private:
    static bool Readable(int socket, int timeoutMs)
    {
        pollfd watched{socket, POLLIN, 0};
        return poll(&watched, 1, timeoutMs) > 0;
    }

    platform::UniqueFd m_socket;
    platform::UniqueFd m_connection; // closed before the listener
    std::uint16_t m_port = 0;
    sockaddr_in m_sender{};
};

// The processor time this process has used so far (all threads), in ms.
inline long ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
}

// A free port: bound once, then given back.
inline std::uint16_t UnusedPort(int type)
{
    LoopbackPeer peer(type);
    return peer.Port();
}

} // namespace iplinktest
