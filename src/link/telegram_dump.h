#pragma once
// The telegram dump: while the telegram trace level is above 0, every telegram a
// link sends or builds from a received frame is written to one text file, with
// a time stamp in microseconds, the direction, the link-protocol numbers and the
// first bytes from the type byte on. One writer serves every transport of the
// process (CCommInterface::TraceTelegram); its file "TELEGRAMM_DUMP.txt" lies in
// the dump folder, is created anew by the first traced telegram and is flushed
// after every telegram, so it is complete up to the last one even after a crash.
//
// File layout: "Time in microseconds" first, then per telegram one line that
// begins with a line feed and ends with a tab, followed by the dumped bytes:
//   "\n--T %03d\t%08d\t%d\t%d\t%s\t"   sent: frame number, time, sequence,
//                                       transmission count, name
//   "\nR-- %03d\t%08d\t\t\t%s\t"       received: frame number, time, name
// and a "PC ONLINE" / "NO CONNECTION" line whenever the traced link's state
// differs from the one traced before.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

class CBasicTelegram;

constexpr int kTraceReceived = 0;
constexpr int kTraceTransmitted = 1;
inline constexpr char kTelegramDumpFileName[] = "TELEGRAMM_DUMP.txt";
inline constexpr char kTelegramDumpHeader[] = "Time in microseconds";

// The text one telegram adds to the dump: its line and up to 15 bytes from the
// type byte d7 on (bytes below 0x20 as "%02X ", the others as they are). Only
// the telegram's own data bytes (L, within its data block) are read; a field
// the telegram does not have prints as "-".
std::string FormatTelegramDumpLine(const CBasicTelegram& telegram, int direction, std::uint8_t frameNumber,
                                   std::int32_t microseconds);

class TelegramDumpWriter {
public:
    // Microseconds of a steady clock; the dump counts from its first reading.
    using MicrosecondClock = std::function<std::int64_t()>;

    // Writes to `file`, or, when it is empty, to kTelegramDumpFileName in the dump
    // folder as it is when the file is created. Without a clock the steady clock is used.
    explicit TelegramDumpWriter(std::filesystem::path file = {}, MicrosecondClock clock = {});
    ~TelegramDumpWriter();
    TelegramDumpWriter(const TelegramDumpWriter&) = delete;
    TelegramDumpWriter& operator=(const TelegramDumpWriter&) = delete;

    // Writes the lines for one telegram sent (kTraceTransmitted) or received
    // (kTraceReceived) on a link whose state is `linkState`. The first call takes
    // the time base, with or without a telegram. Writes only while the trace level
    // is above 0. When the file cannot be created nothing is written, and the next
    // call tries again. Calls from several threads are written one after the other.
    void Trace(const CBasicTelegram* telegram, int direction, int linkState, std::uint8_t frameNumber);

    // The writer of the process.
    static TelegramDumpWriter& Process();

private:
    bool OpenFile();

    const std::filesystem::path m_requestedFile;
    const MicrosecondClock m_clock;

    std::mutex m_lock;
    std::FILE* m_file = nullptr;
    bool m_timeBaseTaken = false;
    std::int64_t m_timeBase = 0;
    int m_lastLinkState = 0;
};

// Makes another writer the process's for the lifetime of the object (tests; set
// it up before any link thread traces).
class ScopedTelegramDumpWriter {
public:
    explicit ScopedTelegramDumpWriter(TelegramDumpWriter& writer);
    ~ScopedTelegramDumpWriter();
    ScopedTelegramDumpWriter(const ScopedTelegramDumpWriter&) = delete;
    ScopedTelegramDumpWriter& operator=(const ScopedTelegramDumpWriter&) = delete;

private:
    TelegramDumpWriter* m_previous;
};
