// CQx4: reading and writing the unit's hold-signal file "C:HOLD.ALW" through the
// unit file transfer.
#include "unit/qx4.h"

#include "registers/update_object.h"
#include "unit/file_transfer.h"
#include "unit/ftp_manager.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"

#include <algorithm>

namespace {

// Ignores the case of ASCII letters only, independent of the locale. Both ends are given to the
// comparison, so names of different length never match and a longer name cannot pass by its
// beginning.
bool IsHoldSignalFile(std::string_view name)
{
    return std::equal(name.begin(), name.end(), CRecordedHoldSignalBase::kUnitFileName.begin(),
                      CRecordedHoldSignalBase::kUnitFileName.end(), [](char a, char b) {
                          const auto lower = [](char c) {
                              return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                          };
                          return lower(a) == lower(b);
                      });
}

} // namespace

int CQx4::WriteHoldSignalFile(const CRecordedHoldSignalBase& signal, std::string_view name)
{
    const std::vector<std::uint8_t> file = signal.BuildUnitFile();
    if (file.empty())
        return kUnitMemoryAllocationFailed;
    return WriteUnitFile(name, 0, true, file.data(), file.size());
}

int CQx4::ReadHoldSignal(int seconds)
{
    // Cleared before the read starts; a flag left set by an earlier transfer would end the wait at
    // once and return the old result.
    GetUpdateObject().SetFlag(kFlagHoldSignalRead, false);
    const int started = ReadUnitFile(CRecordedHoldSignalBase::kUnitFileName);
    if (started != 0)
        return started;
    const std::weak_ptr<const bool> alive = GetLifeToken();
    // Negative seconds become 0, because the cast would turn -1 into 4,294,967,295.
    const bool read = WaitPumping(kFlagHoldSignalRead, static_cast<std::uint32_t>(std::max(seconds, 0)), true);
    // The token is tested before the result member is read. A unit that went away reports the same
    // code as a timeout.
    if (alive.expired() || !read)
        return kHoldSignalReadTimeout;
    return m_holdSignalReadResult;
}

int CQx4::OnHoldSignalTransfer(int id)
{
    const CFileTransfer* transfer = GetFileTransfers().Manager().GetTransfer(id);
    if (transfer == nullptr)
        return kUnitDataSetIncomplete;
    if (!IsHoldSignalFile(transfer->GetName())) {
        const int result = ParseReceivedFile(id);
        return result < 0 ? result : 0;
    }
    std::span<const std::uint8_t> data;
    if (GetFileTransfers().Manager().GetData(id, data) != 0)
        return kUnitDataSetIncomplete;
    const int result = m_holdSignal.LoadFromUnitFile(data.data(), data.size());
    // Stored before the flag is set, since ReadHoldSignal returns this value as soon as its wait
    // ends. A failed load sets the flag as well, so the waiting caller gets the load's error
    // instead of a timeout.
    m_holdSignalReadResult = result;
    GetUpdateObject().SetFlag(kFlagHoldSignalRead, true);
    NotifyWindow();
    return result < 0 ? result : 0;
}

void CQx4::OnFileTransferComplete(int id, const CFileTransfer& transfer)
{
    // Only a read brings the unit's file; a write sent our own bytes.
    if (!transfer.IsSending() && IsHoldSignalFile(transfer.GetName()))
        OnHoldSignalTransfer(id);
    // The base is told of every transfer, whatever came of the hold signal.
    CKplBase::OnFileTransferComplete(id, transfer);
}
