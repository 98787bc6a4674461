// UnitSynchronisation: the connection state and the reading of the data sets.
//
// The connection state that the tiles show:
//   0 no link; 2 linked, not read; 7 information base and listing read (9 while
//   a transfer runs); 1 all read (6 with a system alarm, 4 / 5 over ISDN);
//   3 boot mode and 8 a foreign application override the last three.
#include "unit/unit_synchronisation.h"

#include "link/comm_interface.h"
#include "link/ip_link.h"
#include "platform/format.h"
#include "platform/tick.h"
#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "registers/pcb_base.h"
#include "registers/qx4_config_base.h"
#include "registers/update_object.h"
#include "unit/ascii_compare.h"
#include "unit/config_storage.h"
#include "unit/kpl_base.h"
#include "unit/line_call_state.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_link_attachment.h"
#include "unit/unit_observers.h"
#include "unit/unit_phone_book.h"
#include "unit/unit_window_messages.h"
#include "util/tick_math.h"

namespace {

constexpr int kPlainNamePort = 10000;
// While the state stays "PC Offline" the unit is read again at most this often.
constexpr std::uint32_t kResynchroniseIntervalMs = 10000;
constexpr const char* kMainBoardFile = "H:PCB.PCB";
constexpr const char* kSlotBoardFile = "K:PCB.PCB";

} // namespace

// ---- acceptance of the unit ----

bool UnitSynchronisation::IsSoftwareAccepted() const
{
    return m_unit.m_infoBase &&
           IsQx4SoftwareType(static_cast<std::uint32_t>(m_unit.m_infoBase->softwareApplication.GetValue()));
}

bool UnitSynchronisation::IsSoftwareRejected() const
{
    // A software type that is still 0 is not known yet, which is not a wrong one.
    if (!m_unit.m_infoBase)
        return false;
    const auto type = static_cast<std::uint32_t>(m_unit.m_infoBase->softwareApplication.GetValue());
    return type != 0 && !IsQx4SoftwareType(type);
}

bool UnitSynchronisation::IsHardwareAccepted() const
{
    return m_unit.m_infoBase &&
           IsQx4HardwareType(static_cast<std::uint32_t>(m_unit.m_infoBase->hardwareType.GetValue()));
}

bool UnitSynchronisation::IsBootMode() const
{
    return m_unit.m_infoBase && m_unit.m_infoBase->bootStatus.GetValue() != 0;
}

bool UnitSynchronisation::AnyTransfer() const
{
    return m_unit.m_fileTransfers && m_unit.m_fileTransfers->Manager().GetTransferCount() > 0;
}

// ---- phases and state ----

void UnitSynchronisation::SetNoConnection()
{
    m_connectionState = CKplBase::kStateNoConnection;
}

void UnitSynchronisation::AfterTelegram()
{
    if (m_connectionState == CKplBase::kStateOffline) {
        const std::uint32_t now = platform::GetTickCount();
        if (TickDiff(m_offlineSince, now) > kResynchroniseIntervalMs) {
            m_offlineSince = now;
            const std::weak_ptr<const bool> alive = m_unit.GetLifeToken();
            Resynchronise();
            if (alive.expired())
                return;
        }
    }
    // Read, but not everything: go on with what is missing.
    if (m_connectionState == CKplBase::kStateFactory && !AnyTransfer())
        SyncNextStep();
}

bool UnitSynchronisation::IsSyncPhaseDone(int phase) const
{
    if (phase >= 0 && phase < kPhaseCount)
        return m_syncDone[static_cast<std::size_t>(phase)];
    if (phase == -1) // every data set but the slot board
        return m_syncDone[0] && m_syncDone[1] && m_syncDone[2] && m_syncDone[3] && m_syncDone[4];
    if (phase == -2) // information base and file-system listing
        return m_syncDone[1] && m_syncDone[3];
    return false;
}

void UnitSynchronisation::SetSyncPhaseDone(int phase, bool done)
{
    const bool allBefore = IsSyncPhaseDone(-1);
    if (phase == -1) {
        for (bool& flag : m_syncDone) {
            if (flag != done)
                m_unit.m_update.SetFlag(kFlagSyncPhases, true);
            flag = done;
        }
    } else if (phase >= 0 && phase < kPhaseCount) {
        bool& flag = m_syncDone[static_cast<std::size_t>(phase)];
        if (flag != done)
            m_unit.m_update.SetFlag(kFlagSyncPhases, true);
        flag = done;
    }
    if (IsSyncPhaseDone(-1) != allBefore) {
        m_unit.m_update.SetFlag(kFlagSyncPhases, true);
        // The lines take the calls the unit reported while it was read: a call
        // already up when the link came (a console started or its tile remade)
        // is shown with its caller, not only after its next change.
        if (!allBefore)
            m_unit.m_update.SetFlag(kFlagLines, true);
    }
    if (IsSyncPhaseDone(1))
        m_infoBaseRead.Set();
    if (UpdateConnectionState(2))
        m_unit.m_update.SetFlag(kFlagConnectionState, true);
}

bool UnitSynchronisation::IsConnectedAndSynchronised() const
{
    return m_connectionState != CKplBase::kStateNoConnection && IsSyncPhaseDone(-1) && IsSoftwareAccepted();
}

bool UnitSynchronisation::IsFactorySyncDone() const
{
    return m_connectionState != CKplBase::kStateNoConnection && IsSyncPhaseDone(-2) && IsSoftwareAccepted();
}

int UnitSynchronisation::ComputeConnectionState() const
{
    if (IsSyncPhaseDone(-1)) {
        if (IsBootMode())
            return CKplBase::kStateBootMode;
        if (IsSoftwareRejected())
            return CKplBase::kStateWrongApplication;
        const bool alarm = m_unit.m_alarms.IsAnySystemAlarmPending(true);
        if (m_unit.m_linkAttachment->IsIsdnLink())
            return alarm ? CKplBase::kStateIsdnRemoteAlarm : CKplBase::kStateIsdnRemote;
        return alarm ? CKplBase::kStateOnlineAlarm : CKplBase::kStateOnline;
    }
    if (IsSyncPhaseDone(-2)) {
        if (IsBootMode())
            return CKplBase::kStateBootMode;
        if (IsSoftwareRejected())
            return CKplBase::kStateWrongApplication;
        return AnyTransfer() ? CKplBase::kStateSynchronising : CKplBase::kStateFactory;
    }
    if (IsSyncPhaseDone(1)) {
        if (IsBootMode())
            return CKplBase::kStateBootMode;
        if (IsSoftwareRejected())
            return CKplBase::kStateWrongApplication;
    }
    return CKplBase::kStateOffline;
}

bool UnitSynchronisation::UpdateConnectionState(int event)
{
    const int old = m_connectionState;
    if (event == 0) {
        m_connectionState = CKplBase::kStateNoConnection;
        m_applicationChecked = false;
        m_unit.ResetInfoBase();
        m_unit.m_update.SetFlag(kFlagLines, true);
        const std::weak_ptr<const bool> alive = m_unit.m_alive;
        m_unit.GetLines().Update();
        if (alive.expired())
            return true;
        // Nothing started on the lost link can finish.
        if (m_unit.m_fileTransfers)
            m_unit.m_fileTransfers->Protocol().AbortAll(kFtpSystemNotResponding);
        if (alive.expired())
            return true;
        m_unit.ResetOnDisconnect();
        m_offlineSince = 0xFFFFFFFFu;
        return m_connectionState != old;
    }
    m_connectionState = ComputeConnectionState();
    // Only the information base is read: the unit window looks again in a moment.
    if (!IsSyncPhaseDone(-1) && !IsSyncPhaseDone(-2) && IsSyncPhaseDone(1) &&
        m_connectionState == CKplBase::kStateOffline) {
        if (!m_unit.GetObservers().TellAll(m_unit.GetLifeToken(), [](UnitObserver& observer) {
                observer.OnStateTimerRequest(CKplBase::kStateTimerId, CKplBase::kStateTimerTime);
            }))
            return false; // the unit is gone: nothing more of it may be touched
    }
    if (m_connectionState == CKplBase::kStateOffline && old != CKplBase::kStateOffline)
        m_offlineSince = platform::GetTickCount();
    if (m_connectionState != old && IsConnectedAndSynchronised())
        m_unit.m_update.SetFlag(kFlagConnectedStateChanged, true);
    return m_connectionState != old;
}

// ---- reading the data sets ----

int UnitSynchronisation::GetUdpPort() const
{
    const CCommInterface* const link = m_unit.GetLink();
    if (link == nullptr || link->GetInterfaceType() != CCommInterface::kUdp)
        return 0;
    const auto* ip = dynamic_cast<const CIpLink*>(link);
    return ip != nullptr ? ip->GetRemotePort() : 0;
}

namespace {

std::string SyncFileName(int port, const char* title, const char* extension)
{
    if (port == 0 || port == kPlainNamePort)
        return platform::Format("R:%s.%s", title, extension);
    return platform::Format("R:%s%X.%s", title, static_cast<unsigned>(port), extension);
}

// 0 once the read started, else the manager's negative result.
int StartRead(CKplBase& unit, const std::string& name)
{
    const int result = unit.ReadUnitFile(name);
    return result < 0 ? result : 0;
}

} // namespace

std::string UnitSynchronisation::MakeFileSystemInfoName() const
{
    return SyncFileName(GetUdpPort(), "FILESYS", "FSI");
}

std::string UnitSynchronisation::MakeInfoBaseName() const
{
    return SyncFileName(GetUdpPort(), "INFOBASE", "INF");
}

std::string UnitSynchronisation::MakeConfigBaseName() const
{
    return SyncFileName(GetUdpPort(), "CFGBASE", "CFS");
}

int UnitSynchronisation::ReadFileSystemInfo()
{
    m_fileSystemInfoName = MakeFileSystemInfoName();
    return StartRead(m_unit, m_fileSystemInfoName);
}

int UnitSynchronisation::ReadInfoBase()
{
    return StartRead(m_unit, MakeInfoBaseName());
}

int UnitSynchronisation::ReadConfigBase()
{
    m_configBaseName = MakeConfigBaseName();
    return StartRead(m_unit, m_configBaseName);
}

int UnitSynchronisation::ReadPcb()
{
    return StartRead(m_unit, kMainBoardFile);
}

int UnitSynchronisation::ReadSlotPcb()
{
    if (!m_fileSystemInfo.HasDrive(u'K'))
        return 0;
    return StartRead(m_unit, kSlotBoardFile);
}

int UnitSynchronisation::ReadPhoneBook()
{
    return StartRead(m_unit, UnitPhoneBook::kFileName);
}

int UnitSynchronisation::ReadPresetFiles()
{
    m_presetFilesToRead.clear();
    std::string name;
    // One step per listed file at most: the walk cannot run round.
    std::size_t files = 0;
    for (const auto& drive : m_fileSystemInfo.Drives())
        files += static_cast<std::size_t>(drive->GetFileCount());
    for (std::size_t step = 0; step < files && m_fileSystemInfo.GetNextFileName(name) == 0 && !name.empty(); ++step) {
        std::string drive;
        std::string extension;
        if (SplitUnitFileName(name, &drive, nullptr, &extension) != 0 || !EqualsAsciiNoCase(drive, "A"))
            continue;
        if (!EqualsAsciiNoCase(extension, "CFG") && !EqualsAsciiNoCase(extension, "CDM"))
            continue;
        if (m_unit.ReadUnitFile(name) == 0)
            m_presetFilesToRead.push_back(name);
    }
    if (!IsConnectedAndSynchronised())
        SetSyncPhaseDone(0, m_presetFilesToRead.empty());
    return 0;
}

bool UnitSynchronisation::SyncNextStep()
{
    if (AnyTransfer())
        return false;
    // A data set the unit refused, or offers in a form this program cannot
    // read, is not asked for again and again: it waits for the next
    // resynchronisation, or a while.
    ForgetOldSyncRefusals();
    if (!IsSyncPhaseDone(3) && !m_syncRefused[3]) {
        ReadFileSystemInfo();
        return true;
    }
    if (!IsSyncPhaseDone(1) && !m_syncRefused[1]) {
        ReadInfoBase();
        return true;
    }
    if (!IsSyncPhaseDone(4) && !m_syncRefused[4] && m_fileSystemInfo.FileExists(kMainBoardFile)) {
        ReadPcb();
        return true;
    }
    if (!IsSyncPhaseDone(2) && !m_syncRefused[2]) {
        ReadConfigBase();
        return true;
    }
    if (IsSyncPhaseDone(0))
        return false;
    if (m_presetFilesToRead.empty()) {
        SetSyncPhaseDone(0, true);
        return true;
    }
    const std::vector<std::string> names = m_presetFilesToRead;
    for (const std::string& name : names)
        m_unit.ReadUnitFile(name);
    return true;
}

// ---- starting again ----

void UnitSynchronisation::Resynchronise(SettleBy settle)
{
    if (m_resynchronising)
        return;
    m_resynchronising = true;
    const std::weak_ptr<const bool> alive = m_unit.m_alive;
    m_unit.ResetForSync();
    if (alive.expired())
        return; // destroyed by what the aborted transfers set off
    if (settle == SettleBy::Timer && m_settle.SetTimer(kSettleTimerId, kSettleMs))
        return;
    // The settle time waited here (off the window thread no timer runs).
    m_unit.WaitPumping(0, kSettleMs);
    if (alive.expired())
        return; // destroyed while the wait pumped
    ReadAfresh();
}

void UnitSynchronisation::ReadAfresh()
{
    m_resynchronising = false;
    if (m_connectionState == CKplBase::kStateNoConnection)
        return;
    m_unit.PostRemoteControlNotice(kRemoteControlResynchronising, 0);
    // At most three run at once; the manager queues the rest in this order.
    ReadFileSystemInfo();
    ReadInfoBase();
    ReadPcb();
    ReadConfigBase();
    ReadPhoneBook();
}

void UnitSynchronisation::ResetForSync()
{
    m_syncDone.fill(false);
    m_syncRefused.fill(false);
    m_unit.ResetInfoBase();
    if (m_unit.m_configBase)
        m_unit.m_configBase->ResetAll();
    if (m_unit.m_phoneBook)
        m_unit.m_phoneBook->Reset();
    m_unit.GetMainBoard().ResetAll();
    m_unit.GetMainBoard().SetExpectedType(CKplBase::kMainBoardCode);
    m_unit.GetSlotBoard().ResetAll();
    m_boardHardwareType = CKplBase::kMainBoardCode;
    m_presetFilesToRead.clear();
    m_configChangesDuringReads.Clear();
    m_infoChangesDuringReads.Clear();

    const std::weak_ptr<const bool> alive = m_unit.m_alive;
    UnitFileTransfers& transfers = m_unit.GetFileTransfers();
    const std::shared_ptr<UnitFileTransfers> keep = transfers.shared_from_this();
    transfers.ClearNames();
    transfers.Manager().AbortQueued(kFtpSystemNotResponding);
    for (const int id : transfers.Manager().GetRunningSlots()) {
        if (alive.expired())
            return;
        transfers.Protocol().SendFtpAbort(id, kFtpSystemNotResponding);
    }
    if (alive.expired())
        return;
    if (m_unit.m_configStorage)
        m_unit.m_configStorage->Clear();
    m_unit.m_hardwareInformation.Reset();
}
