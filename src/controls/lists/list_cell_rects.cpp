/*
 * Scales a 96 DPI size to the target resolution and then places it in the cell, either against the
 * right edge with caps or centred at full size.
 */
#include "controls/lists/list_cell_rects.h"

#include "platform/gui/dpi_scaler.h"

#include <algorithm>

namespace {

QSize Scaled(QSize size, CDpiScaler* scaler)
{
    // With a scaler given, the screen is not queried.
    CDpiScaler screen = scaler ? CDpiScaler() : ScreenDpiScaler();
    CDpiScaler& used = scaler ? *scaler : screen;
    return QSize(used.ScaleX(size.width()), used.ScaleY(size.height()));
}

} // namespace

QRect AlignRectRightInCell(const QRect& cell, QSize size, CDpiScaler* scaler)
{
    const QSize scaled = Scaled(size, scaler);
    const int width = std::min(scaled.width(), cell.width());
    const int height = std::min(scaled.height(), cell.height() - 2);
    const int right = cell.left() + cell.width() - 1; // exclusive
    // A 16 x 16 mark in a 100 x 20 cell at the origin lands at (83, 2).
    const int top = cell.top() + (cell.height() - height) / 2;
    return QRect(right - width, top, width, height);
}

QRect CenterRectInCell(const QRect& cell, QSize size, CDpiScaler* scaler)
{
    const QSize scaled = Scaled(size, scaler);
    // A size larger than the cell sticks out on both sides.
    return QRect(cell.left() + (cell.width() - scaled.width()) / 2, cell.top() + (cell.height() - scaled.height()) / 2,
                 scaled.width(), scaled.height());
}
