/*
 * Finds the receiver by casting the control's direct parent, so a window further up is not
 * reached. Commands go through the window's handle, posted or sent. A notification is a direct
 * call to OnNotify, so the parent can change the caller's record before the call returns.
 */
#include "controls/lists/list_notify.h"

#include "platform/gui/dialog_controls.h"
#include "platform/window.h"

#include <QWidget>

namespace controls {

namespace {

platform::Window* ParentWindow(const QWidget& control)
{
    return dynamic_cast<platform::Window*>(control.parentWidget());
}

} // namespace

int ControlIdOf(const QWidget& control)
{
    return platform::gui::ControlId(control).value_or(0);
}

bool PostCommandToParent(const QWidget& control, std::uint32_t id, std::intptr_t param)
{
    platform::Window* parent = ParentWindow(control);
    return parent && parent->Handle().PostCommand(id, param);
}

bool SendCommandToParent(const QWidget& control, std::uint32_t id, std::intptr_t param)
{
    platform::Window* parent = ParentWindow(control);
    return parent && parent->Handle().SendCommand(id, param);
}

std::intptr_t SendNotifyToParent(const QWidget& control, NotifyHeader& header)
{
    auto* target = dynamic_cast<NotifyTarget*>(control.parentWidget());
    // The id comes from the header, so the caller fills in idFrom beforehand.
    return target ? target->OnNotify(header.idFrom, header) : 0;
}

} // namespace controls
