#pragma once
// The operator main window: the menu bar, the overview of the unit tiles, the
// title of the selected unit, the blink timer, and the main window's rules for
// Enter, Escape and closing. It shows the unit of the selected tile; the units
// belong to the tiles. Its loop is the program's only event loop.
//
// It keeps the caller database the "Database" settings name and hands it to
// every line of every tile (again after each re-layout); otherwise it reaches
// the database through a narrow interface (its notices, its open state, a
// restart). Right of the tiles sit the dial panel, the quick dials and the
// levels of the selected unit; the side bar is a window of its own
// (main_window_panels.h).

#include "app/ui/gui_services.h"
#include "ui/operator/blink_phase_followers.h"
#include "ui/operator/blink_phase_timer.h"
#include "ui/operator/keyboard_place.h"
#include "ui/operator/kpl_base_dialog.h"
#include "unit/unit_services.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLastCallsDlg;
class CMainWindowCallerDatabase;
class CMainWindowPanels;
class CMultiControlOverviewDlg;
class CSystemMonitorDlg2;
class CSystemSubMonitors;
class CSystemPanelDlg;
class LineCallerDatabase;
class IMainWindowCallerDatabase;
class OverviewUnitDirectory;
class QMenu;
class QMenuBar;
struct LocalSettingsForeignPages;
struct MenuFacts;
struct MenuItem;

class COperatorMainWindow : public CKplBaseDialog {
public:
    static constexpr unsigned kTemplateId = 103;
    static constexpr std::uint32_t kSelectionChanged = 40089;
    // Test-call mode ("dialloop" on the command line): every 5 s each line of
    // the selected unit dials when free and is dropped otherwise.
    static constexpr std::uint32_t kTestCallTimerId = 38;
    static constexpr std::uint32_t kTestCallMs = 5000;

    // notify: where a text for the operator goes (empty: a message box); tests
    // catch it. The tiles' units are built with unitServices.
    COperatorMainWindow(const GuiServices& services, UnitServices unitServices,
                        std::function<void(const std::string&)> notify = {});
    ~COperatorMainWindow() override;

    QMenuBar* MenuBar() const { return m_menuBar; }
    CMultiControlOverviewDlg& Overview() { return *m_overview; }
    // The panels beside the tiles and the side bar.
    CMainWindowPanels& Panels() { return *m_panels; }
    // The tiles' grids that follow the blink phase.
    const CBlinkPhaseFollowers& BlinkFollowers() const { return m_blinkFollowers; }
    // A WM_COMMAND of the menus, the tiles or another window.
    void OnCommand(std::uint32_t id, std::intptr_t param = 0) override;
    // Who else hears of the slots whose links the control-interface list changed
    // (after its OK); the window itself lays its tiles out again.
    void SetControlInterfaceListener(std::function<void(const std::vector<int>& changedSlots)> listener)
    {
        m_controlInterfaceChanged = std::move(listener);
    }

    // The caller database whose notices arrive as 40095 (the window's own one
    // unless a test puts another in); null: none.
    void SetCallerDatabase(IMainWindowCallerDatabase* database) { m_database = database; }
    // How the Night Service question is answered (IDYES 6 ...); tests answer it.
    void SetQuestionAnswerer(std::function<int(const std::string&)> answer) { m_answer = std::move(answer); }

    // Shows the unit of the selected tile and hands it to the panels.
    bool SetUnit(CKplBase* unit) override;
    // The window text from the selected unit.
    void UpdateTitle();
    // Lays the tiles out again (a layout setting changed) and follows the
    // newly selected unit.
    void RelayoutTiles();
    // After the control-interface list changed the links of these slots: only
    // their tiles are made anew, every other unit stays online; the main
    // window then follows the selected unit.
    void RelayoutChangedSlots(const std::vector<int>& changedSlots);
    // Rebuilds the menus from the selected unit (lock holder, presets).
    void UpdateMenu();
    // The "LAST CALLS" panel on the window's caller database (made on first
    // use, hidden, a child of the window until a side bar takes it); null
    // without a caller database. It reloads as the tiles report call records.
    CLastCallsDlg* LastCalls();
    // The service console once opened (40004), else null.
    CSystemPanelDlg* GetSystemPanel() const { return m_systemPanel.get(); }
    // The system monitor once opened (40058), else null.
    CSystemMonitorDlg2* GetSystemMonitor() const { return m_systemMonitor.get(); }
    // The audio-interface and SIP state monitors of the system monitor; null before its first use.
    CSystemSubMonitors* GetSystemSubMonitors() const { return m_subMonitors.get(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnUnitChanged() override;
    void OnTimer(std::uint32_t id) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class CallerDbTarget;
    void BuildMenuBar();
    // What the menus show of the selected unit; remembers the preset names they list.
    MenuFacts CurrentMenuFacts();
    void AddItems(QMenu& menu, const std::vector<MenuItem>& items);
    void ShowAbout();
    void RunControlInterface();
    void RunLocalSettings();
    // What makes the "Local Settings" pages of the other subsystems.
    LocalSettingsForeignPages LocalSettingsPages();
    // Whether the link of the slot's unit is open now (the list's status column).
    bool IsSlotLinkOpen(int slot) const;
    void ShowSystemPanel();
    void ShowSystemMonitor();
    // The panels' column right of the tiles, after every layout of the tiles.
    void PlacePanels();
    void RunHoldSignal();
    void OpenFirmwareDownload();
    void ShowTileContextMenu();
    void Notify(const std::string& text);
    void OnSelectionChanged();
    void HandleCallerDbNotifications();
    // The settings applied to the own caller database, which then goes to every line.
    void AttachCallerDatabase();
    // Every line of every tile's unit uses database (null: none).
    void HandToLines(LineCallerDatabase* database);
    int AskNightService(const std::string& question);

    UnitServices m_unitServices;
    std::function<void(const std::string&)> m_notify;
    std::function<int(const std::string&)> m_answer;
    std::function<void(const std::vector<int>&)> m_controlInterfaceChanged;
    QMenuBar* m_menuBar = nullptr;
    std::unique_ptr<CMultiControlOverviewDlg> m_overview;
    std::unique_ptr<CMainWindowPanels> m_panels;
    CBlinkPhaseTimer m_blink;
    CBlinkPhaseFollowers m_blinkFollowers;
    std::unique_ptr<CMainWindowCallerDatabase> m_callerDb;
    // Given back after each wait of the caller database, which turns this window's input off.
    KeyboardPlace m_keyboardPlace;
    std::unique_ptr<CLastCallsDlg> m_lastCalls;
    IMainWindowCallerDatabase* m_database = nullptr;
    std::unique_ptr<CSystemPanelDlg> m_systemPanel;         // created on first use, attached to the selected unit
    std::unique_ptr<OverviewUnitDirectory> m_firmwareUnits; // the units the firmware download may serve
    std::unique_ptr<CSystemMonitorDlg2> m_systemMonitor;    // created on first use, follows the selected unit
    std::unique_ptr<CSystemSubMonitors> m_subMonitors;      // made with the system monitor, follow the selected unit
    bool m_closing = false;
    std::vector<std::string> m_presetNames; // the name behind each preset item of the menus last built
};

// Runs the window until it is closed; `services` are what it hands its
// dialogs, `units` what the tiles build their unit objects with.
void RunMainWindow(const GuiServices& services, const UnitServices& units);
