#pragma once
// The few POSIX socket steps the unit's transports share. Every socket is
// non-blocking: the unit's one I/O thread never waits anywhere but in poll.
#include <cstdint>
#include <string>

#include <netinet/in.h>

namespace unitsim {

// Owns one file descriptor; closes it when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    int Release();
    void Reset(int fd = -1);

private:
    int m_fd = -1;
};

// A numeric IPv4 address and a port; false when the text is not one.
bool MakeIpv4Address(const std::string& address, std::uint16_t port, sockaddr_in& out);

// A bound UDP socket; `port` 0 picks a free one. The bound port is returned
// through boundPort. An invalid descriptor on failure.
UniqueFd OpenUdpSocket(const sockaddr_in& address, std::uint16_t& boundPort);
// A listening TCP socket (address reusable at once, so a stopped unit can
// listen again on its port while old connections linger in TIME_WAIT).
UniqueFd OpenTcpListener(const sockaddr_in& address, std::uint16_t& boundPort);

bool SetNonBlocking(int fd);

} // namespace unitsim
