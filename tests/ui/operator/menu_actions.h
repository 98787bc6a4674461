#pragma once
// Finds a menu command by its text, as the operator reads it, in a menu tree.
#include <QAction>
#include <QMenu>

namespace menutest {

inline QAction* FindAction(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions) {
        if (action->text() == text)
            return action;
        if (QMenu* menu = action->menu()) {
            if (QAction* found = FindAction(menu->actions(), text))
                return found;
        }
    }
    return nullptr;
}

} // namespace menutest
