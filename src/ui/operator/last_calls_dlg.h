#pragma once
// CLastCallsDlg: the "LAST CALLS" panel of the side bar: the calls of the
// caller database's call history, newest first, one drawn row per call (the
// direction arrow, the name or number, the start and the duration), and a
// filter button that opens the date-range pop-up. A double click puts the
// row's number into the dial field.
//
// The panel asks the database for the history (an answer that arrives as a
// notification of the main window, which hands the rows to ShowRows). It
// reloads when the side bar shows it, when a unit reports a written call
// record, and on a 5 s timer after a report from another station.
//
// While the caller database cannot serve (its file or server is away), the
// filter label says so instead, with the number of calls that wait to be
// written, and an empty list says when it is listed again; it looks every
// second, and lists the history once the database is back. A list the database failed empties the panel (no
// earlier caller's calls stay as if current), and the label says it failed.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "callerdb/last_calls_view.h"
#include "controls/buttons/control_timer.h"
#include "controls/buttons/vex_button.h"
#include "controls/lists/vex_edit.h"

#include <QLabel>
#include <QListWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class CFilterRangeSel;

class CLastCallsDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 968;
    static constexpr int kListId = 1757;
    static constexpr int kFilterButtonId = 1761;
    static constexpr int kFilterLabelId = 1763;
    static constexpr std::uint32_t kRefreshMs = 5000;
    static constexpr std::uint32_t kStateMs = 1000;

    CLastCallsDlg(QWidget* parent, const GuiServices& gui);
    ~CLastCallsDlg() override;

    // The caller database (null: none); the panel reloads only with one.
    void SetDatabase(CDatabase* database) { m_database = database; }
    // Where a double-clicked number goes (the dial field).
    void SetDialTarget(std::function<void(const std::string&)> target) { m_dial = std::move(target); }
    void SetTimerFactory(controls::ControlTimerFactory factory) { m_timerFactory = std::move(factory); }
    // Runs the filter pop-up; tests choose in it. Its result: IDOK when chosen.
    void SetFilterRunner(std::function<int(CFilterRangeSel&)> runner) { m_runFilter = std::move(runner); }

    // The side bar (followUp false) or a unit's report of a written call
    // record (true: from another station).
    void Reload(bool followUp);
    // The rows of the history as the database lists them; listed false: the
    // list failed, the panel is emptied and its label says so until a list
    // comes.
    void ShowRows(const std::vector<std::string>& rows, bool listed);
    // The filter the operator chose in the pop-up.
    void SetFilter(const LastCallsFilter& filter);

    const LastCallsFilter& Filter() const { return m_filter; }
    const LastCallsSchedule& Schedule() const { return m_schedule; }
    bool IsTimerRunning() const { return m_timer && m_timer->IsRunning(); }
    int RequestCount() const { return m_requests; }
    QListWidget& List() { return m_list; }
    CVexButton& FilterButton() { return m_filterButton; }
    CVexEdit& FilterLabel() { return m_label; }
    // The note an empty list shows while the database is away.
    const QLabel& AwayNote() const { return m_awayNote; }
    // The texts drawn for row i: the name line and the detail line.
    std::string RowTitle(int row) const;
    std::string RowDetail(int row) const;

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnCancel() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadHistory(bool followUp);
    void OnRefreshTimer();
    void RunFilterPopUp();
    void UpdateFilterLook();
    void LayOut();
    // Keeps where the shown panel lies on the screen and its size ("GUI",
    // LastCX/LastCY/LastCCX/LastCCY), unless it is minimised or pushed off.
    void SavePlacement() const;

    GuiServices m_gui;
    QListWidget m_list;
    CVexButton m_filterButton;
    CVexEdit m_label;
    QLabel m_awayNote;
    CDatabase* m_database = nullptr;
    std::function<void(const std::string&)> m_dial;
    std::function<int(CFilterRangeSel&)> m_runFilter;
    controls::ControlTimerFactory m_timerFactory;
    std::unique_ptr<controls::ControlTimer> m_timer;
    std::unique_ptr<controls::ControlTimer> m_stateTimer;
    std::string m_waitingText; // as last shown
    LastCallsFilter m_filter;
    LastCallsSchedule m_schedule;
    bool m_busy = false;
    bool m_listFailed = false; // the last answer was a failed list
    int m_requests = 0;
    int m_margin = 4;
};
