/*
 * Plays the PC's side of file transfers with the unit over UDP. Pull puts arriving file messages
 * and unit telegrams into one buffer, where each kind has its own read cursor, so waiting for one
 * does not lose the other. Read, Write and Erase are blocking dialogues over Send and
 * NextFileMessage: each opens the file and addresses its later messages with the pointer from the
 * unit's answer. They take the next file message as their answer, so transfers must not overlap.
 */
#include "file_pc.h"

#include "link/telegram_builders.h"
#include "util/crc16.h"

#include <gtest/gtest.h>

namespace unitsimtest {

namespace {

constexpr int kOpen = 1, kOpenResponse = 2, kEnable = 3, kData = 4, kAccept = 5, kFinish = 7, kFinishResponse = 8,
              kClose = 9;
constexpr int kModeRead = 1, kModeErase = 8;

// The name follows the mode byte by byte and ends with a zero: reading "A" gives {1, 1, 65, 0}.
std::vector<int> OpenMessage(int mode, const std::string& name)
{
    std::vector<int> message{kOpen, mode};
    message.insert(message.end(), name.begin(), name.end());
    message.push_back(0);
    return message;
}

} // namespace

// A failed assertion leaves only this method. The dialogue that called it runs on and finds out
// when no answer comes.
void UdpFilePc::Send(const std::vector<int>& message)
{
    CKplTelegram telegram;
    ASSERT_TRUE(FillFileTransferTelegram(telegram, std::span<const int>(message)));
    telegram.SetSequence(m_sequence++);
    ASSERT_TRUE(m_pc.Send(FrameOf(telegram)));
}

void UdpFilePc::Announce()
{
    m_pc.Send(PollFrame());
    m_pc.Receive(1); // its acknowledge
}

// Takes at most one frame and keeps it only if it is a unit or file telegram. False can therefore
// also mean that an acknowledge came, so callers go by their deadline and not by this result.
bool UdpFilePc::Pull(std::chrono::milliseconds wait)
{
    bool any = false;
    for (UnitFrame& frame : m_pc.Receive(1, wait)) {
        if (frame.type == kUnitTelegramType || frame.type == kFileTelegramType) {
            m_frames.push_back(std::move(frame));
            any = true;
        }
    }
    return any;
}

std::optional<Bytes> UdpFilePc::NextFileMessage(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Buffered frames come first, so even a wait of zero finds a message that is already here.
        // Unit telegrams are stepped over but stay in the buffer for NextUnitTelegram.
        while (m_fileCursor < m_frames.size()) {
            const UnitFrame& frame = m_frames[m_fileCursor++];
            if (frame.type == kFileTelegramType)
                return frame.parameters;
        }
        // Computed anew each round, as Pull may return early: the wait covers the whole search,
        // not each frame.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        Pull(left);
    }
}

std::optional<UnitFrame> UdpFilePc::NextUnitTelegram(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        while (m_unitCursor < m_frames.size()) {
            const UnitFrame& frame = m_frames[m_unitCursor++];
            if (frame.type == kUnitTelegramType)
                return frame;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        Pull(left);
    }
}

std::vector<UnitFrame> UdpFilePc::TakeFrames()
{
    // The cursors are indexes into the buffer and must go back to zero when it is emptied. Frames
    // already handed out by the Next methods are still in it and are returned too.
    m_fileCursor = 0;
    m_unitCursor = 0;
    return std::exchange(m_frames, {});
}

UdpFilePc::ReadResult UdpFilePc::Read(const std::string& name)
{
    ReadResult result;
    Send(OpenMessage(kModeRead, name));
    const auto opened = NextFileMessage();
    if (!opened || opened->size() < 3 || (*opened)[0] != kOpenResponse)
        return result;
    result.openResult = (*opened)[2];
    if (result.openResult != 0)
        return result;
    const std::uint8_t pointer = (*opened)[1];
    Send({kEnable, pointer});
    for (;;) {
        const auto message = NextFileMessage();
        if (!message || message->size() < 2 || (*message)[1] != pointer) {
            ADD_FAILURE() << "the read of " << name << " stopped";
            result.openResult = -1;
            return result;
        }
        // The third byte is sent back in the accept; the content starts behind it.
        if ((*message)[0] == kData && message->size() >= 3) {
            result.content.insert(result.content.end(), message->begin() + 3, message->end());
            Send({kAccept, pointer, (*message)[2]});
        } else if ((*message)[0] == kFinish && message->size() >= 4) {
            // The checksum covers the joined content of all blocks and arrives high byte first:
            // 0x12, 0x34 means 0x1234. A mismatch fails the test, but the content is still
            // returned.
            const std::uint16_t crc = Crc16X25(result.content.data(), result.content.size());
            EXPECT_EQ(crc, (*message)[2] << 8 | (*message)[3]) << name;
            Send({kFinishResponse, pointer, 0});
            const auto close = NextFileMessage();
            EXPECT_TRUE(close && (*close)[0] == kClose) << name;
            return result;
        }
    }
}

// An empty file gives empty content; nullopt means that the open or the transfer failed.
std::optional<Bytes> UdpFilePc::ReadFile(const std::string& name)
{
    ReadResult result = Read(name);
    if (result.openResult != 0)
        return std::nullopt;
    return std::move(result.content);
}

// Sends the content as a single data message, so it has to fit one telegram. Returns the unit's
// result for the finish, or -1 when an earlier step fails or an answer is missing.
int UdpFilePc::Write(const std::string& name, const Bytes& content, int mode)
{
    Send(OpenMessage(mode, name));
    const auto opened = NextFileMessage();
    if (!opened || opened->size() < 3 || (*opened)[2] != 0)
        return -1;
    const int pointer = (*opened)[1];
    std::vector<int> data{kData, pointer, 0};
    data.insert(data.end(), content.begin(), content.end());
    Send(data);
    const auto accepted = NextFileMessage();
    if (!accepted || (*accepted)[0] != kAccept)
        return -1;
    const std::uint16_t crc = Crc16X25(content.data(), content.size());
    Send({kFinish, pointer, crc >> 8, crc & 0xFF});
    const auto finished = NextFileMessage();
    if (!finished || (*finished)[0] != kFinishResponse || finished->size() < 3)
        return -1;
    Send({kClose, pointer, 0});
    return (*finished)[2];
}

int UdpFilePc::Erase(const std::string& name)
{
    Send(OpenMessage(kModeErase, name));
    const auto opened = NextFileMessage();
    if (!opened || opened->size() < 3 || (*opened)[0] != kOpenResponse)
        return -1;
    // Opening in erase mode is the whole request. Only an open that succeeded has a pointer to
    // close.
    if ((*opened)[2] == 0)
        Send({kClose, (*opened)[1], 0});
    return (*opened)[2];
}

} // namespace unitsimtest
