/*
 * Draws a level bar from the bottom up and animates it. SetLevel only raises the level; the fall
 * timer lowers it, and the peak timer brings the marker back to it. SetLayout fixes the rectangle
 * and pitch that the drawing code reads, and SetRange fixes the scale that SetLevel multiplies by.
 * That scale uses the segment count of the moment, so call SetLayout before SetRange. The timers
 * start in the first DrawBar, so nothing falls until the widget has been painted.
 */
#include "controls/buttons/led_bar.h"

#include "controls/drawing/bitmap_resample.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

CLedProgressCtrl::CLedProgressCtrl(QWidget* parent) : QWidget(parent)
{
    // Qt then skips erasing the widget before a paint, so DrawBar has to cover the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Needed for the scale, which starts at 0: 113 segments over 255 units give about 0.44
    // segments a unit.
    SetRange(0, 255);
}

CLedProgressCtrl::~CLedProgressCtrl() = default;

bool CLedProgressCtrl::LoadBitmaps(int offBitmapId, int onBitmapId)
{
    const platform::gui::ResourceLibrary library = m_bitmapSource ? m_bitmapSource() : platform::gui::ResourceLibrary();
    QImage off = library.Bitmap(offBitmapId);
    QImage on = library.Bitmap(onBitmapId);
    // Both pictures are loaded before either member changes, so a failed load leaves the old pair
    // in use.
    if (off.isNull() || on.isNull())
        return false;
    m_offBitmap = std::move(off);
    m_onBitmap = std::move(on);
    m_bitmapMode = true;
    update();
    return true;
}

void CLedProgressCtrl::SetBkColor(COLORREF colour, const QBrush* brush)
{
    m_background = colour;
    // The brush is copied; a null one drops an earlier brush, so that the plain colour shows
    // again.
    m_backgroundBrush = brush ? std::optional<QBrush>(*brush) : std::nullopt;
    update();
}

bool CLedProgressCtrl::SetLayout(int segmentWidth, int barHeight, int yOffset, int count, float xScale, float yScale)
{
    if (count < 1)
        return false;
    m_count = count;
    m_window = rect();
    m_segmentWidth =
        segmentWidth < 0 ? m_window.width() / 3 : static_cast<int>(static_cast<float>(segmentWidth) * xScale);
    int height = barHeight < 0 ? m_window.height() : static_cast<int>(static_cast<float>(barHeight) * yScale);
    // Whole pixels per segment, with the remainder cut from the bar: 230 pixels and 113 segments
    // give a pitch of 2 and a bar of 226. The count check above keeps this from dividing by zero.
    m_pitch = height / count;
    height = count * m_pitch;
    if (m_bitmapMode) {
        for (QImage* bitmap : {&m_offBitmap, &m_onBitmap}) {
            // DrawBitmaps copies the columns without scaling, so they are fitted to the bar here;
            // load them before the layout. A failed resize keeps the picture as it was.
            QImage resized = ResizeBitmap(*bitmap, m_segmentWidth, height, false);
            if (!resized.isNull())
                *bitmap = std::move(resized);
        }
    }
    const int windowRight = m_window.x() + m_window.width();
    const int windowBottom = m_window.y() + m_window.height();
    // Centres the bar: a window 60 wide and a segment 20 wide give right 40 and left 20.
    const int right = (windowRight + m_segmentWidth - m_window.x()) / 2;
    const int middle = (windowBottom + height - m_window.y()) / 2;
    m_bar = QRect(right - m_segmentWidth, middle + yOffset - height, m_segmentWidth, height);
    // Both scales are cut to whole pixels: 1.5 still gives 1, and a scale below 1 gives 0.
    m_inset = static_cast<int>(xScale);
    m_halfGap = static_cast<int>(yScale);
    update();
    return true;
}

bool CLedProgressCtrl::SetRange(int lower, int upper)
{
    if (lower == upper)
        return false;
    m_lower = lower;
    m_upper = upper;
    m_segmentsPerUnit = static_cast<float>(m_count) / static_cast<float>(upper - lower);
    return true;
}

void CLedProgressCtrl::SetLevel(int value)
{
    // Values above the range all count as upper + 1: with the default range 300 becomes 256, about
    // 113.4 segments, which the drawing code limits to the bar.
    const int v = value > m_upper ? m_upper + 1 : value;
    const float target = std::max(0.0F, static_cast<float>(v - m_lower) * m_segmentsPerUnit);
    const float level = std::max(target, std::max(m_level, 0.0F));
    const bool changed = static_cast<int>(level) != static_cast<int>(m_level);
    m_level = level;
    if (level > static_cast<float>(m_peak))
        m_peak = static_cast<int>(level);
    if (changed)
        update();
}

void CLedProgressCtrl::SetZones(int zone2Start, int zone3Start)
{
    m_zone2Start = zone2Start;
    m_zone3Start = zone3Start;
    update();
}

bool CLedProgressCtrl::SetBackgroundImage(int bitmapId, COLORREF maskColour)
{
    const platform::gui::ResourceLibrary library = m_bitmapSource ? m_bitmapSource() : platform::gui::ResourceLibrary();
    const QImage bitmap = library.Bitmap(bitmapId);
    if (bitmap.isNull())
        return false;
    // One cell as big as the bitmap, so the whole picture is image 0, the one DrawBar draws.
    controls::ImageList image(bitmap.size());
    if (image.AddMasked(bitmap, maskColour) < 0)
        return false;
    m_backgroundImage = std::move(image);
    // A brush given to SetBkColor still takes precedence over this colour.
    m_background = maskColour;
    update();
    return true;
}

// ---- timers ----

bool CLedProgressCtrl::TimersRunning() const
{
    return m_peakTimer && m_peakTimer->IsRunning() && m_fallTimer && m_fallTimer->IsRunning();
}

void CLedProgressCtrl::StartTimers()
{
    if (!m_peakTimer)
        m_peakTimer = controls::MakeControlTimer(m_timerFactory, [this] { OnPeakTimer(); });
    if (!m_fallTimer)
        m_fallTimer = controls::MakeControlTimer(m_timerFactory, [this] { OnFallTimer(); });
    // Each paint comes through here, so a running timer is left alone; restarting it would put off
    // the 2000 ms peak tick for as long as a moving level keeps repainting the bar.
    if (!m_peakTimer->IsRunning())
        m_peakTimer->Start(kPeakPeriod);
    if (!m_fallTimer->IsRunning())
        m_fallTimer->Start(kFallPeriod);
}

void CLedProgressCtrl::OnPeakTimer()
{
    const int level = static_cast<int>(m_level);
    // At level 0 the marker disappears, since both drawing methods want a peak above 0.
    m_peak = level == 0 ? -1 : level;
    update();
}

void CLedProgressCtrl::OnFallTimer()
{
    const float level = std::max(0.0F, m_level - m_fallStep);
    const bool changed = static_cast<int>(level) != static_cast<int>(m_level);
    m_level = level;
    if (changed)
        update();
}

// ---- drawing ----

int CLedProgressCtrl::LitHeight() const
{
    // A level past the top (a value above the range) lights the whole bar, no more.
    return std::clamp(static_cast<int>(static_cast<float>(m_pitch) * m_level), 0, m_bar.height());
}

// Segments ask inclusively and the bitmap mode's peak marker exclusively: with zone 3 starting at
// 99, segment 99 is in zone index 2, but a marker at 99 still takes the colour of index 1.
int CLedProgressCtrl::ZoneOf(int segment, bool inclusive) const
{
    if (inclusive ? segment >= m_zone3Start : segment > m_zone3Start)
        return 2;
    if (inclusive ? segment >= m_zone2Start : segment > m_zone2Start)
        return 1;
    return 0;
}

void CLedProgressCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawBar(painter);
}

void CLedProgressCtrl::DrawBar(QPainter& painter)
{
    StartTimers();
    const QBrush background = m_backgroundBrush.value_or(QBrush(platform::gui::ColorFromColorRef(m_background)));
    // Everything around the bar; the bar itself is painted below.
    QRegion around(rect());
    around -= m_bar;
    painter.setClipRegion(around);
    painter.fillRect(rect(), background);
    // The clip is lifted first because the background image may reach into the bar's area, where
    // the bar is then painted over it.
    painter.setClipping(false);
    if (m_backgroundImage)
        m_backgroundImage->Draw(painter, 0, QPoint(0, 0));
    if (m_bitmapMode)
        DrawBitmaps(painter);
    else
        DrawSegments(painter);
}

void CLedProgressCtrl::DrawBitmaps(QPainter& painter)
{
    const int height = m_bar.height();
    const int lit = LitHeight();
    const int bottom = m_bar.y() + height;
    // The two columns meet at the lit height: with a bar of 226, a pitch of 2 and level 50, rows 0
    // to 125 come from the unlit picture and the bottom 100 from the lit one.
    painter.drawImage(QRect(m_bar.x(), m_bar.y(), m_bar.width(), height - lit), m_offBitmap,
                      QRect(0, 0, m_bar.width(), height - lit));
    painter.drawImage(QRect(m_bar.x(), bottom - lit, m_bar.width(), lit), m_onBitmap,
                      QRect(0, height - lit, m_bar.width(), lit));
    if (m_peak <= 0)
        return;
    // The marker of a peak past the top sits on the top segment.
    const int peak = std::min(m_peak, m_count - 1);
    const int y = bottom - peak * m_pitch - m_halfGap + 2;
    const int x = m_bar.x() + (m_bar.width() - m_peakMarkerWidth) / 2;
    painter.fillRect(QRect(x, y, m_peakMarkerWidth, 2), platform::gui::ColorFromColorRef(m_lit[ZoneOf(peak, false)]));
}

void CLedProgressCtrl::DrawSegments(QPainter& painter)
{
    const int bottom = m_bar.y() + m_bar.height();
    const QRect area = m_bar.adjusted(0, -2 * m_halfGap, 0, 2 * m_halfGap);
    painter.fillRect(area, platform::gui::ColorFromColorRef(m_barBackground));
    painter.setPen(platform::gui::ColorFromColorRef(m_frame));
    painter.drawLine(area.bottomLeft(), area.topLeft());
    painter.drawLine(area.topLeft(), area.topRight());
    const int lit = std::min(static_cast<int>(m_level), m_count);
    // With a pitch of 6 and a half gap of 1 a segment is 5 pixels high, which leaves one row of
    // bar background between neighbours.
    const int segmentHeight = m_pitch + 1 - 2 * m_halfGap;
    for (int i = 0; i < m_count; ++i) {
        const bool on = i < lit || (m_peak > 0 && i == std::min(m_peak, m_count - 1));
        const int zone = ZoneOf(i, true);
        const int y = bottom - i * m_pitch - m_halfGap;
        const QRect segment(m_bar.x() + m_inset, y - segmentHeight, m_segmentWidth - 2 * m_inset, segmentHeight);
        painter.fillRect(segment, platform::gui::ColorFromColorRef(on ? m_lit[zone] : m_unlit[zone]));
    }
}
