// CKplBase: the operations its collaborators carry out for it.
#include "unit/kpl_base.h"

#include "link/comm_interface.h"
#include "unit/unit_commands.h"
#include "unit/unit_link_attachment.h"
#include "unit/unit_observers.h"
#include "unit/unit_register_writes.h"
#include "unit/unit_synchronisation.h"
#include "unit/unit_telegram_dispatch.h"
#include "unit/unit_waits.h"

#include <utility>

// ---- telegram handlers ----

bool CKplBase::OnConnectionEvent(const CBasicTelegram& telegram)
{
    return m_dispatch->HandleConnectionEvent(telegram);
}

bool CKplBase::OnDataTelegram(const CBasicTelegram& telegram)
{
    return m_dispatch->HandleDataTelegram(telegram);
}

bool CKplBase::OnTextTelegram(const CBasicTelegram& telegram)
{
    return m_dispatch->HandleTextTelegram(telegram);
}

bool CKplBase::OnStatusCodeTelegram(const CBasicTelegram& telegram)
{
    return m_dispatch->HandleStatusCodeTelegram(telegram);
}

bool CKplBase::OnCommand90Telegram(const CBasicTelegram&)
{
    // Reports the telegram as not handled, whatever it holds.
    return false;
}

bool CKplBase::OnAudioLevelTelegram(const CBasicTelegram& telegram)
{
    // The lambda holds the telegram by reference, so it is valid only during this call. An
    // observer may destroy the unit; m_alive goes along because its expiry shows that.
    m_observers->TellAll(m_alive, [&telegram](UnitObserver& observer) { observer.OnAudioLevels(telegram); });
    return true;
}

// ---- link ----

std::unique_ptr<CCommInterface> CKplBase::CreateLink(int interfaceType)
{
    // The caller owns the transport. The result can be null, as for ISDN, so it has to be tested
    // before use.
    return UnitLinkAttachment::CreateTransport(interfaceType, GetSettings());
}

bool CKplBase::Connect(int interfaceType, platform::WindowHandle parentWindow)
{
    return m_linkAttachment->Connect(interfaceType, std::move(parentWindow));
}

bool CKplBase::Connect(int interfaceType, platform::WindowHandle parentWindow, std::string_view settingsKey)
{
    return m_linkAttachment->Connect(interfaceType, std::move(parentWindow), settingsKey);
}

void CKplBase::CloseInterface()
{
    m_linkAttachment->CloseInterface();
}

void CKplBase::ResetLinkState()
{
    m_linkAttachment->ResetLinkState();
}

bool CKplBase::SetNotifyTarget(platform::WindowHandle window, std::uint32_t receivedId, std::uint32_t changedId)
{
    return m_linkAttachment->SetNotifyTarget(std::move(window), receivedId, changedId);
}

bool CKplBase::AttachLinkToWindow()
{
    return m_linkAttachment->AttachLinkToWindow();
}

bool CKplBase::DetachLinkFromWindow()
{
    return m_linkAttachment->DetachLinkFromWindow();
}

// The pointer does not own the link and is null while there is none, which is why
// GetInterfaceDescription tests it first. Don't keep it across anything that pumps events, since
// the link may be closed or replaced meanwhile.
CCommInterface* CKplBase::GetLink() const
{
    return m_linkAttachment->GetLink();
}

int CKplBase::GetInterfaceType() const
{
    return m_linkAttachment->GetInterfaceType();
}

const std::string& CKplBase::GetSettingsKey() const
{
    return m_linkAttachment->GetSettingsKey();
}

platform::WindowHandle CKplBase::GetNotifyWindow() const
{
    return m_linkAttachment->GetNotifyWindow();
}

// ---- drain ----

bool CKplBase::ProcessReceivedTelegrams()
{
    return m_dispatch->ProcessReceivedTelegrams();
}

bool CKplBase::DispatchTelegram(const CBasicTelegram& telegram)
{
    return m_dispatch->DispatchTelegram(telegram);
}

void CKplBase::NotifyWindow()
{
    // A wait ends on a changed notice that carries its flag.
    if (m_linkAttachment->PostChangedNotice())
        m_waits->OnChangedNotice(m_update);
}

// Announces telegrams waiting in the link, for instance those that came before the window was set.
// Unlike NotifyWindow it does not touch the waits.
void CKplBase::PostReceivedNotice()
{
    m_linkAttachment->PostReceivedNotice();
}

// ---- waiting ----

bool CKplBase::WaitPumping(int flag, std::uint32_t time, bool inSeconds)
{
    // Events are handled during the wait, so the unit may be destroyed before it returns. Callers
    // take a weak_ptr to m_alive beforehand and return without touching a member if it has
    // expired.
    return m_waits->Wait(flag, time, inSeconds);
}

void CKplBase::CancelWaits()
{
    m_waits->Cancel();
}

bool CKplBase::AreWaitsCancelled() const
{
    return m_waits->IsCancelled();
}

// ---- unit commands ----

int CKplBase::SendTelegram(const CBasicTelegram& telegram)
{
    return m_commands->SendTelegram(telegram);
}

bool CKplBase::SendConfigRegister(unsigned registerNumber)
{
    return m_commands->SendConfigRegister(registerNumber);
}

bool CKplBase::ReadConfigRegister(CBasicEntryClass& entry, bool wait, std::uint32_t time, bool inSeconds)
{
    return m_commands->ReadConfigRegister(entry, wait, time, inSeconds);
}

bool CKplBase::RequestInfoEntry(CBasicEntryClass& entry, bool wait, std::uint32_t time, bool inSeconds)
{
    return m_commands->RequestInfoEntry(entry, wait, time, inSeconds);
}

void CKplBase::SendLoadPreset(std::string_view name, bool option1, bool option2)
{
    m_commands->SendLoadPreset(name, option1, option2);
}

void CKplBase::SendFactorySettings()
{
    m_commands->SendFactorySettings();
}

void CKplBase::SendLocaliseUnit()
{
    m_commands->SendLocaliseUnit();
}

void CKplBase::SetUnitDateTime(const UnitDateTime& when)
{
    m_commands->SetUnitDateTime(when);
}

UnitDateTime CKplBase::ReadUnitDateTime(int timeMs)
{
    return m_commands->ReadUnitDateTime(timeMs);
}

const UnitDateTime& CKplBase::GetLastUnitDateTime() const
{
    return m_commands->GetLastUnitDateTime();
}

void CKplBase::SendStringCommand(std::string_view text)
{
    m_commands->SendStringCommand(text);
}

void CKplBase::ExecutePasswordCommand(std::string_view text)
{
    m_commands->ExecutePasswordCommand(text);
}

bool CKplBase::OnUnitDateTime(const CBasicTelegram& telegram)
{
    return m_commands->OnUnitDateTime(telegram);
}

bool CKplBase::OnDisconnectStatistics(const CBasicTelegram& telegram)
{
    return m_commands->OnDisconnectStatistics(telegram);
}

bool CKplBase::OnPresetLoadedTelegram(const CBasicTelegram& telegram)
{
    return m_commands->OnPresetLoadedTelegram(telegram);
}

// Takes the name and error already separated, where OnPresetLoadedTelegram takes the raw telegram.
int CKplBase::OnPresetLoaded(std::string_view name, int error)
{
    return m_commands->OnPresetLoaded(name, error);
}

const std::string& CKplBase::GetTemporaryConfigName() const
{
    return m_commands->GetTemporaryConfigName();
}

void CKplBase::SetTemporaryConfigName(std::string_view name)
{
    m_commands->SetTemporaryConfigName(name);
}

int CKplBase::GetClientIndex() const
{
    return m_commands->GetClientIndex();
}

// ---- register and information writes ----

bool CKplBase::SendConfigEntry(CBasicEntryClass& entry, std::uint8_t b, std::uint8_t c)
{
    return m_registerWrites->SendConfigEntry(entry, b, c);
}

bool CKplBase::SendInfoRegister(unsigned section, unsigned index)
{
    return m_registerWrites->SendInfoRegister(section, index);
}

bool CKplBase::SendInfoEntry(const CBasicEntryClass& entry)
{
    return m_registerWrites->SendInfoEntry(entry);
}

bool CKplBase::SendInfoEntryOf(const CPcDatabaseEntryInfo& entry)
{
    return m_registerWrites->SendInfoEntryOf(entry);
}

bool CKplBase::SendInfoValue32(unsigned index, bool setForm, std::uint32_t value)
{
    return m_registerWrites->SendInfoValue32(index, setForm, value);
}

// The span does not own its bytes; the caller keeps them valid during the call.
bool CKplBase::SendInfoBytes(unsigned index, unsigned start, std::span<const std::uint8_t> bytes)
{
    return m_registerWrites->SendInfoBytes(index, start, bytes);
}

int CKplBase::SendConfiguration(const CConfigBaseType& config, std::string_view name, int groupMask, int waitFlag,
                                std::uint32_t seconds)
{
    return m_registerWrites->SendConfiguration(config, name, groupMask, waitFlag, seconds);
}

int CKplBase::WritePhoneBookFile(const UnitPhoneBook& book, std::string_view name)
{
    return m_registerWrites->WritePhoneBookFile(book, name);
}

// ---- connection state and synchronisation ----

int CKplBase::GetConnectionState() const
{
    return m_sync->GetConnectionState();
}

// Phases from 0 up name single data sets, negative ones groups. With just flags 1 and 3 set, -2 is
// done but -1 is not; any other number outside the range gives false.
bool CKplBase::IsSyncPhaseDone(int phase) const
{
    return m_sync->IsSyncPhaseDone(phase);
}

// Also works out the connection state again, so one flag can change what the tiles show. Phase -1
// writes all flags, including the slot board's, which a query for -1 leaves out.
void CKplBase::SetSyncPhaseDone(int phase, bool done)
{
    m_sync->SetSyncPhaseDone(phase, done);
}

// Needs a link, phase group -1 and an accepted software type. IsFactorySyncDone differs only in
// asking for group -2, so it can be true much earlier.
bool CKplBase::IsConnectedAndSynchronised() const
{
    return m_sync->IsConnectedAndSynchronised();
}

bool CKplBase::IsFactorySyncDone() const
{
    return m_sync->IsFactorySyncDone();
}

// Event 0 means the link is lost: the information base is reset and running transfers are aborted.
// Other events derive the state from the done flags. The result tells whether the state changed,
// but is also true if the unit was destroyed on the way.
bool CKplBase::UpdateConnectionState(int event)
{
    return m_sync->UpdateConnectionState(event);
}

// Clears the data sets and starts reading them again. It pumps events on the way, so a nested call
// returns at once and the unit may be gone afterwards.
void CKplBase::Resynchronise()
{
    m_sync->Resynchronise();
}

void CKplBase::ResynchroniseAfterLinkUp()
{
    // The same routine as Resynchronise, but with settling by timer requested explicitly.
    m_sync->Resynchronise(UnitSynchronisation::SettleBy::Timer);
}

bool CKplBase::IsSettlingForSync() const
{
    return m_sync->IsSettling();
}

// Set once the information base is read, that is when phase 1 is done.
platform::Event& CKplBase::InfoBaseReadEvent()
{
    return m_sync->InfoBaseReadEvent();
}

// The remote port of a UDP link, and 0 for any other link or none.
int CKplBase::GetUdpPort() const
{
    return m_sync->GetUdpPort();
}

// The port becomes part of the name in hexadecimal, except for 0 and 10000. Port 10001 gives
// "R:FILESYS2711.FSI", port 10000 plain "R:FILESYS.FSI". The information base and configuration
// base names follow the same rule.
std::string CKplBase::MakeFileSystemInfoName() const
{
    return m_sync->MakeFileSystemInfoName();
}

std::string CKplBase::MakeInfoBaseName() const
{
    return m_sync->MakeInfoBaseName();
}

std::string CKplBase::MakeConfigBaseName() const
{
    return m_sync->MakeConfigBaseName();
}

// The name stored when the listing was last requested, whereas MakeFileSystemInfoName builds one
// from the current port.
const std::string& CKplBase::GetFileSystemInfoName() const
{
    return m_sync->GetFileSystemInfoName();
}

const std::string& CKplBase::GetConfigBaseName() const
{
    return m_sync->GetConfigBaseName();
}

const CFileSystemInfo& CKplBase::GetFileSystemInfo() const
{
    return m_sync->GetFileSystemInfo();
}

// Holds the presets whose read was started by ReadPresetFiles. While phase 0 is open, SyncNextStep
// requests them again, or closes the phase if the list is empty.
const std::vector<std::string>& CKplBase::GetPresetFilesToRead() const
{
    return m_sync->GetPresetFilesToRead();
}

// Negative if the read could not start, else 0. Since 0 also comes back when the listing is
// suppressed, it does not prove that a transfer runs.
int CKplBase::ReadFileSystemInfo()
{
    return m_sync->ReadFileSystemInfo();
}

int CKplBase::ReadInfoBase()
{
    return m_sync->ReadInfoBase();
}

int CKplBase::ReadConfigBase()
{
    return m_sync->ReadConfigBase();
}

int CKplBase::ReadPcb()
{
    return m_sync->ReadPcb();
}

// Depends on the listing: without a drive K in it, nothing is requested and the result is 0.
int CKplBase::ReadSlotPcb()
{
    return m_sync->ReadSlotPcb();
}

int CKplBase::ReadPhoneBook()
{
    return m_sync->ReadPhoneBook();
}

// Walks the listing for CFG and CDM files on drive A, so the listing has to be read first. If no
// read starts on a unit not yet synchronised, phase 0 is done at once.
int CKplBase::ReadPresetFiles()
{
    return m_sync->ReadPresetFiles();
}

// Starts at most one stage per call: listing, information base, main board, configuration base,
// then presets. It returns false while a transfer runs or once phase 0 is done with nothing before
// it to request. Refused data sets are passed over, so that one of them cannot block the rest.
bool CKplBase::SyncNextStep()
{
    return m_sync->SyncNextStep();
}

int CKplBase::ParseReceivedFile(int id)
{
    return m_sync->ParseReceivedFile(id);
}

// The data is a view into the caller's buffer, which has to stay unchanged until this returns.
int CKplBase::ParseReceivedData(const std::string& name, std::span<const std::uint8_t> data)
{
    return m_sync->ParseReceivedData(name, data);
}

int CKplBase::OnConfigFileReceived(const std::string& name, std::string_view drive, std::string_view extension,
                                   std::span<const std::uint8_t> data)
{
    return m_sync->OnConfigFileReceived(name, drive, extension, data);
}

int CKplBase::OnUnitFileChanged(const std::string& name, int kind)
{
    return m_sync->OnUnitFileChanged(name, kind);
}

bool CKplBase::CheckUnitApplication()
{
    return m_sync->CheckUnitApplication();
}

void CKplBase::OnFileTransferComplete(int id, const CFileTransfer& transfer)
{
    m_sync->OnFileTransferComplete(id, transfer);
}

void CKplBase::OnFileTransferEnded(int id, const CFileTransfer& transfer, int result)
{
    // Passes on the result code as well, which OnFileTransferComplete does not have.
    m_sync->OnFileTransferEnded(id, transfer, result);
}
