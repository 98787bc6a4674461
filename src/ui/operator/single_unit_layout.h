#pragma once
// Where the single-unit main window and its parts go, without a window: the
// client rectangle for the "GUI" / "Resolution" layout mode, which template the
// command bar is made from, which lines get a panel and how the panels stack,
// when a resized window is centred again and where the window is remembered.
#include "unit/own_station.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <string>
#include <vector>

class CProfileStorage;
namespace platform {
class Registry;
}

// Layout modes: -1 the work area, 0 the custom size, 1..9 the fixed screen sizes.
inline constexpr int kLayoutWorkArea = -1;
inline constexpr int kLayoutCustom = 0;
inline constexpr int kDefaultLayoutMode = 3;

// What the window frame takes from the work area (system metrics).
struct SingleUnitFrame {
    int border = 0;       // sizing border, each side
    int caption = 0;      // caption height
    int paddedBorder = 0; // padding of the border, each side
};

// The client rectangle for the mode. 0: the custom size, even when larger than
// the work area; 1..9: the fixed sizes, limited to the work area less the
// frame; -1: the work area less the frame, at the work area's origin; any
// other mode: the primary screen. Only mode -1 fixes the origin (the others
// keep the window's own position).
QRect SingleUnitClientRect(int mode, QSize custom, const QRect& workArea, const QRect& primaryScreen,
                           const SingleUnitFrame& frame);

// The command bar's template: 918 for the custom size at most 969 pixels wide,
// else 907 for a window with a menu, 917 without one.
unsigned CommandBarTemplate(bool windowHasMenu, int mode, int clientWidth);

// The lines that get a panel: the own studio's range once the unit is
// synchronised and this PC is not a studio-2 station by the client mask (the
// second range for a client of studio 2), otherwise all six. A range without
// lines or beyond line 6 is cut to the lines that exist; one with none left
// gives all six (the panels' height is divided by the count).
StudioRange SingleUnitLineRange(bool synchronised, const StationFacts& facts);

// The shown panels' rectangles from `top` down: each (free height / count)
// high, at most maxHeight when that is above 0.
std::vector<QRect> StackLinePanels(int x, int top, int width, int freeHeight, int count, int maxHeight);

// Whether a new size centres the window on the work area: only after the
// first placement, without a fixed position and outside mode -1, when width or
// height changed by more than 50 pixels.
bool CentresAfterResize(QSize oldSize, QSize newSize, bool initialising, bool fixedPosition, int mode);

// The remembered position's keys: "PosX" / "PosY", from instance 2 on
// "PosX-%d" / "PosY-%d" in the registry file; with the fixed position
// "FixedWndPosX" / "FixedWndPosY" of the settings.
struct PositionKeys {
    std::string x;
    std::string y;
};
PositionKeys RememberedPositionKeys(int instance);
PositionKeys FixedPositionKeys();
// The stored position to start from (section "GUI"): the remembered one with
// "RememberLastWndPos", else the fixed one with "FixedWndPos", else none. A
// position with both coordinates below -2000 (a minimised window's) becomes (0, 0).
std::optional<QPoint> StoredWindowPosition(const CProfileStorage& settings, const platform::Registry& registry);

// The "centerpt" option ("%d;%d"): the point the window is centred on; none
// when the text does not hold two numbers.
std::optional<QPoint> ParseCentrePoint(const std::string& text);
