#include "controls/buttons/image_list.h"

#include "platform/gui/image_strip.h"

#include <QPainter>

namespace controls {

int ImageList::Add(const QImage& strip, const QImage& mask)
{
    if (strip.isNull() || m_cellSize.width() <= 0 || m_cellSize.height() <= 0)
        return -1;
    const QImage withAlpha = mask.isNull() ? strip.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                           : platform::gui::ApplyMask(strip, mask);
    if (withAlpha.isNull())
        return -1;
    const std::vector<QImage> cells = platform::gui::SplitStrip(withAlpha, m_cellSize.width());
    if (cells.empty())
        return -1;
    const int first = Count();
    for (const QImage& cell : cells) {
        QImage image(m_cellSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), cell);
        painter.end();
        m_images.push_back(std::move(image));
    }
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
}

} // namespace controls
