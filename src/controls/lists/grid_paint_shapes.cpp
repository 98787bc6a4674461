// The shapes the grid paints with: rectangles with some corners rounded and
// images stretched by repeating their middle (three slices) or their edges and
// centre (nine slices).
#include "controls/buttons/image_list.h"
#include "controls/lists/vex_grid.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kTopLeft = 1;
constexpr int kTopRight = 2;
constexpr int kBottomLeft = 4;
constexpr int kBottomRight = 8;

// The piece of the image at (sx, sy, w, h) drawn at (dx, dy); nothing for an
// empty piece.
void DrawPiece(QPainter& painter, const QImage& image, int dx, int dy, int sx, int sy, int w, int h)
{
    if (w > 0 && h > 0)
        painter.drawImage(QPoint(dx, dy), image, QRect(sx, sy, w, h));
}

// Copies of the source span [source, source + span) laid from start until end
// (exclusive), the last one cut short. A span of 0 or less lays nothing: no
// whole copy would ever fit, and counting them would never end.
template <class DrawCopy>
void Tile(int start, int end, int span, DrawCopy drawCopy)
{
    if (span <= 0)
        return;
    for (int at = start; at < end; at += span)
        drawCopy(at, std::min(span, end - at));
}

} // namespace

void DrawPartlyRoundedRect(QPainter& painter, const QRect& rect, int cornerWidth, int cornerHeight, int cornerFlags,
                           platform::gui::COLORREF pen, platform::gui::COLORREF brush)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const int flags = cornerFlags & 0x0F;
    int cw = std::max(0, cornerWidth);
    int ch = std::max(0, cornerHeight);
    if (flags) {
        const bool bothTop = (flags & (kTopLeft | kTopRight)) == (kTopLeft | kTopRight);
        const bool bothBottom = (flags & (kBottomLeft | kBottomRight)) == (kBottomLeft | kBottomRight);
        const bool bothLeft = (flags & (kTopLeft | kBottomLeft)) == (kTopLeft | kBottomLeft);
        const bool bothRight = (flags & (kTopRight | kBottomRight)) == (kTopRight | kBottomRight);
        cw = std::min(cw, (bothTop || bothBottom) ? rect.width() / 2 : rect.width());
        ch = std::min(ch, (bothLeft || bothRight) ? rect.height() / 2 : rect.height());
    }
    // The outline of the rectangle, each flagged corner a quarter of the ellipse
    // 2 cw x 2 ch that fits into it.
    const QRectF r(rect.x() + 0.5, rect.y() + 0.5, rect.width() - 1.0, rect.height() - 1.0);
    const double w2 = 2.0 * cw;
    const double h2 = 2.0 * ch;
    const bool round = cw > 0 && ch > 0;
    QPainterPath path;
    if (round && (flags & kTopLeft)) {
        path.arcMoveTo(QRectF(r.left(), r.top(), w2, h2), 180);
        path.arcTo(QRectF(r.left(), r.top(), w2, h2), 180, -90);
    } else {
        path.moveTo(r.topLeft());
    }
    if (round && (flags & kTopRight))
        path.arcTo(QRectF(r.right() - w2, r.top(), w2, h2), 90, -90);
    else
        path.lineTo(r.topRight());
    if (round && (flags & kBottomRight))
        path.arcTo(QRectF(r.right() - w2, r.bottom() - h2, w2, h2), 0, -90);
    else
        path.lineTo(r.bottomRight());
    if (round && (flags & kBottomLeft))
        path.arcTo(QRectF(r.left(), r.bottom() - h2, w2, h2), 270, -90);
    else
        path.lineTo(r.bottomLeft());
    path.closeSubpath();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, round && flags != 0);
    // Square corners stay whole pixels.
    painter.setPen(QPen(platform::gui::ColorFromColorRef(pen), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(platform::gui::ColorFromColorRef(brush));
    painter.drawPath(path);
    painter.restore();
}

void DrawImageThreeSlice(QPainter& painter, const controls::ImageList& list, int index, int x, int y, int imageWidth,
                         int imageHeight, int width)
{
    const QImage image = list.Image(index);
    if (image.isNull())
        return;
    constexpr int kEnd = 10;
    DrawPiece(painter, image, x, y, 0, 0, std::min(kEnd, imageWidth), imageHeight);
    // An image of 20 pixels or less has no middle to repeat: only its ends are
    // drawn, the right one where the stretched image ends.
    const int middle = imageWidth - 2 * kEnd;
    const int rest = std::max(0, width - 2 * kEnd);
    Tile(x + kEnd, x + kEnd + rest, middle,
         [&](int at, int span) { DrawPiece(painter, image, at, y, kEnd, 0, span, imageHeight); });
    DrawPiece(painter, image, x + kEnd + rest, y, std::max(0, imageWidth - kEnd), 0, std::min(kEnd, imageWidth),
              imageHeight);
}

void DrawImageNineSlice(QPainter& painter, const controls::ImageList& list, int index, int x, int y,
                        int imageWidth, int imageHeight, int width, int height)
{
    constexpr int kBorder = 5;
    if (imageWidth <= 9 || imageHeight <= 9 || width <= 9 || height <= 9)
        return;
    const QImage image = list.Image(index);
    if (image.isNull())
        return;
    const int right = x + width - kBorder;   // the far borders' left and top
    const int bottom = y + height - kBorder;
    const int sourceRight = imageWidth - kBorder;
    const int sourceBottom = imageHeight - kBorder;
    // An image of 10 pixels has edges and centre of no size: only the corners.
    const int spanX = imageWidth - 2 * kBorder;
    const int spanY = imageHeight - 2 * kBorder;

    DrawPiece(painter, image, x, y, 0, 0, kBorder, kBorder);
    DrawPiece(painter, image, right, y, sourceRight, 0, kBorder, kBorder);
    DrawPiece(painter, image, x, bottom, 0, sourceBottom, kBorder, kBorder);
    DrawPiece(painter, image, right, bottom, sourceRight, sourceBottom, kBorder, kBorder);
    Tile(x + kBorder, right, spanX, [&](int at, int span) {
        DrawPiece(painter, image, at, y, kBorder, 0, span, kBorder);
        DrawPiece(painter, image, at, bottom, kBorder, sourceBottom, span, kBorder);
    });
    Tile(y + kBorder, bottom, spanY, [&](int at, int span) {
        DrawPiece(painter, image, x, at, 0, kBorder, kBorder, span);
        DrawPiece(painter, image, right, at, sourceRight, kBorder, kBorder, span);
    });
    Tile(y + kBorder, bottom, spanY, [&](int atY, int spanH) {
        Tile(x + kBorder, right, spanX,
             [&](int atX, int spanW) { DrawPiece(painter, image, atX, atY, kBorder, kBorder, spanW, spanH); });
    });
}
