#pragma once
// A frame drawn from a small image of (2 border + 1) pixels square: the four
// border x border corners are copied to the target's corners, the middle column
// is stretched along the top and bottom edges and the middle row along the left
// and right edges. The inside is left to the caller.
#include <QImage>
#include <QRect>

class QPainter;

namespace controls {

void DrawFrameBitmap(QPainter& painter, const QRect& target, const QImage& frame, int border);

} // namespace controls
