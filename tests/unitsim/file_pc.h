#pragma once
// A PC that reads and writes unit files over UDP with the file-transfer messages
// (telegram type 0xF0), one part at a time, for the tests of the unit's files.
// Unit command telegrams (type 0x6C) that arrive meanwhile are kept, in order,
// together with the file messages, so a test sees which came first.
#include "pc_side.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace unitsimtest {

inline constexpr std::uint8_t kUnitTelegramType = 0x6C;
inline constexpr std::uint8_t kFileTelegramType = 0xF0;
inline constexpr int kFileModeWrite = 2, kFileModeAppend = 4; // how a write opens its file

class UdpFilePc {
public:
    explicit UdpFilePc(std::uint16_t port) : m_pc(port) {}

    // The unit's open result (0 when it opened) and, after 0, the whole file.
    struct ReadResult {
        int openResult = -1; // -1: no answer
        Bytes content;
    };
    ReadResult Read(const std::string& name);
    // The whole file or nothing.
    std::optional<Bytes> ReadFile(const std::string& name);
    // Writes (or appends to) the file in one part; the FINISH_RESPONSE result,
    // -1 without one.
    int Write(const std::string& name, const Bytes& content, int mode = kFileModeWrite);
    // Erases the file; the open result, -1 without one.
    int Erase(const std::string& name);

    // The unit's telegrams of type 0x6C and 0xF0 received so far (acknowledges
    // left out), oldest first; taking empties the list.
    std::vector<UnitFrame> TakeFrames();
    // Waits for a unit telegram of type 0x6C; nullopt after `wait`.
    std::optional<UnitFrame> NextUnitTelegram(std::chrono::milliseconds wait = 2000ms);
    // Sends a poll so that the unit knows where its PC is.
    void Announce();
    UdpPc& Socket() { return m_pc; }

private:
    void Send(const std::vector<int>& message);
    // The next file message of the transfer (d8..), keeping everything in m_frames.
    std::optional<Bytes> NextFileMessage(std::chrono::milliseconds wait = 3000ms);
    bool Pull(std::chrono::milliseconds wait);

    UdpPc m_pc;
    std::uint8_t m_sequence = 0;
    std::vector<UnitFrame> m_frames; // kept for the test
    std::size_t m_fileCursor = 0;    // the next frame NextFileMessage looks at
    std::size_t m_unitCursor = 0;    // the next frame NextUnitTelegram looks at
};

} // namespace unitsimtest
