#pragma once
// Where the buttons of a button menu go and where its window goes: the buttons
// are stacked in one row or column, a separator leaves a gap, the closing
// button is set apart by a gap at one end, and the window is moved so that the
// anchor button lies on the caller's rectangle (the control that opened it).
//
// The window is kept on the screen that holds the anchor: a menu whose far end
// would leave that screen is stacked the other way (or, with clampToScreen,
// pushed back), and whatever still sticks out is moved onto the screen; this
// holds for screens with negative origins too.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

struct ButtonMenuElement {
    enum Kind { Item, Separator, Close };
    Kind kind = Item;
    int slot = -1; // the item slot; -1 for the closing button
};

struct ButtonMenuGeometry {
    bool horizontal = true;
    bool rightToLeft = false;   // only for horizontal menus: slots from last to first
    bool closeLast = false;     // the closing button after the items (else before)
    bool clampToScreen = false; // push back instead of stacking the other way
    QPoint start;               // the first button's place in the window
    QSize buttonSize;
    int spacing = 0;                      // pitch along the row
    int gap = 0;                          // a separator's advance, and the closing button's distance
    std::vector<ButtonMenuElement> items; // used slots in slot order (no Close elements)
    bool showClose = false;
    std::optional<QRect> anchor; // screen coordinates
    int anchorSlot = -1;         // the item on the anchor; -1 = the closing button
    QPoint defaultWindowPos;     // the window's place without an anchor
    QRect screen;                // the area the window must stay in
};

struct ButtonMenuPlacement {
    QRect window;                                      // screen coordinates
    std::vector<std::pair<int, QPoint>> itemPositions; // slot -> place in the window (not for separators)
    std::optional<QPoint> closePosition;
};

ButtonMenuPlacement PlaceButtonMenu(const ButtonMenuGeometry& geometry);
