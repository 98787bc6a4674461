// Painting of the grid: the background, the lines and their frames. The cells
// paint themselves (grid_cell_paint.cpp).
#include "controls/lists/vex_grid.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

QColor Colour(platform::gui::COLORREF colour) { return platform::gui::ColorFromColorRef(colour); }

// The rectangle the line's cells cover; empty for a line without area.
QRect LineBounds(const CLineDescriber& line)
{
    QRect bounds;
    for (const CColumnDescriber& cell : line.cells) {
        if (cell.width > 0 && cell.height > 0)
            bounds |= cell.WholeRect();
    }
    return bounds;
}

} // namespace

void CVexGrid::paintEvent(QPaintEvent* event)
{
    // Qt paints every widget through its own back buffer, so the double-buffered
    // flag needs no memory bitmap here: the erase always happens in the buffer,
    // never visibly on screen. Hosted windows paint themselves after the grid.
    QPainter painter(this);
    painter.setClipRegion(event->region());
    std::vector<QWidget*> windows;
    DrawLines(painter, rect(), true, &windows);
}

void CVexGrid::DrawLines(QPainter& painter, const QRect& clientRect, bool erase, std::vector<QWidget*>* windowCollector)
{
    if (erase)
        painter.fillRect(clientRect, Colour(m_background));
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBackground(Colour(m_background));
    painter.setPen(Colour(m_defaultTextColour));
    painter.setFont(font());
    // Only lines that reach into the part being painted: a blinking cell repaints
    // its own rectangle, not the whole grid.
    const QRect dirty = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : clientRect;
    const CGridResources resources = Resources();
    for (CLineDescriber& line : m_lines) {
        if (line.hidden)
            continue;
        const QRect bounds = LineBounds(line);
        if (!bounds.isEmpty() && !bounds.intersects(dirty))
            continue;
        line.Draw(painter, 0, resources, clientRect, windowCollector);
    }
    painter.restore();
}

void CLineDescriber::Draw(QPainter& painter, int drawMode, const CGridResources& resources, const QRect& clip,
                          std::vector<QWidget*>* windowCollector)
{
    const int count = static_cast<int>(cells.size());
    if (frameKind != kFrameNone && frameFirstCell >= 0 && frameFirstCell < count) {
        const CColumnDescriber& first = cells[static_cast<std::size_t>(frameFirstCell)];
        int right = clip.right() + 1;
        if (frameLastCell >= 0 && frameLastCell < count) {
            const CColumnDescriber& last = cells[static_cast<std::size_t>(frameLastCell)];
            right = last.x + last.width;
        }
        const QRect frame(QPoint(first.x, first.y), QPoint(right - 1, first.y + first.height - 1));
        const CColumnDescriber& cell0 = cells.front();
        COLORREF fill = frameColour;
        if (cell0.colourMode == kColoursBackground || cell0.colourMode == kColoursBoth)
            fill = cell0.background;
        else if (frameColour == platform::gui::CLR_INVALID)
            fill = platform::gui::ColorRefFromColor(painter.background().color());
        const COLORREF pen = frameColour != platform::gui::CLR_INVALID ? frameColour : fill;
        const CLineFrameShape shape = frameShape.value_or(CLineFrameShape{});
        if (frame.width() > 0 && frame.height() > 0) {
            if (frameKind == kFrameRounded && (shape.cornerFlags & 0x0F) == 0x0F) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Colour(pen));
                painter.setBrush(Colour(fill));
                // RoundRect's corner sizes are the ellipse's, twice the radius.
                painter.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), shape.cornerWidth / 2.0,
                                        shape.cornerHeight / 2.0);
                painter.restore();
            } else if (frameKind == kFrameRounded) {
                DrawPartlyRoundedRect(painter, frame, shape.cornerWidth, shape.cornerHeight, shape.cornerFlags, pen,
                                      fill);
            } else if (frameKind == kFrameRectangle) {
                painter.save();
                painter.setPen(Colour(pen));
                painter.setBrush(Colour(fill));
                painter.drawRect(frame.adjusted(0, 0, -1, -1));
                painter.restore();
            }
        }
    }
    // Cells outside the part being painted are left out (a blink tick repaints
    // a few cells of many lines); window cells always go to the collector.
    const QRegion dirty = painter.hasClipping() ? painter.clipRegion() : QRegion();
    for (CColumnDescriber& cell : cells) {
        if (!dirty.isEmpty() && cell.kind != kCellWindow && !dirty.intersects(cell.WholeRect()))
            continue;
        cell.Draw(painter, drawMode, resources, clip, windowCollector);
    }
}
