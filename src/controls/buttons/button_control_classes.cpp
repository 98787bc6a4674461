/*
 * Connects class names in dialog templates to factories that build the matching Qt widgets.
 * Registration stores one factory per name; a factory later receives a ControlCreation, makes the
 * widget as a child of the given parent and applies the template's text or style. Three templates
 * cover the families that share a constructor and setters, while the group check has its own
 * lambda.
 */
#include "controls/buttons/button_control_classes.h"

#include "controls/buttons/custom_text_button.h"
#include "controls/buttons/easy_item_slider.h"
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
        // The parent passed to the constructor owns the widget, as usual in Qt, so the returned
        // pointer must not be deleted separately.
        auto* button = new Button(&creation.parent);
        button->SetWindowText(creation.control.text);
        return button;
    };
}

template <typename Slider>
platform::gui::ControlFactory SliderFactory()
{
    return [](const platform::gui::ControlCreation& creation) -> QWidget* {
        const std::uint32_t style = creation.control.style;
        // Without TBS_VERT the slider is horizontal, and without TBS_NOTICKS it shows ticks, so a
        // style of 0 gives a horizontal slider with ticks below.
        auto* slider = new Slider(style & platform::gui::TBS_VERT ? Qt::Vertical : Qt::Horizontal, &creation.parent);
        slider->setTickPosition(style & platform::gui::TBS_NOTICKS ? QSlider::NoTicks : QSlider::TicksBelow);
        return slider;
    };
}

template <typename Button>
platform::gui::ControlFactory CustomButtonFactory()
{
    return [](const platform::gui::ControlCreation& creation) -> QWidget* {
        auto* button = new Button(&creation.parent);
        // The whole style word is handed over, because it carries WS_GROUP besides the kind of
        // button.
        button->SetButtonStyle(creation.control.style);
        button->SetText(creation.control.text);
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
    RegisterControlClass("CEasySliderCtrl", SliderFactory<CEasySliderCtrl>());
    RegisterControlClass("CEasyItemSliderCtrl", SliderFactory<CEasyItemSliderCtrl>());
    RegisterControlClass("CEasyMinIsMinSliderCtrl", SliderFactory<CEasyMinIsMinSliderCtrl>());
    RegisterControlClass("CEasyCustomFormatSliderCtrl", SliderFactory<CEasyCustomFormatSliderCtrl>());
    RegisterControlClass("CEasyDoubleItemSliderCtrl", SliderFactory<CEasyDoubleItemSliderCtrl>());
    RegisterControlClass("CCustomBmpButtonWithText", CustomButtonFactory<CCustomBmpButtonWithText>());
    RegisterControlClass("CCustomMultiBitmapButtonWithText", CustomButtonFactory<CCustomMultiBitmapButtonWithText>());
    RegisterControlClass("CGroupCheck", [](const ControlCreation& creation) -> QWidget* {
        auto* check = new CGroupCheck(QString::fromStdString(creation.control.text), &creation.parent);
        // The kind is a number in the low bits, not a set of flags, so the other style bits are
        // masked off before it is compared.
        const std::uint32_t kind = creation.control.style & BS_TYPEMASK;
        check->SetThreeState(kind == BS_3STATE || kind == BS_AUTO3STATE);
        return check;
    });
}
