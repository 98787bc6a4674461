#pragma once
// What a simulated unit saw and did, for tests and the demo's status line.
#include <cstdint>

namespace unitsim {

struct UnitCounters {
    std::uint64_t polls = 0;             // polls (0x34) answered or withheld
    std::uint64_t dataAccepted = 0;      // data telegrams taken in sequence
    std::uint64_t dataRepeated = 0;      // repeats of the last telegram taken (acknowledged again)
    std::uint64_t dataOutOfSequence = 0; // data telegrams with another sequence (rejected)
    std::uint64_t dataRejectedByScript = 0;
    std::uint64_t corruptFrames = 0;    // bad CRC, impossible length, cut short
    std::uint64_t acknowledgesSent = 0; // every 0x38 written, duplicates included
    std::uint64_t acknowledgesWithheld = 0;
    std::uint64_t rejectsSent = 0;    // every 0x3C written
    std::uint64_t telegramsSent = 0;  // telegrams the unit sent on its own (SendTelegram & co.)
    std::uint64_t bytesIgnored = 0;   // bytes read while paused
    std::uint64_t datagramsLost = 0;  // UDP datagrams dropped in or out by the configured loss
    std::uint64_t tcpConnections = 0; // connections accepted since Start
    std::uint64_t tcpRefused = 0;     // accepted beyond the connection limit and closed at once
    std::uint64_t tcpIdleClosed = 0;  // closed after the idle time without a byte from the PC
    std::uint64_t acceptBackoffs = 0; // accepts that failed (out of descriptors): the listener rested
    std::uint64_t ioLoopPasses = 0;   // passes of the I/O thread's poll loop (a spinning loop shows here)
};

} // namespace unitsim
