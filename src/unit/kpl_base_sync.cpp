// CKplBase: the connection state and the synchronisation with the unit.
//
// After the link comes up the unit object reads the unit's data sets as files
// (listing, information base, main board, configuration base, phone book, then
// presets and the slot board as the listing shows them). Six done flags say
// which data sets are present; from them, the link and a few information
// values follows the connection state that the tiles show:
//   0 no link; 2 linked, not read; 7 information base and listing read (9 while
//   a transfer runs); 1 all read (6 with a system alarm, 4 / 5 over ISDN);
//   3 boot mode and 8 a foreign application override the last three.
#include "unit/kpl_base.h"

#include "link/comm_interface.h"
#include "link/ip_link.h"
#include "platform/format.h"
#include "platform/tick.h"
#include "registers/update_object.h"
#include "unit/ascii_compare.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_window_messages.h"


namespace {

constexpr int kPlainNamePort = 10000;
constexpr const char* kMainBoardFile = "H:PCB.PCB";
constexpr const char* kSlotBoardFile = "K:PCB.PCB";

} // namespace

// ---- acceptance of the unit ----

bool CKplBase::IsSoftwareAccepted() const
{
    return m_infoBase && IsQx4SoftwareType(static_cast<std::uint32_t>(m_infoBase->softwareApplication.GetValue()));
}

bool CKplBase::IsSoftwareRejected() const
{
    // A software type that is still 0 is not known yet, which is not a wrong one.
    if (!m_infoBase)
        return false;
    const auto type = static_cast<std::uint32_t>(m_infoBase->softwareApplication.GetValue());
    return type != 0 && !IsQx4SoftwareType(type);
}

bool CKplBase::IsHardwareAccepted() const
{
    return m_infoBase && IsQx4HardwareType(static_cast<std::uint32_t>(m_infoBase->hardwareType.GetValue()));
}

bool CKplBase::IsBootMode() const
{
    return m_infoBase && m_infoBase->bootStatus.GetValue() != 0;
}

bool CKplBase::IsIsdnLink() const
{
    return m_link && m_link->GetInterfaceType() == CCommInterface::kIsdn;
}

bool CKplBase::AnyTransfer() const
{
    return m_fileTransfers && m_fileTransfers->Manager().GetTransferCount() > 0;
}

// ---- phases and state ----

bool CKplBase::IsSyncPhaseDone(int phase) const
{
    if (phase >= 0 && phase < kSyncPhaseCount)
        return m_syncDone[static_cast<std::size_t>(phase)];
    if (phase == -1) // every data set but the slot board
        return m_syncDone[0] && m_syncDone[1] && m_syncDone[2] && m_syncDone[3] && m_syncDone[4];
    if (phase == -2) // information base and file-system listing
        return m_syncDone[1] && m_syncDone[3];
    return false;
}

void CKplBase::SetSyncPhaseDone(int phase, bool done)
{
    const bool allBefore = IsSyncPhaseDone(-1);
    if (phase == -1) {
        for (bool& flag : m_syncDone) {
            if (flag != done)
                m_update.SetFlag(kFlagSyncPhases, true);
            flag = done;
        }
    } else if (phase >= 0 && phase < kSyncPhaseCount) {
        bool& flag = m_syncDone[static_cast<std::size_t>(phase)];
        if (flag != done)
            m_update.SetFlag(kFlagSyncPhases, true);
        flag = done;
    }
    if (IsSyncPhaseDone(-1) != allBefore)
        m_update.SetFlag(kFlagSyncPhases, true);
    if (IsSyncPhaseDone(1))
        m_infoBaseRead.Set();
    if (UpdateConnectionState(2))
        m_update.SetFlag(kFlagConnectionState, true);
}

bool CKplBase::IsConnectedAndSynchronised() const
{
    return m_connectionState != kStateNoConnection && IsSyncPhaseDone(-1) && IsSoftwareAccepted();
}

bool CKplBase::IsFactorySyncDone() const
{
    return m_connectionState != kStateNoConnection && IsSyncPhaseDone(-2) && IsSoftwareAccepted();
}

int CKplBase::ComputeConnectionState() const
{
    if (IsSyncPhaseDone(-1)) {
        if (IsBootMode())
            return kStateBootMode;
        if (IsSoftwareRejected())
            return kStateWrongApplication;
        const bool alarm = m_alarms.IsAnySystemAlarmPending(true);
        if (IsIsdnLink())
            return alarm ? kStateIsdnRemoteAlarm : kStateIsdnRemote;
        return alarm ? kStateOnlineAlarm : kStateOnline;
    }
    if (IsSyncPhaseDone(-2)) {
        if (IsBootMode())
            return kStateBootMode;
        if (IsSoftwareRejected())
            return kStateWrongApplication;
        return AnyTransfer() ? kStateSynchronising : kStateFactory;
    }
    if (IsSyncPhaseDone(1)) {
        if (IsBootMode())
            return kStateBootMode;
        if (IsSoftwareRejected())
            return kStateWrongApplication;
    }
    return kStateOffline;
}

bool CKplBase::UpdateConnectionState(int event)
{
    const int old = m_connectionState;
    if (event == 0) {
        m_connectionState = kStateNoConnection;
        m_applicationChecked = false;
        ResetInfoBase();
        m_update.SetFlag(kFlagLines, true);
        const std::weak_ptr<const bool> alive = m_alive;
        m_lines.Update();
        if (alive.expired())
            return true;
        // Nothing started on the lost link can finish.
        if (m_fileTransfers)
            m_fileTransfers->Protocol().AbortAll(kFtpSystemNotResponding);
        if (alive.expired())
            return true;
        ResetOnDisconnect();
        m_offlineSince = 0xFFFFFFFFu;
        return m_connectionState != old;
    }
    m_connectionState = ComputeConnectionState();
    // Only the information base is read: the unit window looks again in a moment.
    if (!IsSyncPhaseDone(-1) && !IsSyncPhaseDone(-2) && IsSyncPhaseDone(1) &&
        m_connectionState == kStateOffline && m_stateTimerArm)
        m_stateTimerArm(kStateTimerId, kStateTimerTime);
    if (m_connectionState == kStateOffline && old != kStateOffline)
        m_offlineSince = platform::GetTickCount();
    if (m_connectionState != old && IsConnectedAndSynchronised())
        m_update.SetFlag(kFlagConnectedStateChanged, true);
    return m_connectionState != old;
}

// ---- reading the data sets ----

int CKplBase::GetUdpPort() const
{
    if (!m_link || m_link->GetInterfaceType() != CCommInterface::kUdp)
        return 0;
    const auto* ip = dynamic_cast<const CIpLink*>(m_link.get());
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

std::string CKplBase::MakeFileSystemInfoName() const
{
    return SyncFileName(GetUdpPort(), "FILESYS", "FSI");
}

std::string CKplBase::MakeInfoBaseName() const
{
    return SyncFileName(GetUdpPort(), "INFOBASE", "INF");
}

std::string CKplBase::MakeConfigBaseName() const
{
    return SyncFileName(GetUdpPort(), "CFGBASE", "CFS");
}

int CKplBase::ReadFileSystemInfo()
{
    if (m_fileSystemInfoSuppressed)
        return 0;
    m_fileSystemInfoName = MakeFileSystemInfoName();
    return StartRead(*this, m_fileSystemInfoName);
}

int CKplBase::ReadInfoBase()
{
    return StartRead(*this, MakeInfoBaseName());
}

int CKplBase::ReadConfigBase()
{
    m_configBaseName = MakeConfigBaseName();
    return StartRead(*this, m_configBaseName);
}

int CKplBase::ReadPcb()
{
    return StartRead(*this, kMainBoardFile);
}

int CKplBase::ReadSlotPcb()
{
    if (!m_fileSystemInfo.HasDrive(u'K'))
        return 0;
    return StartRead(*this, kSlotBoardFile);
}

int CKplBase::ReadPhoneBook()
{
    return StartRead(*this, UnitPhoneBook::kFileName);
}

int CKplBase::ReadPresetFiles()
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
        if (ReadUnitFile(name) == 0)
            m_presetFilesToRead.push_back(name);
    }
    if (!IsConnectedAndSynchronised())
        SetSyncPhaseDone(0, m_presetFilesToRead.empty());
    return 0;
}

bool CKplBase::SyncNextStep()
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
        ReadUnitFile(name);
    return true;
}

// ---- starting again ----

void CKplBase::Resynchronise()
{
    if (m_resynchronising)
        return;
    m_resynchronising = true;
    const std::weak_ptr<const bool> alive = m_alive;
    ResetForSync();
    if (alive.expired())
        return; // destroyed while ResetForSync pumped
    m_resynchronising = false;
    if (m_connectionState == kStateNoConnection)
        return;
    PostRemoteControlNotice(kRemoteControlResynchronising, 0);
    // At most three run at once; the manager queues the rest in this order.
    ReadFileSystemInfo();
    ReadInfoBase();
    ReadPcb();
    ReadConfigBase();
    ReadPhoneBook();
}

void CKplBase::ResetForSync()
{
    m_syncDone.fill(false);
    m_syncRefused.fill(false);
    ResetInfoBase();
    if (m_configBase)
        m_configBase->ResetAll();
    if (m_phoneBook)
        m_phoneBook->Reset();
    m_mainBoard.ResetAll();
    m_mainBoard.SetExpectedType(kMainBoardCode);
    m_slotBoard.ResetAll();
    m_boardHardwareType = kMainBoardCode;
    m_presetFilesToRead.clear();

    const std::weak_ptr<const bool> alive = m_alive;
    UnitFileTransfers& transfers = GetFileTransfers();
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
    if (m_configStorage)
        m_configStorage->Clear();
    m_hardwareInformation.Reset();
    WaitPumping(0, 100);
}
