#pragma once
// CGlobalCommandsDlg: the bar across the top of the single-unit main window.
// Its buttons act on all lines of this PC's studio (DROP ALL, LOCK ALL, Night
// Service, Reset DTMF), dial a new call, open the lists, the status window and
// the slide-in menu bar. One grid line carries the buttons as cells; what each
// cell shows comes from global_commands_rules.h.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "controls/buttons/image_list.h"
#include "controls/lists/vex_grid.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDatabaseHolder;
class CQx4;
class CQx4ErrorInfoDlg;
struct GlobalCommandsView;

class CGlobalCommandsDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 907;
    static constexpr unsigned kTemplateNoMenuId = 917;
    static constexpr unsigned kTemplateNarrowId = 918;
    static constexpr int kGridId = 1669;
    // The buttons' commands.
    static constexpr std::uint32_t kDialCommand = 780;
    static constexpr std::uint32_t kShowListsCommand = 781;
    static constexpr std::uint32_t kRecordCommand = 783;
    static constexpr std::uint32_t kPlayCommand = 784;
    static constexpr std::uint32_t kDropAllCommand = 1479;
    static constexpr std::uint32_t kLockAllCommand = 1480;
    static constexpr std::uint32_t kResetDtmfCommand = 1481;
    static constexpr std::uint32_t kMenuCommand = 1482;
    static constexpr std::uint32_t kAlarmInfoCommand = 1483;
    static constexpr std::uint32_t kNightServiceCommand = 1484;
    // What the bar asks of its owner.
    static constexpr std::uint32_t kSystemMonitorCommand = 40058;
    static constexpr std::uint32_t kShowRecordingsCommand = 40121;
    static constexpr std::uint32_t kShowListsOwnerCommand = 40141;
    // The top-right strip a release in opens the System Monitor.
    static constexpr int kMonitorStripWidth = 101;
    static constexpr int kMonitorStripHeight = 11;

    CGlobalCommandsDlg(QWidget* parent, const GuiServices& gui);
    ~CGlobalCommandsDlg() override;

    // Set by the owner before the bar is created.
    void SetLayoutMode(int mode) { m_layoutMode = mode; }
    void SetUnit(CQx4* unit) { m_unit = unit; }
    void SetStatusWindow(CQx4ErrorInfoDlg* status) { m_status = status; }
    void SetCallerDatabase(CDatabaseHolder* database) { m_database = database; }
    // The window the menu bar and the lists commands go to, and whose client
    // rectangle the menu bar slides over (the parent when not set).
    void SetOwnerWindow(CBDialog* owner) { m_owner = owner; }

    // Shows, hides and styles the cells from the unit.
    void Refresh();
    // One grid line of the buttons; with relayout the grid is laid out again
    // and refreshed.
    void Layout(bool relayout);

    CVexGrid& Grid() { return m_grid; }
    int LayoutMode() const { return m_layoutMode; }
    // The menu bar while it runs (null otherwise).
    QWidget* OpenMenuBar() const { return m_menuBar; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnOK() override {}
    void OnCancel() override {}
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DropAll();
    void LockAll();
    void ResetDtmf();
    void RunMenuBar();
    void ToggleStatusWindow();
    void SwitchNightService();
    void DialNewCall();
    // The chosen transfer destination of several, or none when cancelled.
    std::optional<int> ChooseDestination(const std::vector<int>& destinations);
    std::uint32_t OwnLineMask() const;
    bool OwnLinesLocked() const;
    int NightServiceStudio() const;
    void ApplyView(const GlobalCommandsView& view);
    CBDialog* Owner() const;

    GuiServices m_gui;
    CVexGrid m_grid;
    std::unique_ptr<controls::ImageList> m_buttonImages;
    int m_layoutMode = 3;
    CQx4* m_unit = nullptr;
    CQx4ErrorInfoDlg* m_status = nullptr;
    CDatabaseHolder* m_database = nullptr;
    CBDialog* m_owner = nullptr;
    QWidget* m_menuBar = nullptr;
    int m_buttonWidth = 108;
    int m_laidOutWidth = -1;
};
