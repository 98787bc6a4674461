/*
 * Carries out the conversation with the unit for each file transfer: it sends the protocol
 * messages, reacts to the unit's telegrams and to timers, and reports the outcome to the host. The
 * state of a transfer lives in its CFileTransfer, which the manager finds by slot id, name, file
 * pointer or timer. A write runs through open, transfer enable, data and accepts, finish, finish
 * response and close; a read receives the data and the finish and waits for the unit's close. Host
 * callbacks may end a transfer, so its serial is checked before it is used again after one.
 */
#include "unit/file_transfer_protocol.h"

#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "platform/cp1252.h"
#include "unit/unit_file_names.h"

#include <algorithm>
#include <vector>

namespace {

// Bytes 0 to 7 are the header, byte 8 the command, byte 9 the file pointer and byte 10 the
// parameter. The content of a data message therefore starts at this same offset, 11.
constexpr int kMinimumLength = 11; // header, command, file pointer, one parameter

} // namespace

CFileTransferProtocol::CFileTransferProtocol(FileTransferHost& host) : m_host(host) {}

int CFileTransferProtocol::WriteUnitFile(std::string_view name, int attribute, bool checkSpace,
                                         const std::uint8_t* data, std::size_t size, std::uint32_t dateWord,
                                         std::uint32_t timeWord, long freeSectors)
{
    // Without a colon, find gives npos and the whole name is taken as the drive.
    const std::string_view drive = name.substr(0, std::min(name.find(':'), name.size()));
    const long long sizeValue = static_cast<long long>(size);
    int mode = 2;
    // The division rounds down and the comparison is strict, so a started sector counts as a full
    // one: 20000 bytes on A give 20000 / 9600 = 2 and need at least 3 free sectors. An exact
    // multiple asks for one sector more than it fills. When the check fails or is not wanted, the
    // write is still queued, with mode 2.
    if (checkSpace &&
        ((drive == "C" && sizeValue / 65536 < freeSectors) || (drive == "A" && sizeValue / 9600 < freeSectors)))
        mode = 3;
    return m_manager.AddTransfer(name, mode, attribute, data, size, dateWord, timeWord);
}

int CFileTransferProtocol::AbortTransferOfFile(std::string_view name)
{
    // The manager's id is negative when no transfer in a slot has this name; only then is the
    // queue tried.
    const int id = m_manager.FindByName(name);
    if (id >= 0)
        return SendFtpAbort(id, kFtpAbortedByUser);
    // A file still waiting for a slot leaves the queue and ends like an abort.
    return m_manager.AbortQueuedTransfer(name, kFtpAbortedByUser);
}

// ---- sending ----

void CFileTransferProtocol::Send(std::initializer_list<int> message)
{
    // A message without data is a few bytes: a data part's room would only be
    // cleared and copied again by the link, for every accept of a read.
    CKplTelegram telegram(kDefaultTelegramCapacity);
    FillFileTransferTelegram(telegram, message);
    m_host.SendFileTransferTelegram(telegram);
}

// The message holds the mode, the name in code page 1252 with a closing zero, and six date and
// time bytes if any of them is non-zero. Only timer 2 is started, so an unanswered open is not
// repeated: the transfer ends when that timer expires.
void CFileTransferProtocol::SendFtpOpen(int id)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (transfer == nullptr)
        return;
    CKplTelegram telegram(kFileTransferTelegramCapacity);
    FillFileTransferTelegram(telegram, {ftp_message::kOpen, transfer->GetMode()});
    std::vector<std::uint8_t> tail;
    const std::string narrow = platform::Utf8ToCp1252(transfer->GetName());
    tail.assign(narrow.begin(), narrow.end());
    tail.push_back(0);
    if (transfer->HasDateTime())
        tail.insert(tail.end(), transfer->GetDateTime().begin(), transfer->GetDateTime().end());
    telegram.SetData(telegram.GetLength(), tail.data(), static_cast<int>(tail.size()), true);
    m_host.SendFileTransferTelegram(telegram);
    m_host.StartTransferTimer(transfer->GetTimer2(), kActivityTime);
}

void CFileTransferProtocol::SendFtpDataTransferEnable(std::uint8_t filePointer)
{
    Send({ftp_message::kDataTransferEnable, filePointer});
}

// Returns the number of bytes sent, or -1 when the transfer is gone or has no part to give.
// NextDataPart already counts the part as sent and unacknowledged, so each call uses up one place
// in the window. The part stays owned by the transfer, which keeps it for a resend until the unit
// accepts it.
int CFileTransferProtocol::SendFtpData(int id)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (transfer == nullptr)
        return -1;
    const FTP_DATA_PARTS* part = transfer->NextDataPart();
    if (part == nullptr)
        return -1;
    CKplTelegram telegram(kFileTransferTelegramCapacity);
    FillFileTransferTelegram(telegram, {ftp_message::kData, transfer->GetFilePointer(), part->number});
    telegram.SetData(telegram.GetLength(), part->data(), part->length, true);
    m_host.SendFileTransferTelegram(telegram);
    m_host.StartTransferTimer(transfer->GetTimer1(), kResendTime);
    return part->length;
}

void CFileTransferProtocol::SendFtpDataAccept(std::uint8_t filePointer, std::uint8_t number)
{
    Send({ftp_message::kDataAccept, filePointer, number});
}

void CFileTransferProtocol::SendFtpDataReject(std::uint8_t filePointer, std::uint8_t number)
{
    Send({ftp_message::kDataReject, filePointer, number});
}

void CFileTransferProtocol::SendFtpFinish(int id)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (transfer == nullptr)
        return;
    const std::uint16_t crc = transfer->GetCrc();
    // The checksum goes out high byte first: 0x1234 is sent as 0x12, 0x34. OnFinish reads it in
    // the same order.
    Send({ftp_message::kFinish, transfer->GetFilePointer(), crc >> 8, crc & 0xFF});
    // The count stops a repeated accept from sending a second finish and limits the repeats made
    // by timer 1.
    transfer->CountFinish();
    m_host.StartTransferTimer(transfer->GetTimer1(), kResendTime);
}

void CFileTransferProtocol::SendFtpFinishResponse(std::uint8_t filePointer, std::uint8_t result)
{
    Send({ftp_message::kFinishResponse, filePointer, result});
}

// Sends the message only; the transfer keeps its slot until the caller follows with Complete or
// End.
void CFileTransferProtocol::SendFtpClose(int id, std::uint8_t result)
{
    const CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (transfer != nullptr)
        Send({ftp_message::kClose, transfer->GetFilePointer(), result});
}

int CFileTransferProtocol::SendFtpAbort(int id, std::uint8_t reason)
{
    const CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (transfer == nullptr)
        return 0;
    // File pointer 0 means the unit has not opened the file yet, so there is nothing it could
    // abort; the transfer then ends on this side alone. The message must go out before End, which
    // can remove the transfer and its file pointer.
    if (transfer->GetFilePointer() != 0)
        Send({ftp_message::kAbort, transfer->GetFilePointer(), reason});
    End(id, reason);
    return 0;
}

void CFileTransferProtocol::SendLoop(int id)
{
    // The transfer is looked up anew in each round because sending goes through the host. A
    // negative result also ends the loop normally: with 600 bytes, parts of 498 and 102 are sent,
    // the window of three still has room, but no bytes are left while both parts await their
    // accept.
    for (CFileTransfer* transfer = m_manager.GetTransfer(id); transfer != nullptr && transfer->MaySendMore();
         transfer = m_manager.GetTransfer(id)) {
        if (SendFtpData(id) < 0)
            break;
    }
}

// Timer 2 measures the unit's silence, so each telegram that shows the transfer is alive starts it
// again.
void CFileTransferProtocol::RestartActivityTimer(int id)
{
    if (const CFileTransfer* transfer = m_manager.GetTransfer(id))
        m_host.StartTransferTimer(transfer->GetTimer2(), kActivityTime);
}

// ---- ending ----

bool CFileTransferProtocol::IsStillRunning(int id, std::uint64_t serial) const
{
    const CFileTransfer* transfer = m_manager.GetTransfer(id);
    return transfer != nullptr && transfer->GetSerial() == serial;
}

// Ends a transfer successfully. The timers are stopped before the host is told, and the serial is
// read beforehand because the transfer may no longer exist when the callback returns.
void CFileTransferProtocol::Complete(int id)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (transfer == nullptr)
        return;
    m_host.KillTransferTimer(transfer->GetTimer1());
    m_host.KillTransferTimer(transfer->GetTimer2());
    // The host may release the transfer itself and start others meanwhile; a
    // new transfer in the same slot may even live at the same address.
    const std::uint64_t serial = transfer->GetSerial();
    m_host.OnFileTransferComplete(id, *transfer);
    if (IsStillRunning(id, serial))
        m_manager.RemoveTransfer(id);
}

void CFileTransferProtocol::End(int id, int result)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (transfer == nullptr)
        return;
    OnTransferEnded(id, *transfer, result);
}

void CFileTransferProtocol::OnTransferEnded(int id, const CFileTransfer& transfer, int result)
{
    // A queued transfer has no slot: there are no timers to stop and nothing to remove by id here.
    if (id != CFileTransfer::kQueuedSlot) {
        m_host.KillTransferTimer(transfer.GetTimer1());
        m_host.KillTransferTimer(transfer.GetTimer2());
    }
    // Read before the callback, after which the reference may no longer be valid.
    const std::uint64_t serial = transfer.GetSerial();
    m_host.OnFileTransferEnded(id, transfer, result);
    if (id != CFileTransfer::kQueuedSlot && IsStillRunning(id, serial))
        m_manager.RemoveTransfer(id);
}

// ---- receiving ----

bool CFileTransferProtocol::OnFileTransferTelegram(const CBasicTelegram& telegram)
{
    const int length = telegram.GetReadableLength();
    const std::uint8_t command = telegram.GetByte(8);
    // False tells the caller that the telegram does not belong to this protocol. True means it was
    // consumed, which includes telegrams that are dropped without effect.
    if (command < ftp_message::kOpen || command > ftp_message::kAbort || command == ftp_message::kDataTransferEnable)
        return false;
    if (command == ftp_message::kOpen)
        return true; // the unit never opens
    if (length < kMinimumLength)
        return true; // too short to name a transfer: dropped
    // Handled before the lookup by file pointer, since the transfer learns its pointer only from
    // this answer and has to be found by name.
    if (command == ftp_message::kOpenResponse) {
        OnOpenResponse(telegram, length);
        return true;
    }
    const int id = m_manager.FindByFilePointer(telegram.GetByte(9));
    // Transfers still waiting for their open hold pointer 0, so a telegram with pointer 0 must not
    // be matched to one of them. The handlers below rely on the id being valid and do not test the
    // transfer for null.
    if (id < 0 || telegram.GetByte(9) == 0)
        return true;
    const std::uint8_t value = telegram.GetByte(10);
    switch (command) {
    case ftp_message::kData:
        OnData(id, telegram, length);
        break;
    case ftp_message::kDataAccept:
        OnDataAccept(id, value);
        break;
    case ftp_message::kDataReject:
        OnDataReject(id, value);
        break;
    case ftp_message::kFinish:
        // The checksum takes bytes 10 and 11, so a finish needs one byte more than the other
        // messages.
        if (length >= kMinimumLength + 1)
            OnFinish(id, static_cast<std::uint16_t>(value << 8 | telegram.GetByte(11)));
        break;
    case ftp_message::kFinishResponse:
        OnFinishResponse(id, value);
        break;
    case ftp_message::kClose:
        OnClose(id, value);
        break;
    case ftp_message::kAbort:
        End(id, value);
        m_host.OnFileTransferChanged();
        break;
    default:
        break;
    }
    return true;
}

void CFileTransferProtocol::OnOpenResponse(const CBasicTelegram& telegram, int length)
{
    std::string narrow;
    for (int i = 11; i < length && telegram.GetByte(i) != 0; ++i)
        narrow.push_back(static_cast<char>(telegram.GetByte(i)));
    const int id = m_manager.FindByName(platform::Cp1252ToUtf8(narrow));
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    // Only a transfer still waiting for its open takes an answer.
    if (transfer == nullptr || transfer->GetFilePointer() != 0)
        return;
    const std::uint8_t pointer = telegram.GetByte(9);
    const std::uint8_t result = telegram.GetByte(10);
    transfer->SetFilePointer(pointer);
    transfer->SetOpenResult(result);
    // Without a pointer the unit holds nothing open, so no close is sent and its own result code
    // is passed on.
    if (pointer == 0) {
        End(id, result);
        return;
    }
    // Here the unit did assign a pointer, which has to be closed. The host gets the general code;
    // the unit's own result can still be read through GetOpenResult.
    if (result != 0) {
        SendFtpClose(id, 0);
        End(id, kFtpCannotOpenFile);
        return;
    }
    // Only the low four bits choose the course: 1 reads, 2 to 4 send data, 8 is finished by the
    // open itself. A mode of 0x13 would be handled like 3.
    switch (transfer->GetMode() & 0x0F) {
    case 1:
        SendFtpDataTransferEnable(pointer);
        break;
    case 2:
    case 3:
    case 4:
        SendFtpDataTransferEnable(pointer);
        // Sets the last sent number to 255, so the first part gets number 0.
        transfer->ResetSendingState();
        m_host.StartTransferTimer(transfer->GetTimer2(), kActivityTime);
        // An empty file has nothing to send: it is finished at once.
        if (transfer->IsAllDataDone())
            SendFtpFinish(id);
        else
            SendLoop(id);
        break;
    case 8:
        // The close comes first because it needs the file pointer, which is lost once Complete has
        // removed the transfer.
        SendFtpClose(id, 0);
        Complete(id);
        return;
    default:
        End(id, kFtpResourceNotAvailable);
        return;
    }
    if (m_manager.GetTransfer(id) == transfer)
        m_host.StartTransferTimer(transfer->GetTimer2(), kActivityTime);
}

void CFileTransferProtocol::OnData(int id, const CBasicTelegram& telegram, int length)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    // A part without content is ignored, as is one that arrives after the finish has joined the
    // data.
    if (transfer->IsSending() || transfer->IsJoined() || length <= kMinimumLength)
        return;
    const std::uint8_t number = telegram.GetByte(10);
    const std::uint64_t serial = transfer->GetSerial();
    switch (transfer->ClassifyReceived(number)) {
    case CFileTransfer::PartOrder::Expected:
        // If the part cannot be stored, no accept goes out and the expected number stays the same.
        if (transfer->StoreReceivedPart(number, telegram.GetData() + kMinimumLength,
                                        static_cast<std::size_t>(length - kMinimumLength)) == 0) {
            SendFtpDataAccept(transfer->GetFilePointer(), number);
            m_host.OnFileTransferProgress(*transfer, kFtpProgressMessage, 1,
                                          static_cast<long>(transfer->GetBytesReceived()));
        }
        break;
    case CFileTransfer::PartOrder::Repetition:
        // Answers with the newest number held, not the repeated one. With 6 received last, part 4
        // is 253 ahead of the expected 7 modulo 256, hence a repetition, and accept 6 is sent
        // again.
        SendFtpDataAccept(transfer->GetFilePointer(), transfer->GetLastReceived());
        break;
    // With 6 received last, part 9 is a gap. It is neither stored nor answered, and 7 stays the
    // expected number, but the unit has shown it is alive, so timer 2 is restarted below.
    case CFileTransfer::PartOrder::Gap:
        break;
    }
    if (IsStillRunning(id, serial))
        RestartActivityTimer(id);
}

void CFileTransferProtocol::OnDataAccept(int id, std::uint8_t number)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (!transfer->IsSending())
        return;
    // Accepting a number moves the window: with 5 sent last, accept 4 leaves one part
    // unacknowledged, and SendLoop may send two more.
    transfer->TakeAcceptance(number);
    // The progress window may cancel the transfer while it shows the notice.
    const std::uint64_t serial = transfer->GetSerial();
    m_host.OnFileTransferProgress(*transfer, kFtpProgressMessage, 2, transfer->GetPercentAcknowledged());
    if (!IsStillRunning(id, serial))
        return;
    m_host.StartTransferTimer(transfer->GetTimer2(), kActivityTime);
    if (transfer->IsAllDataDone()) {
        // A repeated acknowledge of the last part does not send FINISH twice.
        if (transfer->GetFinishCount() == 0)
            SendFtpFinish(id);
    } else {
        SendLoop(id);
    }
}

void CFileTransferProtocol::OnDataReject(int id, std::uint8_t number)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (!transfer->IsSending())
        return;
    // Rewinds to the rejected part and sends only that one; the rest follows with the next accept.
    // With 3, 4 and 5 in flight, reject 4 frees 3 and resends 4, and accept 4 then brings 5 again.
    transfer->TakeRejection(number);
    m_host.StartTransferTimer(transfer->GetTimer2(), kActivityTime);
    if (transfer->MaySendMore())
        SendFtpData(id);
}

void CFileTransferProtocol::OnFinish(int id, std::uint16_t crc)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (transfer->IsSending())
        return;
    // The parts must be joined first, as GetCrc runs over the joined buffer. A failed join is
    // reported to the unit as a checksum error too. The transfer does not end here: the flag is
    // kept for OnClose, and a repeated finish sets it afresh.
    if (transfer->JoinReceivedParts() != 0 || transfer->GetCrc() != crc) {
        transfer->SetCrcFailed(true);
        SendFtpFinishResponse(transfer->GetFilePointer(), kFtpCrcCheckError);
        m_host.OnFileTransferChanged();
    } else {
        transfer->SetCrcFailed(false);
        SendFtpFinishResponse(transfer->GetFilePointer(), kFtpNoError);
    }
    const std::uint64_t serial = transfer->GetSerial();
    m_host.OnFileTransferProgress(*transfer, kFtpFinishedMessage, 1, 0);
    if (IsStillRunning(id, serial))
        RestartActivityTimer(id);
}

void CFileTransferProtocol::OnFinishResponse(int id, std::uint8_t result)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (!transfer->IsSending())
        return;
    const std::uint64_t serial = transfer->GetSerial();
    m_host.OnFileTransferProgress(*transfer, kFtpFinishedMessage, 1, result);
    if (!IsStillRunning(id, serial))
        return;
    // The finish has been answered, so timer 1 must not repeat it. The close is sent before
    // Complete or End, which can remove the transfer.
    m_host.KillTransferTimer(transfer->GetTimer1());
    SendFtpClose(id, 0);
    // The unit refused the file: closed, but not written.
    if (result == kFtpNoError)
        Complete(id);
    else
        End(id, result);
    m_host.OnFileTransferChanged();
}

void CFileTransferProtocol::OnClose(int id, std::uint8_t result)
{
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (transfer->IsSending()) {
        // A write completes only through FINISH_RESPONSE; a close before it is a failure.
        End(id, result != 0 ? result : kFtpFileWriteError);
    } else if (transfer->HasCrcFailed()) {
        // Tested before the unit's result, so a read with a bad checksum fails even when the unit
        // closes it with 0.
        End(id, kFtpCrcCheckError);
    } else if (result != 0) {
        End(id, result);
    } else if (!transfer->IsJoined() && (transfer->GetMode() & 0x0F) == 1) {
        // Closed before FINISH: the content was never checked.
        End(id, kFtpCrcCheckError);
    } else {
        Complete(id);
    }
    m_host.OnFileTransferChanged();
}

bool CFileTransferProtocol::OnFileTransferTimer(int timerId)
{
    if (timerId < CFtpManager::kFirstTimerId || timerId > CFtpManager::kLastTimerId + 1)
        return false;
    const int id = m_manager.FindByTimer(timerId);
    CFileTransfer* transfer = m_manager.GetTransfer(id);
    if (transfer == nullptr)
        return false;
    // Stopped before the handling, because the sends below may start this same timer again.
    m_host.KillTransferTimer(timerId);
    if (timerId == transfer->GetTimer1()) {
        const int low = transfer->GetMode() & 0x0F;
        if (low == 2 || low == 3 || low == 4) {
            if (transfer->IsAllDataDone()) {
                // The count includes the first finish, so kMaxFinishSends is the total number sent
                // before the transfer is aborted.
                if (transfer->GetFinishCount() >= kMaxFinishSends)
                    SendFtpAbort(id, kFtpN1Expired);
                else
                    SendFtpFinish(id);
            } else {
                // Resume from the first part not acknowledged.
                transfer->TakeRejection(static_cast<std::uint8_t>(transfer->GetLastAcknowledged() + 1));
                // Unlike a reject, this refills the whole window. Timer 2 is not restarted, so
                // resending alone cannot keep a transfer alive when the unit stays silent.
                SendLoop(id);
            }
        }
        return true;
    }
    // Timer 2 expired: the transfer is aborted first, and then the host learns that the unit was
    // silent.
    SendFtpAbort(id, kFtpTimer2Expired);
    m_host.OnFileTransferSilent();
    return true;
}
