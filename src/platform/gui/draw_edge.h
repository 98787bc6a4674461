#pragma once
// Three-dimensional edges around rectangles, drawn in the system's 3-D colours
// as the dialogs' DrawEdge calls ask: raised or sunken, outer and inner lines,
// per side.
#include <QRect>

class QPainter;

inline constexpr unsigned BDR_RAISEDOUTER = 0x0001;
inline constexpr unsigned BDR_SUNKENOUTER = 0x0002;
inline constexpr unsigned BDR_RAISEDINNER = 0x0004;
inline constexpr unsigned BDR_SUNKENINNER = 0x0008;
inline constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

inline constexpr unsigned BF_LEFT = 0x0001;
inline constexpr unsigned BF_TOP = 0x0002;
inline constexpr unsigned BF_RIGHT = 0x0004;
inline constexpr unsigned BF_BOTTOM = 0x0008;
inline constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr unsigned BF_MIDDLE = 0x0800;
inline constexpr unsigned BF_ADJUST = 0x2000;
inline constexpr unsigned BF_FLAT = 0x4000;
inline constexpr unsigned BF_MONO = 0x8000;

// Draws the edge lines of the sides named in flags, outer line first, then the
// inner one one pixel further in; BF_MIDDLE fills what is left with the button
// face colour; BF_FLAT and BF_MONO draw every line in one colour. With BF_ADJUST
// the rectangle shrinks by the lines drawn. False for an empty rectangle.
bool DrawEdge(QPainter& painter, QRect& rect, unsigned edge, unsigned flags);
