/*
 * Cuts a strip once into separate ARGB images and clears the pixels of the mask colour, so that
 * drawing only has to blit a stored image.
 */
#include "controls/lists/list_image_list.h"

#include <QPainter>

ListImageList ListImageList::FromStrip(const QImage& strip, QSize cell,
                                       std::optional<platform::gui::COLORREF> maskColour)
{
    ListImageList list;
    if (strip.isNull() || cell.width() <= 0 || cell.height() <= 0)
        return list;
    list.m_size = cell;
    const QImage source = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = maskColour ? platform::gui::ColorFromColorRef(*maskColour).rgb() : 0;
    // A partial cell at the right end is dropped: a strip 50 wide with cells 16 wide gives three
    // images.
    for (int x = 0; x + cell.width() <= source.width(); x += cell.width()) {
        QImage image = source.copy(x, 0, cell.width(), cell.height());
        if (maskColour) {
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int i = 0; i < image.width(); ++i) {
                    // Compares red, green and blue only, because the key and the pixel may differ
                    // in alpha; 0 is fully transparent.
                    if ((line[i] & 0x00FFFFFF) == (key & 0x00FFFFFF))
                        line[i] = 0;
                }
            }
        }
        list.m_images.push_back(std::move(image));
    }
    return list;
}

void ListImageList::Draw(QPainter& painter, int index, QPoint at) const
{
    if (index < 0 || index >= Count())
        return;
    painter.drawImage(at, m_images[static_cast<std::size_t>(index)]);
}
