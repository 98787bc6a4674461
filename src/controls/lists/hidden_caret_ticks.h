#pragma once
// While a painted edit shows its cue text it draws no caret, yet the line
// edit's caret timer still asks for a repaint of the caret twice a second. The
// filter drops those ticks while the caret is hidden, so an idle window with
// an empty focused edit repaints nothing. The timer itself runs on: once there
// is text, the caret blinks as before.
#include <QObject>

#include <functional>

class QLineEdit;

namespace controls {

class HiddenCaretTicks : public QObject {
public:
    // Watches `edit`'s caret timer until either goes; `caretHidden` says
    // whether a tick now would change nothing on the screen.
    HiddenCaretTicks(QLineEdit& edit, std::function<bool()> caretHidden);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsCaretTimer(QObject& control, int timerId) const;

    std::function<bool()> m_caretHidden;
};

} // namespace controls
