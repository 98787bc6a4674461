/*
 * Computes the window rectangle and the button positions of a button menu from a
 * ButtonMenuGeometry, without touching a widget or keeping state between calls. PlaceButtonMenu
 * stacks the elements along one axis and derives the window from that stacking and the anchor.
 * When the far end leaves the screen, it either shifts the window or stacks a second time in
 * another order. The window is then pulled into the screen area, and the last stacking becomes
 * points inside the window.
 */
#include "app/ui/button_menu_layout.h"

#include <algorithm>

namespace {

struct Stacked {
    std::vector<std::pair<ButtonMenuElement, int>> placed; // element and its offset along the row
    int extent = 0;                                        // window length along the row
};

// Lays the elements out one after the other along the row.
Stacked Stack(const ButtonMenuGeometry& g, bool reversed, bool closeFirst)
{
    std::vector<ButtonMenuElement> order = g.items;
    if (reversed)
        std::reverse(order.begin(), order.end());
    const int startAlong = g.horizontal ? g.start.x() : g.start.y();
    const int sizeAlong = g.horizontal ? g.buttonSize.width() : g.buttonSize.height();
    Stacked result;
    int position = startAlong;
    int end = startAlong;
    auto place = [&](const ButtonMenuElement& element) {
        result.placed.emplace_back(element, position);
        // Measured from the buttons placed, because position runs a full pitch past the last one.
        end = std::max(end, position + sizeAlong);
    };
    const ButtonMenuElement close{ButtonMenuElement::Close, -1};
    if (g.showClose && closeFirst) {
        place(close);
        // With start 10, size 20, spacing 28 and gap 5, the closing button lies at 10 and two
        // items at 43 and 71; the end is 91 and the extent 101.
        position += g.spacing + g.gap;
    }
    for (const ButtonMenuElement& element : order) {
        // A separator only shifts what follows and never enters placed, so one at the very end
        // doesn't lengthen the window.
        if (element.kind == ButtonMenuElement::Separator) {
            position += g.gap;
            continue;
        }
        place(element);
        position += g.spacing;
    }
    if (g.showClose && !closeFirst) {
        // The last item has already advanced position by the spacing, so adding the gap gives the
        // same distance as with the closing button in front.
        position += g.gap;
        place(close);
    }
    // The same margin at the far end as at the near one.
    result.extent = end + startAlong;
    return result;
}

QPoint PointAlong(const ButtonMenuGeometry& g, int along)
{
    return g.horizontal ? QPoint(along, g.start.y()) : QPoint(g.start.x(), along);
}

// The window's top-left corner for the stacking: the anchor button on the anchor.
QPoint WindowPosition(const ButtonMenuGeometry& g, const Stacked& stacked)
{
    if (!g.anchor)
        return g.defaultWindowPos;
    const std::pair<ButtonMenuElement, int>* anchorButton = nullptr;
    for (const auto& entry : stacked.placed) {
        const bool isAnchor = g.anchorSlot < 0
                                  ? entry.first.kind == ButtonMenuElement::Close
                                  : entry.first.kind == ButtonMenuElement::Item && entry.first.slot == g.anchorSlot;
        if (isAnchor) {
            anchorButton = &entry;
            break;
        }
    }
    // The wanted button may not be in the stacking, for example a closing button that isn't shown;
    // the first one placed then stands in. With nothing placed, the start point serves as the
    // offset.
    if (!anchorButton && !stacked.placed.empty())
        anchorButton = &stacked.placed.front();
    const QPoint offset = anchorButton ? PointAlong(g, anchorButton->second) : g.start;
    // An anchor at (500, 300) and a button at (43, 4) in the window put the window at (457, 296).
    return g.anchor->topLeft() - offset;
}

QSize WindowSize(const ButtonMenuGeometry& g, const Stacked& stacked)
{
    if (g.horizontal)
        return {stacked.extent, 2 * g.start.y() + g.buttonSize.height()};
    return {2 * g.start.x() + g.buttonSize.width(), stacked.extent};
}

bool FarEndLeavesScreen(const ButtonMenuGeometry& g, const QRect& window)
{
    if (g.screen.isEmpty())
        return false;
    return g.horizontal ? window.x() + window.width() > g.screen.x() + g.screen.width()
                        : window.y() + window.height() > g.screen.y() + g.screen.height();
}

// Moves the rectangle into the area; one larger than the area keeps its
// top-left corner on the area's.
QRect KeptInside(QRect window, const QRect& area)
{
    if (area.isEmpty())
        return window;
    // The order of min and max matters: for an area from 0 to 1000, a window 100 wide at 950 moves
    // to 900, while one 1200 wide gets -200 from min and is brought back to 0 by max.
    const int x = std::max(area.left(), std::min(window.left(), area.left() + area.width() - window.width()));
    const int y = std::max(area.top(), std::min(window.top(), area.top() + area.height() - window.height()));
    window.moveTopLeft(QPoint(x, y));
    return window;
}

} // namespace

ButtonMenuPlacement PlaceButtonMenu(const ButtonMenuGeometry& g)
{
    const bool rtl = g.rightToLeft && g.horizontal;
    bool reversed = rtl;
    // Right-to-left order swaps the ends, so a closing button that comes last is stacked first, at
    // the left.
    bool closeFirst = rtl ? g.closeLast : !g.closeLast;
    Stacked stacked = Stack(g, reversed, closeFirst);
    QRect window(WindowPosition(g, stacked), WindowSize(g, stacked));

    if (FarEndLeavesScreen(g, window)) {
        if (g.clampToScreen) {
            // QRect's right and bottom edges are inclusive, hence the - 1.
            if (g.horizontal)
                window.moveRight(g.screen.x() + g.screen.width() - 1);
            else
                window.moveBottom(g.screen.y() + g.screen.height() - 1);
        } else {
            // Stacked towards the other side; right-to-left menus only move the
            // closing button to the other end.
            if (!rtl)
                reversed = !reversed;
            closeFirst = !closeFirst;
            // The anchor button has a new offset after restacking, so the window must be derived
            // again for that button to stay on the anchor.
            stacked = Stack(g, reversed, closeFirst);
            window = QRect(WindowPosition(g, stacked), WindowSize(g, stacked));
        }
    }
    // Also covers what the far-end test ignores: the near end and the direction across the row.
    window = KeptInside(window, g.screen);

    ButtonMenuPlacement placement;
    placement.window = window;
    for (const auto& [element, along] : stacked.placed) {
        if (element.kind == ButtonMenuElement::Close)
            placement.closePosition = PointAlong(g, along);
        else
            placement.itemPositions.emplace_back(element.slot, PointAlong(g, along));
    }
    return placement;
}
