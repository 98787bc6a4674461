#include "unit/unit_file_transfers.h"

#include "link/telegram.h"
#include "unit/kpl_base.h"

#include <algorithm>

namespace {

constexpr int kFlagFileTransfer = 4;

} // namespace

UnitFileTransfers::UnitFileTransfers(CKplBase& unit) : m_unit(unit) {}

UnitFileTransfers::~UnitFileTransfers() = default;

void UnitFileTransfers::TimerWindow::OnTimer(std::uint32_t id)
{
    if (!m_protocol.OnFileTransferTimer(static_cast<int>(id)))
        KillTimer(id); // a stray timer of no transfer must not keep firing
}

void UnitFileTransfers::SendFileTransferTelegram(CBasicTelegram& telegram)
{
    m_unit.SendTelegram(telegram);
}

void UnitFileTransfers::StartTransferTimer(int timerId, std::uint32_t milliseconds)
{
    m_timers.SetTimer(static_cast<std::uint32_t>(timerId), milliseconds);
}

void UnitFileTransfers::KillTransferTimer(int timerId)
{
    m_timers.KillTimer(static_cast<std::uint32_t>(timerId));
}

void UnitFileTransfers::OnFileTransferComplete(int id, const CFileTransfer& transfer)
{
    m_unit.OnFileTransferComplete(id, transfer);
}

void UnitFileTransfers::OnFileTransferEnded(int id, const CFileTransfer& transfer, int result)
{
    if (m_progress && !m_watchedName.empty() && transfer.GetName() == m_watchedName)
        m_progress(kFtpFinishedMessage, 2, result);
    m_unit.OnFileTransferEnded(id, transfer, result);
}

void UnitFileTransfers::OnFileTransferChanged()
{
    m_unit.GetUpdateObject().SetFlag(kFlagFileTransfer, true);
}

void UnitFileTransfers::OnFileTransferProgress(const CFileTransfer& transfer, std::uint32_t message, int wParam,
                                               long lParam)
{
    if (m_progress && !m_watchedName.empty() && transfer.GetName() == m_watchedName)
        m_progress(message, wParam, lParam);
}

// ---- the unit object's file-transfer entry points ----

UnitFileTransfers& CKplBase::GetFileTransfers()
{
    if (!m_fileTransfers)
        m_fileTransfers = std::make_shared<UnitFileTransfers>(*this);
    return *m_fileTransfers;
}

int CKplBase::ReadUnitFile(std::string_view name)
{
    return GetFileTransfers().Protocol().ReadUnitFile(name);
}

int CKplBase::EraseUnitFile(std::string_view name)
{
    return GetFileTransfers().Protocol().EraseUnitFile(name);
}

int CKplBase::WriteUnitFile(std::string_view name, int attribute, bool checkSpace, const std::uint8_t* data,
                            std::size_t size, std::uint32_t dateWord, std::uint32_t timeWord)
{
    UnitFileTransfers& transfers = GetFileTransfers();
    const std::string_view drive = name.substr(0, std::min(name.find(':'), name.size()));
    return transfers.Protocol().WriteUnitFile(name, attribute, checkSpace, data, size, dateWord, timeWord,
                                              transfers.GetFreeSectors(drive));
}

int CKplBase::AbortTransferOfFile(std::string_view name)
{
    return GetFileTransfers().Protocol().AbortTransferOfFile(name);
}

bool CKplBase::OnFileTransferTimer(int timerId)
{
    return GetFileTransfers().Protocol().OnFileTransferTimer(timerId);
}

bool CKplBase::AddTransferName(const std::string& name)
{
    return GetFileTransfers().AddName(name);
}

bool CKplBase::RemoveTransferName(const std::string& name)
{
    return GetFileTransfers().RemoveName(name);
}

bool CKplBase::IsTransferName(const std::string& name) const
{
    return m_fileTransfers && m_fileTransfers->HasName(name);
}

void CKplBase::OnFileTransferComplete(int, const CFileTransfer& transfer)
{
    RemoveTransferName(transfer.GetName());
}

void CKplBase::OnFileTransferEnded(int, const CFileTransfer& transfer, int)
{
    RemoveTransferName(transfer.GetName());
}
