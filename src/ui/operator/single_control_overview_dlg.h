#pragma once
// CSingleControlOverviewDlg: a unit tile's base. It owns its unit object,
// connects it through the transport its slot's settings name when its window
// initialises, shows the connection state on its LED, selects itself when
// clicked and passes the unit's change notification to the main window while
// it is the selected tile.
//
// Connecting never holds the user-interface thread: a TCP unit is first asked
// on a worker thread (ping and connect, see tcp_unit_probe.h) and its link is
// opened only once it answers; until then, and whenever the unit has no
// connection, the tile shows its no-connection information, and it asks again
// every few seconds.
#include "controls/buttons/vex_led.h"
#include "link/tcp_unit_probe.h"
#include "link/ui/no_tcp_ip_conn_dlg.h"
#include "ui/operator/kpl_base_dialog.h"
#include "ui/operator/tcp_connecting_box.h"
#include "unit/tile_view.h"

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class CSingleControlOverviewDlg : public CKplBaseDialog {
public:
    static constexpr int kLedId = 1279;
    static constexpr std::uint32_t kSelectedNotification = 40089;
    static constexpr std::uint32_t kContextMenuCommand = 40098;
    static constexpr int kLedWidth = 101;
    static constexpr int kLedHeight = 11;
    // How often a TCP unit that did not answer is asked again.
    static constexpr std::chrono::milliseconds kProbeRetry{5000};

    CSingleControlOverviewDlg(unsigned templateId, QWidget* parent, const GuiServices& gui, UnitServices unitServices);
    ~CSingleControlOverviewDlg() override;

    // Before the window is created: the slot (0..29, -1 unused), the main window.
    void SetSlot(int slot) { m_slot = slot; }
    int GetSlot() const { return m_slot; }
    void SetMainWindow(platform::Window* mainWindow) { m_mainWindow = mainWindow; }
    void SetPosition(int position) { m_position = position; }
    void SetChecker(bool checker) { m_checker = checker; }
    // The overview connects its tiles itself, one after another (call before
    // the window is created); a tile on its own connects when it initialises.
    void SetConnectOnInit(bool connect) { m_connectOnInit = connect; }
    // The interface type the slot's settings name for its link.
    int SlotInterfaceType() const;
    // Connects the unit through the transport the slot's settings name.
    void ConnectUnit()
    {
        if (m_slot >= 0)
            StartConnect();
    }
    // Handles what the unit received so far, as the unit's notice of queued
    // telegrams does (for an overview that builds its later tiles meanwhile).
    void HandleQueuedTelegrams() { OnTelegramsQueued(); }
    // Places the no-connection information again (the main window moved).
    void CentreNoConnectionInfo() { CentreErrorInfo(); }
    // Tests replace the TCP probe (before the window is created).
    void SetTcpUnitProbe(TcpUnitProbe probe) { m_probe = std::move(probe); }

    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    // Tells the overview (the parent) that this tile was clicked: 40089.
    void NotifySelected();

    // The connection state shown on the LED (per tile).
    void UpdateStatus() override;
    // The unit reported its audio levels (change flag 25).
    virtual void RefreshLevels() {}
    const CVexMultiLed& StateLed() const { return m_stateLed; }
    int ShownConnectionState() const { return m_status.LastDrawn(); }

    // The no-connection information, shown while the unit has no connection.
    CNoTcpIpConnDlg& NoConnectionInfo() { return m_noConnection; }
    // Shown in the tile, also while the tile itself is on another page.
    bool IsNoConnectionInfoShown() const { return m_noConnection.HasHandle() && !m_noConnection.isHidden(); }
    // Connects the unit again (the "Connect" button).
    void Reconnect();

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    // Every view that owns its unit handles what the unit received.
    void OnTelegramsQueued() override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // The no-connection information: shown exactly while the unit has no
    // connection and the link is one whose window says so; then the view's
    // own status information follows.
    void RefreshNoConnectionInfo();
    // Whether the no-connection window speaks for a link of that interface
    // type (every type here).
    virtual bool ShowsNoConnectionInfo(int interfaceType) const;
    virtual void RefreshErrorInfo() {}
    // Places the no-connection information below the title line.
    virtual void CentreErrorInfo();
    virtual void OnNoConnectionInfoShown(bool shown);
    // Before the first connection attempt there is nothing to report yet.
    bool IsFirstConnectPending() const { return m_firstConnectPending; }
    int m_titleHeight = 16;

    CVexMultiLed m_stateLed;
    platform::Window* m_mainWindow = nullptr;
    int m_position = -1;
    bool m_checker = false;
    bool m_selected = false;
    int m_slot = -1;

private:
    void StartConnect();
    void ConnectNow(int interfaceType);
    void ProbeTcpUnitAsync();
    std::string LinkText(int interfaceType) const;

    TileStatusMemory m_status;
    CNoTcpIpConnDlg m_noConnection;
    CTcpConnectingBox m_connectingBox{this}; // "Connecting ..." while the unit opens a TCP link
    TcpUnitProbe m_probe;
    QTimer m_probeRetry;
    bool m_probing = false;
    bool m_connectOnInit = true;
    bool m_linkAsked = false;
    bool m_firstConnectPending = false;
    // Expires with the tile: a probe that answers later finds no tile.
    std::shared_ptr<CSingleControlOverviewDlg*> m_self;
};
