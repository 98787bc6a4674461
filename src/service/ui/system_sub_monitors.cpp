/*
 * Keeps two monitor windows, each made on first use, on one selected unit. The unit is held as a
 * plain pointer beside its life token, and every read goes through Unit(), which gives null once
 * the token has expired. SetUnit and OnUnitChanged skip a window that has not been made, because
 * its getter hands it the current unit when it makes it.
 */
#include "service/ui/system_sub_monitors.h"

#include "registers/update_object.h"
#include "service/ui/audio_interface_monitor_dlg.h"
#include "service/ui/sip_state_monitor_dlg.h"
#include "unit/qx4.h"

namespace {

constexpr int kFlagLevelSettings = 15;
constexpr int kFlagConfigurationA = 33;
constexpr int kFlagConfigurationB = 34;

} // namespace

SubMonitorRefresh SubMonitorsToRefresh(const CUpdateObject& flags)
{
    // Either configuration flag refreshes both monitors, while flag 15 alone gives {false, true}.
    const bool configuration = flags.IsFlagSet(kFlagConfigurationA) || flags.IsFlagSet(kFlagConfigurationB);
    return {configuration || flags.IsFlagSet(kFlagSip) || flags.IsFlagSet(kFlagLines),
            configuration || flags.IsFlagSet(kFlagLevelSettings)};
}

CSystemSubMonitors::CSystemSubMonitors(QWidget* owner) : m_owner(owner) {}

CSystemSubMonitors::~CSystemSubMonitors() = default;

CKplBase* CSystemSubMonitors::Unit() const
{
    return m_unitAlive.expired() ? nullptr : m_unit;
}

CAudioInterfaceMonitorDlg& CSystemSubMonitors::AudioInterfaceMonitor()
{
    if (!m_audio) {
        m_audio = std::make_unique<CAudioInterfaceMonitorDlg>(m_owner);
        m_audio->SetUnit(dynamic_cast<CQx4*>(Unit()));
        m_audio->CreateHidden();
    }
    return *m_audio;
}

CSipStateMonitorDlg& CSystemSubMonitors::SipStateMonitor()
{
    if (!m_sip) {
        m_sip = std::make_unique<CSipStateMonitorDlg>(m_owner);
        m_sip->CreateHidden();
        m_sip->Refresh(Unit());
    }
    return *m_sip;
}

void CSystemSubMonitors::SetUnit(CKplBase* unit)
{
    // A new unit at the address of a destroyed one still counts as a change, because Unit() is
    // null by then.
    if (unit == Unit())
        return;
    m_unit = unit;
    m_unitAlive = unit != nullptr ? unit->GetLifeToken() : std::weak_ptr<const bool>();
    if (m_audio) {
        // Read before the switch, so only a window that was open until now is shown again.
        const bool shown = m_audio->isVisible();
        m_audio->SetUnit(dynamic_cast<CQx4*>(unit));
        if (shown)
            m_audio->Show(); // registers with the new unit
    }
    if (m_sip)
        m_sip->Refresh(unit);
}

void CSystemSubMonitors::OnUnitChanged(const CUpdateObject& flags)
{
    const SubMonitorRefresh refresh = SubMonitorsToRefresh(flags);
    if (refresh.sipState && m_sip)
        m_sip->Refresh(Unit());
    if (refresh.audioInterface && m_audio)
        m_audio->Refresh(dynamic_cast<CQx4*>(Unit()));
}

void CSystemSubMonitors::OpenAudioInterfaceMonitor()
{
    AudioInterfaceMonitor().Show();
}

void CSystemSubMonitors::OpenSipStateMonitor()
{
    CSipStateMonitorDlg& monitor = SipStateMonitor();
    monitor.Refresh(Unit());
    monitor.Show();
}
