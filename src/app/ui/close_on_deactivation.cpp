#include "app/ui/close_on_deactivation.h"

#include <QCursor>
#include <QEvent>
#include <QWidget>

bool CloseOnDeactivation::Check(const QWidget& window, const QEvent& event, bool enabled)
{
    if (event.type() != QEvent::ActivationChange)
        return false;
    if (window.isActiveWindow()) {
        m_wasActive = true;
        return false;
    }
    // A window on its way out (an item chosen, a button pressed) loses the
    // activation by its own hiding: that is no click elsewhere, and its result
    // stands.
    if (!enabled || m_closed || !m_wasActive || !window.isVisible() || window.isHidden())
        return false;
    // A click on the window's own frame is no click elsewhere.
    if (window.frameGeometry().contains(QCursor::pos()))
        return false;
    m_closed = true;
    return true;
}

void CloseOnDeactivation::Reset()
{
    m_wasActive = false;
    m_closed = false;
}
