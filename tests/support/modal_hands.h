#pragma once
// The operator's hands on a dialog that opens modally from inside a click:
// a poll on the event loop that the modal run keeps turning.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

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
