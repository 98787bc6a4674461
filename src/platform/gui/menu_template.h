#pragma once
// Menus in the text form of the resource script, as the language library carries
// them, read into a tree, and turned into Qt menus whose actions carry the ids.
//
//   200 MENU
//   BEGIN
//       POPUP "&File"
//       BEGIN
//           MENUITEM "&Open...", 40001
//           MENUITEM SEPARATOR
//           MENUITEM "E&xit", 40002, GRAYED
//       END
//   END
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;

namespace platform::gui {

struct MenuItem {
    std::string text; // UTF-8; "\t" separates the shortcut text as written
    int id = 0;       // command id; 0 for separators and pop-ups
    bool separator = false;
    bool checked = false;
    bool grayed = false;         // GRAYED and INACTIVE: shown but not selectable
    bool breakBefore = false;    // MENUBREAK / MENUBARBREAK: a new column
    std::vector<MenuItem> items; // the items of a POPUP
    bool popup = false;
};

struct MenuTemplate {
    int id = 0;
    std::string name; // when the id is not a number
    std::vector<MenuItem> items;
};

// Reads one MENU statement; on failure nothing, with `error` "line N: ...".
std::optional<MenuTemplate> ParseMenuTemplate(std::string_view script, std::string* error = nullptr);

// Adds the items to the Qt menu: actions with the command id as their data()
// (an int), sub-menus for pop-ups, separators. Columns are not made.
void FillMenu(QMenu& menu, const std::vector<MenuItem>& items);

} // namespace platform::gui
