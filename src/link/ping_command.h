#pragma once
// The reachability test the TCP link runs before it connects: the system's
// ping command, two echo requests, started with an argument list (no shell)
// and waited for at most kPingCommandTimeoutMs.
#include <cstdint>
#include <string>

constexpr std::uint32_t kPingCommandTimeoutMs = 2500;

// True when the host answered, and also when no ping command could be started
// (a missing ping must not keep the link from connecting). False for a text
// that is no host name or address (never handed to ping), when no answer came,
// or when ping did not end in time.
bool PingCommandReachable(const std::string& address);
