#pragma once
// Control classes by name. The builder makes the standard classes ("Button",
// "Edit", "Static", ...) itself; subsystems register factories for their own
// classes (owner-drawn buttons, grids) under the class name their templates use.
// A registered factory is asked before the standard classes, so a subsystem can
// also replace one. Names compare case-insensitively, as window class names do.
#include "platform/gui/dialog_template.h"

#include <functional>
#include <string_view>

class QWidget;

namespace platform::gui {

class ResourceLibrary;

struct ControlCreation {
    const DialogControl& control;     // the template's item: text, id, style
    QWidget& parent;                  // the dialog; the new control's parent
    const ResourceLibrary* resources; // where images come from; may be null
};

// Returns the new control (a child of creation.parent), or nullptr to fall back
// to a placeholder. The builder places it and gives it id, text states and font.
using ControlFactory = std::function<QWidget*(const ControlCreation& creation)>;

// Registers or replaces a class; an empty factory removes it.
void RegisterControlClass(std::string_view className, ControlFactory factory);
// The factory registered for the class, or an empty function.
ControlFactory FindControlFactory(std::string_view className);

// Makes a control of a standard class, or nullptr for other classes.
QWidget* CreateStandardControl(const ControlCreation& creation);

} // namespace platform::gui
