#pragma once
// CMultiControlOverviewDlg: the overview of the 30 unit slots, a child of the
// main window. It reads which slots are used, lays their tiles out in pages of
// ColumnCount x LineCount with one tab per page, keeps the selected tile, and
// shows on each tab whether the units of that page are healthy.
//
// Tiles exist for used slots only. A layout from the "GUI" settings makes
// every tile anew (and so closes and reopens every link); after the
// control-interface list only the tiles of the changed slots are made anew, the
// others keep their units online and only move. Units are connected one after
// another in slot order: a tile whose link opens without waiting (UDP, TCP)
// connects its unit as it is made, so its link-up runs while the later tiles
// are built; from the first link that may take its time (serial, ISDN) on, the
// units wait for the finished layout and connect a few milliseconds' worth per
// turn of the event loop, so the window keeps answering while they come up.
// A tile makes its grid, level panels and status information only once its
// page is shown: those of the first page after every unit that may has started
// connecting, the others when their page is first chosen. Their units connect
// and are followed from the start all the same (tab images, menus, commands).
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "controls/buttons/control_timer.h"
#include "controls/lists/vex_tab_ctrl.h"
#include "ui/operator/overview_layout.h"
#include "unit/unit_services.h"

#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CKplBase;
class CVavezevuSystemDlg;

class CMultiControlOverviewDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 280;
    static constexpr int kTabControlId = 1650;
    static constexpr std::uint32_t kSelectedNotification = 40089;
    static constexpr std::uint32_t kPageTimerMs = 1500;
    static constexpr int kTabImagesId = 10127;
    static constexpr int kTabMaskId = 10126;
    // How long one turn of the event loop goes on connecting units.
    static constexpr std::chrono::milliseconds kConnectSlice{40};

    // mainWindow receives the selection notice (40089 with the slot) and the
    // tiles' forwarded notices.
    CMultiControlOverviewDlg(QWidget* parent, const GuiServices& gui, UnitServices unitServices,
                             platform::Window* mainWindow);
    ~CMultiControlOverviewDlg() override;

    // The width kept free right of the tiles (the dial panel's).
    void SetReservedWidth(int width) { m_reservedWidth = width; }
    // Where the overview asks for the main window's size after a layout.
    void SetMainWindowSizer(std::function<void(PixelSize)> sizer) { m_sizeMainWindow = std::move(sizer); }
    // What the tiles' grids make their blink-phase timers with (before Create).
    void SetBlinkTimerFactory(controls::ControlTimerFactory factory) { m_blinkTimerFactory = std::move(factory); }
    // The frame of the main window around the tile area (its system metrics).
    void SetWindowFrame(const WindowFrame& frame) { m_frame = frame; }

    // Tears the tiles down and lays them out again from the settings; the tiles
    // then connect their units.
    void LayoutTiles();
    // Lays the tiles out again after the links of `changedSlots` changed: only
    // their tiles are made anew and connect their units; every other tile keeps
    // its unit and its open link and moves to its new place. The selection stays
    // on its slot while that slot is still used.
    void RelayoutChangedSlots(const std::vector<int>& changedSlots);
    // Whether any used unit that is connected and synchronised offers HD calls.
    bool IsHdCallAvailable() const;

    // The unit of slot 0..29 (only used slots have one); null otherwise.
    CKplBase* GetUnit(int slot) const;
    CKplBase* GetSelectedUnit() const { return GetUnit(m_selected); }
    int GetSelectedSlot() const { return m_selected; }
    // The tile of a used slot; null otherwise.
    CVavezevuSystemDlg* Tile(int slot) const;
    std::vector<CVavezevuSystemDlg*> Tiles() const;
    // Selects the slot; notify: tell the main window when it changed.
    void SelectSlot(int slot, bool notify);

    const OverviewLayout& Layout() const { return m_layout; }
    int CurrentPage() const { return m_currentPage; }
    CVexTabCtrl& Tabs() { return m_tabs; }
    // Shows the tiles of a page (the tab selection does the same).
    void ShowPage(int page);
    // Recomputes every tab's health image; only a changed image is written.
    void RefreshPageImages();
    // The page tiles follow the main window being shown or hidden.
    void ShowPageTiles(bool windowShown);
    void CentreErrorInfos();
    void RefreshAllLines();
    // Re-reads only the tab texts ("LabelPage<n>").
    void RelabelTabs();

    // The slots in the order their units were connected since the last layout.
    const std::vector<int>& ConnectOrder() const { return m_connectOrder; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    // Neither Enter nor Escape closes a child panel.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void TearDown();
    // The layout walk; the tiles of the slots marked in `remake` (and of slots
    // no longer used) go, the other tiles stay with their units. keepSelection:
    // the selected slot stays selected while used (else the first used slot is).
    void Relayout(const std::array<bool, kSlotCount>& remake, bool keepSelection);
    PixelSize WorkArea() const;
    // Shows or hides a tile; a tile on a page not shown before makes its content first.
    void ShowTile(CVavezevuSystemDlg& tile, bool visible);
    // A new tile's unit connects now when its link opens without waiting and no
    // earlier slot waits; otherwise it waits for its turn.
    void ConnectWhileInitialising(int slot);
    // The tiles connected so far handle the link-ups their units received.
    void HandleEarlyLinkUps();
    void ConnectNext();

    GuiServices m_gui;
    UnitServices m_unitServices;
    platform::Window* m_mainWindow;
    std::function<void(PixelSize)> m_sizeMainWindow;
    WindowFrame m_frame;
    controls::ControlTimerFactory m_blinkTimerFactory;
    int m_reservedWidth = 0;
    std::array<std::unique_ptr<CVavezevuSystemDlg>, kSlotCount> m_tiles;
    int m_selected = -1;
    int m_currentPage = 0;
    OverviewLayout m_layout;
    CVexTabCtrl m_tabs;
    // Slots whose units wait to be connected, in slot order.
    std::vector<int> m_toConnect;
    std::vector<int> m_connectOrder;
    QTimer m_connectStep;
    // The tabs' health images while tabs are shown, every kPageTimerMs.
    QTimer m_pageRefresh;
};
