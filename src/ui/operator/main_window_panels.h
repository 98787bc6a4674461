#pragma once
// The panels of the operator main window and where they sit. Right of the
// tiles, one column as wide as the dial panel: the dial panel at the top, the
// quick dials below it to the bottom. The side bar ("Lists") is a window of its own,
// made at start-up and shown by "Last Calls"; the hold-signal window opens for
// the selected unit from its command.
//
// The tiles take the number to dial from the dial panel and hand it back when a
// line dialled it; the overview answers whether any unit offers HD calls.
#include "app/ui/gui_services.h"
#include "platform/registry.h"

#include <QRect>

#include <memory>

class CDatabase;
class CLastCallsDlg;
class CLQdSelectorDlg;
class CModeSelectorDlg;
class CMultiControlOverviewDlg;
class CQx4;
class CSideBarDlg;
class CUpdateObject;
class QWidget;

// Where the panels go, in the main window's client coordinates.
struct PanelPlaces {
    QRect dialPanel;
    QRect quickDials;
};
struct PanelPlaceInput {
    int columnLeft = 0; // right of the tiles
    int top = 0;        // below the menu bar
    int height = 0;     // to the window's bottom
    QSize dialPanel;
};
// The dial panel heads the column; the quick dials take the rest of it.
PanelPlaces PlacePanels(const PanelPlaceInput& input);

class CMainWindowPanels {
public:
    CMainWindowPanels(QWidget& window, const GuiServices& gui);
    ~CMainWindowPanels();
    CMainWindowPanels(const CMainWindowPanels&) = delete;
    CMainWindowPanels& operator=(const CMainWindowPanels&) = delete;

    // The dial panel, made before the overview: its width is kept free right of the tiles.
    int CreateDialPanel();
    // The caller database's windows: the dial panel's phone book asks the
    // database, the side bar hosts the last-calls panel (before CreateAfterOverview).
    void SetCallerWindows(CLastCallsDlg* lastCalls, CDatabase* database);
    // The quick dials and the side bar, once the overview exists.
    void CreateAfterOverview(CMultiControlOverviewDlg& overview);
    // Places the column right of the overview and hands the tiles the dial panel again.
    void Place(int top);
    // The selected unit changed (its change flags tell what).
    void OnUnitChanged(const CUpdateObject& flags);
    // "Last Calls": the side bar shows its Last Calls pane.
    void ShowSideBar();
    // The hold-signal window of the unit, run modally.
    void RunHoldSignal(CQx4& unit);
    // The quick dials read their entries again (after "Local Settings").
    void ReloadQuickDials();

    CModeSelectorDlg* DialPanel() const { return m_dialPanel.get(); }
    CLQdSelectorDlg* QuickDials() const { return m_quickDials.get(); }
    CSideBarDlg* SideBar() const { return m_sideBar.get(); }

private:
    void HookTiles();
    bool AnyUnitOffersHdCalls() const;

    QWidget& m_window;
    GuiServices m_gui;
    platform::Registry m_registry;
    CMultiControlOverviewDlg* m_overview = nullptr;
    std::unique_ptr<CModeSelectorDlg> m_dialPanel;
    std::unique_ptr<CLQdSelectorDlg> m_quickDials;
    std::unique_ptr<CSideBarDlg> m_sideBar;
    CLastCallsDlg* m_lastCalls = nullptr; // the main window's, hosted by the side bar
};
