/*
 * Carries link traffic through two in-memory buffers. Written frames are recorded and handed to
 * the peer on the writing thread; bytes pushed back collect in m_inbound, from where either the
 * framing path (ReaderLoop or DrainInbound) or the raw reads take them out. Both ways consume the
 * same bytes, so a byte taken by one is gone for the other. Written frames, inbound bytes and
 * framing state each have their own lock.
 */
#include "link/memory_transport.h"

#include "link/telegram_receiver.h"
#include "util/crc16.h"

#include <algorithm>
#include <chrono>
#include <utility>

MemoryTransport::MemoryTransport() : MemoryTransport(Options{}) {}

MemoryTransport::MemoryTransport(Options options)
    : m_options(options), m_receiver(std::make_unique<TelegramReceiver>(true))
{
}

MemoryTransport::~MemoryTransport()
{
    // Stops the threads while the members they use still exist; the reader's lambda holds this.
    Close();
}

void MemoryTransport::SetPeer(Peer peer)
{
    m_peer = std::move(peer);
}

void MemoryTransport::PushInbound(std::span<const std::uint8_t> bytes)
{
    {
        std::lock_guard lock(m_inboundLock);
        m_inbound.insert(m_inbound.end(), bytes.begin(), bytes.end());
    }
    // Set after the lock is released, so a woken reader does not run straight into it.
    m_inboundEvent.Set();
}

std::vector<std::uint8_t> MemoryTransport::TakeInbound()
{
    // The bytes are copied out and the lock dropped before framing, so code that runs during
    // delivery can call PushInbound without deadlock.
    std::lock_guard lock(m_inboundLock);
    std::vector<std::uint8_t> chunk(m_inbound.begin(), m_inbound.end());
    m_inbound.clear();
    return chunk;
}

void MemoryTransport::DrainInbound()
{
    const std::vector<std::uint8_t> chunk = TakeInbound();
    if (!chunk.empty())
        FrameChunk(chunk);
}

void MemoryTransport::FrameChunk(std::span<const std::uint8_t> chunk)
{
    // m_parseState is handed on from chunk to chunk, so the framing of one chunk continues from
    // where the last one ended.
    std::lock_guard lock(m_framingLock);
    FrameAndDeliver(chunk.data(), chunk.size(), *m_receiver, m_parseState);
}

void MemoryTransport::ReaderLoop(std::stop_token stop)
{
    while (!stop.stop_requested() && IsOpen()) {
        // The wait's result does not matter: the buffer is drained either way, and the 100 ms
        // limit makes the loop look at the open flag again even when nothing arrives.
        m_inboundEvent.Wait(std::chrono::milliseconds(100), stop);
        DrainInbound();
    }
}

std::vector<std::vector<std::uint8_t>> MemoryTransport::WrittenFrames() const
{
    std::lock_guard lock(m_writtenLock);
    return m_written;
}

std::size_t MemoryTransport::WrittenCount() const
{
    std::lock_guard lock(m_writtenLock);
    return m_written.size();
}

void MemoryTransport::ForgetWrittenFrames()
{
    std::lock_guard lock(m_writtenLock);
    m_written.clear();
}

bool MemoryTransport::Open(std::string_view sectionName)
{
    Close();
    SetSectionName(sectionName);
    ClearQueues();
    // Must come before the reader starts, because ReaderLoop ends as soon as it finds the link
    // closed.
    SetOpen(true);
    if (m_options.runReader)
        m_reader = platform::Thread("memory reader", [this](std::stop_token stop) { ReaderLoop(stop); });
    if (m_options.runSendThread)
        StartLinkSendThread(m_options.clock);
    return true;
}

bool MemoryTransport::Reopen()
{
    return Open(GetSectionName());
}

int MemoryTransport::Close()
{
    // The flag is cleared first so that ReaderLoop sees it; the queues are emptied last, after
    // both threads were told to stop.
    SetOpen(false);
    StopLinkSendThread();
    m_reader.Stop();
    ClearQueues();
    return 1;
}

int MemoryTransport::WriteBytes(const std::uint8_t* bytes, int count)
{
    if (!bytes || count <= 0)
        return 0;
    const std::span<const std::uint8_t> frame(bytes, static_cast<std::size_t>(count));
    {
        std::lock_guard lock(m_writtenLock);
        m_written.emplace_back(frame.begin(), frame.end());
    }
    // Called outside m_writtenLock, so the peer may call WrittenFrames or WrittenCount, and finds
    // this frame already counted. The span points at the caller's bytes; a peer that needs them
    // later must copy them.
    if (m_peer)
        m_peer(*this, frame);
    return count;
}

int MemoryTransport::ReadBytes(std::uint8_t* buffer, int maximum)
{
    if (!buffer || maximum <= 0)
        return 0;
    std::lock_guard lock(m_inboundLock);
    // Takes what is there without waiting: with 10 bytes waiting and a maximum of 4, the first 4
    // leave and 6 stay; with none waiting the result is 0.
    const int count = std::min(maximum, static_cast<int>(m_inbound.size()));
    std::copy_n(m_inbound.begin(), count, buffer);
    m_inbound.erase(m_inbound.begin(), m_inbound.begin() + count);
    return count;
}

int MemoryTransport::SuspendThreads(bool)
{
    return 0;
}

bool MemoryTransport::ReadByteTimeout(std::uint8_t& byte, int timeoutMs)
{
    // A negative timeout counts as 0, which still gives one read attempt.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (ReadBytes(&byte, 1) == 1)
            return true;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return false;
        // The cast cuts off fractions, so 0.4 ms left would become a wait of 0 and the loop would
        // spin; the extra millisecond prevents that.
        m_inboundEvent.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(left) + std::chrono::milliseconds(1));
    }
}

bool MemoryTransport::WaitForAnyByte(std::uint8_t& byte, int timeoutMs, int count, const std::uint8_t* byteSet)
{
    // One deadline covers the whole search: with a timeout of 100 ms and an unwanted byte after 30
    // ms, about 70 ms remain for the next. Bytes that do not match are consumed and lost.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // A null set or a count of 0 or less gives an empty set, which no byte matches, so the call
    // ends in a timeout.
    const std::span<const std::uint8_t> wanted(byteSet, byteSet && count > 0 ? static_cast<std::size_t>(count) : 0);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!ReadByteTimeout(byte, static_cast<int>(std::max<std::int64_t>(left.count(), 0))))
            return false;
        if (std::find(wanted.begin(), wanted.end(), byte) != wanted.end())
            return true;
    }
}

bool MemoryTransport::EditSettings(bool)
{
    return false;
}

std::vector<std::uint8_t> MakeUnitFrame(std::uint8_t type, std::span<const std::uint8_t> parameters,
                                        std::uint8_t sequence)
{
    // Counts the four zero bytes, two length bytes, sequence and type, plus the parameters; the
    // start byte and the CRC are left out. One parameter gives length 9, sent as 09 00, a CRC over
    // the 9 bytes from frame[1], and a frame of 12 bytes.
    const std::size_t length = 8 + parameters.size();
    std::vector<std::uint8_t> frame;
    frame.reserve(length + 3);
    frame.push_back(kFrameStartByte);
    frame.insert(frame.end(), {0, 0, 0, 0, static_cast<std::uint8_t>(length & 0xFF),
                               static_cast<std::uint8_t>((length >> 8) & 0xFF), sequence, type});
    frame.insert(frame.end(), parameters.begin(), parameters.end());
    const std::uint16_t crc = Crc16X25(frame.data() + 1, length);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}
