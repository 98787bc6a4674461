#pragma once
// The few POSIX socket steps the unit's transports share. Every socket is
// non-blocking: the unit's one I/O thread never waits anywhere but in poll.
#include "platform/unique_fd.h"

#include <cstdint>
#include <string>
#include <vector>

#include <netinet/in.h>

namespace unitsim {

// A numeric IPv4 address and a port; false when the text is not one.
bool MakeIpv4Address(const std::string& address, std::uint16_t port, sockaddr_in& out);

// A bound UDP socket; `port` 0 picks a free one. The bound port is returned
// through boundPort. An invalid descriptor on failure.
platform::UniqueFd OpenUdpSocket(const sockaddr_in& address, std::uint16_t& boundPort);
// A listening TCP socket (address reusable at once, so a stopped unit can
// listen again on its port while old connections linger in TIME_WAIT).
platform::UniqueFd OpenTcpListener(const sockaddr_in& address, std::uint16_t& boundPort);

bool SetNonBlocking(int fd);

// Writes as much of `pending` as the descriptor takes now and drops what was
// written; false on an error other than a full descriptor. `socket`: send
// without SIGPIPE, else write (a terminal).
bool FlushPending(int fd, std::vector<std::uint8_t>& pending, bool socket);

} // namespace unitsim
