#pragma once
// CFtpManager: the unit file transfers of one unit object. At most three run at
// once, each in a slot 0..2 with a pair of timer ids (4096/4097 .. 8190/8191,
// then again from 4096); the rest wait in request order, a read of a name
// being read until that read is gone. A running write in
// mode 2 or an append holds the queue back; the hold is looked at before a round
// of starts, so the transfers queued behind one started in that round start too.
#include "unit/file_transfer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the manager needs of its unit object.
class FtpManagerOwner {
public:
    virtual ~FtpManagerOwner() = default;
    // Sends FTP_OPEN for the transfer that has just been given the slot.
    virtual void SendFtpOpen(int id) = 0;
    // The unit object's list of names in transfer; false when already listed / not listed.
    virtual bool AddTransferName(const std::string& name) = 0;
    virtual bool RemoveTransferName(const std::string& name) = 0;
    // A transfer ends without completing (id 255 for a queued one). The
    // transfer is still held by the manager during the call.
    virtual void OnTransferEnded(int id, const CFileTransfer& transfer, int result) = 0;
};

class CFtpManager {
public:
    static constexpr int kMaxRunning = 3;
    static constexpr int kFirstTimerId = 4096;
    static constexpr int kLastTimerId = 8191;

    explicit CFtpManager(FtpManagerOwner& owner);
    virtual ~CFtpManager() = default;
    CFtpManager(const CFtpManager&) = delete;
    CFtpManager& operator=(const CFtpManager&) = delete;

    // Queues a transfer and starts what may start. 0, -7 the name is in
    // transfer, -14 an unknown mode or a write without data. Modes: 1 read,
    // 8 erase, 2 or 3 write (with one attribute bit 0x10, 0x20 or 0x40), 4 append.
    // A read of a name whose read is running is not refused: one read of the
    // name is queued behind it (the file may have changed since that one opened).
    int AddTransfer(std::string_view name, int mode, int attribute = 0, const std::uint8_t* data = nullptr,
                    std::size_t size = 0, std::uint32_t dateWord = 0, std::uint32_t timeWord = 0);
    // Gives free slots to queued transfers and has FTP_OPEN sent. 0, -8 no free slot.
    int StartQueued();
    // Deletes the running transfer of the slot and starts queued ones. 0 or -1.
    int RemoveTransfer(int id);
    // Link lost: every running and queued transfer ends with `result` and is
    // deleted; nothing queued starts meanwhile. No telegram is sent.
    void AbortAll(int result);
    // Every queued transfer ends with `result` (id 255) and is deleted.
    void AbortQueued(int result);
    // Takes a queued transfer out of the queue and ends it with `result`. 0 or -12.
    int AbortQueuedTransfer(std::string_view name, int result);

    bool IsFileInTransfer(std::string_view name) const;
    bool IsQueued(std::string_view name) const;
    bool IsReadRunning(std::string_view name) const;
    int GetTransferCount() const { return static_cast<int>(m_running.size() + m_queued.size()); }
    int GetRunningCount() const { return static_cast<int>(m_running.size()); }

    // Running transfers only; -1 when none matches.
    int FindByName(std::string_view name) const;
    int FindByFilePointer(std::uint8_t filePointer) const;
    int FindByTimer(int timerId) const;
    // The running transfer of a slot, or null.
    CFileTransfer* GetTransfer(int id);
    const CFileTransfer* GetTransfer(int id) const;
    // The data of a finished read or of a write: -1 not found, -6 no data, else 0.
    int GetData(int id, std::span<const std::uint8_t>& data) const;
    // Slots of the running transfers, in start order.
    std::vector<int> GetRunningSlots() const;

private:
    FtpManagerOwner& m_owner;
    std::vector<std::unique_ptr<CFileTransfer>> m_running;
    std::vector<std::unique_ptr<CFileTransfer>> m_queued;
    std::array<std::uint8_t, kMaxRunning> m_slots{0, 1, 2};
    int m_nextTimerId = kFirstTimerId;
    bool m_aborting = false; // nothing starts while everything is being ended
};
