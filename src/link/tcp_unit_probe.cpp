/*
 * Finds out whether a host accepts a TCP connection, step by step: text and port, the ping,
 * address resolution, and a socket only when these have passed. The first failing step ends the
 * probe with false. The trial connection is closed straight away, so the caller has to open its
 * own.
 */
#include "link/tcp_unit_probe.h"

#include "link/ip_address.h"
#include "link/ping_command.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kDefaultConnectTimeoutMs = 2000;

bool ConnectWithin(std::uint32_t address, int port, int timeoutMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    remote.sin_addr.s_addr = htonl(address);
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) == 1) {
            int error = 0;
            socklen_t size = sizeof error;
            // POLLOUT also comes when the attempt has failed: a refused port makes poll return 1,
            // and only SO_ERROR tells that from success.
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}

} // namespace

bool ProbeTcpUnit(const std::string& address, int port, int connectTimeoutMs)
{
    if (!IsUsableHostText(address) || port <= 0 || port > 65535)
        return false;
    if (!PingCommandReachable(address))
        return false;
    const std::uint32_t resolved = ResolveIPv4Address(address);
    if (resolved == 0 || resolved == kUnresolvedAddress)
        return false;
    return ConnectWithin(resolved, port, connectTimeoutMs);
}

TcpUnitProbe DefaultTcpUnitProbe()
{
    return [](const std::string& address, int port) {
        return ProbeTcpUnit(address, port, kDefaultConnectTimeoutMs);
    };
}
