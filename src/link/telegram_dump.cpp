/*
 * Turns telegrams into text lines and adds them to one dump file. CCommInterface::TraceTelegram
 * picks the process's writer and calls Trace, which fixes the time base, checks the trace level,
 * opens the file when first needed and writes what FormatTelegramDumpLine returns. That function
 * chooses a sent or received layout by direction and type, then adds the leading bytes. The file,
 * time base and last link state are shared by the links using a writer and change under its lock;
 * the replacement writer is an atomic pointer outside that lock.
 */
#include "link/telegram_dump.h"

#include "app/trace_level.h"
#include "link/comm_interface.h"
#include "link/telegram.h"
#include "link/telegram_dump_names.h"
#include "platform/folders.h"
#include "platform/format.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <system_error>

namespace {

constexpr int kTypeMonitor = 0x90;
constexpr int kTypePasswordResponse = 0x95;
// Bytes dumped behind a line, from the type byte on.
constexpr int kDumpedBytes = 15;

std::int64_t SteadyMicroseconds()
{
    using namespace std::chrono;
    // The clock's starting point is arbitrary, so only differences between two readings mean
    // anything; Trace subtracts its time base for that reason.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The first parameter byte d8, when the telegram has one.
std::optional<std::uint8_t> FirstParameter(const CBasicTelegram& telegram)
{
    // Compares the readable length, not L alone, so a length field claiming more than the data
    // block holds cannot lead to a read outside it.
    if (telegram.GetReadableLength() <= kTelegramHeaderLength)
        return std::nullopt;
    return telegram.GetByte(kTelegramHeaderLength);
}

std::string NameOrDash(std::optional<std::uint8_t> code, std::string (*name)(std::uint8_t))
{
    // The name function runs only when there is a code, so a telegram without d8 never prints the
    // name of a made-up 0.
    return code ? name(*code) : std::string("-");
}

std::string NumberOrDash(std::optional<std::uint8_t> value)
{
    return value ? platform::Format("%d", static_cast<int>(*value)) : std::string("-");
}

// The columns are frame, time, sequence, transmission count and name. The widths are minimums:
// frame 7 prints as 007, while a time above eight digits simply takes more room.
std::string TransmitLine(const CBasicTelegram& telegram, int frame, std::int32_t time)
{
    const int type = telegram.GetType();
    const int sequence = telegram.GetSequence();
    const int count = telegram.GetTransmissionCount();
    const std::optional<std::uint8_t> d8 = FirstParameter(telegram);
    switch (type) {
    case kTelegramTypeFileTransfer:
        return platform::Format("\n--T %03d\t%08d\t%d\t%d\t%s\t", frame, time, sequence, count,
                                NameOrDash(d8, FileTransferDumpName));
    case kTelegramTypeUnitData:
        return platform::Format("\n--T %03d\t%08d\t%d\t%d\t%s\t", frame, time, sequence, count,
                                NameOrDash(d8, UnitCommandDumpName));
    case kTypeMonitor:
        return platform::Format("\n--T %03d\t%08d\t%d\t%d\tS0 MONITOR TG   %s\t", frame, time, sequence, count,
                                NameOrDash(d8, MonitorDumpName));
    case kTelegramTypePoll:
        return platform::Format("\n--T %03d\t%08d\t-\t-\tPACKET_POLL\t", frame, time);
    case kTelegramTypePassword:
        return platform::Format("\n--T %03d\t%08d\t-\t-\tREMOTE_CTRL_PASSWORD\t", frame, time);
    default:
        // The type prints in hexadecimal without a prefix, so 0x40 appears as 40; the received
        // counterpart writes 0x40.
        return platform::Format("\n--T %03d\t%08d\t%d\t%d\tUNKNOWN TG TYPE: %x\t", frame, time, sequence, count, type);
    }
}

std::string ReceiveLine(const CBasicTelegram& telegram, int frame, std::int32_t time)
{
    const int type = telegram.GetType();
    const std::optional<std::uint8_t> d8 = FirstParameter(telegram);
    switch (type) {
    case kTelegramTypeFileTransfer:
        return platform::Format("\nR-- %03d\t%08d\t\t\t%s\t", frame, time, NameOrDash(d8, FileTransferDumpName));
    case kTelegramTypeUnitData:
        return platform::Format("\nR-- %03d\t%08d\t\t\t%s\t", frame, time, NameOrDash(d8, UnitCommandDumpName));
    case kTypeMonitor:
        return platform::Format("\nR-- %03d\t%08d\t\t\tS0 MONITOR TG   %s\t", frame, time,
                                NameOrDash(d8, MonitorDumpName));
    case kTelegramTypeAcknowledge:
        // The parameter byte goes, in decimal, into the column where sent telegrams show their
        // sequence number, so an answer can be matched by eye with the line it belongs to.
        return platform::Format("\nR-- %03d\t%08d\t%s\t\tPACKET_RESPONSE\t", frame, time, NumberOrDash(d8));
    case kTelegramTypeReject:
        return platform::Format("\nR-- %03d\t%08d\t%s\t\tPACKET_REJECT\t", frame, time, NumberOrDash(d8));
    case kTypePasswordResponse:
        if (!d8)
            return platform::Format("\nR-- %03d\t%08d\t-\t-\tREMOTE_CTRL_PASSWORD_RESPONSE\t-\t", frame, time);
        return platform::Format("\nR-- %03d\t%08d\t-\t-\tREMOTE_CTRL_PASSWORD_RESPONSE\t0x%02x\t", frame, time,
                                static_cast<int>(*d8));
    default:
        return platform::Format("\nR-- %03d\t%08d\t\t\tOTHER_TG: 0x%x\t", frame, time, type);
    }
}

// Null means that no replacement is set and Process uses its own writer.
std::atomic<TelegramDumpWriter*> g_replacementWriter{nullptr};

} // namespace

std::string FormatTelegramDumpLine(const CBasicTelegram& telegram, int direction, std::uint8_t frameNumber,
                                   std::int32_t microseconds)
{
    const int frame = frameNumber;
    // Any direction other than kTraceReceived is laid out as sent.
    std::string text = direction != kTraceReceived ? TransmitLine(telegram, frame, microseconds)
                                                   : ReceiveLine(telegram, frame, microseconds);

    // The bytes from the type byte on, as far as the telegram has them.
    const int firstByte = kTelegramHeaderLength - 1;
    // If L ends before the type byte, the count is zero or negative and the loop adds nothing. If
    // L reaches just one byte beyond the type byte, two bytes are dumped; longer telegrams stop at
    // 15.
    const int wanted = std::min(telegram.GetLength() - firstByte, kDumpedBytes);
    const int present = telegram.GetReadableLength() - firstByte;
    const int count = std::min(wanted, present);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = telegram.GetByte(firstByte + i);
        // A line feed in the data becomes "0A " and so cannot break the line layout. Bytes from
        // 0x20 up are copied raw, including those above 0x7F, so the dump is not necessarily valid
        // UTF-8.
        if (byte < 0x20)
            text += platform::Format("%02X ", static_cast<int>(byte));
        else
            text += static_cast<char>(byte);
    }
    return text;
}

// An empty clock is replaced here because calling an empty std::function would throw in Trace.
TelegramDumpWriter::TelegramDumpWriter(std::filesystem::path file, MicrosecondClock clock)
    : m_requestedFile(std::move(file)), m_clock(clock ? std::move(clock) : MicrosecondClock(SteadyMicroseconds))
{
}

TelegramDumpWriter::~TelegramDumpWriter()
{
    // The file is still null if nothing was ever written, and fclose must not be given a null
    // pointer.
    if (m_file != nullptr)
        std::fclose(m_file);
}

bool TelegramDumpWriter::OpenFile()
{
    const std::filesystem::path path =
        m_requestedFile.empty() ? platform::DumpFolder() / kTelegramDumpFileName : m_requestedFile;
    std::error_code error;
    // The error_code form does not throw for file system errors. Its result is not examined, since
    // a missing folder makes the fopen below fail anyway.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    // Opening empties an existing file. Trace calls this only while m_file is null, so a writer
    // does so once and later telegrams are added behind the header. Binary mode keeps line feeds
    // as they are.
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr)
        return false;
    // The header opens every dump file, also one created after an earlier attempt failed.
    std::fputs(kTelegramDumpHeader, m_file);
    return true;
}

void TelegramDumpWriter::Trace(const CBasicTelegram* telegram, int direction, int linkState, std::uint8_t frameNumber)
{
    // Held from the clock reading to the flush, so lines from several threads stay whole and
    // appear in the order their times were taken.
    std::lock_guard lock(m_lock);
    const std::int64_t now = m_clock();
    // Taken before the checks below, so a call while tracing is off also sets the zero point, and
    // the first line written may show a time well above 0.
    if (!m_timeBaseTaken) {
        m_timeBase = now;
        m_timeBaseTaken = true;
    }
    if (telegram == nullptr || GetTelegramTraceLevel() <= 0)
        return;
    // A 32-bit count of microseconds: it wraps to negative values after about 35.8 minutes.
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(now - m_timeBase));

    // Reached only after the level check, so no file is created while tracing is off.
    if (m_file == nullptr && !OpenFile())
        return;

    std::string text;
    // The remembered state starts at 0, so a first telegram on a link in state 0 gets no state
    // line. A change from 1 to 2 would print PC ONLINE again, because the values are compared and
    // not just zero against non-zero.
    if (linkState != m_lastLinkState) {
        text += linkState != 0 ? platform::Format("\n\n--- ---\t%08d\t-\t-\tPC ONLINE\n", elapsed)
                               : platform::Format("\n\n--- ---\t%08d\t-\t-\tNO CONNECTION\n", elapsed);
        m_lastLinkState = linkState;
    }
    text += FormatTelegramDumpLine(*telegram, direction, frameNumber, elapsed);
    // Write errors are not reported: the dump is a diagnostic aid only.
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fflush(m_file);
}

TelegramDumpWriter& TelegramDumpWriter::Process()
{
    // The acquire load pairs with the release in ScopedTelegramDumpWriter, so a thread that sees
    // the pointer also sees the writer fully built.
    if (TelegramDumpWriter* replacement = g_replacementWriter.load(std::memory_order_acquire))
        return *replacement;
    // Never destroyed: link threads may still trace while the process shuts down.
    // The file is flushed after every telegram, so nothing is lost at exit.
    static TelegramDumpWriter* const writer = new TelegramDumpWriter();
    return *writer;
}

// Keeps the pointer it displaced, so nested objects restore correctly only when destroyed in
// reverse order. The writer is not owned and must outlive this object and any Trace call still
// running on it.
ScopedTelegramDumpWriter::ScopedTelegramDumpWriter(TelegramDumpWriter& writer)
    : m_previous(g_replacementWriter.exchange(&writer, std::memory_order_acq_rel))
{
}

ScopedTelegramDumpWriter::~ScopedTelegramDumpWriter()
{
    g_replacementWriter.store(m_previous, std::memory_order_release);
}

void CCommInterface::TraceTelegram(const CBasicTelegram* telegram, int direction, CCommInterface& link,
                                   std::uint8_t frameNumber)
{
    // The link state is read before Trace takes its lock, so it may already have changed when the
    // line is written.
    TelegramDumpWriter::Process().Trace(telegram, direction, link.GetLinkState(), frameNumber);
}
