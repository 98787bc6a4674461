#include "unit/unit_file_transfers.h"

#include "link/telegram.h"
#include "registers/update_object.h"
#include "unit/kpl_base.h"

#include <algorithm>

UnitFileTransfers::UnitFileTransfers(CKplBase& unit) : m_unit(&unit) {}

UnitFileTransfers::~UnitFileTransfers() = default;

void UnitFileTransfers::OnTimer(std::uint32_t id)
{
    // The handlers may destroy the unit object, which lets go of its transfers.
    const std::shared_ptr<UnitFileTransfers> keep = shared_from_this();
    if (!m_protocol.OnFileTransferTimer(static_cast<int>(id)))
        m_timers.Kill(id); // a stray timer of no transfer must not keep firing
}

void UnitFileTransfers::SendFileTransferTelegram(CBasicTelegram& telegram)
{
    if (m_unit != nullptr)
        m_unit->SendTelegram(telegram);
}

void UnitFileTransfers::StartTransferTimer(int timerId, std::uint32_t milliseconds)
{
    m_timers.Start(static_cast<std::uint32_t>(timerId), milliseconds);
}

void UnitFileTransfers::KillTransferTimer(int timerId)
{
    m_timers.Kill(static_cast<std::uint32_t>(timerId));
}

void UnitFileTransfers::OnFileTransferComplete(int id, const CFileTransfer& transfer)
{
    if (m_unit != nullptr)
        m_unit->OnFileTransferComplete(id, transfer);
}

void UnitFileTransfers::OnFileTransferEnded(int id, const CFileTransfer& transfer, int result)
{
    // The unit object releases the transfer first: a progress window that
    // cancels on this notice then finds nothing left to abort.
    const bool watched = !m_watchedName.empty() && transfer.GetName() == m_watchedName;
    if (m_unit != nullptr)
        m_unit->OnFileTransferEnded(id, transfer, result);
    if (watched && m_progress)
        m_progress(kFtpFinishedMessage, 2, result);
}

void UnitFileTransfers::OnFileTransferChanged()
{
    if (m_unit != nullptr)
        m_unit->GetUpdateObject().SetFlag(kFlagFileTransfer, true);
}

void UnitFileTransfers::OnFileTransferSilent()
{
    // A transfer that the unit left unanswered: the synchronisation goes on.
    if (m_unit != nullptr)
        m_unit->SyncNextStep();
}

void UnitFileTransfers::OnFileTransferProgress(const CFileTransfer& transfer, std::uint32_t message, int wParam,
                                               long lParam)
{
    if (m_progress && !m_watchedName.empty() && transfer.GetName() == m_watchedName)
        m_progress(message, wParam, lParam);
}
