#pragma once
// The ICMP echo test of a host: one echo request with 32 bytes of payload
// ("Data Buffer" and zeros), answered or not within the time-out. It uses an
// unprivileged ICMP datagram socket where the system allows one, else a raw
// ICMP socket (which needs the right to open one).
#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t kEchoPayloadSize = 32;

// The round trip in ms (0 for an answer within the same millisecond), or -1
// when the host does not resolve, no ICMP socket can be opened, or no answer
// comes within timeoutMs.
int PingHost(const std::string& host, int timeoutMs);

// True when `packet` is the echo reply to our request with this identifier and
// sequence number. Packets read from a raw socket start with the IP header;
// a datagram socket gives the ICMP message alone, and the system has already
// matched the identifier.
bool IsEchoReplyTo(const std::uint8_t* packet, std::size_t size, bool withIpHeader, std::uint16_t identifier,
                   std::uint16_t sequence);

// The Internet checksum (ones' complement sum of 16-bit words).
std::uint16_t InternetChecksum(const std::uint8_t* bytes, std::size_t size);
