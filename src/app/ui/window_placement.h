#pragma once
// Windows on monitors, clipping around child windows, the frame metrics the
// dialogs size themselves with, and the window class of the pop-ups with a drop
// shadow.
class QPainter;
class QWidget;

// Centres the window in the work area of the reference window's screen (the
// primary screen without one), keeping its size.
void CenterWindowOnMonitor(QWidget& window, const QWidget* reference);
// Moves a window that lies on no screen to (0, 0); others stay where they are.
void EnsureWindowOnMonitor(QWidget& window);
// Leaves the child's rectangle (in the parent's coordinates) out of the
// painter's clip region; nothing without a child.
void ExcludeChildWindowClip(const QWidget& parent, const QWidget* child, QPainter& painter);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXFIXEDFRAME = 7;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CXPADDEDBORDER = 92;

// The metric in pixels from the style and the primary screen; 0 for an index
// not listed above.
int GetSystemMetrics(int index);
// As GetSystemMetrics, but the caption height, the fixed frame and the menu
// height include the padded border the way the dialogs measure them.
int GetSystemMetricPadded(int index);

// Registers the dialog window class with a drop shadow, once; true when this
// call registered it.
bool RegisterShadowDialogClass();
bool IsShadowDialogClassRegistered();
// Makes the window a dialog of that class (a framed dialog the window manager
// draws with its shadow). Registers the class when needed.
void ApplyShadowDialogClass(QWidget& window);
