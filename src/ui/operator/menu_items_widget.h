#pragma once
// A menu model (main_window_commands.h) as Qt menu entries: separators,
// sub-menus, greyed and radio-marked items; choosing an item hands its id on.
#include "ui/operator/main_window_commands.h"

#include <functional>
#include <vector>

class QMenu;

void AddMenuItems(QMenu& menu, const std::vector<MenuItem>& items, const std::function<void(int id)>& chosen);

// Empties a menu filled by AddMenuItems, sub-menus included: QMenu::clear()
// leaves a sub-menu in place (its entry belongs to the sub-menu), so a menu
// refilled on every opening would gather them until the program ends.
void ClearMenuItems(QMenu& menu);
