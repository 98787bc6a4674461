/*
 * Sends one ICMP echo request over IPv4 and waits for the matching reply until a deadline on the
 * steady clock. PingHost resolves the host, opens a socket, fills in the request with its
 * checksum, then loops over poll and recv and hands what it receives to IsEchoReplyTo. The kind of
 * socket decides whether a packet starts with an IP header and whether its identifier is compared,
 * so the raw flag travels from OpenEchoSocket into that check.
 */
#include "link/ping_host.h"

#include "link/ip_address.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kEchoReply = 0;
constexpr std::size_t kIcmpHeaderSize = 8;
constexpr std::size_t kMinIpHeaderSize = 20;
constexpr char kPayloadText[] = "Data Buffer";

std::uint16_t ReadBigEndian16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

void WriteBigEndian16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value & 0xFF);
}

// raw is also set when both attempts to open a socket fail, so it means something only once the
// handle is known to be open.
struct EchoSocket {
    platform::UniqueFd handle;
    bool raw = false;
};

EchoSocket OpenEchoSocket()
{
    EchoSocket result;
    result.handle.Reset(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP));
    if (result.handle.IsOpen())
        return result;
    result.handle.Reset(socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP));
    result.raw = true;
    return result;
}

// The atomic counter gives concurrent pings different numbers, so one does not take the other's
// reply for its own. The first call returns 1; after 65535 the cast wraps to 0.
std::uint16_t NextSequence()
{
    static std::atomic<std::uint16_t> sequence{0};
    return static_cast<std::uint16_t>(sequence.fetch_add(1) + 1);
}

int MillisecondsLeft(Clock::time_point deadline)
{
    // Rounded up, so that 0.4 ms left still makes poll wait 1 ms instead of giving up early; a
    // deadline already past gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

} // namespace

std::uint16_t InternetChecksum(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += ReadBigEndian16(bytes + i);
    if (size % 2 != 0)
        sum += static_cast<std::uint32_t>(bytes[size - 1]) << 8;
    // Carries above 16 bits are added back in until none is left: 0xFFFF + 0x0002 = 0x10001 folds
    // to 0x0002.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

bool IsEchoReplyTo(const std::uint8_t* packet, std::size_t size, bool withIpHeader, std::uint16_t identifier,
                   std::uint16_t sequence)
{
    if (packet == nullptr)
        return false;
    std::size_t offset = 0;
    if (withIpHeader) {
        if (size < kMinIpHeaderSize || (packet[0] >> 4) != 4)
            return false;
        // The low four bits count 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes.
        offset = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
        if (offset < kMinIpHeaderSize)
            return false;
    }
    // The first test must come first: size - offset is unsigned and would wrap to a huge value for
    // a short packet.
    if (size < offset || size - offset < kIcmpHeaderSize)
        return false;
    const std::uint8_t* icmp = packet + offset;
    if (icmp[0] != kEchoReply || icmp[1] != 0)
        return false;
    if (ReadBigEndian16(icmp + 6) != sequence)
        return false;
    return !withIpHeader || ReadBigEndian16(icmp + 4) == identifier;
}

int PingHost(const std::string& host, int timeoutMs)
{
    const std::uint32_t address = ResolveIPv4Address(host);
    if (address == kUnresolvedAddress || address == 0)
        return -1;
    const EchoSocket echo = OpenEchoSocket();
    if (!echo.handle.IsOpen())
        return -1;

    const auto identifier = static_cast<std::uint16_t>(getpid() & 0xFFFF);
    const std::uint16_t sequence = NextSequence();
    std::uint8_t request[kIcmpHeaderSize + kEchoPayloadSize] = {};
    request[0] = kEchoRequest;
    WriteBigEndian16(request + 4, identifier);
    WriteBigEndian16(request + 6, sequence);
    std::memcpy(request + kIcmpHeaderSize, kPayloadText, sizeof kPayloadText - 1);
    // Comes last, because the sum covers the whole message and its own field must still be zero.
    WriteBigEndian16(request + 2, InternetChecksum(request, sizeof request));

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address);
    const auto sentAt = Clock::now();
    const auto deadline = sentAt + std::chrono::milliseconds(std::max(timeoutMs, 0));
    int result = -1;
    if (sendto(echo.handle.Get(), request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof target) == static_cast<ssize_t>(sizeof request)) {
        std::uint8_t reply[512];
        for (;;) {
            pollfd watched{echo.handle.Get(), POLLIN, 0};
            const int ready = poll(&watched, 1, MillisecondsLeft(deadline));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            const ssize_t read = recv(echo.handle.Get(), reply, sizeof reply, MSG_DONTWAIT);
            if (read > 0 && IsEchoReplyTo(reply, static_cast<std::size_t>(read), echo.raw, identifier, sequence)) {
                const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sentAt);
                result = static_cast<int>(std::min<long long>(elapsed.count(), INT_MAX));
                break;
            }
            // Packets that do not match can keep arriving, and poll reports them even with a zero
            // time-out; without this test they could hold the loop past the deadline.
            if (MillisecondsLeft(deadline) == 0)
                break;
        }
    }
    return result;
}
