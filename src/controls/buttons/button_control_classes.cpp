#include "controls/buttons/button_control_classes.h"

#include "controls/buttons/group_check.h"
#include "controls/buttons/vex_button.h"
#include "controls/buttons/vex_led.h"
#include "platform/gui/control_registry.h"
#include "platform/gui/style_flags.h"

namespace {

template <typename Button>
platform::gui::ControlFactory ButtonFactory()
{
    return [](const platform::gui::ControlCreation& creation) -> QWidget* {
        auto* button = new Button(&creation.parent);
        button->SetWindowText(creation.control.text);
        return button;
    };
}

} // namespace

void RegisterButtonControlClasses()
{
    using namespace platform::gui;
    RegisterControlClass("CVexButton", ButtonFactory<CVexButton>());
    RegisterControlClass("CVexLed", ButtonFactory<CVexLed>());
    RegisterControlClass("CVexMultiLed", ButtonFactory<CVexMultiLed>());
    RegisterControlClass("CGroupCheck", [](const ControlCreation& creation) -> QWidget* {
        auto* check = new CGroupCheck(QString::fromStdString(creation.control.text), &creation.parent);
        const std::uint32_t kind = creation.control.style & BS_TYPEMASK;
        check->SetThreeState(kind == BS_3STATE || kind == BS_AUTO3STATE);
        return check;
    });
}
