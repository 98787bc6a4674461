/*
 * Brings the frames of a horizontal strip to a new size, either by treating borders and centre
 * apart or by resizing the strip as a whole. The corner-keeping path crops the strip to whole
 * frames, builds a new image, fills it frame by frame and copies the corners last. The shared
 * variant wraps that path in an image cache, under a key made from its arguments. Both resizing
 * helpers build a separate image and move it into the caller's bitmap at the end, so a failure
 * leaves that bitmap alone.
 */
#include "controls/drawing/bitmap_stretch.h"

#include "controls/drawing/bitmap_pixels.h"
#include "controls/drawing/bitmap_resample.h"
#include "platform/gui/image_cache.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

struct FrameGeometry {
    int oldWidth;
    int oldHeight;
    int newWidth;
    int newHeight;
    int corner;
};

// Fills everything but the four corners, which CopyCorners must add afterwards. With a corner of
// 4, a 20x20 frame going to 50x30 has its 12x12 centre stretched to 42x22.
void StretchGrownFrame(QImage& target, int targetLeft, const QImage& source, int sourceLeft, const FrameGeometry& g)
{
    const int k = g.corner;
    const int x = sourceLeft;
    const int t = targetLeft;
    const int oldInnerWidth = g.oldWidth - 2 * k;
    const int oldInnerHeight = g.oldHeight - 2 * k;
    const int newInnerWidth = g.newWidth - 2 * k;
    const int newInnerHeight = g.newHeight - 2 * k;
    // Top and bottom edges, left and right edges, then the centre.
    drawing::StretchRect(target, QRect(t + k, 0, newInnerWidth, k), source, QRect(x + k, 0, oldInnerWidth, k));
    drawing::StretchRect(target, QRect(t + k, g.newHeight - k, newInnerWidth, k), source,
                         QRect(x + k, g.oldHeight - k, oldInnerWidth, k));
    drawing::StretchRect(target, QRect(t, k, k, newInnerHeight), source, QRect(x, k, k, oldInnerHeight));
    drawing::StretchRect(target, QRect(t + g.newWidth - k, k, k, newInnerHeight), source,
                         QRect(x + g.oldWidth - k, k, k, oldInnerHeight));
    drawing::StretchRect(target, QRect(t + k, k, newInnerWidth, newInnerHeight), source,
                         QRect(x + k, k, oldInnerWidth, oldInnerHeight));
}

// The averaged centre stays; the edges come back unscaled so lines along the
// border keep their width.
void RestoreShrunkEdges(QImage& target, int targetLeft, const QImage& source, int sourceLeft, const FrameGeometry& g)
{
    const int k = g.corner;
    const int x = sourceLeft;
    const int t = targetLeft;
    const int newInnerWidth = g.newWidth - 2 * k;
    drawing::CopyRect(target, t + k, 0, source, x + k, 0, newInnerWidth, k);
    drawing::CopyRect(target, t + k, g.newHeight - k, source, x + k, g.oldHeight - k, newInnerWidth, k);
    // The side strips run the full new height, so the lower corners first get rows from further up
    // the source; CopyCorners replaces them. From 40 rows to 30 with a corner of 5, rows 25..29
    // hold source rows 25..29, then 35..39.
    drawing::CopyRect(target, t, 0, source, x, 0, k, g.newHeight);
    drawing::CopyRect(target, t + g.newWidth - k, 0, source, x + g.oldWidth - k, 0, k, g.newHeight);
}

void CopyCorners(QImage& target, int targetLeft, const QImage& source, int sourceLeft, const FrameGeometry& g)
{
    const int k = g.corner;
    const int x = sourceLeft;
    const int t = targetLeft;
    drawing::CopyRect(target, t, 0, source, x, 0, k, k);
    drawing::CopyRect(target, t + g.newWidth - k, 0, source, x + g.oldWidth - k, 0, k, k);
    drawing::CopyRect(target, t, g.newHeight - k, source, x, g.oldHeight - k, k, k);
    drawing::CopyRect(target, t + g.newWidth - k, g.newHeight - k, source, x + g.oldWidth - k, g.oldHeight - k, k, k);
}

} // namespace

bool StretchBitmapKeepCorners(QSize& out, QImage& bitmap, int frameWidth, int cornerSize, int newFrameWidth,
                              int newHeight, bool mask)
{
    out = QSize(frameWidth, bitmap.height());
    if (bitmap.isNull() || frameWidth <= 0 || newFrameWidth <= 0 || newHeight <= 0)
        return false;
    const int frameCount = bitmap.width() / frameWidth;
    const long long newStripWidth = static_cast<long long>(frameCount) * newFrameWidth;
    if (frameCount < 1 || !drawing::IsValidBitmapSide(newStripWidth) || !drawing::IsValidBitmapSide(newHeight))
        return false;

    FrameGeometry g{frameWidth, bitmap.height(), newFrameWidth, newHeight, 0};
    // Half of the smallest side keeps opposite corners from overlapping and the inner sizes from
    // going negative: 16x10 to 40x7 with a corner of 6 gives min(8, 5, 20, 3) = 3.
    g.corner = std::clamp(cornerSize, 0, std::min({g.oldWidth / 2, g.oldHeight / 2, g.newWidth / 2, g.newHeight / 2}));

    // Leftover columns are cut off first, since averaging spreads the whole source over the whole
    // target and they would shift the frame borders.
    const QImage source = drawing::ToWorkingFormat(bitmap.copy(0, 0, frameCount * frameWidth, g.oldHeight), mask);
    if (source.isNull())
        return false;
    const bool shrinking = g.newWidth < g.oldWidth && g.newHeight < g.oldHeight;
    QImage target = shrinking ? ResizeBitmap(source, static_cast<int>(newStripWidth), newHeight, mask)
                              : drawing::BlankLike(source, static_cast<int>(newStripWidth), newHeight);
    if (target.isNull())
        return false;

    for (int frame = 0; frame < frameCount; ++frame) {
        const int sourceLeft = frame * g.oldWidth;
        const int targetLeft = frame * g.newWidth;
        if (shrinking)
            RestoreShrunkEdges(target, targetLeft, source, sourceLeft, g);
        else
            StretchGrownFrame(target, targetLeft, source, sourceLeft, g);
        CopyCorners(target, targetLeft, source, sourceLeft, g);
    }
    // The copied edges and corners need the threshold too, so it comes after the loop.
    if (mask && !MakeMaskFromBitmap(target, 16))
        return false;

    bitmap = std::move(target);
    out = QSize(newFrameWidth, newHeight);
    return true;
}

QImage SharedStretchKeepCorners(const QImage& bitmap, int frameWidth, int cornerSize, int newFrameWidth, int newHeight,
                                bool mask)
{
    // The recipe must name every argument that affects the pixels; one left out would let two
    // different results share a key.
    const std::string recipe = "keep corners " + std::to_string(frameWidth) + ' ' + std::to_string(cornerSize) + ' ' +
                               std::to_string(newFrameWidth) + 'x' + std::to_string(newHeight) + (mask ? " mask" : "");
    return platform::gui::SharedDerivedImage(bitmap, recipe, [&] {
        QImage stretched = bitmap;
        QSize out;
        return StretchBitmapKeepCorners(out, stretched, frameWidth, cornerSize, newFrameWidth, newHeight, mask)
                   ? stretched
                   : QImage();
    });
}

bool FitBitmapToSize(QSize& out, QImage& bitmap, int frameWidth, int newFrameWidth, int newHeight, bool twoLevel)
{
    const int oldHeight = bitmap.height();
    out = QSize(frameWidth, oldHeight);
    if (bitmap.isNull() || frameWidth <= 0)
        return false;
    const bool closeHeight = std::llabs(static_cast<long long>(newHeight) - oldHeight) < 3;
    if (std::llabs(static_cast<long long>(newFrameWidth) - frameWidth) <= 2) {
        if (closeHeight)
            return true;
        // Going back to the old width spares the columns a resampling when just the height
        // changes.
        newFrameWidth = frameWidth;
    }
    const int height = closeHeight ? oldHeight : newHeight;
    // Scales the full strip, a partial last frame included, and rounds down: 100 columns with
    // frames going from 30 to 40 give 133.
    const long long stripWidth = static_cast<long long>(newFrameWidth) * bitmap.width() / frameWidth;
    if (newFrameWidth <= 0 || !drawing::IsValidBitmapSide(stripWidth) || !drawing::IsValidBitmapSide(height))
        return false;
    // ResizeBitmap returns null for an unchanged size, which would read as failure. Rounding leads
    // here when the frame is wider than the strip: 10 columns, frame 100 to 103, give 1030 / 100 =
    // 10.
    if (stripWidth == bitmap.width() && height == oldHeight) {
        out = QSize(newFrameWidth, height);
        return true;
    }
    QImage resized = ResizeBitmap(bitmap, static_cast<int>(stripWidth), height, twoLevel);
    if (resized.isNull())
        return false;
    bitmap = std::move(resized);
    out = QSize(newFrameWidth, height);
    return true;
}
