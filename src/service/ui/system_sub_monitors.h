#pragma once
// The two monitors the system monitor opens from its buttons, "Audio Interface
// Monitor" and "SIP State Monitor", held together with the unit they show: both
// are made hidden on first use, follow the selected unit, and refresh when the
// unit's change flags say their data changed (configuration 34, 33; SIP 32 and
// lines 26 for the SIP monitor; levels setting 15 for the audio monitor).
//
//     CSystemSubMonitors monitors(mainWindow);
//     monitors.SetUnit(unit);                     // on every unit change
//     monitors.OnUnitChanged(unit->GetUpdateObject());
//     monitors.OpenSipStateMonitor();             // the system monitor's button
#include <memory>

class CAudioInterfaceMonitorDlg;
class CKplBase;
class CSipStateMonitorDlg;
class CUpdateObject;
class QWidget;

// Which monitor refreshes on a unit's change flags.
struct SubMonitorRefresh {
    bool sipState = false;
    bool audioInterface = false;
};
SubMonitorRefresh SubMonitorsToRefresh(const CUpdateObject& flags);

class CSystemSubMonitors {
public:
    explicit CSystemSubMonitors(QWidget* owner);
    ~CSystemSubMonitors();
    CSystemSubMonitors(const CSystemSubMonitors&) = delete;
    CSystemSubMonitors& operator=(const CSystemSubMonitors&) = delete;

    // The unit both monitors show (null: none).
    void SetUnit(CKplBase* unit);
    void OnUnitChanged(const CUpdateObject& flags);
    // Shown and brought to the top, refreshed from the unit.
    void OpenAudioInterfaceMonitor();
    void OpenSipStateMonitor();

    // The windows (made on first use, hidden).
    CAudioInterfaceMonitorDlg& AudioInterfaceMonitor();
    CSipStateMonitorDlg& SipStateMonitor();

private:
    CKplBase* Unit() const;

    QWidget* m_owner;
    std::unique_ptr<CAudioInterfaceMonitorDlg> m_audio;
    std::unique_ptr<CSipStateMonitorDlg> m_sip;
    CKplBase* m_unit = nullptr;
    std::weak_ptr<const bool> m_unitAlive;
};
