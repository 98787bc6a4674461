#pragma once
// Small images for the bitmap helper tests: grey rows given by value, patterned
// strips whose every pixel differs, and pixel comparisons.
#include <QColor>
#include <QImage>

#include <initializer_list>
#include <vector>

namespace bitmaptest {

// One row of grey pixels, repeated over height rows.
inline QImage GreyImage(std::initializer_list<int> row, int height = 1)
{
    QImage image(static_cast<int>(row.size()), height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        for (const int value : row)
            image.setPixel(x++, y, qRgb(value, value, value));
    }
    return image;
}

// The grey values of row y; -1 where a pixel is not grey.
inline std::vector<int> GreyRow(const QImage& image, int y = 0)
{
    std::vector<int> values;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        const bool grey = qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
        values.push_back(grey ? qRed(pixel) : -1);
    }
    return values;
}

// A colour that differs for every (x, y) of a small image.
inline QRgb PatternColour(int x, int y)
{
    return qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, (x * 97 + y * 29 + 7) & 0xFF);
}

inline QImage PatternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, PatternColour(x, y));
    return image;
}

inline QImage Filled(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB888)
{
    QImage image(width, height, format);
    image.fill(QColor::fromRgba(colour));
    return image;
}

// True when the w x h block at (ax, ay) of a equals the one at (bx, by) of b.
inline bool SameBlock(const QImage& a, int ax, int ay, const QImage& b, int bx, int by, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a.pixel(ax + x, ay + y) != b.pixel(bx + x, by + y))
                return false;
    return true;
}

} // namespace bitmaptest
