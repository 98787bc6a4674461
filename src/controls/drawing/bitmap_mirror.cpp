/*
 * Mirrors bitmaps, whole or frame by frame, and centres them on a new canvas. Each in-place helper
 * builds its result in a separate image and moves it into the caller's bitmap as the last step,
 * which is why a failure leaves the bitmap untouched.
 */
#include "controls/drawing/bitmap_mirror.h"

#include "controls/drawing/bitmap_pixels.h"

#include <QColor>

#include <algorithm>
#include <utility>

QImage CreateMirroredBitmap(const QImage& bitmap, bool horizontal)
{
    if (bitmap.isNull())
        return {};
    // Exactly one axis is flipped, since the second argument is the opposite of the first.
    return bitmap.mirrored(horizontal, !horizontal);
}

bool MirrorBitmapInPlace(QImage& bitmap)
{
    QImage mirrored = CreateMirroredBitmap(bitmap, true);
    if (mirrored.isNull())
        return false;
    bitmap = std::move(mirrored);
    return true;
}

bool MirrorFrames(QImage& bitmap, int frameWidth, bool horizontal)
{
    if (bitmap.isNull())
        return false;
    // Turning upside down moves no pixel to another column, so frames keep their places and
    // frameWidth is not looked at.
    if (!horizontal) {
        QImage flipped = CreateMirroredBitmap(bitmap, false);
        if (flipped.isNull())
            return false;
        bitmap = std::move(flipped);
        return true;
    }
    if (frameWidth <= 0 || frameWidth > bitmap.width())
        return false;
    const QImage source = drawing::ToWorkingFormat(bitmap);
    if (source.isNull())
        return false;
    // Starting from a full copy leaves the columns beyond the last whole frame already right, and
    // keeps source unchanged while target is written.
    QImage target = source.copy();
    if (target.isNull())
        return false;
    const int bytesPerPixel = drawing::BytesPerPixel(source);
    // Rounds down: a strip 100 wide with frames of 30 has 3, and columns 90 to 99 stay.
    const int frameCount = source.width() / frameWidth;
    for (int y = 0; y < source.height(); ++y) {
        const uchar* from = source.constScanLine(y);
        uchar* to = target.scanLine(y);
        for (int frame = 0; frame < frameCount; ++frame) {
            const int left = frame * frameWidth;
            for (int x = 0; x < frameWidth; ++x) {
                // With frames of 30, column 30 takes its pixel from column 30 + 30 - 1 - 0 = 59.
                // Whole pixels are copied, so the channel order within them holds.
                std::copy_n(from + (left + frameWidth - 1 - x) * bytesPerPixel, bytesPerPixel,
                            to + (left + x) * bytesPerPixel);
            }
        }
    }
    bitmap = std::move(target);
    return true;
}

bool CenterBitmapOnCanvas(QImage& bitmap, int width, int height, platform::gui::COLORREF background)
{
    if (bitmap.isNull())
        return false;
    const QImage source = drawing::ToWorkingFormat(bitmap);
    if (source.isNull())
        return false;
    QImage canvas = drawing::BlankLike(source, width, height);
    if (canvas.isNull())
        return false;
    canvas.fill(QColor(platform::gui::GetRValue(background), platform::gui::GetGValue(background),
                       platform::gui::GetBValue(background)));
    // For each direction at most one of the target and source offsets is above 0. On a canvas 100
    // wide, an image of 40 lands at 30; one of 140 is read from column 20. An odd difference
    // leaves the extra pixel on the right or bottom.
    const int targetX = std::max(0, (width - source.width()) / 2);
    const int targetY = std::max(0, (height - source.height()) / 2);
    const int sourceX = std::max(0, (source.width() - width) / 2);
    const int sourceY = std::max(0, (source.height() - height) / 2);
    // Overwrites without blending, so transparent source pixels stay transparent over the
    // background.
    drawing::CopyRect(canvas, targetX, targetY, source, sourceX, sourceY, std::min(width, source.width()),
                      std::min(height, source.height()));
    bitmap = std::move(canvas);
    return true;
}
