#pragma once
// CSearchBarDlg: the search strip of the telephone-book pane: an edit for a
// name or number, the list of callers the caller database finds for it
// ("TEL|" + text), and two arrows with a position bar for scrolling the list.
// A search starts one second after the last key stroke. The bar tells its
// parent by posted commands what a search found (0x9C3C with the caller id of
// a single hit, 0x9C3B with the count otherwise) and which caller the operator
// picked (40096).
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "controls/buttons/bevel_bar.h"
#include "controls/buttons/control_timer.h"
#include "controls/buttons/vex_button.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "controls/lists/list_box_xp.h"

#include <cstdint>
#include <memory>
#include <string>

class CDatabase;

class CSearchBarDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 332;
    static constexpr int kSearchEditId = 724;
    static constexpr int kListId = 1507;
    static constexpr int kPositionBarId = 1499;
    static constexpr int kUpId = 1493;
    static constexpr int kDownId = 1494;
    static constexpr std::uint32_t kFoundCount = 0x9C3B;
    static constexpr std::uint32_t kFoundOne = 0x9C3C;
    static constexpr std::uint32_t kPicked = 40096;
    static constexpr std::uint32_t kSearchDelayMs = 1000;
    static constexpr int kInitialVisibleRows = 9;

    CSearchBarDlg(QWidget* parent, const GuiServices& gui);
    ~CSearchBarDlg() override;

    // Set before Create; no search without one.
    void SetDatabase(CDatabase* database) { m_database = database; }
    // The search delay runs on timers the factory makes (tests step them).
    void SetTimerFactory(controls::ControlTimerFactory factory) { m_timerFactory = std::move(factory); }

    // A text put in by the program: searched at once (keeping the selection)
    // or after the delay.
    void SetSearchText(const std::string& text, bool searchNow);
    // The number kinds searched for; a change searches again.
    void SetSearchMode(bool ordinary, bool hd);
    void SelectCaller(std::int32_t callerId);
    void SelectNext();
    void SelectPrevious();
    // Searches again keeping the selection when asked (after a save or delete).
    void SearchAgain(bool keepSelection);

    std::int32_t GetSelectedCallerId() const { return m_selectedCallerId; }
    bool SearchesOrdinary() const { return m_ordinary; }
    bool SearchesHd() const { return m_hd; }
    const std::string& GetSearchText() const { return m_searchText; }
    bool HasPrevious() const;
    bool HasNext() const;
    bool IsSearchPending() const { return m_timer && m_timer->IsRunning(); }

    CFocusEditExCtrl& SearchEdit() { return m_edit; }
    CListBoxXP& List() { return m_list; }
    CVexButton& UpButton() { return m_up; }
    CVexButton& DownButton() { return m_down; }
    CMacProgressCtrl& PositionBar() { return m_bar; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search();
    // A search that failed shows why in the list's place: lines that name
    // no caller and cannot be picked.
    void ShowSearchFailure(const std::string& why);
    void Refresh();
    void OnSearchTimer();
    void UpdateArrows(bool force);
    void ScrollTo(int top);
    void PostToParent(std::uint32_t id, std::intptr_t param);
    void Pick(int row);

    GuiServices m_gui;
    CFocusEditExCtrl m_edit;
    CListBoxXP m_list;
    CMacProgressCtrl m_bar;
    CVexButton m_up;
    CVexButton m_down;
    CDatabase* m_database = nullptr;
    controls::ControlTimerFactory m_timerFactory;
    std::unique_ptr<controls::ControlTimer> m_timer;
    std::string m_searchText;
    std::string m_shownText;
    int m_visibleRows = kInitialVisibleRows;
    std::int32_t m_selectedCallerId = -1;
    bool m_keepSelection = false;
    bool m_settingText = false;
    bool m_filling = false;
    bool m_ordinary = true;
    bool m_hd = false;
    int m_arrowsShown = -1; // -1 not laid out yet
};
