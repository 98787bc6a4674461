#pragma once
// CQX4MainDlg: a main window for one unit. Instead of the overview of unit
// tiles it shows the unit as six stacked line panels under the global command
// bar, sized to one of nine fixed screen sizes, a custom size or the work area
// ("GUI" / "Resolution"). Its creator hands it a connected unit before it is
// shown; the program itself opens the tile overview's main window instead.
// A PC with audio lines gets a streaming window, which the unit knows as its
// streaming client; the client is loaded only through a control its creator
// hands in (none on this platform), and a device change is not followed.
#include "app/settings_saver.h"
#include "app/ui/gui_services.h"
#include "app/window_timer.h"
#include "callerdb/caller_db_config.h"
#include "platform/registry.h"
#include "service/ui/audio_streaming_dlg.h"
#include "ui/operator/kpl_base_dialog.h"
#include "ui/operator/qx4_error_info_dlg.h"
#include "ui/operator/single_unit_layout.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDatabaseHolder;
class CDtmfPad;
class CGlobalCommandsDlg;
class CLastCallsDlg;
class CLineDlg;
class CSideBarDlg;
class CEmberPDialInfoDlg;
class IRecordingPlayer;
class StreamingWindowEntry;
class CSystemMonitorDlg2;
class CSystemPanelDlg;
class QMenu;
struct MenuItem;

class CQX4MainDlg : public CKplBaseDialog {
public:
    static constexpr unsigned kTemplateId = 103;
    static constexpr int kLineCount = 6;
    static constexpr int kSmallPanelMaxDlu = 107;
    static constexpr std::uint32_t kDtmfSettingsCommand = 40110;
    static constexpr std::uint32_t kUnlockAllCommand = 40120;
    static constexpr std::uint32_t kShowRecordingsCommand = 40121;
    static constexpr std::uint32_t kShowListsCommand = 40141;
    static constexpr std::uint32_t kShowLastCallsCommand = 40139;
    static constexpr std::uint32_t kSystemMonitorCommand = 40058; // the command bar's corner asks for it
    static constexpr std::uint32_t kDynamicPreTalkTimerId = 41;
    static constexpr std::uint32_t kDynamicPreTalkTimerMs = 2000;

    // The work area of the monitor nearest a point and the primary screen.
    struct Screens {
        QRect workArea;
        QRect primary;
    };
    using ScreenSource = std::function<Screens(QPoint)>;

    CQX4MainDlg(const GuiServices& gui, unsigned templateId = kTemplateId, QWidget* parent = nullptr);
    ~CQX4MainDlg() override;

    // Not owned; null: no caller database. The window links it to its unit once
    // the unit is synchronised, and after the local settings changed.
    void SetCallerDatabase(CDatabaseHolder* database) { m_database = database; }
    // Where the screens are (tests give their own).
    void SetScreenSource(ScreenSource source) { m_screens = std::move(source); }
    // What makes the streaming client's control; without it the streaming window stays unloaded.
    void SetStreamingControlFactory(CAudioStreamingDlg::ControlFactory factory);
    // The streaming window once this PC had audio lines, else null.
    CAudioStreamingDlg* StreamingWindow() const { return m_streaming.get(); }

    // The placement in the stored layout mode (after the local settings changed).
    void ApplyWindowLayout();
    // The status window, then the command bar when the status changed.
    void RefreshStatusAndBar();

    int LayoutMode() const { return m_layoutMode; }
    QSize ClientSize() const { return m_clientSize; }
    int FirstShownLine() const { return m_firstLine; }
    int ShownLineCount() const { return m_lineCount; }
    CGlobalCommandsDlg* CommandBar() const { return m_bar.get(); }
    CLineDlg* Panel(int line) const;
    CQx4ErrorInfoDlg& StatusWindow() { return m_status; }
    CSideBarDlg* SideBar() const { return m_sideBar.get(); }
    // The side bar's "LAST CALLS" pane on the caller database; null without one.
    CLastCallsDlg* LastCalls() const { return m_lastCalls.get(); }
    // Timer 41 runs while this PC holds a dynamic PRE TALK channel.
    bool IsDynamicPreTalkTimerRunning() const { return m_preTalkTimer.IsRunning(); }
    CDtmfPad* DtmfPad() const { return m_pad.get(); }
    // The system monitor once opened, else null.
    CSystemMonitorDlg2* SystemMonitor() const { return m_systemMonitor.get(); }
    // The x where the bar and the panels start.
    int LeftColumnWidth() const;
    // The context menu (40098) while it is open, else null.
    QMenu* ContextMenu() const { return m_contextMenu; }
    // The context menu's entries: the unit's commands, its presets, DTMF Settings.
    std::vector<MenuItem> ContextMenuItems() const;
    // The Ember+ dial information once shown, else null.
    CEmberPDialInfoDlg* EmberDialInfo() const { return m_emberDialInfo.get(); }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnUnitChanged() override;
    void OnTelegramsQueued() override;
    void OnTimer(std::uint32_t id) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Place(bool initialising);
    void CreateCommandBar(int clientWidth);
    // The six panels made again and stacked, or later when one of them runs a handler.
    void PlacePanels();
    bool IsAPanelRunningHandler() const;
    void PlacePanelsWhenIdle();
    void CentreStatusWindow();
    void RelayoutForStudio();
    StudioRange WantedLineRange() const;
    void RefreshPanels();
    // The unit's level refresh: the meters of the shown panels.
    void RefreshLevels();
    void BringUpOnRingingLine();
    void UpdateTitle();
    // At closing, with "RememberLastWndPos".
    void StorePosition();
    // The remembered position as "PosX" / "PosY" of the registry file (from instance 2 on "PosX-%d" / "PosY-%d").
    void WritePosition();
    // The side bar with its last-calls pane, made once (its placement kept in the registry).
    void CreateSideBar();
    void ShowSideBar(int pane);
    // Flags 63 and 64: a call record was written here (false) or by another station (true).
    void ReloadLastCalls(bool followUp);
    // ---- qx4_main_dlg_pre_talk.cpp ----
    // Flags 61, 1, 2: the channel the unit reports this PC holds is recorded, timer 41 follows it.
    void UpdateDynamicPreTalk();
    // ---- qx4_main_dlg_streaming.cpp ----
    // The streaming window's flags 53..56 passed on to the unit's.
    void TakeStreamingFlags();
    // Flags 15, 34, 33, 62, 61: the streaming window made, loaded and streaming as this PC's sources want.
    void UpdateStreaming();
    bool IsStreamingLoaded() const;
    void MakeStreamingWindow();
    // The unit forgets it first.
    void ReleaseStreamingWindow();
    // Flags 53, 56 (list) and 57, 54, 55 (folder, then list): the side bar's recordings page.
    void RefreshRecordings(bool listChanged, bool folderChanged);
    // A lost dynamic PRE TALK channel: its lines go to HOLD; false while the
    // client is busy (the channel is let go at a later change).
    bool SetLinesOnPreTalkToHold();
    // Timer 41: the stream follows the PC's PRE TALK channel, or starts again.
    void CheckDynamicPreTalkStream();
    void RestartStreaming();
    void RunDtmfSettings();
    // ---- qx4_main_dlg_commands.cpp ----
    // The commands this window shares with the tile overview's main window; false for others.
    bool OnSharedCommand(std::uint32_t id);
    // The names behind the preset items (39900 + i) of the context menu last shown.
    std::vector<std::string> m_presetNames;
    void ShowContextMenu();
    void RunLocalSettings();
    // Flag 30: the first dial request an Ember+ controller left, or the pop-up hidden.
    void RefreshEmberDialInfo();
    // Flag 47: the GPIO outputs (master client only); flags 53..55: the recording outputs.
    void RefreshGpioOutputs(bool outputsChanged, bool recordingChanged);
    void CentreEmberDialInfo();
    Screens ScreensAt(QPoint point) const;
    // ---- qx4_main_dlg_caller_db.cpp ----
    // The "Database" settings' caller database, linked to the unit and its lines.
    void AttachCallerDatabase();
    // 40095: the caller database's notices.
    void HandleCallerDbNotices();
    // The last-calls pane asks the database the holder runs now (it may have restarted).
    void HandDatabaseToLastCalls();
    // At closing: the lines let go of the caller database, which then stops.
    void DetachCallerDatabase();

    std::array<std::unique_ptr<CLineDlg>, kLineCount> m_panels;
    std::unique_ptr<CGlobalCommandsDlg> m_bar;
    CQx4ErrorInfoDlg m_status;
    platform::Registry m_registry; // the side bar's placement
    // The window's saves (the DTMF mode): asks once about a data file kept unread.
    SettingsSaver m_settingsSaver;
    std::unique_ptr<CLastCallsDlg> m_lastCalls;
    std::unique_ptr<CSideBarDlg> m_sideBar;
    CWindowTimer m_preTalkTimer;
    int m_layoutMode = kDefaultLayoutMode;
    QPoint m_position;
    bool m_moving = false;
    bool m_placed = false;
    CDatabaseHolder* m_database = nullptr;
    CallerDbConfig m_callerDbConfig; // what m_database was linked with (it keeps a pointer)
    std::unique_ptr<CDtmfPad> m_pad;
    std::unique_ptr<CSystemMonitorDlg2> m_systemMonitor;
    std::unique_ptr<CSystemPanelDlg> m_systemPanel;
    std::unique_ptr<CEmberPDialInfoDlg> m_emberDialInfo;
    CAudioStreamingDlg::ControlFactory m_streamingControl;
    std::unique_ptr<CAudioStreamingDlg> m_streaming;
    std::unique_ptr<StreamingWindowEntry> m_streamingEntry;
    std::unique_ptr<IRecordingPlayer> m_recordingPlayer;
    bool m_streamRestartPending = false; // until the channel is lost again
    QMenu* m_contextMenu = nullptr;
    bool m_panelsPending = false; // a placement waits for a panel's handler to end
    int m_firstLine = 0;
    int m_lineCount = kLineCount;
    QSize m_clientSize;
    ScreenSource m_screens;
};
