#pragma once
// The operator's hands in window tests: clicks, retyped fields, and a dialog
// that opens modally from inside a click (a poll on the event loop that the
// modal run keeps turning).
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

// A left click in the middle of the control.
inline void Click(QWidget* control)
{
    if (control != nullptr)
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Replaces the field's text as typed: select all, then the keys.
inline void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Runs act on the next modal dialog of type Dialog once it is up; *done tells
// whether it ran.
template <class Dialog>
void ActOnNextModal(std::function<void(Dialog&)> act, std::shared_ptr<bool> done)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), done] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
        *done = true;
    });
    timer->start();
}

} // namespace testsupport
