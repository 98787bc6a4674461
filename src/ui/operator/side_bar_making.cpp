/*
 * Builds the last-calls pane and the side bar that can host it, both left hidden for the caller to
 * show. The pane is made first, because the side bar takes a plain pointer to it before its own
 * window is created.
 */
#include "ui/operator/side_bar_making.h"

#include "ui/operator/last_calls_dlg.h"
#include "ui/operator/side_bar_dlg.h"

std::unique_ptr<CLastCallsDlg> MakeLastCallsPane(QWidget& window, const GuiServices& gui, CDatabase* database)
{
    auto pane = std::make_unique<CLastCallsDlg>(&window, gui);
    pane->SetDatabase(database);
    pane->setWindowFlags(Qt::Widget);
    pane->Create(CLastCallsDlg::kTemplateId, &window);
    pane->hide();
    return pane;
}

std::unique_ptr<CSideBarDlg> MakeSideBar(const GuiServices& gui, platform::Registry& registry, CLastCallsDlg* lastCalls,
                                         std::function<void()> reload)
{
    auto sideBar = std::make_unique<CSideBarDlg>(gui, &registry, nullptr);
    if (lastCalls != nullptr)
        sideBar->SetLastCallsPane(lastCalls, std::move(reload));
    // On failure the unique_ptr destroys the half-made side bar here.
    if (!sideBar->Create(CSideBarDlg::kTemplateId, nullptr))
        return nullptr;
    sideBar->hide();
    return sideBar;
}
