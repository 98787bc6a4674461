#pragma once
// What a popup window (a button menu, a message box without buttons) does when
// the user clicks elsewhere: it ends once, and only after it had been the
// active window, when another window takes over while the mouse pointer is
// outside it. The window calls Check from its changeEvent.
class QEvent;
class QWidget;

class CloseOnDeactivation {
public:
    // True, once, when `window` is to end now: `event` is an activation change
    // that took the activation away from it, and closing is enabled.
    bool Check(const QWidget& window, const QEvent& event, bool enabled);
    // For a window shown again: it has to be active once more before it ends.
    void Reset();

private:
    bool m_wasActive = false;
    bool m_closed = false;
};
