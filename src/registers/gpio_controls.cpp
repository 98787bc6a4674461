/*
 * Switches whole groups of parameter controls at once, for the function editors that enable, hide
 * or refill a panel.
 */
#include "registers/gpio_controls.h"

#include <initializer_list>

void GpioReadControls::EnableAll(bool enabled) const
{
    for (IGpioControl* control :
         std::initializer_list<IGpioControl*>{combo1, combo2, combo3, combo4, edit1, edit2, edit3, edit4, checkList}) {
        if (control != nullptr)
            control->Enable(enabled);
    }
}

void GpioParameterPanel::HideAll() const
{
    // The element type is spelled out because labels, boxes and edits are different pointer types
    // that share just this base.
    for (IGpioControl* control :
         std::initializer_list<IGpioControl*>{label1, label2, label3, label4, read.combo1, read.combo2, read.combo3,
                                              read.combo4, read.edit1, read.edit2, read.edit3, read.edit4,
                                              read.checkList}) {
        if (control != nullptr)
            control->Show(false);
    }
}
