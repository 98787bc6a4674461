/*
 * Keeps the focused widget and a line edit's selection, then gives them back once. Keep must run
 * while the widget still has the focus; Restore forgets the widget, so a second call does nothing
 * until the next Keep.
 */
#include "ui/operator/keyboard_place.h"

#include <QApplication>
#include <QLineEdit>

void KeyboardPlace::Keep()
{
    m_focus = QApplication::focusWidget();
    const auto* edit = qobject_cast<const QLineEdit*>(m_focus.data());
    // -1 means no selection: Restore then returns only the focus.
    m_selectionStart = edit != nullptr && edit->hasSelectedText() ? edit->selectionStart() : -1;
    m_selectionLength = edit != nullptr ? static_cast<int>(edit->selectedText().size()) : 0;
}

void KeyboardPlace::Restore()
{
    QWidget* const focus = m_focus.data();
    m_focus.clear();
    // Moved on meanwhile (another widget took the focus, or the kept one went).
    if (focus == nullptr || QApplication::focusWidget() != nullptr || !focus->isVisible() || !focus->isEnabled())
        return;
    focus->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(focus); edit != nullptr && m_selectionStart >= 0)
        edit->setSelection(m_selectionStart, m_selectionLength);
}
