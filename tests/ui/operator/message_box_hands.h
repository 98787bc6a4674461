#pragma once
// A message box answered as the operator answers it: a click on its button.
#include "app/ui/vex_tcx_msg_box.h"
#include "controls/buttons/vex_button.h"

#include <QTest>

#include <cstddef>

namespace testsupport {

// Clicks the box's button with this id; false when the box has none.
inline bool ClickBoxButton(CVexTcxMsgBox& box, int id)
{
    const auto buttons = box.VexButtons();
    for (std::size_t k = 0; k < box.Buttons().size() && k < buttons.size(); ++k) {
        if (box.Buttons()[k].id == id) {
            QTest::mouseClick(buttons[k], Qt::LeftButton);
            return true;
        }
    }
    return false;
}

} // namespace testsupport
