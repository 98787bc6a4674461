/*
 * Shows a control's message through the creator's function when there is one, otherwise through a
 * modal QMessageBox.
 */
#include "controls/lists/control_message_box.h"

#include <QMessageBox>

namespace controls {

int ShowControlMessageBox(const ControlMessageBox& box, QWidget* parent, const std::string& text,
                          const std::string& caption, unsigned type)
{
    if (box)
        return box(parent, text, caption, type);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon is a number in bits 4 to 7, not a set of flags: type 0x31 masks to 0x30 and gives
    // Warning.
    switch (type & 0xF0) {
    case MB_ICONHAND:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONEXCLAMATION:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONASTERISK:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox message(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, parent);
    message.exec();
    return 1; // IDOK
}

} // namespace controls
