#include "controls/buttons/image_list.h"

#include "platform/gui/image_cache.h"
#include "platform/gui/image_strip.h"

#include <QPainter>

#include <string>

namespace controls {

namespace {

// The strip cut into cells of the size, each cut or padded to the cell height;
// empty when the strip or its mask cannot be used.
std::vector<QImage> CutCells(const QImage& strip, const QImage& mask, QSize cellSize)
{
    const QImage withAlpha = mask.isNull() ? strip.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                           : platform::gui::ApplyMask(strip, mask);
    if (withAlpha.isNull())
        return {};
    std::vector<QImage> cells;
    for (const QImage& cell : platform::gui::SplitStrip(withAlpha, cellSize.width())) {
        QImage image(cellSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), cell);
        painter.end();
        cells.push_back(std::move(image));
    }
    return cells;
}

constexpr qsizetype kCutCellsBudget = qsizetype(32) * 1024 * 1024;

qsizetype BytesOf(const std::vector<QImage>& cells)
{
    qsizetype size = 0;
    for (const QImage& cell : cells)
        size += cell.sizeInBytes();
    return size;
}

// Every unit tile fills its lists from the same few strips: each strip is cut
// once for each mask and cell size. The images' cache keys name their pixels,
// so a strip changed since is cut anew.
std::vector<QImage> SharedCells(const QImage& strip, const QImage& mask, QSize cellSize)
{
    static platform::gui::SharedValues<std::vector<QImage>> cut(kCutCellsBudget, &BytesOf);
    const std::string key = std::to_string(strip.cacheKey()) + '/' + std::to_string(mask.cacheKey()) + '/' +
                            std::to_string(cellSize.width()) + 'x' + std::to_string(cellSize.height());
    return cut.Find(key, [&] { return CutCells(strip, mask, cellSize); });
}

} // namespace

int ImageList::Add(const QImage& strip, const QImage& mask)
{
    if (strip.isNull() || m_cellSize.width() <= 0 || m_cellSize.height() <= 0)
        return -1;
    const std::vector<QImage> cells = SharedCells(strip, mask, m_cellSize);
    if (cells.empty())
        return -1;
    const int first = Count();
    m_images.insert(m_images.end(), cells.begin(), cells.end());
    return first;
}

int ImageList::AddMasked(const QImage& strip, platform::gui::COLORREF maskColour)
{
    return Add(ApplyKeyColour(strip, maskColour));
}

QImage ImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return QImage();
    return m_images[static_cast<std::size_t>(index)];
}

void ImageList::Draw(QPainter& painter, int index, QPoint topLeft) const
{
    if (index < 0 || index >= Count())
        return;
    painter.drawImage(topLeft, m_images[static_cast<std::size_t>(index)]);
}

QImage ApplyKeyColour(const QImage& strip, platform::gui::COLORREF keyColour)
{
    if (strip.isNull())
        return QImage();
    if (keyColour == platform::gui::CLR_NONE)
        return strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Made once for each strip and key colour (the tiles' meters share theirs).
    return platform::gui::SharedDerivedImage(strip, "key colour " + std::to_string(keyColour), [&] {
        QImage image = strip.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = platform::gui::ColorFromColorRef(keyColour).rgb() & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
            }
        }
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    });
}

} // namespace controls
