/*
 * Turns a draw mode into the list of rectangles that receive the background bitmap, without
 * drawing anything itself.
 */
#include "app/ui/dialog_background.h"

std::vector<QRect> BackgroundCopies(QSize client, QSize bitmap, int mode)
{
    std::vector<QRect> copies;
    // A step of 0 would never leave the tiling loops; an empty area shows nothing.
    if (bitmap.width() <= 0 || bitmap.height() <= 0 || client.width() <= 0 || client.height() <= 0)
        return copies;
    switch (mode) {
    case kBackgroundTiled:
        // A 100 x 50 client and a 40 x 30 bitmap give x = 0, 40, 80 and y = 0, 30: six copies, the
        // outer ones reaching past the client area unclipped.
        for (int y = 0; y < client.height(); y += bitmap.height())
            for (int x = 0; x < client.width(); x += bitmap.width())
                copies.emplace_back(QPoint(x, y), bitmap);
        break;
    case kBackgroundCentred: {
        // A width of 40 in 100 starts at 30; each axis is decided separately.
        const int x = bitmap.width() < client.width() ? (client.width() - bitmap.width()) / 2 : 0;
        const int y = bitmap.height() < client.height() ? (client.height() - bitmap.height()) / 2 : 0;
        copies.emplace_back(QPoint(x, y), bitmap);
        break;
    }
    case kBackgroundStretched:
        copies.emplace_back(QPoint(0, 0), client);
        break;
    case kBackgroundTopLeft:
        copies.emplace_back(QPoint(0, 0), bitmap);
        break;
    default:
        break;
    }
    return copies;
}
