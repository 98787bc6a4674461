/*
 * Turns a menu model into live Qt entries and empties such a menu again. AddMenuItems calls itself
 * for a sub-menu and passes the same callback down, so a choice at any depth reports its id
 * through it. Adding appends to what the menu already holds, so a refill needs ClearMenuItems
 * first.
 */
#include "ui/operator/menu_items_widget.h"

#include <QActionGroup>
#include <QMenu>

void AddMenuItems(QMenu& menu, const std::vector<MenuItem>& items, const std::function<void(int id)>& chosen)
{
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
        } else if (item.id == 0) {
            QMenu* submenu = menu.addMenu(QString::fromStdString(item.text));
            submenu->setEnabled(item.enabled);
            AddMenuItems(*submenu, item.items, chosen);
        } else {
            QAction* action = menu.addAction(QString::fromStdString(item.text));
            action->setEnabled(item.enabled);
            action->setCheckable(item.radio);
            action->setChecked(item.radio);
            // The group is a child of its action and is deleted with it.
            if (item.radio) // drawn with the radio mark, as a choice of one
                (new QActionGroup(action))->addAction(action);
            const int id = item.id;
            // The connection holds its own copies of the callback and the id, so neither the model
            // nor the caller's function object has to outlive this call.
            QObject::connect(action, &QAction::triggered, &menu, [chosen, id] { chosen(id); });
        }
    }
}

void ClearMenuItems(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        // Later, not now: the item being chosen may be in it.
        if (QMenu* submenu = action->menu(); submenu != nullptr && submenu->parent() == &menu)
            submenu->deleteLater();
    }
    menu.clear();
}
