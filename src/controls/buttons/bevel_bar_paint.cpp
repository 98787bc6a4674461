// Painting of the bevelled bar: the background, the bar filled with the
// lightest ramp colour, and the bevel lines (or the indeterminate stripes)
// pixel for pixel. Lines are drawn the way the system draws them: from the
// first point up to, but not including, the last.
#include "controls/buttons/bevel_bar.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

using platform::gui::COLORREF;

// Writes single pixels straight into the image it refers to, so no QPainter may be active on that
// image meanwhile. Points outside the clip are dropped, which lets the bevel and stripe code draw
// past the edges without checks of its own.
class PixelCanvas {
public:
    explicit PixelCanvas(QImage& image) : m_image(image) {}

    void SetColour(COLORREF colour) { m_colour = platform::gui::ColorFromColorRef(colour).rgb(); }
    void SetPixel(int x, int y)
    {
        if (m_clip.contains(x, y))
            m_image.setPixel(x, y, m_colour);
    }
    void SetPixel(QPoint point) { SetPixel(point.x(), point.y()); }
    // A polyline through the points, the last point left out.
    void Lines(std::initializer_list<QPoint> points)
    {
        // A corner is painted once, as the first pixel of the next line: {L, T + 1}, {L, T}, {R,
        // T} paints (L, T + 1), then (L, T) to (R - 1, T).
        const QPoint* previous = nullptr;
        for (const QPoint& point : points) {
            if (previous)
                Line(*previous, point);
            previous = &point;
        }
    }
    // Horizontal, vertical and 45-degree lines, the end point left out.
    void Line(QPoint from, QPoint to)
    {
        const int dx = to.x() - from.x();
        const int dy = to.y() - from.y();
        // The longer axis sets the pixel count: (0, 10) to (3, 7) paints (0, 10), (1, 9) and (2,
        // 8). Equal points give no steps, so the division by steps is not reached.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int i = 0; i < steps; ++i)
            SetPixel(from.x() + dx * i / steps, from.y() + dy * i / steps);
    }
    // Cut to the image, so SetPixel cannot hand QImage a point outside it.
    void ClipTo(const QRect& clip) { m_clip = clip.intersected(m_image.rect()); }

private:
    QImage& m_image;
    QRgb m_colour = 0;
    QRect m_clip = m_image.rect();
};

} // namespace

void CMacProgressCtrl::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(platform::gui::ColorFromColorRef(m_background));
    const QRect bar = BarRect();
    m_barRect = bar;
    if (bar.width() > 0 && bar.height() > 0) {
        const int L = bar.x();
        const int T = bar.y();
        const int R = bar.x() + bar.width(); // exclusive, as the bevel counts
        const int B = bar.y() + bar.height();
        PixelCanvas canvas(image);
        {
            // The scope ends this painter before the canvas writes to the same image.
            QPainter fill(&image);
            fill.fillRect(bar, platform::gui::ColorFromColorRef(m_ramp[kLighter2]));
        }
        const auto colour = [&](Ramp entry) {
            canvas.SetColour(m_ramp[entry]);
        };
        if (m_indeterminate) {
            // Diagonal bands every 20 pixels, shifted by the animation step;
            // each band is a ramp of one-pixel lines around a fill-coloured middle.
            canvas.ClipTo(bar);
            // Offset 4 and the gap from 9 to 18 have no line and show the fill; offset 19 is the
            // next band's -1.
            static constexpr std::pair<int, Ramp> kBand[] = {{-1, kDarker2}, {0, kDarker1},  {8, kDarker1},
                                                             {1, kBar},      {7, kBar},      {2, kLighter1},
                                                             {6, kLighter1}, {3, kLighter2}, {5, kLighter2}};
            const int length = Vertical() ? bar.height() : bar.width();
            const int across = Vertical() ? bar.width() : bar.height();
            // Two more than the whole bands: a length of 110 gives 7, with bases from -20 to 100
            // at step 0. The band before the bar moves in as the step grows.
            const int bands = length / kAnimationSteps + 2;
            for (int band = 0; band < bands; ++band) {
                const int base = (band - 1) * kAnimationSteps + m_animationStep;
                for (const auto& [offset, entry] : kBand) {
                    colour(entry);
                    if (Vertical()) {
                        const int y = T + base + offset;
                        canvas.Line(QPoint(L, y), QPoint(L + across + 1, y - across - 1));
                    } else {
                        const int x = L + base + offset;
                        canvas.Line(QPoint(x, B - 1), QPoint(x + across + 1, B - across - 2));
                    }
                }
            }
        } else if (Vertical() && bar.height() < 4) {
            // Below 4 pixels the bevel's side lines would turn round: at height 3, B - 3 is T,
            // already above their end at T + 1. An outlined rectangle takes their place.
            QPainter rectangle(&image);
            rectangle.setPen(platform::gui::ColorFromColorRef(m_ramp[kDarker1]));
            rectangle.setBrush(platform::gui::ColorFromColorRef(m_ramp[kBar]));
            rectangle.drawRect(bar.adjusted(0, 0, -1, -1));
        } else if (Vertical()) {
            // Columns run kDarker1, kBar, kLighter1, kLighter2 from the left edge inwards, and
            // kDarker2, kDarker1, kBar, kLighter1, kLighter2 from the right. Their lines leave out
            // the end point at T + 1; that row gets its own pixels, one ramp step lighter than the
            // column below.
            colour(kBar);
            canvas.Lines({{L, T + 1}, {L, T}, {R, T}});
            canvas.Line({L + 1, B - 2}, {L + 1, T + 1});
            canvas.Line({R - 3, B - 3}, {R - 3, T + 1});
            canvas.SetPixel(R - 2, T + 1);
            colour(kLighter1);
            canvas.Line({L + 2, B - 3}, {L + 2, T + 1});
            canvas.Line({R - 4, B - 3}, {R - 4, T + 1});
            canvas.SetPixel(L + 1, T + 1);
            canvas.SetPixel(R - 3, T + 1);
            colour(kLighter2);
            canvas.Line({L + 3, B - 3}, {L + 3, T + 1});
            canvas.Line({R - 5, B - 3}, {R - 5, T + 1});
            canvas.SetPixel(L + 2, T + 1);
            canvas.SetPixel(R - 4, T + 1);
            colour(kDarker1);
            canvas.Line({L, B - 1}, {L, T + 1});
            canvas.Lines({{L + 2, B - 2}, {R - 2, B - 2}, {R - 2, T + 1}});
            canvas.SetPixel(R - 1, T + 1);
            colour(kDarker2);
            canvas.Lines({{L + 1, B - 1}, {R - 1, B - 1}, {R - 1, T + 1}});
        } else {
            // The same ramp laid on its side: rows run kDarker1 to kLighter2 from the top and
            // kDarker2 to kLighter2 from the bottom. Here column L + 1 holds the pixels one step
            // lighter than the row beside them.
            colour(kLighter1);
            canvas.Line({L + 2, B - 4}, {R - 2, B - 4});
            canvas.Line({L + 2, T + 2}, {R - 2, T + 2});
            canvas.SetPixel(L + 1, B - 3);
            canvas.SetPixel(L + 1, T + 1);
            colour(kLighter2);
            canvas.Lines({{L + 2, B - 5}, {R - 3, B - 5}, {R - 3, T + 3}, {L + 1, T + 3}});
            canvas.SetPixel(L + 1, B - 4);
            canvas.SetPixel(L + 1, T + 2);
            colour(kBar);
            canvas.Lines({{L, B - 1}, {L, T}, {L + 2, T}});
            canvas.SetPixel(L + 1, B - 2);
            canvas.Line({L + 2, B - 3}, {R - 2, B - 3});
            canvas.Line({L + 2, T + 1}, {R - 1, T + 1});
            colour(kDarker1);
            canvas.Lines({{L + 2, B - 2}, {R - 2, B - 2}, {R - 2, T + 1}});
            canvas.Line({L + 2, T}, {R, T});
            canvas.SetPixel(L + 1, B - 1);
            colour(kDarker2);
            canvas.Lines({{L + 2, B - 1}, {R - 1, B - 1}, {R - 1, T}});
            colour(kMidShadow);
            // This column and the next lie just right of the bar; when the bar fills the width
            // they are outside the image and dropped.
            canvas.Line({R, T}, {R, B});
            colour(kShadow);
            canvas.Line({R + 1, T}, {R + 1, B});
        }
    }
    // The widget gets the finished image in one go, so no half-drawn bar shows.
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}
