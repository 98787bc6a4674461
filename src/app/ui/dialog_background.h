#pragma once
// Where the dialog base copies its background bitmap, by draw mode. The copies
// never run away: a bitmap or client area without width or height gets none.
#include <QRect>
#include <QSize>

#include <vector>

enum BackgroundDrawMode : int {
    kBackgroundTiled = 0,     // rows and columns of copies from (0, 0)
    kBackgroundCentred = 1,   // one copy in the middle (at 0 on a side the bitmap overflows)
    kBackgroundStretched = 2, // the whole bitmap stretched over the client area
    kBackgroundTopLeft = 3,   // one copy at (0, 0), natural size
};

// The target rectangles, in client coordinates, each receiving the whole bitmap
// (stretched to the rectangle in mode 2, at natural size otherwise). An unknown
// mode gives none.
std::vector<QRect> BackgroundCopies(QSize client, QSize bitmap, int mode);
