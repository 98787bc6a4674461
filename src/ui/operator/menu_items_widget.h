#pragma once
// A menu model (main_window_commands.h) as Qt menu entries: separators,
// sub-menus, greyed and radio-marked items; choosing an item hands its id on.
#include "ui/operator/main_window_commands.h"

#include <functional>
#include <vector>

class QMenu;

void AddMenuItems(QMenu& menu, const std::vector<MenuItem>& items, const std::function<void(int id)>& chosen);
