#pragma once
// The message box a control shows on its own (the address control's range
// messages). Controls sit below the dialog framework, so they cannot use its
// styled boxes; the control's creator may hand one in, otherwise a plain box
// with the given caption and icon is shown.
#include <QWidget>

#include <functional>
#include <string>

namespace controls {

inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONASTERISK = 0x40;

// (parent, text, caption, box type) -> the pressed button's id (IDOK 1).
using ControlMessageBox =
    std::function<int(QWidget* parent, const std::string& text, const std::string& caption, unsigned type)>;

// Shows the box through the given function, or a plain modal QMessageBox with
// an OK button when it is empty.
int ShowControlMessageBox(const ControlMessageBox& box, QWidget* parent, const std::string& text,
                          const std::string& caption, unsigned type);

} // namespace controls
