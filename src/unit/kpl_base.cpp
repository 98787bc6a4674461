#include "unit/kpl_base.h"

#include "link/comm_interface.h"
#include "platform/tick.h"
#include "unit/unit_window_messages.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// A part of the data model that cannot be allocated stays null; the unit does not retry.
template <class T, class... Args>
std::unique_ptr<T> TryMake(Args&&... args)
{
    try {
        return std::make_unique<T>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

} // namespace

CKplBase::CKplBase(CProfileStorage* settings)
    : m_settings(settings), m_messages(std::make_unique<UnitMessageHistory>())
{
    m_hardwareInformation.SetUnit(this);
}

CKplBase::~CKplBase()
{
    // Waits and drains still running further up the stack must not touch this object again.
    for (const auto& wait : m_waits)
        wait->unitGone = true;
    m_alive.reset();
    if (m_link)
        m_link->Close();
    ReleaseDataModel();
    CloseRecordLogfileDlg();
}

// ---- data model ----

bool CKplBase::CreateDataModel()
{
    if (!m_infoBase)
        m_infoBase = TryMake<CBasicInformationBase>();
    if (!m_configBase)
        m_configBase = TryMake<CBasicConfigurationBase>(kConfigurationId);
    if (!m_phoneBook) {
        try {
            m_phoneBook = CreateUnitPhoneBook();
        } catch (const std::bad_alloc&) {
        }
    }
    if (!m_configStorage)
        m_configStorage = TryMake<CConfigStorage<CQx4ConfigBase>>();
    m_alarms.Attach(m_infoBase.get(), m_configBase.get());
    for (auto* container : {&m_ttl, &m_dhd, &m_ember}) {
        if (!*container)
            *container = TryMake<CTtlProcessingContainer>();
    }
    m_lines.Attach(this);
    return true;
}

void CKplBase::ReleaseDataModel()
{
    // A listener may unregister itself while it detaches.
    const std::vector<LevelMeterListener*> listeners = m_levelListeners;
    for (LevelMeterListener* listener : listeners)
        listener->DetachFromUnit();
    // The alarm model must not keep pointers to the bases deleted here.
    m_alarms.Attach(nullptr, nullptr);
    m_infoBase.reset();
    m_configBase.reset();
    m_phoneBook.reset();
    m_configStorage.reset();
    m_ttl.reset();
    m_dhd.reset();
    m_ember.reset();
}

void CKplBase::ResetForSync()
{
    m_syncDone.fill(false);
    ResetInfoBase();
    if (m_configBase)
        m_configBase->ResetAll();
    if (m_phoneBook)
        m_phoneBook->Reset();
    m_mainBoard.ResetAll();
    m_slotBoard.ResetAll();
    m_boardHardwareType = kMainBoardCode;
    if (m_configStorage)
        m_configStorage->Clear();
    m_hardwareInformation.Reset();
    WaitPumping(0, 100);
}

void CKplBase::ResetOnDisconnect()
{
    if (m_configStorage)
        m_configStorage->Clear();
}

bool CKplBase::IsConfigFile(std::string_view drive, std::string_view extension) const
{
    return EqualsNoCase(drive, "A") && EqualsNoCase(extension, "CFG");
}

void CKplBase::ResetInfoBase()
{
    if (m_infoBase)
        m_infoBase->ResetAll();
}

void CKplBase::SetMessageHistory(std::unique_ptr<UnitMessageHistory> history)
{
    if (history)
        m_messages = std::move(history);
}

void CKplBase::SetRights(bool administrator, bool user)
{
    m_administratorRights = administrator;
    m_userRights = user;
}

// ---- windows that follow the unit ----

void CKplBase::SetRecordLogfileWindow(std::unique_ptr<RecordLogfileWindow> window)
{
    m_recordLogfile = std::move(window);
}

void CKplBase::CloseRecordLogfileDlg()
{
    m_recordLogfile.reset();
}

void CKplBase::RegisterLevelMeterListener(LevelMeterListener* listener)
{
    if (listener != nullptr && std::find(m_levelListeners.begin(), m_levelListeners.end(), listener) ==
                                   m_levelListeners.end())
        m_levelListeners.push_back(listener);
}

void CKplBase::UnregisterLevelMeterListener(LevelMeterListener* listener)
{
    std::erase(m_levelListeners, listener);
}

int CKplBase::ShowMessage(const std::string& text, unsigned boxType, platform::WindowHandle parent,
                          std::uint32_t textColour, std::uint32_t backgroundColour)
{
    UnitMessage message;
    message.text = text;
    message.boxType = boxType;
    message.parent = std::move(parent);
    message.textColour = textColour;
    message.backgroundColour = backgroundColour;
    return m_messages->ShowMessage(message);
}

// ---- connection state ----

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

bool CKplBase::IsSoftwareAccepted() const
{
    return m_infoBase && IsQx4SoftwareType(m_infoBase->GetSoftwareType());
}

bool CKplBase::IsSoftwareRejected() const
{
    // A software type that is still 0 is not known yet, which is not a wrong one.
    return m_infoBase && m_infoBase->GetSoftwareType() != 0 && !IsQx4SoftwareType(m_infoBase->GetSoftwareType());
}

bool CKplBase::IsBootMode() const
{
    return m_infoBase && m_infoBase->bootStatus.GetValue() != 0;
}

bool CKplBase::IsIsdnLink() const
{
    return m_link && m_link->GetInterfaceType() == CCommInterface::kIsdn;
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
        // The transfers of the synchronisation (state 9 while one runs) come
        // with the unit file transfer; until then none is ever running.
        return kStateFactory;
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
        ResetOnDisconnect();
        m_offlineSince = 0xFFFFFFFFu;
        return m_connectionState != old;
    }
    m_connectionState = ComputeConnectionState();
    if (m_connectionState == kStateOffline && old != kStateOffline)
        m_offlineSince = platform::GetTickCount();
    if (m_connectionState != old && IsConnectedAndSynchronised())
        m_update.SetFlag(kFlagConnectedStateChanged, true);
    return m_connectionState != old;
}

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
    // Reading the unit's data sets (listing, information base, boards,
    // configuration base, phone book) follows with the unit file transfer.
}
