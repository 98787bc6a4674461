#pragma once
// The connection text of the UDP and TCP links: "address:port,adapter", as the
// control-interface list stores it ("10.0.0.5:4000,LAN 2").
// - The address is everything before the first ':'.
// - The port is the number after the ':' (blanks and a sign allowed in front,
//   read up to the first non-digit); without a number there, 10000.
// - The adapter is everything after the first ',' behind the ':', with blanks
//   and tabs trimmed from both ends.
// - Without a ':' (or with ':' as the first character) the whole text is the
//   address, the port is 10000 and there is no adapter.
// The port is not checked here; the transports refuse one outside 1..65535.
#include <string>
#include <string_view>

constexpr int kDefaultUnitPort = 10000;

struct ConnectionText {
    std::string address;
    int port = kDefaultUnitPort;
    std::string adapter;
};

ConnectionText ParseConnectionText(std::string_view text);

// True for a port a socket can use as a remote port.
constexpr bool IsUsableRemotePort(int port)
{
    return port >= 1 && port <= 65535;
}
