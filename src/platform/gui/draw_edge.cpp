/*
 * Draws a bevel as up to two nested one-pixel frames and an optional fill. DrawEdge asks
 * LineColours for the colours of the outer and then the inner line; DrawLine paints each and
 * shrinks a working copy of the rectangle, so whatever comes next lands inside it. The caller's
 * rectangle changes only with BF_ADJUST.
 */
#include "platform/gui/draw_edge.h"

#include "platform/gui/colour.h"

#include <QPainter>

#include <optional>

namespace {

using platform::gui::GetSysColor;

QColor SysColour(int index)
{
    return platform::gui::ColorFromColorRef(GetSysColor(index));
}

struct LinePair {
    QColor topLeft;
    QColor bottomRight;
};

// Colours of one line of the edge: the outer or the inner one, raised or sunken.
std::optional<LinePair> LineColours(unsigned edge, bool outer, unsigned flags)
{
    const unsigned raised = outer ? BDR_RAISEDOUTER : BDR_RAISEDINNER;
    const unsigned sunken = outer ? BDR_SUNKENOUTER : BDR_SUNKENINNER;
    // Without a bit for this line nothing is drawn and the area does not shrink, so an inner line
    // on its own sits on the outermost pixels.
    if (!(edge & (raised | sunken)))
        return std::nullopt;
    // Tested before BF_FLAT, so BF_MONO wins when both are set.
    if (flags & BF_MONO) {
        const QColor black = SysColour(platform::gui::COLOR_WINDOWTEXT);
        return LinePair{black, black};
    }
    if (flags & BF_FLAT) {
        const QColor shadow = SysColour(platform::gui::COLOR_BTNSHADOW);
        return LinePair{shadow, shadow};
    }
    using namespace platform::gui;
    // The raised bit wins when an edge carries both bits for the same line.
    if (edge & raised)
        return outer ? LinePair{SysColour(COLOR_3DLIGHT), SysColour(COLOR_3DDKSHADOW)}
                     : LinePair{SysColour(COLOR_BTNHIGHLIGHT), SysColour(COLOR_BTNSHADOW)};
    return outer ? LinePair{SysColour(COLOR_BTNSHADOW), SysColour(COLOR_BTNHIGHLIGHT)}
                 : LinePair{SysColour(COLOR_3DDKSHADOW), SysColour(COLOR_3DLIGHT)};
}

// One line around the inside of area on the sides of flags; area shrinks by it.
void DrawLine(QPainter& painter, QRect& area, const LinePair& colours, unsigned flags)
{
    if (area.isEmpty())
        return;
    const int left = area.left();
    const int top = area.top();
    const int right = area.right(); // inclusive
    const int bottom = area.bottom();
    if (flags & BF_LEFT)
        painter.fillRect(QRect(left, top, 1, area.height()), colours.topLeft);
    if (flags & BF_TOP)
        painter.fillRect(QRect(left, top, area.width(), 1), colours.topLeft);
    // Right and bottom are painted after left and top, so the shared top-right and bottom-left
    // corner pixels take the bottomRight colour.
    if (flags & BF_RIGHT)
        painter.fillRect(QRect(right, top, 1, area.height()), colours.bottomRight);
    if (flags & BF_BOTTOM)
        painter.fillRect(QRect(left, bottom, area.width(), 1), colours.bottomRight);
    // Only the sides drawn move in: a 10 by 10 area becomes 8 by 8 with BF_RECT, but 10 by 9 with
    // BF_TOP alone.
    area.adjust((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? -1 : 0,
                (flags & BF_BOTTOM) ? -1 : 0);
}

} // namespace

bool DrawEdge(QPainter& painter, QRect& rect, unsigned edge, unsigned flags)
{
    if (rect.isEmpty())
        return false;
    QRect inner = rect;
    if (const auto outer = LineColours(edge, true, flags))
        DrawLine(painter, inner, *outer, flags);
    if (const auto innerLine = LineColours(edge, false, flags))
        DrawLine(painter, inner, *innerLine, flags);
    if ((flags & BF_MIDDLE) && !inner.isEmpty())
        painter.fillRect(inner, SysColour(platform::gui::COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        rect = inner;
    return true;
}
