/*
 * Plays the unit's side of file transfers with a PC. An OPEN creates a transfer under a pointer
 * number, and later messages find it by that number. A read sends a window of parts, moves on as
 * accepts arrive and ends with a CRC; a write collects parts in order and reaches the store only
 * when the FINISH matches. Messages to send are returned to the caller, and time comes in as an
 * argument, so Tick has to be called regularly for resends, paced parts and idle transfers. One
 * mutex guards transfers, faults and statistics, and the helpers rely on their caller holding it.
 */
#include "unitsim/unit_file_server.h"

#include "util/crc16.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace unitsim {

namespace {

// Unit-side idea of how far part b is ahead of part a (modulo 256).
std::uint8_t Ahead(std::uint8_t from, std::uint8_t to)
{
    // The cast wraps the difference: from 254 to 1 gives 3, while from 1 to 254 gives 253, which
    // ReceiveData takes as behind.
    return static_cast<std::uint8_t>(to - from);
}

std::uint16_t CrcOf(const FileBytes& bytes)
{
    return Crc16X25(bytes.data(), bytes.size());
}

// The most a write reserves room for at its open.
constexpr std::size_t kWriteRoomLimit = 16 * 1024 * 1024;

bool Take(const std::set<int>& set, int ordinal)
{
    return set.count(ordinal) != 0;
}

} // namespace

struct FileTransferResponder::Transfer {
    struct Part {
        std::uint8_t number;
        std::size_t offset;
        std::size_t length;
    };
    std::uint8_t pointer = 0;
    std::uint8_t mode = 0;
    std::string name;
    bool unitSends = false;
    FileBytes content;                     // what a write or append received
    std::shared_ptr<const FileBytes> sent; // the file a read sends, shared with the store
    UnitFileEntry entry;                   // date and attributes of a write
    // The unit sends (read).
    bool enabled = false;
    // Offset of the first byte of the file not yet cut into a part.
    std::size_t cutPosition = 0;
    // Oldest first, with consecutive numbers that end at lastSent; ReceiveAccept relies on this to
    // work out how many parts to free.
    std::deque<Part> unacknowledged;
    // Starting at 255 makes the first part number wrap to 0.
    std::uint8_t lastSent = 255;
    bool finishSent = false;
    int finishSends = 0;
    bool resendArmed = false;
    Clock::time_point resendAt{};
    Clock::time_point nextPartAt{}; // on a slow line
    bool held = false;              // holdReads: no part past the first, its acknowledge lost
    bool released = false;          // held until now: the clock sends on
    // The unit receives (write, append).
    std::uint8_t lastReceived = 255;
    // Set once the content is in the store. From then on new parts are ignored and a repeated
    // FINISH is not checked again.
    bool committed = false;
    std::uint8_t finishResult = 0;
    int parts = 0; // parts sent first time or stored, for the scripted abort
    Clock::time_point lastActivity{};
};

// A null store is replaced by a default one, so the other methods use m_store without checking it.
FileTransferResponder::FileTransferResponder(std::shared_ptr<UnitFileStore> store)
    : m_store(store ? std::move(store) : std::make_shared<UnitFileStore>())
{
}

FileTransferResponder::~FileTransferResponder() = default;

// Replaces the whole set, also for transfers already open, except that a read copies holdReads
// when it opens. The ordinals in the fault sets count from the running statistics, which do not
// restart here.
void FileTransferResponder::SetFaults(const FileServerFaults& faults)
{
    std::lock_guard lock(m_lock);
    m_faults = faults;
}

FileServerFaults FileTransferResponder::Faults() const
{
    std::lock_guard lock(m_lock);
    return m_faults;
}

FileServerStats FileTransferResponder::Stats() const
{
    std::lock_guard lock(m_lock);
    // The open history is kept apart from the counters and is bounded, so `opens` can be larger
    // than the number of names listed.
    FileServerStats stats = m_stats;
    for (const auto& [mode, name] : m_opens) {
        stats.openModes.push_back(mode);
        stats.openNames.push_back(name);
    }
    return stats;
}

void FileTransferResponder::ReleaseHeldReads()
{
    std::lock_guard lock(m_lock);
    for (auto& [pointer, transfer] : m_transfers) {
        if (transfer->held) {
            transfer->held = false;
            // Only marks the transfer: there is no output list here, so the next Tick sends the
            // parts.
            transfer->released = true;
        }
    }
}

void FileTransferResponder::RecordChanges(bool on)
{
    std::lock_guard lock(m_lock);
    m_recordChanges = on;
    if (!on)
        m_changes.clear();
}

std::vector<FileChange> FileTransferResponder::TakeChanges()
{
    std::lock_guard lock(m_lock);
    // Leaves the list empty, so each change is handed out once.
    return std::exchange(m_changes, {});
}

int FileTransferResponder::OpenTransferCount() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_transfers.size());
}

std::vector<FileMessage> FileTransferResponder::Handle(const std::uint8_t* message, std::size_t size,
                                                       Clock::time_point now)
{
    std::lock_guard lock(m_lock);
    // The shortest usable message is two bytes: the command, then a pointer or, for OPEN, the
    // mode.
    if (m_faults.silent || size < 2)
        return {};
    return HandleLocked(message, size, now);
}

// Needs m_lock held and at least two bytes in the message, as both are read without a check.
std::vector<FileMessage> FileTransferResponder::HandleLocked(const std::uint8_t* message, std::size_t size,
                                                             Clock::time_point now)
{
    std::vector<FileMessage> out;
    const std::uint8_t command = message[0];
    // Has to come before the lookup, because the second byte of an OPEN is a mode and not a
    // pointer.
    if (command == ftp::kOpen) {
        Open(message, size, now, out);
        return out;
    }
    const auto it = m_transfers.find(message[1]);
    if (it == m_transfers.end())
        return out; // no such transfer: the unit ignores it
    // SendParts, ReceiveAccept and ReceiveData may abort and erase this transfer, so neither the
    // reference nor `it` may be used after those calls.
    Transfer& transfer = *it->second;
    // Any message for the transfer restarts its idle time, even one the switch then ignores.
    transfer.lastActivity = now;
    switch (command) {
    case ftp::kEnable:
        // A repeated ENABLE does nothing; lost parts are sent again by Tick.
        if (transfer.unitSends && !transfer.enabled) {
            transfer.enabled = true;
            SendParts(transfer, now, out);
        }
        break;
    case ftp::kData:
        if (!transfer.unitSends && size >= 4)
            ReceiveData(transfer, message, size, now, out);
        break;
    case ftp::kAccept:
        if (transfer.unitSends && size >= 3)
            ReceiveAccept(transfer, message[2], now, out);
        break;
    case ftp::kFinish:
        // The CRC arrives high byte first: 0x12, 0x34 is 0x1234.
        if (!transfer.unitSends && size >= 4)
            ReceiveFinish(transfer, static_cast<std::uint16_t>(message[2] << 8 | message[3]), out);
        break;
    case ftp::kFinishResponse:
        if (transfer.unitSends && transfer.finishSent) {
            // A response without a result byte counts as success. An error from the PC goes back
            // in the CLOSE ahead of the scripted one.
            const std::uint8_t result = size >= 3 ? message[2] : 0;
            const std::uint8_t close = result != 0 ? result : m_faults.readCloseResult;
            out.push_back({ftp::kClose, transfer.pointer, close});
            if (close == 0)
                ++m_stats.completed;
            m_transfers.erase(it);
        }
        break;
    case ftp::kClose:
        ++m_stats.closesReceived;
        // An erase did its work at the OPEN, so its CLOSE completes it; a write counts only if its
        // content was stored.
        if (transfer.committed || (transfer.mode & 0x0F) == ftp::kModeErase)
            ++m_stats.completed;
        m_transfers.erase(it);
        break;
    case ftp::kAbort:
        ++m_stats.abortsReceived;
        m_transfers.erase(it);
        break;
    default:
        break;
    }
    return out;
}

std::uint8_t FileTransferResponder::NewPointer()
{
    // 255 tries visit each number from 1 to 255 once, so a result of 0 means that all are in use.
    for (int tries = 0; tries < 255; ++tries) {
        // Goes from 255 to 1, since 0 stands for no pointer in the answers.
        m_lastPointer = static_cast<std::uint8_t>(m_lastPointer == 255 ? 1 : m_lastPointer + 1);
        if (m_transfers.count(m_lastPointer) == 0)
            return m_lastPointer;
    }
    return 0;
}

// The message is command, mode, name, a zero byte and optionally six date bytes. Each readable
// OPEN gets exactly one answer, and a transfer is kept only when that answer is kNoError.
void FileTransferResponder::Open(const std::uint8_t* message, std::size_t size, Clock::time_point now,
                                 std::vector<FileMessage>& out)
{
    if (size < 3)
        return;
    const std::uint8_t mode = message[1];
    std::size_t end = 2;
    while (end < size && message[end] != 0)
        ++end;
    if (end == size)
        return; // no terminator: not an open the unit can read
    const std::string name(reinterpret_cast<const char*>(message + 2), end - 2);
    ++m_stats.opens;
    if (m_opens.size() >= kOpenHistoryLimit)
        m_opens.pop_front();
    m_opens.emplace_back(mode, name);

    auto answer = [&](std::uint8_t pointer, std::uint8_t result) {
        FileMessage response{ftp::kOpenResponse, pointer, result};
        response.insert(response.end(), name.begin(), name.end());
        response.push_back(0);
        out.push_back(std::move(response));
    };
    if (m_faults.refuseOpenResult != 0) {
        answer(m_faults.refuseWithPointer ? NewPointer() : 0, m_faults.refuseOpenResult);
        return; // a pointer given with a refusal is closed by the PC; nothing is kept
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->mode = mode;
    transfer->name = name;
    transfer->lastActivity = now;
    // The low four bits choose the operation; for a write, bits 4 to 6 are the attributes, so a
    // mode of 0x3n gives attributes 3.
    switch (mode & 0x0F) {
    case ftp::kModeRead:
        // The shared pointer keeps these bytes alive until the transfer ends, even if the store
        // lets go of them in the meantime.
        transfer->sent = m_store->ShareForPc(name);
        if (!transfer->sent) {
            answer(0, ftp::kCannotOpenFile);
            return;
        }
        transfer->unitSends = true;
        transfer->held = m_faults.holdReads;
        break;
    case ftp::kModeWrite:
    case ftp::kModeWrite | ftp::kModeRead:
    case ftp::kModeAppend:
        // Only the name is checked here; a lack of space shows later, when a part does not fit.
        if (!m_store->IsValidName(name)) {
            answer(0, ftp::kCannotOpenFile);
            return;
        }
        // Room for what the drive can take, so that the parts go straight
        // behind each other as a unit writes them, never copied on the way.
        transfer->content.reserve(std::min<std::size_t>(m_store->BytesFreeFor(name), kWriteRoomLimit));
        transfer->entry.attributes = static_cast<std::uint8_t>((mode >> 4) & 7);
        // The date takes the six bytes behind the terminator. For the name "A:B" the terminator is
        // at 5 and the date at 6 to 11, so 12 bytes are needed.
        if (size >= end + 7) {
            const std::uint8_t* date = message + end + 1;
            transfer->entry.day = date[0];
            transfer->entry.month = date[1];
            transfer->entry.year = date[2];
            transfer->entry.hour = date[3];
            transfer->entry.minute = date[4];
            transfer->entry.second = date[5];
        } else {
            transfer->entry.DateNow(); // without the PC's date, the unit's clock dates it
        }
        break;
    case ftp::kModeErase:
        // The file goes at the OPEN itself; the transfer then exists only for the PC to close.
        if (!m_store->Erase(name)) {
            answer(0, ftp::kCannotEraseFile);
            return;
        }
        if (m_recordChanges)
            m_changes.push_back({name, kFileDeleted});
        break;
    default:
        answer(0, ftp::kCannotOpenFile);
        return;
    }
    transfer->pointer = NewPointer();
    if (transfer->pointer == 0) {
        answer(0, ftp::kFileUsed);
        return;
    }
    answer(transfer->pointer, ftp::kNoError);
    m_transfers[transfer->pointer] = std::move(transfer);
}

// Sends an outstanding part for the first time or again, and does nothing if the number is no
// longer outstanding.
void FileTransferResponder::SendPart(Transfer& transfer, std::uint8_t number, Clock::time_point now,
                                     std::vector<FileMessage>& out)
{
    for (const auto& part : transfer.unacknowledged) {
        if (part.number != number)
            continue;
        FileMessage message{ftp::kData, transfer.pointer, number};
        const FileBytes& file = *transfer.sent;
        message.insert(message.end(), file.begin() + static_cast<std::ptrdiff_t>(part.offset),
                       file.begin() + static_cast<std::ptrdiff_t>(part.offset + part.length));
        // Counts every send, resends included, so dropping ordinal 0 loses the first send but lets
        // its resend through.
        const int ordinal = m_stats.dataSent++;
        if (Take(m_faults.repeatDataSends, ordinal))
            out.push_back(message);
        if (!Take(m_faults.dropDataSends, ordinal))
            out.push_back(std::move(message));
        // Armed even when the part was dropped, which is how Tick comes to repair the loss.
        transfer.resendArmed = true;
        transfer.resendAt = now + kResendTime;
        return;
    }
}

// Fills the window with new parts and sends the FINISH once everything is acknowledged. An empty
// file has no parts, so its FINISH goes at once. The transfer may be gone on return.
void FileTransferResponder::SendParts(Transfer& transfer, Clock::time_point now, std::vector<FileMessage>& out)
{
    const std::size_t size = transfer.sent->size();
    const auto interval = m_faults.readPartInterval;
    while (static_cast<int>(transfer.unacknowledged.size()) < ftp::kWindow && transfer.cutPosition < size) {
        if (transfer.held && transfer.parts > 0)
            return;
        if (interval.count() > 0) {
            if (now < transfer.nextPartAt)
                return; // the clock sends it when the line has carried the last one
            transfer.nextPartAt = now + interval;
        }
        // A file one byte longer than twice kMaxPart is cut into three parts, the last holding a
        // single byte.
        const std::size_t length = std::min(ftp::kMaxPart, size - transfer.cutPosition);
        const auto number = static_cast<std::uint8_t>(transfer.lastSent + 1);
        transfer.unacknowledged.push_back({number, transfer.cutPosition, length});
        transfer.cutPosition += length;
        transfer.lastSent = number;
        SendPart(transfer, number, now, out);
        ++transfer.parts;
        // The transfer no longer exists when this is true, so the loop condition must not be
        // evaluated again.
        if (AbortIfDue(transfer, out))
            return;
    }
    if (transfer.unacknowledged.empty() && transfer.cutPosition >= size && !transfer.finishSent)
        SendFinish(transfer, now, out);
}

void FileTransferResponder::SendFinish(Transfer& transfer, Clock::time_point now, std::vector<FileMessage>& out)
{
    std::uint16_t crc = CrcOf(*transfer.sent);
    // Flipping fixed bits always yields a value different from the right CRC.
    if (m_faults.badFinishCrc)
        crc ^= 0x5A5A;
    out.push_back(
        {ftp::kFinish, transfer.pointer, static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
    ++m_stats.finishesSent;
    transfer.finishSent = true;
    ++transfer.finishSends;
    transfer.resendArmed = true;
    transfer.resendAt = now + kResendTime;
}

bool FileTransferResponder::AbortIfDue(Transfer& transfer, std::vector<FileMessage>& out)
{
    // A negative limit turns the abort off. Callers count the part first, so a limit of 0 acts
    // like 1.
    if (m_faults.abortAfterParts < 0 || transfer.parts < m_faults.abortAfterParts)
        return false;
    out.push_back({ftp::kAbort, transfer.pointer, m_faults.abortReason});
    ++m_stats.abortsSent;
    m_transfers.erase(transfer.pointer); // transfer is gone from here on
    return true;
}

void FileTransferResponder::ReceiveAccept(Transfer& transfer, std::uint8_t number, Clock::time_point now,
                                          std::vector<FileMessage>& out)
{
    ++m_stats.acceptsReceived;
    if (transfer.held)
        return; // lost on the way
    // Parts up to `number` are acknowledged; an accept of a part that is no
    // longer outstanding (a repeated answer) frees nothing.
    const std::uint8_t stillOpen = Ahead(number, transfer.lastSent);
    // With lastSent 5, an accept of 3 leaves two parts open, 4 and 5. If only those two were
    // outstanding, the accept is an old one and is ignored.
    if (stillOpen >= transfer.unacknowledged.size())
        return;
    while (transfer.unacknowledged.size() > stillOpen)
        transfer.unacknowledged.pop_front();
    // While parts remain, the accept leaves the resend time alone; only sending another part moves
    // it.
    if (transfer.unacknowledged.empty())
        transfer.resendArmed = false;
    SendParts(transfer, now, out);
}

void FileTransferResponder::SendAccept(Transfer& transfer, std::uint8_t number, std::vector<FileMessage>& out)
{
    FileMessage message{ftp::kAccept, transfer.pointer, number};
    // One ordinal covers the accept and its scripted repeat, so an ordinal in both sets still
    // sends one copy.
    const int ordinal = m_stats.acceptsSent++;
    if (Take(m_faults.repeatAcceptSends, ordinal))
        out.push_back(message);
    if (!Take(m_faults.dropAcceptSends, ordinal))
        out.push_back(std::move(message));
}

void FileTransferResponder::ReceiveData(Transfer& transfer, const std::uint8_t* message, std::size_t size,
                                        Clock::time_point, std::vector<FileMessage>& out)
{
    const int ordinal = m_stats.dataReceived++;
    const std::uint8_t number = message[2];
    // Measured from the number expected next. After part 4, part 5 gives 0, part 7 gives 2 (a gap)
    // and part 4 gives 255 (a repeat).
    const std::uint8_t ahead = Ahead(static_cast<std::uint8_t>(transfer.lastReceived + 1), number);
    if (ahead == 0 && Take(m_faults.rejectDataReceived, ordinal)) {
        // lastReceived stays as it is, so the same number is still the one expected when the PC
        // sends it again.
        out.push_back({ftp::kReject, transfer.pointer, number});
        ++m_stats.rejectsSent;
        return;
    }
    if (ahead == 0) {
        if (transfer.committed)
            return; // the file is already finished
        // The payload starts after three header bytes. All content so far is counted, because none
        // of it is in the store before the FINISH.
        if (transfer.content.size() + (size - 3) > m_store->BytesFreeFor(transfer.name)) {
            // More than the drive shows free: the unit gives the transfer up.
            out.push_back({ftp::kAbort, transfer.pointer, ftp::kOutOfDriveSpace});
            ++m_stats.abortsSent;
            m_transfers.erase(transfer.pointer); // transfer is gone from here on
            return;
        }
        transfer.content.insert(transfer.content.end(), message + 3, message + size);
        transfer.lastReceived = number;
        SendAccept(transfer, number, out);
        ++transfer.parts;
        // The result can be ignored, as nothing touches the transfer afterwards.
        AbortIfDue(transfer, out);
    } else if (ahead < 128) {
        ++m_stats.gapsReceived; // a part before it was lost: the PC resends on its timer
    } else {
        ++m_stats.repeatsReceived; // its accept was lost: answer again
        // Answers with the newest part stored rather than the repeated number, which acknowledges
        // everything up to it.
        SendAccept(transfer, transfer.lastReceived, out);
    }
}

void FileTransferResponder::ReceiveFinish(Transfer& transfer, std::uint16_t crc, std::vector<FileMessage>& out)
{
    const int ordinal = m_stats.finishesReceived++;
    // A negative count ignores every FINISH; a count of 2 ignores ordinals 0 and 1 and answers the
    // third.
    if (m_faults.ignoreFinish && (m_faults.finishesToIgnore < 0 || ordinal < m_faults.finishesToIgnore))
        return;
    if (!transfer.committed) {
        // Covers the bytes received in this transfer, so for an append it is the added part and
        // not the whole file.
        std::uint8_t result = crc == CrcOf(transfer.content) ? ftp::kNoError : ftp::kCrcError;
        // Also replaces a good result, in which case the file is not stored.
        if (m_faults.finishResponseResult != 0)
            result = m_faults.finishResponseResult;
        transfer.finishResult = result;
        if (result == ftp::kNoError) {
            if ((transfer.mode & 0x0F) == ftp::kModeAppend) {
                // The file keeps its content and attributes and takes the append's date.
                UnitFileEntry entry = transfer.entry;
                // Appending to a file that does not exist creates it, with the attributes from the
                // OPEN.
                if (auto old = m_store->GetEntry(transfer.name)) {
                    entry.content = std::move(old->content);
                    entry.attributes = old->attributes;
                }
                entry.content.insert(entry.content.end(), transfer.content.begin(), transfer.content.end());
                m_store->PutEntry(transfer.name, std::move(entry));
            } else {
                UnitFileEntry entry = transfer.entry;
                entry.content = std::move(transfer.content); // a committed transfer takes no more parts
                m_store->PutEntry(transfer.name, std::move(entry));
            }
            transfer.committed = true;
            if (m_recordChanges)
                m_changes.push_back({transfer.name, kFileWritten});
        }
    }
    // A repeated FINISH (its answer was lost) gets the same answer; nothing is stored twice.
    out.push_back({ftp::kFinishResponse, transfer.pointer, transfer.finishResult});
    if (m_faults.repeatFinishResponse)
        out.push_back({ftp::kFinishResponse, transfer.pointer, transfer.finishResult});
}

std::vector<FileMessage> FileTransferResponder::Tick(Clock::time_point now)
{
    std::lock_guard lock(m_lock);
    std::vector<FileMessage> out;
    if (m_faults.silent)
        return out;
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        Transfer& transfer = *it->second;
        // Only messages from the PC move lastActivity, so the unit's own resends do not keep a
        // dead transfer open.
        if (now - transfer.lastActivity > kIdleTime) {
            it = m_transfers.erase(it); // the PC went away
            continue;
        }
        // Steps on before anything is sent, since SendParts may erase this transfer and with it
        // the iterator pointing at it.
        ++it;
        if (transfer.released) {
            // The PC holds the part it acknowledged while the read was held.
            transfer.released = false;
            SendParts(transfer, now, out);
            continue;
        }
        // On a slow line the next part of a read goes when the line is free again.
        if (transfer.unitSends && transfer.enabled && m_faults.readPartInterval.count() > 0 &&
            static_cast<int>(transfer.unacknowledged.size()) < ftp::kWindow &&
            transfer.cutPosition < transfer.sent->size() && now >= transfer.nextPartAt) {
            SendParts(transfer, now, out);
            continue;
        }
        if (!transfer.unitSends || !transfer.resendArmed || now < transfer.resendAt)
            continue;
        ++m_stats.resendRounds;
        if (!transfer.unacknowledged.empty()) {
            // Resend from the first part the PC has not acknowledged.
            std::vector<std::uint8_t> numbers;
            for (const auto& part : transfer.unacknowledged)
                numbers.push_back(part.number);
            for (std::uint8_t number : numbers) {
                ++m_stats.dataResent;
                SendPart(transfer, number, now, out);
            }
        } else if (transfer.finishSent) {
            // The first FINISH and two resends make three; when the next resend falls due, the
            // transfer is aborted instead.
            if (transfer.finishSends >= 3) {
                out.push_back({ftp::kAbort, transfer.pointer, 6});
                ++m_stats.abortsSent;
                // `it` has already moved on, so the transfer to erase is the one before it.
                it = m_transfers.erase(std::prev(it));
                continue;
            }
            SendFinish(transfer, now, out);
        }
    }
    return out;
}

} // namespace unitsim
