#pragma once
// IPv4 names and addresses for the UDP and TCP links. Addresses are 32-bit
// values in host byte order (127.0.0.1 is 0x7F000001); a name that cannot be
// resolved gives kUnresolvedAddress, which is also the broadcast address, so
// neither can be used as a unit's address.
//
// Only POSIX calls are used here (no other part of the program), so the echo
// test of the file utilities can share it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::uint32_t kUnresolvedAddress = 0xFFFFFFFF;

// The socket library needs no start on this system; kept so the transports
// read as they were designed. Always true.
bool StartWinsock();

// The address of a dotted text ("10.0.0.5") or of a host name (first IPv4
// address the name lookup gives). An empty text stands for the local host's
// own name. kUnresolvedAddress when the name does not resolve; the text
// "255.255.255.255" is never looked up.
std::uint32_t ResolveIPv4Address(std::string_view text);

// True for a dotted IPv4 text of four decimal numbers 0..255 (so also for
// "255.255.255.255").
bool IsIPv4AddressText(std::string_view text);

// True when the text can be handed to a name lookup or a ping as one host
// argument: a dotted address, or a host name of letters, digits, '-', '_' and
// '.' (at most 253 characters, not starting with '-' or '.'). Blanks, control
// characters and option-like texts are refused.
bool IsUsableHostText(std::string_view text);

// "%u.%u.%u.%u" of an address in host byte order.
std::string FormatIPv4Address(std::uint32_t address);

// The local host's name. False when it cannot be read or does not fit
// `capacity` bytes (terminating zero included).
bool QueryHostName(std::string& name, std::size_t capacity = 256);

// The first IPv4 address of the local host's name as dotted text. False when
// the name does not resolve or the text (with its terminating zero) does not
// fit `capacity` bytes.
bool QueryHostAddressText(std::string& text, std::size_t capacity = 16);
