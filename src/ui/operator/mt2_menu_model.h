#pragma once
// The slide-in menu bar of the single-unit window without a window: its
// buttons, the items of its pop-up menus, which commands keep the bar open,
// where the bar and its pop-ups go, and how its rows shrink to fit.
#include <QRect>

#include <string>
#include <vector>

namespace mt2menu {

// Commands of the bar itself (they open pop-ups and keep the bar open).
inline constexpr int kCancel = 2;
inline constexpr int kSelectPreset = 781;
inline constexpr int kFile = 1003;
inline constexpr int kConfiguration = 1004;
inline constexpr int kGrid = 1669;
inline constexpr int kPresetsPopUp = 1746;
inline constexpr int kAdministration = 1747;
inline constexpr int kSystemSettings = 1748; // the File pop-up's item that opens a further pop-up
inline constexpr int kSelectControlInterface = 1749;
inline constexpr int kDtmfSettings = 40110; // posted to the owner

inline constexpr int kAutoCloseTimer = 44;
inline constexpr int kAutoCloseTime = 20000; // ms
inline constexpr int kSlideTime = 200;       // ms, in and out

enum class ButtonKind {
    PopUp, // opens a pop-up menu (or a list) beside the button
    Owner, // the command goes to the owner window
    Title, // a group title, no command
};

struct MenuButton {
    std::string cell; // the grid cell's name; empty for a title
    std::string caption;
    int command = 0;
    ButtonKind kind = ButtonKind::Owner;
    int group = 0; // a separator lies between buttons of different groups
};

// Top to bottom; the last one closes the bar.
const std::vector<MenuButton>& MenuButtons();

struct PopUpItem {
    int command = 0; // -1 separator
    std::string caption;
};
// The items of the pop-up a command opens (1003, 1004, 1746, 1747, 1748); empty for others.
std::vector<PopUpItem> PopUpItems(int command);

// True for the commands the bar handles itself (the auto-close timer restarts);
// every other command goes to the owner and closes the bar.
bool KeepsBarOpen(int command);

// What the bar does when a pop-up menu ends with this result.
enum class AfterPopUp { PostChoice, StayOpen, Close };
AfterPopUp AfterPopUpResult(int result, bool pointerOverBar);

// The owner's MENU cell widened to 1.5 times its width (the bar's anchor).
QRect WidenedAnchor(const QRect& menuCell);

// The bar's place on the screen: at the anchor's left, from one pixel above
// the anchor down to the bottom of the work area; the template's place when
// there is no work area.
QRect BarRect(const QRect& anchor, const QRect& work, const QRect& templateRect);

// A pop-up's anchor: the cell moved right by factor times its width.
QRect PopUpAnchor(const QRect& cell, double factor);

// The row height at which rows (and the fixed height of the rest) fit into the
// available height: the design height, shrunk by a seventeenth of the
// overflow (at least 2 pixels) per step, never below minimum.
int FittingRowHeight(int available, int rows, int fixedHeight, int designHeight, int minimum);

} // namespace mt2menu
