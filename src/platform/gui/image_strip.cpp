/*
 * Turns a bitmap and its mask into one image with alpha, and cuts a strip into separate cell
 * images. Both work on copies, so the images passed in stay unchanged.
 */
#include "platform/gui/image_strip.h"

#include <QColor>

namespace platform::gui {

QImage ApplyMask(const QImage& image, const QImage& mask)
{
    if (image.isNull() || mask.isNull() || image.size() != mask.size())
        return QImage();
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QImage grey = mask.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        const auto* maskRow = reinterpret_cast<const QRgb*>(grey.constScanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int opacity = 255 - qGray(maskRow[x]);
            // The image's own alpha is scaled by the mask: alpha 128 under grey 55 gives 128 * 200
            // / 255 = 100.
            const int alpha = qAlpha(row[x]) * opacity / 255;
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha);
        }
    }
    return result;
}

std::vector<QImage> SplitStrip(const QImage& strip, int cellWidth)
{
    std::vector<QImage> cells;
    if (strip.isNull() || cellWidth <= 0)
        return cells;
    // A strip 50 wide with cells of 16 yields cells at 0, 16 and 32.
    for (int x = 0; x + cellWidth <= strip.width(); x += cellWidth)
        cells.push_back(strip.copy(x, 0, cellWidth, strip.height()));
    return cells;
}

} // namespace platform::gui
