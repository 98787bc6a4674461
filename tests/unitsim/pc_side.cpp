/*
 * Turns telegrams into raw frames, carries them over loopback sockets and cuts the unit's answers
 * back into frames for comparison. Frames are built by letting a telegram transmit itself into a
 * capturing transport, so they hold exactly what the link layer writes. Over UDP each datagram is
 * split on its own, while the TCP side collects stream bytes until a frame is complete. Receiving
 * calls work against one deadline and return what has arrived by then, so callers must check the
 * number of frames. Damaged input is recorded as a test failure without stopping the test.
 */
#include "pc_side.h"

#include "link/comm_interface.h"
#include "link/telegram_builders.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace unitsimtest {

namespace {

// Just enough of a transport for Transmit to write into.
class FrameCapture : public CCommInterface {
public:
    FrameCapture() { SetOpen(true); }
    ~FrameCapture() override { SetOpen(false); }
    bool Open(std::string_view) override { return true; }
    bool Reopen() override { return true; }
    int Close() override { return 1; }
    int WriteBytes(const std::uint8_t* bytes, int count) override
    {
        // Each write replaces the one before, so this relies on Transmit writing the whole frame
        // in one call.
        written.assign(bytes, bytes + count);
        return count;
    }
    int ReadBytes(std::uint8_t*, int) override { return 0; }
    int SuspendThreads(bool) override { return 0; }
    bool WaitForAnyByte(std::uint8_t&, int, int, const std::uint8_t*) override { return false; }
    bool ReadByteTimeout(std::uint8_t&, int) override { return false; }
    bool EditSettings(bool) override { return false; }

    Bytes written;
};

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool WaitReadable(int fd, std::chrono::milliseconds wait)
{
    pollfd p{fd, POLLIN, 0};
    // poll also reports errors and hang-ups that were not asked for, so true only means that recv
    // will not have to wait; the recv result decides.
    return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
}

} // namespace

Bytes FrameOf(COBNStyleTelegram& telegram)
{
    FrameCapture capture;
    EXPECT_TRUE(telegram.Transmit(capture));
    return capture.written;
}

Bytes PollFrame()
{
    CPollTelegram poll;
    BuildPollTelegram(poll);
    return FrameOf(poll);
}

Bytes DataFrame(std::uint8_t sequence, std::initializer_list<int> parameters)
{
    CKplTelegram telegram;
    EXPECT_TRUE(FillIfeTelegram(telegram, parameters));
    // The number must be set before FrameOf, since the CRC is checked over the whole frame, number
    // included.
    telegram.SetSequence(sequence);
    return FrameOf(telegram);
}

Bytes Damaged(Bytes frame)
{
    // The last byte belongs to the CRC, so start byte and length stay intact and the unit still
    // sees a complete frame. The frame must not be empty.
    frame.back() ^= 0x01;
    return frame;
}

std::vector<UnitFrame> SplitFrames(std::span<const std::uint8_t> bytes)
{
    std::vector<UnitFrame> frames;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // The smallest frame has 11 bytes: nine up to and including the type, no parameters, and
        // two closing bytes.
        if (bytes[at] != kFrameStartByte || bytes.size() - at < 11) {
            ADD_FAILURE() << "bytes outside a frame at " << at;
            break;
        }
        const std::size_t length = bytes[at + 5] | (bytes[at + 6] << 8);
        // The length leaves out three bytes of the frame. An acknowledge with one parameter has
        // length 9 and takes 12 bytes, its parameter being byte 9.
        const std::size_t size = length + 3;
        // The size is compared first so that the CRC check never reads past the received bytes.
        // After a fault the next frame's start is unknown, so splitting stops and keeps the frames
        // found so far.
        if (size > bytes.size() - at || !COBNStyleTelegram::CheckCrc(bytes.data() + at, size)) {
            ADD_FAILURE() << "damaged frame at " << at;
            break;
        }
        UnitFrame frame;
        frame.sequence = bytes[at + 7];
        frame.type = bytes[at + 8];
        frame.parameters.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 9),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
        frames.push_back(std::move(frame));
        at += size;
    }
    return frames;
}

UnitFrame Ack(std::uint8_t expected)
{
    return UnitFrame{kTelegramTypeAcknowledge, 0, {expected}};
}
UnitFrame Reject(std::uint8_t expected)
{
    return UnitFrame{kTelegramTypeReject, 0, {expected}};
}

UdpPc::UdpPc(std::uint16_t port)
{
    m_fd.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Loopback(port);
    // Connecting a UDP socket fixes the destination for send, lets in only datagrams from that
    // port, and lets recv report an unreachable port as an error.
    if (!m_fd.IsOpen() || ::connect(m_fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        ADD_FAILURE() << "cannot connect a UDP socket to port " << port;
}

bool UdpPc::Send(std::span<const std::uint8_t> bytes)
{
    return ::send(m_fd.Get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}

Bytes UdpPc::ReceiveDatagram(std::chrono::milliseconds wait, int* errorOut)
{
    if (!WaitReadable(m_fd.Get(), wait))
        return {};
    // Larger than any UDP payload, so no datagram is cut short.
    Bytes buffer(65536);
    // Linux may report a datagram as readable and then drop it for a bad checksum; without
    // MSG_DONTWAIT the call could then block past the wait.
    const ssize_t got = ::recv(m_fd.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got < 0) {
        // Written only when recv fails, not on a time-out, so the caller sets its own starting
        // value.
        if (errorOut != nullptr)
            *errorOut = errno;
        return {};
    }
    buffer.resize(static_cast<std::size_t>(got));
    return buffer;
}

std::vector<UnitFrame> UdpPc::Receive(std::size_t count, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::vector<UnitFrame> frames;
    while (frames.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        const Bytes datagram = ReceiveDatagram(left);
        // A failed receive also comes back empty and ends the wait early.
        if (datagram.empty())
            break;
        // All frames of a datagram are kept, so the result can exceed count: two frames in one
        // datagram are both returned for a count of 1.
        for (auto& frame : SplitFrames(datagram))
            frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<UnitFrame> UdpPc::Exchange(std::span<const std::uint8_t> bytes, std::size_t count,
                                       std::chrono::milliseconds wait)
{
    EXPECT_TRUE(Send(bytes));
    return Receive(count, wait);
}

bool UdpPc::Quiet(std::chrono::milliseconds wait)
{
    // A datagram that breaks the silence is consumed here; a later Receive will not see it.
    return ReceiveDatagram(wait).empty();
}

TcpPc::TcpPc(std::uint16_t port)
{
    m_fd.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Loopback(port);
    // Unlike with UdpPc, a refused connection is no test failure; IsConnected tells the test.
    if (m_fd.IsOpen() && ::connect(m_fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        m_fd.Reset();
}

bool TcpPc::Send(std::span<const std::uint8_t> bytes)
{
    // Without MSG_NOSIGNAL, writing to a connection the unit has closed would raise SIGPIPE and
    // end the whole test program.
    return ::send(m_fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::vector<UnitFrame> TcpPc::ReceiveFrames(std::size_t count, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::vector<UnitFrame> frames;
    for (;;) {
        // Take the whole frames that are there.
        while (m_pending.size() >= 11 && frames.size() < count) {
            const std::size_t size = (m_pending[5] | (m_pending[6] << 8)) + 3u;
            // The rest of the frame is still on its way. The bytes stay in m_pending, also across
            // calls, as do whole frames beyond count.
            if (m_pending.size() < size)
                break;
            for (auto& frame : SplitFrames(std::span<const std::uint8_t>(m_pending.data(), size)))
                frames.push_back(std::move(frame));
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(size));
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (frames.size() >= count || left.count() <= 0 || !WaitReadable(m_fd.Get(), left))
            return frames;
        std::uint8_t buffer[4096];
        const ssize_t got = ::recv(m_fd.Get(), buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got <= 0)
            return frames;
        m_pending.insert(m_pending.end(), buffer, buffer + got);
    }
}

bool TcpPc::SeesClose(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(m_fd.Get(), left))
            return false;
        std::uint8_t buffer[4096];
        const ssize_t got = ::recv(m_fd.Get(), buffer, sizeof(buffer), MSG_DONTWAIT);
        // Data arriving before the close is read and dropped. 0 is an orderly close and an error
        // such as a reset counts as closed too; EAGAIN and EINTR only mean trying again.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
}

} // namespace unitsimtest
