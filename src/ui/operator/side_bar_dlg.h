#pragma once
// CSideBarDlg: the free-floating "Lists" window beside the main window. It
// hosts two panes in the same place: the recordings list and the Last Calls
// list of the caller database. It remembers where it was and how big.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "controls/buttons/vex_button.h"
#include "ui/operator/recordings_dlg.h"
#include "ui/operator/side_bar_logic.h"

#include <QPointer>

#include <functional>

namespace platform {
class Registry;
}

class CSideBarDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 969;
    static constexpr int kViewButtonId = 1003;

    // registry: where the window's placement is kept (section "GUI"); none keeps nothing.
    CSideBarDlg(const GuiServices& services, platform::Registry* registry, QWidget* parent = nullptr);
    ~CSideBarDlg() override;

    // The Last Calls pane of the caller database and what reloads it; set before
    // Create. Without one, Last Calls is not available.
    void SetLastCallsPane(QWidget* pane, std::function<void()> reload);
    // Which panes may show.
    void SetAvailability(sidebar::Availability available);
    sidebar::Availability GetAvailability() const { return m_available; }

    // Shows pane 1 (Recordings) or 2 (Last Calls); 0 the current or the first available.
    void ShowPane(int pane);
    int GetCurrentPane() const { return m_currentPane; }
    // The main window's command 40139: fades the bar in when hidden, restores it
    // when minimised, brings it to the top and shows Last Calls.
    void ShowLastCalls();
    // The same for any pane (as ShowPane takes it); the overview's command also
    // centres a hidden bar on its monitor first.
    void ShowPaneOnTop(int pane, bool centreWhenHidden);

    CRecordingsDlg& Recordings() { return m_recordings; }
    CVexButton& ViewButton() { return m_view; }
    CVexButton& CloseButton() { return m_close; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnCancel() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool OnEraseBkgnd(QPainter& painter) override;

private:
    static constexpr int kFadeInMs = 200;
    // Shown from hidden: the window fades in.
    void FadeIn();
    void LayOut();
    void SavePlacement();

    GuiServices m_services;
    platform::Registry* m_registry;
    int m_currentPane = sidebar::kPaneNone;
    sidebar::Availability m_available;
    CRecordingsDlg m_recordings;
    QPointer<QWidget> m_lastCalls;
    std::function<void()> m_reloadLastCalls;
    CVexButton m_view;
    CVexButton m_close;
};
