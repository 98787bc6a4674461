#pragma once
// The operator's hands in window tests: clicks, retyped fields, and a dialog
// that opens modally from inside a click (a poll on the event loop that the
// modal run keeps turning).
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

// Whether a window that just opened is up for the operator's clicks: shown and
// the active window. A button menu that closes when it loses the activation is
// clicked only then: before, an activation of another window still on its way
// could close it under the click. A window the platform does not activate
// within a generous bound is taken as it is. One per window awaited.
class UpForClicks {
public:
    bool operator()(const QWidget& window)
    {
        if (!window.isVisible())
            return false;
        if (window.isActiveWindow())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (!m_shownAt)
            m_shownAt = now;
        return now - *m_shownAt > kActivationBound;
    }

private:
    static constexpr std::chrono::seconds kActivationBound{5};
    std::optional<std::chrono::steady_clock::time_point> m_shownAt;
};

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

// Runs act on the next modal dialog of type Dialog once it is up for clicks;
// *done tells whether it ran. A dialog that `wanted` (when given) turns down
// is left to whoever answers it.
template <class Dialog>
void ActOnNextModal(std::function<void(Dialog&)> act, std::shared_ptr<bool> done,
                    std::function<bool(const Dialog&)> wanted = {})
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, act = std::move(act), done = std::move(done), wanted = std::move(wanted),
                      up = UpForClicks()]() mutable {
                         auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
                         if (dialog == nullptr || (wanted && !wanted(*dialog)) || !up(*dialog))
                             return;
                         timer->stop();
                         timer->deleteLater();
                         act(*dialog);
                         *done = true;
                     });
    timer->start();
}

} // namespace testsupport
