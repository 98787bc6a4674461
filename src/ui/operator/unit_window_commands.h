#pragma once
// Menu commands both main windows carry out the same way, whichever front end
// the operator works with: the About box with the unit's versions, and the
// service console of a unit after the administrator login.
#include "app/ui/gui_services.h"
#include "platform/window.h"

#include <functional>
#include <memory>

class CKplBase;
class CQx4;
class CSystemPanelDlg;
class QWidget;

// The About box with the program's texts and the unit's versions (none without a unit).
void RunAboutBox(const GuiServices& gui, CQx4* unit);

// The service console of the unit, made on first use and kept in `panel`;
// nothing when the administrator login fails, or when the unit went or is no
// longer the window's (stillCurrent) once the login is done.
void ShowSystemPanelOf(std::unique_ptr<CSystemPanelDlg>& panel, CKplBase& unit, QWidget* parent, const GuiServices& gui,
                       const platform::WindowHandle& loginParent,
                       const std::function<bool(const CKplBase*)>& stillCurrent);
