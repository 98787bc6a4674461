// The operator windows' colours, face and bitmap source.
#include "ui/operator/operator_look.h"

#include "app/button_defaults.h"
#include "app/ui/current_resources.h"

namespace {

const CKeypadDefaults& BuiltInDefaults()
{
    static const CKeypadDefaults defaults;
    return defaults;
}

} // namespace

OperatorLook::OperatorLook(const GuiServices& gui) : m_gui(gui) {}

platform::gui::COLORREF OperatorLook::Colour(int index) const
{
    const CKeypadDefaults& keypad = m_gui.keypad != nullptr ? *m_gui.keypad : BuiltInDefaults();
    return keypad.Colour(index);
}

std::string OperatorLook::Face() const
{
    const CKeypadDefaults& keypad = m_gui.keypad != nullptr ? *m_gui.keypad : BuiltInDefaults();
    return keypad.Font(0).face;
}

ButtonBitmapSource OperatorLook::BitmapSource() const
{
    if (m_gui.buttonBitmaps)
        return m_gui.buttonBitmaps;
    return &CurrentResourceLibrary;
}
