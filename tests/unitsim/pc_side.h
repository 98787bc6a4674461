#pragma once
// The PC's side of a link to a simulated unit, for the unit's tests: frames
// built by the link layer's own telegram classes and builders, written over
// plain loopback sockets, and the unit's answers split and checked with the
// link layer's CRC check. No transport of the program is involved.
#include "link/telegram.h"
#include "platform/unique_fd.h"
#include "support/wait_until.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace unitsimtest {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// How long a wait for the unit's answers lasts at most: a bound for a loaded
// machine, never an expected time. The answers normally come at once, and a
// wait ends as soon as they are all there.
inline constexpr std::chrono::milliseconds kAnswerBound = 20000ms;

// The bytes COBNStyleTelegram::Transmit writes for the telegram.
Bytes FrameOf(COBNStyleTelegram& telegram);
// The link send thread's poll.
Bytes PollFrame();
// A unit command (type 0x6C) numbered as the link send thread numbers it.
Bytes DataFrame(std::uint8_t sequence, std::initializer_list<int> parameters);
// The same frame with one CRC bit flipped.
Bytes Damaged(Bytes frame);

// One frame from the unit.
struct UnitFrame {
    std::uint8_t type = 0;
    std::uint8_t sequence = 0;
    std::vector<std::uint8_t> parameters;
    bool operator==(const UnitFrame&) const = default;
};
// Splits bytes into frames; a frame with a bad CRC or bytes outside frames fail the test.
std::vector<UnitFrame> SplitFrames(std::span<const std::uint8_t> bytes);
UnitFrame Ack(std::uint8_t expected);
UnitFrame Reject(std::uint8_t expected);

// A UDP socket connected to the unit's port.
class UdpPc {
public:
    explicit UdpPc(std::uint16_t port);

    bool Send(std::span<const std::uint8_t> bytes);
    // Frames from the datagrams that arrive, until `count` frames are there or
    // `wait` has passed. A surplus answer shows up in the next receive.
    std::vector<UnitFrame> Receive(std::size_t count = 1, std::chrono::milliseconds wait = kAnswerBound);
    // Sends and returns what comes back.
    std::vector<UnitFrame> Exchange(std::span<const std::uint8_t> bytes, std::size_t count = 1,
                                    std::chrono::milliseconds wait = kAnswerBound);
    // True when nothing arrives within `wait`.
    bool Quiet(std::chrono::milliseconds wait = 200ms);
    // One datagram, raw; empty on time-out. errorOut gets errno of a failed receive.
    Bytes ReceiveDatagram(std::chrono::milliseconds wait, int* errorOut = nullptr);

private:
    platform::UniqueFd m_fd;
};

// A TCP connection to the unit's port.
class TcpPc {
public:
    explicit TcpPc(std::uint16_t port);

    bool IsConnected() const { return m_fd.IsOpen(); }
    bool Send(std::span<const std::uint8_t> bytes);
    // Reads until `count` frames have arrived or `wait` has passed.
    std::vector<UnitFrame> ReceiveFrames(std::size_t count, std::chrono::milliseconds wait = kAnswerBound);
    // True when the unit closed the connection within `wait`.
    bool SeesClose(std::chrono::milliseconds wait);
    int Fd() const { return m_fd.Get(); }

private:
    platform::UniqueFd m_fd;
    Bytes m_pending;
};

// Waits until `condition` holds; the bound is for a loaded machine.
inline bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds wait = kAnswerBound)
{
    return testsupport::WaitUntil(condition, wait);
}

} // namespace unitsimtest
