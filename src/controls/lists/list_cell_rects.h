#pragma once
// Small rectangles placed in a list cell (a check mark, a button, a picture),
// from a size at 96 DPI. Without a scaler the screen's DPI is used.
#include <QRect>
#include <QSize>

class CDpiScaler;

// Ends one pixel inside the cell's right edge, centred vertically; the width is
// capped to the cell's width and the height to the cell's height minus 2.
QRect AlignRectRightInCell(const QRect& cell, QSize size, CDpiScaler* scaler = nullptr);
// Centred in the cell, not capped.
QRect CenterRectInCell(const QRect& cell, QSize size, CDpiScaler* scaler = nullptr);
