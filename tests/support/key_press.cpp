#include "support/key_press.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace testsupport {

void PressKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // The press may close and delete the widget (Escape, Return): then there is
    // nothing left to release the key on.
    const QPointer<QWidget> alive(&target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &press);
    if (alive.isNull())
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &release);
}

void TypeText(QWidget& target, const QString& text)
{
    for (const QChar c : text)
        PressKey(target, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

} // namespace testsupport
