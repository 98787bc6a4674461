#include "controls/lists/hidden_caret_ticks.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTimerEvent>

#include <cstring>
#include <utility>

namespace controls {

namespace {

// The object inside a line edit that keeps its text, caret and caret timer.
QObject* LineControlOf(QLineEdit& edit)
{
    for (QObject* const child : edit.children()) {
        if (std::strcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            return child;
    }
    return nullptr;
}

} // namespace

HiddenCaretTicks::HiddenCaretTicks(QLineEdit& edit, std::function<bool()> caretHidden)
    : m_caretHidden(std::move(caretHidden))
{
    if (QObject* const control = LineControlOf(edit))
        control->installEventFilter(this);
}

bool HiddenCaretTicks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Timer || !m_caretHidden())
        return false;
    // The control's other timers (after a double click) end on their first tick.
    return IsCaretTimer(*watched, static_cast<QTimerEvent*>(event)->timerId());
}

bool HiddenCaretTicks::IsCaretTimer(QObject& control, int timerId) const
{
    const QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance(control.thread());
    if (dispatcher == nullptr)
        return false;
    // The caret timer ticks at half the flash time.
    const int caretPeriod = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(&control)) {
        if (timer.timerId == timerId)
            return timer.interval == caretPeriod;
    }
    return false;
}

} // namespace controls
