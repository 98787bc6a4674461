#pragma once
// A list of images of one cell size, as the buttons keep their state images and
// the overlay images drawn over them: strips are cut into cells left to right;
// transparency comes from a mask strip (white = transparent) or a key colour.
#include "platform/gui/colour.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <vector>

class QPainter;

namespace controls {

class ImageList {
public:
    explicit ImageList(QSize cellSize) : m_cellSize(cellSize) {}

    QSize CellSize() const { return m_cellSize; }
    int Count() const { return static_cast<int>(m_images.size()); }
    bool IsEmpty() const { return m_images.empty(); }

    // Appends the strip's cells (a partial cell at the right end is left out),
    // each cut or padded to the cell height. The strip may carry alpha already.
    // Returns the index of the first new image, or -1 when nothing was added
    // (null strip, a mask of another size, no whole cell).
    int Add(const QImage& strip, const QImage& mask = QImage());
    // The same with the pixels of the key colour transparent.
    int AddMasked(const QImage& strip, platform::gui::COLORREF maskColour);

    // Null for an index outside the list.
    QImage Image(int index) const;

    // Draws the image transparently with its top left at the point; an index
    // outside the list draws nothing.
    void Draw(QPainter& painter, int index, QPoint topLeft) const;

private:
    QSize m_cellSize;
    std::vector<QImage> m_images;
};

// The strip with the pixels of the key colour made transparent (ARGB).
QImage ApplyKeyColour(const QImage& strip, platform::gui::COLORREF keyColour);

} // namespace controls
