/*
 * Checks PlaceButtonMenu, which turns a ButtonMenuGeometry into item positions, a closing-button
 * position and a window rectangle. The tests start from Row(), change a few fields and compare the
 * result with coordinates worked out by hand. Item positions count from the window's top left
 * corner, while the window is placed in screen coordinates so that one chosen element covers the
 * anchor.
 */
#include "app/ui/button_menu_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Kind = ButtonMenuElement::Kind;

// Three items of 96 x 36 with a pitch of 134 and a gap of 25, three pixels in.
ButtonMenuGeometry Row(std::vector<ButtonMenuElement> items = {{Kind::Item, 0}, {Kind::Item, 1}, {Kind::Item, 2}})
{
    ButtonMenuGeometry g;
    g.start = {3, 3};
    g.buttonSize = {96, 36};
    g.spacing = 134;
    g.gap = 25;
    g.items = std::move(items);
    g.anchor = QRect(100, 50, 96, 36);
    g.anchorSlot = 0;
    g.screen = QRect(0, 0, 1920, 1080);
    return g;
}

std::map<int, int> ItemX(const ButtonMenuPlacement& placement)
{
    // Keyed by slot, so a test compares positions whatever order the placement lists them in.
    std::map<int, int> x;
    for (const auto& [slot, position] : placement.itemPositions)
        x[slot] = position.x();
    return x;
}

TEST(ButtonMenuLayout, ItemsSeparatorsAndClosingButtonAlongTheRow)
{
    ButtonMenuGeometry g = Row();
    ButtonMenuPlacement p = PlaceButtonMenu(g);
    // The items lie at 3, 3 + 134 and 3 + 2 * 134. The window starts one margin before the anchor,
    // at 100 - 3 and 50 - 3, and is 3 + 36 + 3 = 42 high.
    EXPECT_EQ(ItemX(p), (std::map<int, int>{{0, 3}, {1, 137}, {2, 271}}));
    EXPECT_EQ(p.window, QRect(97, 47, 271 + 96 + 3, 42)) << "first item on the anchor, margins on both ends";

    g = Row({{Kind::Item, 0}, {Kind::Separator, 1}, {Kind::Item, 2}});
    // A separator takes only the gap, not a full pitch: item 2 lies at 3 + 134 + 25 = 162 instead
    // of 271. It has no entry of its own in the positions.
    EXPECT_EQ(ItemX(PlaceButtonMenu(g)), (std::map<int, int>{{0, 3}, {2, 28 + 134 - 25 + 25}}));

    g = Row();
    g.showClose = true;
    // With slot -1 it is the closing button that covers the anchor, and the items start a pitch
    // and a gap later, at 3 + 134 + 25 = 162.
    g.anchorSlot = -1;
    p = PlaceButtonMenu(g);
    ASSERT_TRUE(p.closePosition);
    EXPECT_EQ(p.closePosition->x(), 3) << "closing button first, a gap before the items";
    EXPECT_EQ(ItemX(p), (std::map<int, int>{{0, 162}, {1, 296}, {2, 430}}));
    EXPECT_EQ(p.window.topLeft(), QPoint(97, 47)) << "the closing button lies on the anchor";

    // showClose is still set from the step before, so only the button's end of the row changes and
    // the items move back to 3.
    g.closeLast = true;
    g.anchorSlot = 1;
    g.anchor = QRect(400, 50, 96, 36);
    p = PlaceButtonMenu(g);
    EXPECT_EQ(ItemX(p), (std::map<int, int>{{0, 3}, {1, 137}, {2, 271}}));
    EXPECT_EQ(p.closePosition->x(), 271 + 134 + 25);
    EXPECT_EQ(p.window.topLeft(), QPoint(400 - 137, 47)) << "the current item lies on the anchor";

    g = Row();
    g.horizontal = false;
    g.start = {4, 4};
    p = PlaceButtonMenu(g);
    EXPECT_EQ(p.itemPositions.back().second, QPoint(4, 4 + 2 * 134));
    // Across the menu the window is one button and two margins wide, 4 + 96 + 4 = 104.
    EXPECT_EQ(p.window.size(), QSize(104, 4 + 2 * 134 + 36 + 4));
}

TEST(ButtonMenuLayout, RightToLeftStacksFromTheLastSlot)
{
    ButtonMenuGeometry g = Row();
    g.rightToLeft = true;
    g.showClose = true;
    g.anchor = QRect(400, 50, 96, 36);
    const ButtonMenuPlacement p = PlaceButtonMenu(g);
    // The slots run backwards from the left margin, so slot 0 is rightmost and the window starts
    // 271 left of the anchor.
    EXPECT_EQ(ItemX(p), (std::map<int, int>{{2, 3}, {1, 137}, {0, 271}}));
    EXPECT_EQ(p.closePosition->x(), 271 + 134 + 25) << "the closing button at the other end";
    EXPECT_EQ(p.window.topLeft(), QPoint(400 - 271, 47)) << "the first slot lies on the anchor";
}

struct ScreenCase {
    const char* name;
    QRect screen;
    QRect anchor;
    bool horizontal;
    bool clamp;
    QRect window;
};

TEST(ButtonMenuLayout, MenuStaysOnTheScreenOfItsAnchor)
{
    const int width = 271 + 96 + 3;
    const int height = 271 + 36 + 3;
    // Anchored at 1800 the window would reach from 1797 to 2167, past the edge at 1920. Stacked
    // leftwards it ends a margin after the anchor and starts at 1529; with clamp it is merely
    // shifted to 1920 - 370 = 1550.
    const std::vector<ScreenCase> cases = {
        {"fits", {0, 0, 1920, 1080}, {100, 50, 96, 36}, true, false, {97, 47, width, 42}},
        {"far edge beyond: stacked leftwards",
         {0, 0, 1920, 1080},
         {1800, 50, 96, 36},
         true,
         false,
         {1800 + 96 + 3 - width, 47, width, 42}},
        {"far edge beyond: pushed back",
         {0, 0, 1920, 1080},
         {1800, 50, 96, 36},
         true,
         true,
         {1920 - width, 47, width, 42}},
        // A screen left of the primary one: the far edge would reach x = 167 on
        // the next screen.
        {"negative origin",
         {-1280, 0, 1280, 1024},
         {-200, 500, 96, 36},
         true,
         false,
         {-200 + 96 + 3 - width, 497, width, 42}},
        {"negative origin, pushed back",
         {-1280, 0, 1280, 1024},
         {-200, 500, 96, 36},
         true,
         true,
         {-width, 497, width, 42}},
        {"near edge off the screen",
         {-1280, 0, 1280, 1024},
         {-1300, 500, 96, 36},
         true,
         false,
         {-1280, 497, width, 42}},
        {"screen above, vertical menu stacked upwards",
         {0, -1080, 1920, 1080},
         {500, -60, 96, 36},
         false,
         false,
         {497, -60 - 271, 102, height}},
        {"screen above, top edge off the screen",
         {0, -1080, 1920, 1080},
         {500, -1085, 96, 36},
         false,
         false,
         {497, -1080, 102, height}},
    };
    for (const ScreenCase& c : cases) {
        ButtonMenuGeometry g = Row();
        g.horizontal = c.horizontal;
        g.clampToScreen = c.clamp;
        g.screen = c.screen;
        g.anchor = c.anchor;
        const ButtonMenuPlacement p = PlaceButtonMenu(g);
        EXPECT_EQ(p.window, c.window) << c.name;
        EXPECT_TRUE(c.screen.contains(p.window)) << c.name;
    }
}

TEST(ButtonMenuLayout, WithoutAnchorTheDefaultPlaceIsKept)
{
    ButtonMenuGeometry g = Row();
    g.anchor.reset();
    g.defaultWindowPos = {400, 300};
    // The default position is the window's corner itself; the margin of 3 is not taken off as it
    // is with an anchor.
    EXPECT_EQ(PlaceButtonMenu(g).window.topLeft(), QPoint(400, 300));
}

} // namespace
