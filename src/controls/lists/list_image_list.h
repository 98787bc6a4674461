#pragma once
// The images a list draws per row (small images, state images, channel
// states): all of one size, cut from a strip; drawn with their transparency.
#include "platform/gui/colour.h"
#include "platform/gui/resource_library.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

// Where a list loads its bitmaps by id (the resource library current at the
// time of the call). A list without a source loads none.
using ListBitmapSource = std::function<platform::gui::ResourceLibrary()>;

class ListImageList {
public:
    ListImageList() = default;

    // Cells of the size from the strip, left to right; pixels of the mask colour
    // become transparent. An empty list when the strip or the size is empty.
    static ListImageList FromStrip(const QImage& strip, QSize cell, std::optional<platform::gui::COLORREF> maskColour);

    bool IsEmpty() const { return m_images.empty(); }
    int Count() const { return static_cast<int>(m_images.size()); }
    QSize Size() const { return m_size; }
    // Draws image `index` at the point; nothing for an index out of range.
    void Draw(QPainter& painter, int index, QPoint at) const;

private:
    QSize m_size;
    std::vector<QImage> m_images;
};
