#pragma once
// A transport whose wire is memory: what the PC writes goes to a peer function
// (the unit's side, run on the writing thread), and what the peer sends back is
// framed and delivered by a reader exactly as a device reader does it (framer,
// telegram receiver, dump line, Deliver). Tests and benchmarks of the link
// protocol run on it without sockets or serial ports.
//
// With runReader clear there is no reader thread: the bytes wait on the wire
// until DrainInbound runs (a test clock calls it while the send thread waits,
// so acknowledgements arrive in a fixed order).
#include "link/comm_interface.h"
#include "link/frame_parser.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LinkClock;
class TelegramReceiver;

class MemoryTransport : public CCommInterface {
public:
    // Sees every frame the PC writes, on the thread that writes it.
    using Peer = std::function<void(MemoryTransport& link, std::span<const std::uint8_t> frame)>;

    struct Options {
        bool runSendThread = true;  // Open starts the link send thread
        bool runReader = true;      // a reader thread frames what the peer sends
        LinkClock* clock = nullptr; // the send thread's clock; the real one when null
    };

    MemoryTransport();
    explicit MemoryTransport(Options options);
    ~MemoryTransport() override;

    // Set before Open; replaced only while the link is closed.
    void SetPeer(Peer peer);

    // Bytes from the unit to the PC.
    void PushInbound(std::span<const std::uint8_t> bytes);
    // Frames and delivers every byte waiting on the wire now, on the calling
    // thread. Only without a reader thread.
    void DrainInbound();

    // Every frame written so far, oldest first.
    std::vector<std::vector<std::uint8_t>> WrittenFrames() const;
    std::size_t WrittenCount() const;
    void ForgetWrittenFrames();

    bool Open(std::string_view sectionName) override;
    bool Reopen() override;
    int Close() override;
    int WriteBytes(const std::uint8_t* bytes, int count) override;
    // Raw bytes from the wire, for the synchronous receive path (no reader thread).
    int ReadBytes(std::uint8_t* buffer, int maximum) override;
    int SuspendThreads(bool suspend) override;
    bool WaitForAnyByte(std::uint8_t& byte, int timeoutMs, int count, const std::uint8_t* byteSet) override;
    bool ReadByteTimeout(std::uint8_t& byte, int timeoutMs) override;
    bool EditSettings(bool reopen) override;

private:
    void ReaderLoop(std::stop_token stop);
    void FrameChunk(std::span<const std::uint8_t> chunk);
    std::vector<std::uint8_t> TakeInbound();

    Options m_options;
    Peer m_peer;

    mutable std::mutex m_writtenLock;
    std::vector<std::vector<std::uint8_t>> m_written;

    std::mutex m_inboundLock;
    std::deque<std::uint8_t> m_inbound;
    platform::Event m_inboundEvent{false};

    // The reader's side; used by one thread at a time (the reader, or DrainInbound's caller).
    std::mutex m_framingLock;
    std::unique_ptr<TelegramReceiver> m_receiver;
    FrameParseState m_parseState;

    platform::Thread m_reader;
};

// A link-protocol frame as a unit sends it: header with zero addresses, the type
// and parameters, CRC low byte first. For acknowledges and rejects the one
// parameter is the sequence byte.
std::vector<std::uint8_t> MakeUnitFrame(std::uint8_t type, std::span<const std::uint8_t> parameters,
                                        std::uint8_t sequence = 0);
