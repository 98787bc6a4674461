#pragma once
// What the line panel's caller marks (gender and mood) and its small buttons
// look like, without widgets: the caption records of the "CiGender" and
// "CiMood" cells and of their menus' items, and those of SELECT, ASSIGN and R.
#include "platform/gui/colour.h"

#include <string>

// The caller's mark as the panel shows it: 0 nothing, 1 "?", then the symbols
// (gender 2 male, 3 female; mood 2 happy, 3 neutral, 4 unhappy); mood 7 blocked.
struct PanelMarkLook {
    std::string symbol; // empty: nothing
    std::string face;
    platform::gui::COLORREF colour = 0xFFFFFF;
};

inline constexpr int kPanelMoodBlocked = 7;

// symbolFont: the symbol font is installed; without it the symbols are their
// Unicode look-alikes in the application's face.
PanelMarkLook PanelGenderLook(int value, bool symbolFont, const std::string& face);
PanelMarkLook PanelMoodLook(int value, bool symbolFont, const std::string& face);

// The cell's caption: "?" at -32, a symbol at -26, nothing at -28; weight 900.
std::string PanelMarkCellCaption(const PanelMarkLook& look);

// A menu item's caption font heights (normal, pushed): gender symbols -26 / -24,
// everything else -28 / -26.
struct PanelMarkMenuHeights {
    int normal;
    int pushed;
};
PanelMarkMenuHeights PanelMarkMenuItemHeights(bool mood, const PanelMarkLook& look);

// SELECT and ASSIGN: -24 / -22, weight 600. R: "T" in the symbol font while it is
// installed, else "R" in the application's face, -20 / -18, weights 900 / 700.
std::string PanelSmallButtonCaption(const std::string& text, const std::string& face);
std::string PanelRecallCaption(bool symbolFont, const std::string& face);
