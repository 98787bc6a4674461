/*
 * Converts host names and dotted IPv4 text to 32-bit host-order addresses and back, and reads the
 * local host's name. A lookup runs in stages: an empty text is replaced by the local name, dotted
 * text is parsed directly, and the rest must pass the host-name check before the system resolver
 * sees it. No state is kept between calls; a failure comes back as kUnresolvedAddress or false,
 * with the output string left as it was.
 */
#include "link/ip_address.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxHostNameLength = 253;

bool IsHostNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

std::uint32_t LookUpName(const std::string& name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return kUnresolvedAddress;
    std::uint32_t address = kUnresolvedAddress;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            sockaddr_in ipv4{};
            // Copied into a real sockaddr_in rather than read through a cast pointer, so alignment
            // and aliasing do not matter.
            std::memcpy(&ipv4, entry->ai_addr, sizeof ipv4);
            address = ntohl(ipv4.sin_addr.s_addr);
            break;
        }
    }
    // The list is owned here once the lookup has succeeded, which is why the loop leaves by break
    // and not by return.
    freeaddrinfo(found);
    return address;
}

} // namespace

bool StartWinsock()
{
    return true;
}

bool IsIPv4AddressText(std::string_view text)
{
    // A zero byte would cut the text short for the parser.
    if (text.empty() || text.size() > 15 || text.find('\0') != std::string_view::npos)
        return false;
    // The longest dotted text has 15 characters, so the zeroed 16 bytes keep a terminating zero,
    // which a string_view does not promise.
    char buffer[16] = {};
    std::memcpy(buffer, text.data(), text.size());
    in_addr parsed{};
    return inet_pton(AF_INET, buffer, &parsed) == 1;
}

bool IsUsableHostText(std::string_view text)
{
    if (IsIPv4AddressText(text))
        return true;
    if (text.empty() || text.size() > kMaxHostNameLength || text.front() == '-' || text.front() == '.')
        return false;
    for (const char c : text) {
        if (!IsHostNameCharacter(c))
            return false;
    }
    return true;
}

std::uint32_t ResolveIPv4Address(std::string_view text)
{
    std::string name(text);
    // The local name lands in the same string, so it then takes the same path as a name the caller
    // gave.
    if (name.empty() && !QueryHostName(name))
        return kUnresolvedAddress;
    if (IsIPv4AddressText(name)) {
        in_addr parsed{};
        inet_pton(AF_INET, name.c_str(), &parsed);
        return ntohl(parsed.s_addr);
    }
    // A text with a zero byte or blanks is no name; do not let the lookup cut it.
    if (!IsUsableHostText(name))
        return kUnresolvedAddress;
    return LookUpName(name);
}

std::string FormatIPv4Address(std::uint32_t address)
{
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
           std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

bool QueryHostName(std::string& name, std::size_t capacity)
{
    char buffer[256] = {};
    // One byte is held back so that the buffer ends in zero even if a long name fills the rest.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return false;
    const std::size_t length = std::strlen(buffer);
    if (length == 0 || length + 1 > capacity)
        return false;
    name.assign(buffer, length);
    return true;
}

bool QueryHostAddressText(std::string& text, std::size_t capacity)
{
    const std::uint32_t address = ResolveIPv4Address({});
    if (address == kUnresolvedAddress)
        return false;
    std::string formatted = FormatIPv4Address(address);
    if (formatted.size() + 1 > capacity)
        return false;
    text = std::move(formatted);
    return true;
}
