#pragma once
// CFileTransferProtocol: the PC side of the unit file transfer (telegram type
// 0xF0) for one unit object. It owns the unit's CFtpManager, builds and sends
// the messages, takes the unit's answers and runs the two timers of every
// transfer: timer 1 (1000 ms) resends parts or FINISH, timer 2 (5000 ms after
// the last answer) gives a silent transfer up.
//
// Message layout (telegram data bytes; 0..7 the header):
//   8 command, 9 file pointer, then by command:
//   1 OPEN: 9 mode, 10.. name, 0 [, day month year hour minute second]
//   2 OPEN_RESPONSE: 10 result, 11.. name, 0     3 DATA_TRANSFER_ENABLE
//   4 DATA: 10 part number, 11.. 1..498 bytes     5 ACCEPT / 6 REJECT: 10 part number
//   7 FINISH: 10 CRC high, 11 CRC low             8 FINISH_RESPONSE / 9 CLOSE / 10 ABORT: 10 result
//
// Everything runs on the UI thread.
#include "unit/ftp_manager.h"

#include <cstdint>
#include <string>
#include <string_view>

class CBasicTelegram;

namespace ftp_message {
inline constexpr std::uint8_t kOpen = 1, kOpenResponse = 2, kDataTransferEnable = 3, kData = 4, kDataAccept = 5,
                              kDataReject = 6, kFinish = 7, kFinishResponse = 8, kClose = 9, kAbort = 10;
} // namespace ftp_message

// Progress messages to the window that follows one unit file.
inline constexpr std::uint32_t kFtpProgressMessage = 0x9C3F; // wParam 1 bytes received, 2 percent acknowledged
inline constexpr std::uint32_t kFtpFinishedMessage = 0x9CB6; // wParam 1, lParam the finish result

// What the protocol needs of its unit object.
class FileTransferHost {
public:
    virtual ~FileTransferHost() = default;
    virtual void SendFileTransferTelegram(CBasicTelegram& telegram) = 0;
    // Window timers of the unit's notification window.
    virtual void StartTransferTimer(int timerId, std::uint32_t milliseconds) = 0;
    virtual void KillTransferTimer(int timerId) = 0;
    // The list of names in transfer (false: already listed / not listed).
    virtual bool AddTransferName(const std::string& name) = 0;
    virtual bool RemoveTransferName(const std::string& name) = 0;
    // A transfer completed well: a read's data is available from the manager
    // (GetData) during the call. The protocol releases the transfer afterwards.
    virtual void OnFileTransferComplete(int id, const CFileTransfer& transfer) = 0;
    // A transfer failed, was refused or aborted (id 255 for a queued one). The
    // protocol releases the transfer afterwards.
    virtual void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result) = 0;
    // A transfer changed state the windows show (change flag 4).
    virtual void OnFileTransferChanged() {}
    // Progress of a transfer (only the watched file's is wanted).
    virtual void OnFileTransferProgress(const CFileTransfer&, std::uint32_t /*message*/, int /*wParam*/,
                                        long /*lParam*/)
    {
    }
    // A transfer gave up for silence: the synchronisation goes on with its next step.
    virtual void OnFileTransferSilent() {}
};

class CFileTransferProtocol : private FtpManagerOwner {
public:
    static constexpr std::uint32_t kResendTime = 1000;   // timer 1
    static constexpr std::uint32_t kActivityTime = 5000; // timer 2
    static constexpr int kMaxFinishSends = 3;

    explicit CFileTransferProtocol(FileTransferHost& host);
    ~CFileTransferProtocol() override = default;

    // Entry points (0 or a negative unit result code).
    int ReadUnitFile(std::string_view name) { return m_manager.AddTransfer(name, 1); }
    int EraseUnitFile(std::string_view name) { return m_manager.AddTransfer(name, 8); }
    // freeSectors: of the file's drive from the listing, -1 when not listed.
    int WriteUnitFile(std::string_view name, int attribute, bool checkSpace, const std::uint8_t* data, std::size_t size,
                      std::uint32_t dateWord, std::uint32_t timeWord, long freeSectors);
    int AppendUnitFile(std::string_view name, const std::uint8_t* data, std::size_t size)
    {
        return m_manager.AddTransfer(name, 4, 0, data, size);
    }
    // Aborts the running transfer with reason 13, or takes a queued one out of
    // the queue and ends it with 13. 0, or -12 when the name is not in transfer.
    int AbortTransferOfFile(std::string_view name);
    // Link lost: every transfer ends with 12, no telegram.
    void AbortAll(int result) { m_manager.AbortAll(result); }

    // A received telegram of type 0xF0. True for commands 1, 2 and 4..10.
    bool OnFileTransferTelegram(const CBasicTelegram& telegram);
    // A window timer; true when it is one of a transfer's timers.
    bool OnFileTransferTimer(int timerId);

    // Sending operations (id: the transfer's slot).
    void SendFtpOpen(int id) override;
    void SendFtpDataTransferEnable(std::uint8_t filePointer);
    int SendFtpData(int id);
    void SendFtpDataAccept(std::uint8_t filePointer, std::uint8_t number);
    void SendFtpDataReject(std::uint8_t filePointer, std::uint8_t number);
    void SendFtpFinish(int id);
    void SendFtpFinishResponse(std::uint8_t filePointer, std::uint8_t result);
    void SendFtpClose(int id, std::uint8_t result);
    int SendFtpAbort(int id, std::uint8_t reason);

    CFtpManager& GetManager() { return m_manager; }
    const CFtpManager& GetManager() const { return m_manager; }

private:
    // FtpManagerOwner
    bool AddTransferName(const std::string& name) override { return m_host.AddTransferName(name); }
    bool RemoveTransferName(const std::string& name) override { return m_host.RemoveTransferName(name); }
    void OnTransferEnded(int id, const CFileTransfer& transfer, int result) override;

    void OnOpenResponse(const CBasicTelegram& telegram, int length);
    void OnData(int id, const CBasicTelegram& telegram, int length);
    void OnDataAccept(int id, std::uint8_t number);
    void OnDataReject(int id, std::uint8_t number);
    void OnFinish(int id, std::uint16_t crc);
    void OnFinishResponse(int id, std::uint8_t result);
    void OnClose(int id, std::uint8_t result);
    void SendLoop(int id);
    void RestartActivityTimer(int id);
    void Send(std::initializer_list<int> message);
    // Ends a running transfer: timers killed, the host told, the transfer released.
    void Complete(int id);
    void End(int id, int result);
    // The transfer of that serial still holds the slot (the host did not release it).
    bool IsStillRunning(int id, std::uint64_t serial) const;

    FileTransferHost& m_host;
    CFtpManager m_manager{*this};
};
