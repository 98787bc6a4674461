#include "unit/ftp_manager.h"

#include "unit/unit_file_names.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint8_t kTakenSlot = 255;

bool HoldsQueue(const CFileTransfer& transfer)
{
    const int low = transfer.GetMode() & 0x0F;
    return low == 2 || low == 4;
}

} // namespace

CFtpManager::CFtpManager(FtpManagerOwner& owner) : m_owner(owner) {}

int CFtpManager::AddTransfer(std::string_view name, int mode, int attribute, const std::uint8_t* data, std::size_t size,
                             std::uint32_t dateWord, std::uint32_t timeWord)
{
    if (mode == 1 && IsReadRunning(name)) {
        // The running read took the file as it was when it opened; one asked now
        // wants the file as it is now, so it follows once the running one is gone.
        // One queued read of the name serves every later asker.
        if (IsQueued(name))
            return 0;
        auto follower = std::make_unique<CFileTransfer>(std::string(name));
        follower->SetMode(1, false);
        m_queued.push_back(std::move(follower));
        StartQueued();
        return 0;
    }
    if (IsFileInTransfer(name))
        return kUnitFileNameExists;
    const std::string key(name);
    if (!m_owner.AddTransferName(key))
        return kUnitFileNameExists;

    auto transfer = std::make_unique<CFileTransfer>(key);
    bool sending = false;
    switch (mode) {
    case 1:
    case 8:
        transfer->SetMode(static_cast<std::uint8_t>(mode), false);
        break;
    case 2:
    case 3: {
        transfer->SetDateTime(dateWord, timeWord);
        const bool oneAttribute = attribute == 0 || attribute == 0x10 || attribute == 0x20 || attribute == 0x40;
        const int modeByte = !oneAttribute ? 2 : (mode == 2 ? ((attribute & 0xF2) | 2) : ((attribute & 0xF3) | 3));
        transfer->SetMode(static_cast<std::uint8_t>(modeByte), true);
        sending = true;
        break;
    }
    case 4:
        transfer->SetMode(4, true);
        sending = true;
        break;
    default:
        m_owner.RemoveTransferName(key);
        return kUnitInvalidParameter;
    }
    if (sending) {
        // An empty write still needs a buffer pointer; size 0 is a valid empty file.
        if (data == nullptr && size > 0) {
            m_owner.RemoveTransferName(key);
            return kUnitInvalidParameter;
        }
        static const std::uint8_t kEmpty = 0;
        if (!transfer->SetSendData(data != nullptr ? data : &kEmpty, size)) {
            m_owner.RemoveTransferName(key);
            return kUnitMemoryAllocationFailed;
        }
    }
    m_queued.push_back(std::move(transfer));
    StartQueued();
    return 0;
}

int CFtpManager::StartQueued()
{
    if (m_aborting)
        return 0;
    // A running write in mode 2 or append keeps the queue waiting. The test is made
    // once, before the free slots are filled: one started in this round does not
    // stop the transfers queued behind it.
    for (const auto& running : m_running)
        if (HoldsQueue(*running))
            return 0;
    while (static_cast<int>(m_running.size()) < kMaxRunning) {
        // A read that follows a running read of its name waits for it; the
        // transfers queued behind it may go first.
        const auto next = std::find_if(m_queued.begin(), m_queued.end(),
                                       [this](const auto& queued) { return FindByName(queued->GetName()) < 0; });
        if (next == m_queued.end())
            return 0;
        auto slot = std::find_if(m_slots.begin(), m_slots.end(), [](std::uint8_t b) { return b != kTakenSlot; });
        if (slot == m_slots.end())
            return kUnitMaxTransfersReached;
        const int id = static_cast<int>(slot - m_slots.begin());
        *slot = kTakenSlot;
        std::unique_ptr<CFileTransfer> transfer = std::move(*next);
        m_queued.erase(next);
        // The running read a follower waited for gave its name up as it ended.
        m_owner.AddTransferName(transfer->GetName());
        transfer->SetSlot(static_cast<std::uint8_t>(id));
        transfer->SetTimers(m_nextTimerId, m_nextTimerId + 1);
        m_nextTimerId = m_nextTimerId + 1 >= kLastTimerId ? kFirstTimerId : m_nextTimerId + 2;
        m_running.push_back(std::move(transfer));
        m_owner.SendFtpOpen(id);
    }
    return 0;
}

int CFtpManager::RemoveTransfer(int id)
{
    auto found = std::find_if(m_running.begin(), m_running.end(),
                              [id](const auto& transfer) { return transfer->GetSlot() == id; });
    if (found == m_running.end())
        return -1;
    m_running.erase(found);
    m_slots[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(id);
    StartQueued();
    return 0;
}

void CFtpManager::AbortAll(int result)
{
    m_aborting = true;
    // Handlers may remove transfers from the lists: work on what was there,
    // by slot and serial, never through a pointer a handler may have freed.
    std::vector<std::pair<int, std::uint64_t>> running;
    for (const auto& transfer : m_running)
        running.emplace_back(transfer->GetSlot(), transfer->GetSerial());
    for (const auto& [slot, serial] : running) {
        const CFileTransfer* transfer = GetTransfer(slot);
        if (transfer != nullptr && transfer->GetSerial() == serial)
            m_owner.OnTransferEnded(slot, *transfer, result);
    }
    AbortQueued(result);
    m_running.clear();
    m_slots = {0, 1, 2};
    m_aborting = false;
}

void CFtpManager::AbortQueued(int result)
{
    std::vector<std::unique_ptr<CFileTransfer>> queued = std::move(m_queued);
    m_queued.clear();
    for (const auto& transfer : queued)
        m_owner.OnTransferEnded(CFileTransfer::kQueuedSlot, *transfer, result);
}

int CFtpManager::AbortQueuedTransfer(std::string_view name, int result)
{
    auto found = std::find_if(m_queued.begin(), m_queued.end(),
                              [name](const auto& transfer) { return transfer->GetName() == name; });
    if (found == m_queued.end())
        return kUnitFileNotFound;
    std::unique_ptr<CFileTransfer> transfer = std::move(*found);
    m_queued.erase(found);
    m_owner.OnTransferEnded(CFileTransfer::kQueuedSlot, *transfer, result);
    return 0;
}

bool CFtpManager::IsQueued(std::string_view name) const
{
    return std::any_of(m_queued.begin(), m_queued.end(), [name](const auto& t) { return t->GetName() == name; });
}

bool CFtpManager::IsReadRunning(std::string_view name) const
{
    const CFileTransfer* running = GetTransfer(FindByName(name));
    return running != nullptr && (running->GetMode() & 0x0F) == 1;
}

bool CFtpManager::IsFileInTransfer(std::string_view name) const
{
    return FindByName(name) >= 0 || IsQueued(name);
}

int CFtpManager::FindByName(std::string_view name) const
{
    for (const auto& transfer : m_running)
        if (transfer->GetName() == name)
            return transfer->GetSlot();
    return -1;
}

int CFtpManager::FindByFilePointer(std::uint8_t filePointer) const
{
    for (const auto& transfer : m_running)
        if (transfer->GetFilePointer() == filePointer)
            return transfer->GetSlot();
    return -1;
}

int CFtpManager::FindByTimer(int timerId) const
{
    for (const auto& transfer : m_running)
        if (transfer->GetTimer1() == timerId || transfer->GetTimer2() == timerId)
            return transfer->GetSlot();
    return -1;
}

CFileTransfer* CFtpManager::GetTransfer(int id)
{
    for (const auto& transfer : m_running)
        if (transfer->GetSlot() == id)
            return transfer.get();
    return nullptr;
}

const CFileTransfer* CFtpManager::GetTransfer(int id) const
{
    return const_cast<CFtpManager*>(this)->GetTransfer(id);
}

int CFtpManager::GetData(int id, std::span<const std::uint8_t>& data) const
{
    const CFileTransfer* transfer = GetTransfer(id);
    if (transfer == nullptr)
        return -1;
    if (!transfer->HasData())
        return kUnitDataSetIncomplete;
    data = transfer->GetData();
    return 0;
}

std::vector<int> CFtpManager::GetRunningSlots() const
{
    std::vector<int> slots;
    for (const auto& transfer : m_running)
        slots.push_back(transfer->GetSlot());
    return slots;
}
