#pragma once
// Button parts the grid draws for its multi-state and frame-part cells. The
// system's visual styles have no counterpart here, so the parts are drawn in the
// console's own flat look: dark panels with a thin bevel, a lit rim while pushed
// or hot, check boxes as small lamps.
#include <QRect>

class QPainter;

// Parts and their states as the "BUTTON" class numbers them.
inline constexpr int kButtonPartPush = 1;     // states 1 normal, 2 hot, 3 pushed, 4 disabled, 5 default
inline constexpr int kButtonPartRadio = 2;    // as the check box
inline constexpr int kButtonPartCheckBox = 3; // states 1..4 unchecked, 5..8 checked (normal, hot, pushed, disabled)

// DrawFrameControl's types and state flags.
inline constexpr int DFC_CAPTION = 1;
inline constexpr int DFC_MENU = 2;
inline constexpr int DFC_SCROLL = 3;
inline constexpr int DFC_BUTTON = 4;
inline constexpr unsigned DFCS_BUTTONCHECK = 0x0000;
inline constexpr unsigned DFCS_BUTTONRADIO = 0x0004;
inline constexpr unsigned DFCS_BUTTONPUSH = 0x0010;
inline constexpr unsigned DFCS_INACTIVE = 0x0100;
inline constexpr unsigned DFCS_PUSHED = 0x0200;
inline constexpr unsigned DFCS_CHECKED = 0x0400;
inline constexpr unsigned DFCS_HOT = 0x1000;

// A part of the "BUTTON" class in a state; other parts draw a flat panel.
void DrawButtonPart(QPainter& painter, const QRect& rect, int part, int state);

// A frame control of a type and state flags: DFC_BUTTON as the button parts
// above; every other type as a panel, sunken while pushed.
void DrawFrameControl(QPainter& painter, const QRect& rect, int type, unsigned state);

// The button part state of DrawFrameControl's flags for a push button or check box.
int ButtonPartState(int part, unsigned frameState);
