#pragma once
// Image strips as the windows keep their images: several cells of equal size side
// by side in one bitmap, with an optional mask bitmap of the same size in which
// white marks the transparent pixels and black the opaque ones.
#include <QImage>

#include <vector>

namespace platform::gui {

// The image with alpha taken from the mask (alpha = 255 - grey level of the mask,
// combined with any alpha the image has). A null image when either is null or
// their sizes differ.
QImage ApplyMask(const QImage& image, const QImage& mask);

// The strip's cells, left to right, each cellWidth wide and as high as the strip.
// Empty when cellWidth is not positive; a partial cell at the right end is left out.
std::vector<QImage> SplitStrip(const QImage& strip, int cellWidth);

} // namespace platform::gui
