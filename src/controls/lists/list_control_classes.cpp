/*
 * Maps two control class names to factories that create tab widgets as children of the creation's
 * parent.
 */
#include "controls/lists/list_control_classes.h"

#include "controls/lists/vex_tab_ctrl.h"
#include "platform/gui/control_registry.h"
#include "platform/gui/style_flags.h"

void RegisterListControlClasses()
{
    using namespace platform::gui;
    RegisterControlClass("CVexTabCtrl",
                         [](const ControlCreation& creation) -> QWidget* { return new CVexTabCtrl(&creation.parent); });
    RegisterControlClass("SysTabControl32", [](const ControlCreation& creation) -> QWidget* {
        // The owner-draw bit alone decides: a tab control without it gets a plain QTabBar.
        if (creation.control.style & TCS_OWNERDRAWFIXED)
            return new CVexTabCtrl(&creation.parent);
        return new QTabBar(&creation.parent);
    });
}
