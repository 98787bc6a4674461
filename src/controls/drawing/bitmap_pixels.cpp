/*
 * Supplies the byte-level steps for the bitmap helpers: bring an image into a working format, make
 * a blank one like it, then copy, stretch or level its bytes. Images should pass through
 * ToWorkingFormat first, because the copies take the pixel size from the target alone and do not
 * compare formats.
 */
#include "controls/drawing/bitmap_pixels.h"

#include <algorithm>
#include <cstring>

namespace drawing {

// Takes a long long so that a computed size can be checked before it is narrowed to int.
bool IsValidBitmapSide(long long side)
{
    return side >= 1 && side <= kMaxBitmapSide;
}

QImage ToWorkingFormat(const QImage& image, bool opaque)
{
    if (image.isNull())
        return {};
    const QImage::Format format =
        opaque || !image.hasAlphaChannel() ? QImage::Format_RGB888 : QImage::Format_ARGB32_Premultiplied;
    // Shares the caller's pixels until the first write, which detaches the copy.
    return image.convertToFormat(format);
}

int BytesPerPixel(const QImage& workingImage)
{
    // Gives 3 for 24-bit RGB and 4 for ARGB.
    return workingImage.depth() / 8;
}

QImage BlankLike(const QImage& model, int width, int height)
{
    if (!IsValidBitmapSide(width) || !IsValidBitmapSide(height))
        return {};
    QImage image(width, height, model.format());
    // A new QImage has undefined contents. Zero bytes mean black in RGB and fully transparent in
    // premultiplied ARGB.
    if (!image.isNull())
        image.fill(0);
    return image;
}

void CopyRect(QImage& target, int targetX, int targetY, const QImage& source, int sourceX, int sourceY, int width,
              int height)
{
    // Clip against both images so a copy can never write or read outside them.
    const QRect fromSource = QRect(sourceX, sourceY, width, height) & source.rect();
    // The part left after clipping to the source is shifted to its place in the target and clipped
    // again. With sourceX -2, targetX 5 and width 6, source columns 0 to 3 remain and land at 7 to
    // 10.
    const QRect wanted = fromSource.translated(targetX - sourceX, targetY - sourceY) & target.rect();
    if (wanted.isEmpty())
        return;
    const int bytesPerPixel = BytesPerPixel(target);
    const int rowBytes = wanted.width() * bytesPerPixel;
    // Undoes the shift, so whatever the target clipped off is skipped in the source too.
    const int fromX = wanted.x() - (targetX - sourceX);
    const int fromY = wanted.y() - (targetY - sourceY);
    // Goes row by row because scan lines can end in padding and the two images may differ in
    // width.
    for (int row = 0; row < wanted.height(); ++row) {
        std::memcpy(target.scanLine(wanted.y() + row) + wanted.x() * bytesPerPixel,
                    source.constScanLine(fromY + row) + fromX * bytesPerPixel, rowBytes);
    }
}

void StretchRect(QImage& target, const QRect& targetRect, const QImage& source, const QRect& sourceRect)
{
    if (targetRect.isEmpty() || sourceRect.isEmpty() || !target.rect().contains(targetRect) ||
        !source.rect().contains(sourceRect))
        return;
    const int bytesPerPixel = BytesPerPixel(target);
    const long long targetWidth = targetRect.width();
    const long long targetHeight = targetRect.height();
    for (int y = 0; y < targetRect.height(); ++y) {
        // Maps the centre of the target row, y + 1/2, to the source, doubled to stay in whole
        // numbers. Shrinking 4 rows to 2 picks 1 and 3; enlarging 2 to 4 picks 0, 0, 1, 1.
        const int sourceY = sourceRect.y() + static_cast<int>((2 * y + 1) * sourceRect.height() / (2 * targetHeight));
        const uchar* from = source.constScanLine(sourceY);
        uchar* to = target.scanLine(targetRect.y() + y) + targetRect.x() * bytesPerPixel;
        for (int x = 0; x < targetRect.width(); ++x) {
            const int sourceX = sourceRect.x() + static_cast<int>((2 * x + 1) * sourceRect.width() / (2 * targetWidth));
            std::memcpy(to + x * bytesPerPixel, from + sourceX * bytesPerPixel, bytesPerPixel);
        }
    }
}

int AutomaticMaskThreshold(const QImage& rgbImage)
{
    // Both start at the opposite end of the range, so the first row replaces them.
    int darkest = 255;
    int brightest = 0;
    const int rowBytes = rgbImage.width() * 3; // the padding at the row ends is no colour
    for (int y = 0; y < rgbImage.height(); ++y) {
        const uchar* row = rgbImage.constScanLine(y);
        const auto [low, high] = std::minmax_element(row, row + rowBytes);
        darkest = std::min<int>(darkest, *low);
        brightest = std::max<int>(brightest, *high);
    }
    if (darkest <= 16)
        return 16;
    // Darkest 40 and brightest 200 give 40 + 160 / 16 = 50.
    return darkest + (brightest - darkest) / 16;
}

void LevelBytes(QImage& rgbImage, int threshold)
{
    // 0 is the request for an automatic threshold, so it cannot serve as a literal one.
    if (threshold == 0)
        threshold = AutomaticMaskThreshold(rgbImage);
    const int rowBytes = rgbImage.width() * 3;
    for (int y = 0; y < rgbImage.height(); ++y) {
        // Each channel is levelled on its own, so colours can remain: at threshold 100, the bytes
        // 200, 50, 100 become 255, 0, 0.
        uchar* row = rgbImage.scanLine(y);
        for (int i = 0; i < rowBytes; ++i)
            row[i] = row[i] > threshold ? 0xFF : 0;
    }
}

} // namespace drawing
