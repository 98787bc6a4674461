#pragma once
// CFileTransfer: one unit file transfer (read, write, append or erase) with its
// data, the parts in flight and the protocol numbers. Part numbers are 8 bits
// and wrap from 255 to 0; all their differences are taken modulo 256.
#include "unit/received_bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CBasicTelegram;

inline constexpr std::size_t kFtpMaxPartSize = 498;
inline constexpr int kFtpWindowSize = 3;

// CRC-16/X.25 (reflected 0x8408, initial 0xFFFF, result inverted) over a file's content.
std::uint16_t FtpCrc16(const std::uint8_t* bytes, std::size_t count);

struct FTP_DATA_PARTS {
    int length = 0;
    std::uint8_t number = 0;
    std::unique_ptr<std::uint8_t[]> buffer;
    const std::uint8_t* data() const { return buffer.get(); }
};

class CFileTransfer {
public:
    static constexpr std::uint8_t kQueuedSlot = 255;

    explicit CFileTransfer(std::string name);
    virtual ~CFileTransfer();
    CFileTransfer(const CFileTransfer&) = delete;
    CFileTransfer& operator=(const CFileTransfer&) = delete;

    // ---- set up by the manager ----
    void SetMode(std::uint8_t mode, bool sending);
    // day << 16 | month << 8 | year % 100 and hour << 16 | minute << 8 | second.
    void SetDateTime(std::uint32_t dateWord, std::uint32_t timeWord);
    // Copies the data to send; the estimate of parts is the rounded-up count.
    bool SetSendData(const std::uint8_t* data, std::size_t size);

    // ---- sending side ----
    // Back to the first byte: parts dropped, numbers 255, nothing unacknowledged.
    void ResetSendingState();
    // The next part to send (a resend while one is due, else a new part cut at
    // the send position); null when a due resend is not in the list or no bytes
    // are left.
    const FTP_DATA_PARTS* NextDataPart();
    bool MaySendMore() const;
    bool IsAllDataDone() const;
    // The unit accepted number s: parts s, s-1 and s-2 are freed.
    void TakeAcceptance(std::uint8_t number);
    // The unit rejected number s (or a resend is due from s): the next part sent is s.
    void TakeRejection(std::uint8_t number);
    // Percentage of the estimated parts acknowledged.
    int GetPercentAcknowledged() const;

    // ---- receiving side ----
    // How a received part number relates to the expected one.
    enum class PartOrder { Expected, Repetition, Gap };
    PartOrder ClassifyReceived(std::uint8_t number) const;
    // Stores a part with the expected number. 0, -3 repetition, -4 gap, -5 no memory.
    int StoreReceivedPart(std::uint8_t number, const std::uint8_t* bytes, std::size_t count);
    // Joins the received parts into the data buffer. 0 or -5.
    int JoinReceivedParts();

    // ---- state ----
    const std::string& GetName() const { return m_name; }
    // Unique over the program's life: tells a transfer from a later one that
    // took the same slot (and perhaps the same address).
    std::uint64_t GetSerial() const { return m_serial; }
    std::uint8_t GetSlot() const { return m_slot; }
    void SetSlot(std::uint8_t slot) { m_slot = slot; }
    std::uint8_t GetMode() const { return m_mode; }
    bool IsSending() const { return m_sending; }
    const std::array<std::uint8_t, 6>& GetDateTime() const { return m_dateTime; }
    bool HasDateTime() const;
    std::uint8_t GetFilePointer() const { return m_filePointer; }
    void SetFilePointer(std::uint8_t pointer) { m_filePointer = pointer; }
    std::uint8_t GetOpenResult() const { return m_openResult; }
    void SetOpenResult(std::uint8_t result) { m_openResult = result; }
    std::uint8_t GetLastSent() const { return m_lastSent; }
    std::uint8_t GetLastReceived() const { return m_lastReceived; }
    std::uint8_t GetLastAcknowledged() const { return m_lastAcknowledged; }
    int GetUnacknowledgedCount() const { return m_unacknowledged; }
    int GetFinishCount() const { return m_finishCount; }
    void CountFinish() { ++m_finishCount; }
    int GetEstimatedParts() const { return m_estimatedParts; }
    int GetAcknowledgedParts() const { return m_acknowledgedParts; }
    std::size_t GetBytesReceived() const { return m_bytesReceived; }
    int GetTimer1() const { return m_timer1; }
    int GetTimer2() const { return m_timer2; }
    void SetTimers(int timer1, int timer2)
    {
        m_timer1 = timer1;
        m_timer2 = timer2;
    }
    bool IsJoined() const { return m_joined; }
    // The data buffer: the data to send, or the joined received parts.
    std::span<const std::uint8_t> GetData() const { return {m_data.data(), m_data.size()}; }
    bool HasData() const { return m_joined || m_sending; }
    // CRC of the data buffer.
    std::uint16_t GetCrc() const { return FtpCrc16(m_data.data(), m_data.size()); }
    // The parts sent and not acknowledged yet.
    std::size_t GetPartCount() const { return m_parts.size(); }

    // Set when a read's CRC did not match: the read ends as a failure.
    bool HasCrcFailed() const { return m_crcFailed; }
    void SetCrcFailed(bool failed) { m_crcFailed = failed; }

private:
    void FreeParts(std::uint8_t newest, int count);

    std::uint64_t m_serial;
    std::uint8_t m_slot = kQueuedSlot;
    std::array<std::uint8_t, 6> m_dateTime{};
    std::uint8_t m_mode = 1;
    bool m_sending = false;
    std::uint8_t m_filePointer = 0;
    std::uint8_t m_openResult = 0;
    std::string m_name;
    int m_unacknowledged = 0;
    std::uint8_t m_lastSent = 255;
    std::uint8_t m_lastReceived = 255;
    std::uint8_t m_lastAcknowledged = 255;
    bool m_joined = false;
    std::vector<std::uint8_t> m_data;
    std::size_t m_sendPosition = 0;
    int m_timer1 = -1;
    int m_timer2 = -1;
    int m_finishCount = 0;
    int m_estimatedParts = 1;
    int m_acknowledgedParts = 0;
    std::size_t m_bytesReceived = 0;
    bool m_crcFailed = false;
    std::vector<std::unique_ptr<FTP_DATA_PARTS>> m_parts; // sent, not yet acknowledged
    ReceivedBytes m_received;                             // the parts received so far
};
