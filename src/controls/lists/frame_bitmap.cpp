/*
 * Draws a frame of any target size from one small image in eight drawImage calls, four for corners
 * and four for edges, after working out the far-side positions they share.
 */
#include "controls/lists/frame_bitmap.h"

#include <QPainter>

namespace controls {

void DrawFrameBitmap(QPainter& painter, const QRect& target, const QImage& frame, int border)
{
    // An image too small for its border has no middle to stretch.
    if (frame.isNull() || border <= 0 || frame.width() < 2 * border + 1 || frame.height() < 2 * border + 1)
        return;
    const int b = border;
    // QRect's right() is left + width - 1, so the + 1 gives the edge just past the target. With
    // left 0, width 100 and border 4 the right corners start at 96 and cover 96 to 99.
    const int right = target.right() + 1 - b;
    const int bottom = target.bottom() + 1 - b;
    // A target narrower than two borders gets an inner length of 0, not a negative one.
    const int innerWidth = std::max(0, target.width() - 2 * b);
    const int innerHeight = std::max(0, target.height() - 2 * b);
    const int fr = frame.width() - b;
    const int fb = frame.height() - b;
    // Corners.
    painter.drawImage(QRect(target.left(), target.top(), b, b), frame, QRect(0, 0, b, b));
    painter.drawImage(QRect(right, target.top(), b, b), frame, QRect(fr, 0, b, b));
    painter.drawImage(QRect(target.left(), bottom, b, b), frame, QRect(0, fb, b, b));
    painter.drawImage(QRect(right, bottom, b, b), frame, QRect(fr, fb, b, b));
    // Edges from the middle column and row.
    painter.drawImage(QRect(target.left() + b, target.top(), innerWidth, b), frame, QRect(b, 0, 1, b));
    painter.drawImage(QRect(target.left() + b, bottom, innerWidth, b), frame, QRect(b, fb, 1, b));
    painter.drawImage(QRect(target.left(), target.top() + b, b, innerHeight), frame, QRect(0, b, b, 1));
    painter.drawImage(QRect(right, target.top() + b, b, innerHeight), frame, QRect(fr, b, b, 1));
}

} // namespace controls
