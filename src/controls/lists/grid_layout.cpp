// Size codes in pixels and the placing of an image in a rectangle.
#include "controls/lists/grid_layout.h"

#include "platform/gui/dpi_scaler.h"

#include <algorithm>

namespace {

// Turns size codes into pixels and places an image inside a rectangle, giving the drawn size, its
// position and the offset into the image. FixedSizeX and FixedSizeY share one conversion and
// differ only in the scaling axis. AlignImageInRect settles the horizontal and vertical axes
// separately, and hands the aspect-keeping alignment to FitSizeKeepAspect, where the axes depend
// on each other.
int FixedSize(int code, CDpiScaler* dpi, bool vertical)
{
    if (code <= 0)
        return 0;
    if (code >= kSizeUnscaled)
        return code - kSizeUnscaled;
    if (!dpi)
        return code;
    return std::max(0, vertical ? dpi->ScaleY(code) : dpi->ScaleX(code));
}

// Truncated float product, as the layout computes its shares.
int Scaled(int n, double factor)
{
    return static_cast<int>(static_cast<double>(n) * factor);
}

} // namespace

int FixedSizeX(int code, CDpiScaler* dpi)
{
    return FixedSize(code, dpi, false);
}

int FixedSizeY(int code, CDpiScaler* dpi)
{
    return FixedSize(code, dpi, true);
}

// Shrinks an image to the box but never enlarges it; the result is centred along any side it does
// not fill.
ImagePlacement FitSizeKeepAspect(QSize imageSize, const QRect& box)
{
    ImagePlacement out;
    const int iw = imageSize.width();
    const int ih = imageSize.height();
    const int x = box.x();
    const int y = box.y();
    const int w = box.width();
    const int h = box.height();
    // An image without area has no aspect to keep: it is drawn nowhere.
    if (iw <= 0 || ih <= 0) {
        out.destination = QPoint(x, y);
        return out;
    }
    // A 200 x 100 image in a 100 x 100 box gives a fittedWidth of 200 and a fittedHeight of 50, so
    // it is drawn 100 x 50, starting 25 pixels down.
    const int fittedWidth = Scaled(iw, static_cast<double>(h) / ih);  // width at the box's height
    const int fittedHeight = Scaled(ih, static_cast<double>(w) / iw); // height at the box's width
    if (iw < w && ih < h) {
        out.size = QSize(iw, ih);
        out.destination = QPoint(x + w / 2 - iw / 2, y + h / 2 - ih / 2);
    } else if (iw < w) {
        out.size = QSize(fittedWidth, h);
        out.destination = QPoint(x + w / 2 - fittedWidth / 2, y);
    } else if (ih < h) {
        out.size = QSize(w, fittedHeight);
        out.destination = QPoint(x, y + h / 2 - fittedHeight / 2);
    } else {
        // Both sides reach the box, so the smaller candidate on each axis picks the limiting side
        // and keeps the other within the box.
        const int cw = std::min(w, fittedWidth);
        const int ch = std::min(h, fittedHeight);
        out.size = QSize(cw, ch);
        out.destination = QPoint(x + w / 2 - cw / 2, y + h / 2 - ch / 2);
    }
    return out;
}

ImagePlacement AlignImageInRect(int alignment, const QRect& rect, int widthCode, QSize imageSize, CDpiScaler* dpi)
{
    ImagePlacement out;
    // Rejected up front, since the default branches below would centre an unknown code.
    if (alignment < 0 || alignment > kAlignFitKeepAspect)
        return out;
    if (alignment == kAlignFitKeepAspect)
        return FitSizeKeepAspect(imageSize, rect);

    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    const int iw = imageSize.width();
    const int ih = imageSize.height();
    int dx = 0;
    int sx = 0;
    int cw = 0;
    int dy = 0;
    int sy = 0;
    int ch = 0;

    switch (alignment) {
    case kAlignTopLeft:
    case kAlignLeft:
    case kAlignBottomLeft:
        dx = x;
        cw = std::min(w, iw);
        break;
    case kAlignTopRight:
    case kAlignRight:
    case kAlignBottomRight:
        // An image too wide loses its left part: 30 pixels in a width of 20 start at source offset
        // 10.
        if (iw >= w) {
            dx = x;
            sx = iw - w;
            cw = w;
        } else {
            dx = x + w - iw;
            cw = iw;
        }
        break;
    case kAlignStretch:
        dx = x;
        cw = w;
        break;
    case kAlignFullWidthCentre:
    case kAlignFullWidthTop: {
        int c = widthCode;
        if (c < kSizeUnscaled) {
            if (dpi)
                c = dpi->ScaleX(c);
        } else {
            c -= kSizeUnscaled;
        }
        dx = x;
        // A width below 1 or not less than the rectangle means the full width. Otherwise the strip
        // is centred: 40 in 100 starts 30 pixels in.
        if (c < 1 || c >= w) {
            cw = w;
        } else {
            cw = c;
            dx = x + (w - c) / 2;
        }
        break;
    }
    default: // 0, 3, 6: centred
        if (iw >= w) {
            dx = x;
            sx = (iw - w) / 2;
            cw = w;
        } else {
            // The halves are truncated separately: 15 in 20 starts at 10 - 7 = 3, where (20 - 15)
            // / 2 would give 2. GetRect centres plain images the same way.
            dx = x + w / 2 - iw / 2;
            cw = iw;
        }
        break;
    }

    switch (alignment) {
    case kAlignTopCentre:
    case kAlignTopLeft:
    case kAlignTopRight:
    case kAlignFullWidthTop:
        dy = y;
        ch = std::min(h, ih);
        break;
    case kAlignBottomCentre:
    case kAlignBottomLeft:
    case kAlignBottomRight:
        // Too tall an image starts at the top of the rectangle and skips its own upper rows, so
        // its bottom edge stays visible.
        dy = ih <= h ? y + h - ih : y;
        sy = std::max(0, ih - h);
        ch = std::min(h, ih);
        break;
    case kAlignStretch:
        dy = y;
        ch = h;
        break;
    default: // 3, 4, 5, 10: centred
        if (ih < h) {
            dy = y + h / 2 - ih / 2;
            ch = ih;
        } else {
            dy = y;
            // Crops equally at both ends: 30 rows in 20 skip the first 5.
            sy = (ih - h) / 2;
            ch = h;
        }
        break;
    }
    out.destination = QPoint(dx, dy);
    out.source = QPoint(sx, sy);
    out.size = QSize(cw, ch);
    return out;
}
