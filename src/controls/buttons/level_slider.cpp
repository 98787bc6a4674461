/*
 * Lets the user set a value by moving a thumb over a level meter and posts each outcome to the
 * owner. The thumb's centre is the real state: GetValue works the value out from it, and the
 * setters turn a value into a centre. Both directions go through BarRect and the pixels per value,
 * so a new size means computing the scale first and placing the thumb afterwards. Mouse and value
 * changes meet in MoveThumb, which limits the position and repaints.
 */
#include "controls/buttons/level_slider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

CBmpLevelSliderCtrl::CBmpLevelSliderCtrl(QWidget* parent) : CBmpLevelIndicator(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

QRect CBmpLevelSliderCtrl::BarRect() const
{
    return QRect(QPoint(0, 0), MeterSize()).adjusted(m_marginLeft, m_marginTop, -m_marginRight, -m_marginBottom);
}

bool CBmpLevelSliderCtrl::LoadThumbImages(int bitmapId, platform::gui::COLORREF maskColour)
{
    const QImage strip = [this, bitmapId] {
        const ButtonBitmapSource& source = BitmapSource();
        return source ? source().Bitmap(bitmapId) : QImage();
    }();
    if (strip.width() < 2)
        return false;
    // Built aside and moved in only on success, so a failed load leaves the former thumb in use.
    controls::ImageList images(QSize(strip.width() / 2, strip.height()));
    if (images.AddMasked(strip, maskColour) < 0)
        return false;
    m_thumbImages = std::move(images);
    PlaceThumb();
    return true;
}

void CBmpLevelSliderCtrl::PlaceThumb()
{
    const QRect bar = BarRect();
    const QSize thumb = m_thumbImages.CellSize();
    // Repainted before and after the move: the first call clears the old place, the last one draws
    // the new.
    update(m_thumb);
    if (Vertical()) {
        m_centre = bar.y() + bar.height();
        m_thumb = QRect(bar.x() + bar.width() / 2 - thumb.width() / 2, m_centre - thumb.height() / 2, thumb.width(),
                        thumb.height());
    } else {
        m_centre = bar.x();
        m_thumb = QRect(m_centre - thumb.width() / 2, bar.y() + bar.height() / 2 - thumb.height() / 2, thumb.width(),
                        thumb.height());
    }
    update(m_thumb);
}

bool CBmpLevelSliderCtrl::SetValueRange(int minimum, int maximum)
{
    if (minimum == maximum)
        return false;
    const QRect bar = BarRect();
    const int length = Vertical() ? bar.height() : bar.width();
    m_minimum = minimum;
    m_maximum = maximum;
    // A bar of 200 pixels for 0..100 gives 2 pixels per value. A reversed range works as well:
    // 100..0 gives -2, so 50 lies at (50 - 100) * -2 = 100 pixels and GetValue turns that back
    // into 50.
    m_pixelsPerValue = static_cast<float>(length) / static_cast<float>(maximum - minimum);
    return true;
}

int CBmpLevelSliderCtrl::GetValue() const
{
    // A range set while the bar had no length spreads over no pixels.
    if (m_pixelsPerValue == 0.0F)
        return m_minimum;
    const QRect bar = BarRect();
    const int fromStart = Vertical() ? bar.y() + bar.height() - m_centre : m_centre - bar.x();
    return static_cast<int>(static_cast<float>(fromStart) / m_pixelsPerValue + static_cast<float>(m_minimum));
}

void CBmpLevelSliderCtrl::SetValue(int value)
{
    // A value that arrives during a drag is dropped, not kept for later, so the thumb does not
    // jump away from the pointer.
    if (m_dragging || value == m_lastValue)
        return;
    m_lastValue = value;
    MoveThumbToValue(value);
}

void CBmpLevelSliderCtrl::MoveThumbToValue(int value)
{
    const QRect bar = BarRect();
    // Values before the range's start are held at the bar's start; the far end is limited by
    // MoveThumb.
    const int offset = static_cast<int>(std::max(0.0F, static_cast<float>(value - m_minimum) * m_pixelsPerValue));
    MoveThumbTo(Vertical() ? bar.y() + bar.height() - offset : bar.x() + offset);
}

void CBmpLevelSliderCtrl::MoveThumb(int delta)
{
    update(m_thumb);
    const QRect bar = BarRect();
    const bool vertical = Vertical();
    const int length = vertical ? m_thumb.height() : m_thumb.width();
    const int barStart = vertical ? bar.y() : bar.x();
    const int barEnd = barStart + (vertical ? bar.height() : bar.width());
    const int half = length / 2;
    // The thumb's centre stays a pixel inside the bar's ends.
    const int lowest = barStart - half + 1;
    // For a bar from 10 to 210 and a thumb of 20, the thumb starts between 1 and 199 and its
    // centre lies between 11 and 209. The max keeps the limits in order for std::clamp when the
    // bar is shorter than two pixels.
    const int highest = std::max(lowest, barEnd + half - 1 - length);
    const int start = std::clamp((vertical ? m_thumb.y() : m_thumb.x()) + delta, lowest, highest);
    if (vertical)
        m_thumb.moveTop(start);
    else
        m_thumb.moveLeft(start);
    m_centre = start + half;
    update(m_thumb);
}

void CBmpLevelSliderCtrl::ShowThumb(bool show)
{
    if (show == m_thumbVisible)
        return;
    m_thumbVisible = show;
    update();
}

void CBmpLevelSliderCtrl::Post(int code)
{
    controls::ControlNotice notice;
    notice.message = Vertical() ? controls::WM_VSCROLL : controls::WM_HSCROLL;
    notice.wParam = controls::ScrollWParam(GetValue(), code);
    notice.control = this;
    controls::PostControlNotice(this, m_sink, notice);
}

void CBmpLevelSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CBmpLevelIndicator::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_thumb.contains(point)) {
        // Set before the move, whose repaint then shows the pressed image even if the thumb stays
        // put. Nothing is posted until the pointer moves or lets go.
        m_dragging = true;
        MoveThumbTo(Along(point));
        return;
    }
    MoveThumbTo(Along(point));
    Post(controls::SB_THUMBPOSITION);
}

void CBmpLevelSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const int before = GetValue();
    MoveThumbTo(Along(event->position().toPoint()));
    // Several pixels can share one value; only a new value is worth a notice.
    if (GetValue() != before)
        Post(controls::SB_THUMBTRACK);
}

void CBmpLevelSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    // The drag is over before the final move. The closing notice goes out even when the value is
    // the same as at the last one.
    m_dragging = false;
    MoveThumbTo(Along(event->position().toPoint()));
    Post(controls::SB_THUMBPOSITION);
}

void CBmpLevelSliderCtrl::focusOutEvent(QFocusEvent* event)
{
    CBmpLevelIndicator::focusOutEvent(event);
    // Losing the focus ends the drag without a notice; the thumb stays where it was.
    EndDrag();
}

void CBmpLevelSliderCtrl::EndDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    update(m_thumb);
}

void CBmpLevelSliderCtrl::resizeEvent(QResizeEvent* event)
{
    CBmpLevelIndicator::resizeEvent(event);
    // The meter's pictures now fit the new size: the bar moved, so does the thumb.
    if (m_thumbImages.IsEmpty())
        return;
    // The scale must follow the new bar length before MoveThumbToValue uses it. PlaceThumb puts
    // the thumb at the start, where it stays if no value was given yet (-1).
    SetValueRange(m_minimum, m_maximum);
    PlaceThumb();
    if (m_lastValue != -1)
        MoveThumbToValue(m_lastValue);
}

void CBmpLevelSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintMeter(painter);
    if (m_thumbVisible)
        m_thumbImages.Draw(painter, m_dragging ? 1 : 0, m_thumb.topLeft());
}
