#pragma once
// Keys typed at a widget as a keyboard would: a press and its release, sent
// straight to the widget (no window system in between, so no focus is needed).
#include <QString>
#include <Qt>

class QWidget;

namespace testsupport {

void PressKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
// Types the characters one key press each.
void TypeText(QWidget& target, const QString& text);

} // namespace testsupport
