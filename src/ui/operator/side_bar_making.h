#pragma once
// How a main window makes its side bar ("Lists") and the bar's "LAST CALLS"
// pane; the tile overview's window and the single-unit window make them alike.
#include "app/ui/gui_services.h"

#include <functional>
#include <memory>

class CDatabase;
class CLastCallsDlg;
class CSideBarDlg;
class QWidget;
namespace platform {
class Registry;
}

// The pane on the caller database (null: none yet): a hidden child of the
// window until a side bar takes it.
std::unique_ptr<CLastCallsDlg> MakeLastCallsPane(QWidget& window, const GuiServices& gui, CDatabase* database);

// A window of its own without an owner, its placement kept in the registry,
// hosting the pane when there is one (reload: what showing the pane runs);
// hidden until asked for. Null when it cannot be made.
std::unique_ptr<CSideBarDlg> MakeSideBar(const GuiServices& gui, platform::Registry& registry, CLastCallsDlg* lastCalls,
                                         std::function<void()> reload);
