#include "ui/operator/menu_bar_right_end.h"

#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

CMenuBarRightEnd::CMenuBarRightEnd(QMenuBar& menuBar, std::function<void()> onClick)
    : QObject(&menuBar), m_menuBar(menuBar), m_onClick(std::move(onClick))
{
    menuBar.installEventFilter(this);
}

bool CMenuBarRightEnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_menuBar && event->type() == QEvent::MouseButtonPress) {
        const auto* click = static_cast<QMouseEvent*>(event);
        // The menu bar spans the window's client width: its right end is the window's.
        if (click->button() == Qt::LeftButton && click->position().x() >= m_menuBar.width() - kWidth) {
            // Posted, as the command is: the menu bar finishes with the click first.
            QTimer::singleShot(0, this, [this] { m_onClick(); });
        }
    }
    return QObject::eventFilter(watched, event);
}
