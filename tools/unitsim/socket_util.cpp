/*
 * Opens the unit's UDP and TCP sockets and drains queued output into a descriptor without waiting.
 * An address built by MakeIpv4Address goes to one of the two open functions, which share one
 * helper to bind it and read the port back. When a step fails, the caller gets an empty UniqueFd.
 */
#include "unitsim/socket_util.h"

#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace unitsim {

bool MakeIpv4Address(const std::string& address, std::uint16_t port, sockaddr_in& out)
{
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    // inet_pton gives 1 only for a dotted-quad text, so a host name or an empty text ends as
    // false, with family and port already filled in.
    return ::inet_pton(AF_INET, address.c_str(), &out.sin_addr) == 1;
}

bool SetNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    // F_SETFL replaces all status flags at once, so the present ones are read first and kept.
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

namespace {

bool BindAndLearnPort(int fd, const sockaddr_in& address, std::uint16_t& boundPort)
{
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return false;
    sockaddr_in bound{};
    socklen_t size = sizeof(bound);
    // With port 0 the kernel picks the number during bind, so it has to be asked for afterwards.
    // boundPort stays untouched on failure.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0)
        return false;
    boundPort = ntohs(bound.sin_port);
    return true;
}

} // namespace

platform::UniqueFd OpenUdpSocket(const sockaddr_in& address, std::uint16_t& boundPort)
{
    platform::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.IsOpen() || !BindAndLearnPort(fd.Get(), address, boundPort))
        return platform::UniqueFd();
    return fd;
}

platform::UniqueFd OpenTcpListener(const sockaddr_in& address, std::uint16_t& boundPort)
{
    platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.IsOpen())
        return platform::UniqueFd();
    // The option must be set before bind, which is where the kernel looks at it.
    const int on = 1;
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (!BindAndLearnPort(fd.Get(), address, boundPort) || ::listen(fd.Get(), 8) != 0)
        return platform::UniqueFd();
    return fd;
}

bool FlushPending(int fd, std::vector<std::uint8_t>& pending, bool socket)
{
    while (!pending.empty()) {
        // MSG_DONTWAIT keeps send from blocking in any case; write has no such flag, so a terminal
        // must already be non-blocking.
        const ssize_t written = socket ? ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
                                       : ::write(fd, pending.data(), pending.size());
        if (written > 0) {
            pending.erase(pending.begin(), pending.begin() + written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // A full descriptor counts as success: the rest stays in pending, in order, for a later
        // call. A result of 0 counts as an error.
        return written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

} // namespace unitsim
