#pragma once
// The controls of a dialog by id, and their text, the way dialog code addresses
// them: every control is a direct child widget of its dialog carrying its id.
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace platform::gui {

void SetControlId(QWidget& control, int id);
// The id given by SetControlId (or the builder); nothing for other widgets.
std::optional<int> ControlId(const QWidget& control);

// The first direct child of the dialog with the id, or nullptr.
QWidget* FindControl(const QWidget& dialog, int id);
// The first direct child with the id that comes after `after` among the dialog's
// children (from the first child when `after` is null); nullptr when none does.
QWidget* FindControlAfter(const QWidget& dialog, int id, const QWidget* after);

// A control's window text: a button's or label's text, an edit's content, a
// group box's title, an editable combo box's edit text, or a widget's "text"
// property (controls of our own may declare one); the window title otherwise.
void SetControlText(QWidget& control, std::string_view utf8);
std::string ControlText(const QWidget& control);

} // namespace platform::gui
