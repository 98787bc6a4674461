/*
 * Turns a knob's pixel position into a value and back, on top of the LED bar. m_centre is the
 * source of truth: the mouse handlers and SetValue move it through MoveThumbTo, and GetValue
 * computes the value from it. The bar has to be laid out first, because PlaceThumb and SetRange
 * both read m_bar. Setup covers the bitmaps, the layout and the knob but not the value range, so
 * SetRange follows it.
 */
#include "controls/buttons/led_slider.h"

#include "controls/drawing/bitmap_resample.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CLedSliderCtrl::CLedSliderCtrl(QWidget* parent) : CLedProgressCtrl(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

// Works on local copies and stores them only once the strip has been cut, so a failure leaves the
// old knob in use. Success puts the knob back at the bar's bottom.
bool CLedSliderCtrl::SetThumbImage(int bitmapId, int imageCount, COLORREF maskColour, float xScale, float yScale)
{
    if (imageCount < 1)
        return false;
    const ButtonBitmapSource& source = BitmapSource();
    QImage strip = source ? source().Bitmap(bitmapId) : QImage();
    if (strip.isNull())
        return false;
    const int knobWidth =
        std::min(static_cast<int>(static_cast<float>(strip.width()) * xScale / static_cast<float>(imageCount)),
                 width());
    const int knobHeight = std::min(static_cast<int>(static_cast<float>(strip.height()) * yScale), height());
    if (knobWidth < 1 || knobHeight < 1)
        return false;
    // The strip becomes an exact multiple of the knob width so that the cells divide evenly: 100
    // pixels with 3 knobs at scale 1 give 33 per knob and a strip of 99.
    QImage resized = ResizeBitmap(strip, knobWidth * imageCount, knobHeight, false);
    if (!resized.isNull())
        strip = std::move(resized);
    controls::ImageList knobs(QSize(knobWidth, knobHeight));
    if (knobs.AddMasked(strip, maskColour) < 0)
        return false;
    m_knobImages = std::move(knobs);
    m_knobWidth = knobWidth;
    m_knobHeight = knobHeight;
    m_xScale = xScale;
    m_yScale = yScale;
    PlaceThumb();
    return true;
}

// A bar 200 pixels high with the range 0 to 100 gives 2 pixels per step. An upper bound below the
// lower one gives a negative step, which SetValue and GetValue both handle.
bool CLedSliderCtrl::SetRange(int lower, int upper)
{
    if (lower == upper)
        return false;
    m_lower = lower;
    m_upper = upper;
    m_pixelSpan = m_bar.height();
    m_pixelsPerStep = static_cast<float>(m_pixelSpan) / static_cast<float>(upper - lower);
    return true;
}

void CLedSliderCtrl::PlaceThumb()
{
    // The old rectangle is invalidated before m_knob changes, or the knob would leave its picture
    // behind.
    update(m_knob);
    m_centre = BarBottom();
    m_knob =
        QRect(m_bar.x() + m_bar.width() / 2 - m_knobWidth / 2, m_centre - m_knobHeight / 2, m_knobWidth, m_knobHeight);
    update(m_knob);
}

void CLedSliderCtrl::MoveThumbTo(int centre)
{
    update(m_knob);
    // The centre stays the vertical scale inside the bar's ends, and the knob
    // inside the window.
    const int highest = static_cast<int>(static_cast<float>(m_bar.y()) + m_yScale);
    const int lowest = static_cast<int>(static_cast<float>(BarBottom()) - m_yScale);
    // The inner maximum keeps the bounds in order, since std::clamp is undefined when the low
    // bound exceeds the high one. The window limit comes second and therefore wins.
    centre = std::clamp(centre, highest, std::max(highest, lowest));
    const int half = m_knobHeight / 2;
    centre = std::clamp(centre, half, std::max(half, height() - (m_knobHeight - half)));
    m_centre = centre;
    m_knob.moveTop(centre - half);
    update(m_knob);
}

int CLedSliderCtrl::GetValue() const
{
    // A range set before the bar was laid out spreads over no pixels.
    if (m_pixelsPerStep == 0.0F)
        return m_lower;
    // With the bar's bottom at 210, the centre at 110, 2 pixels per step and a lower bound of 0,
    // this gives 50. Fractions are cut off.
    return static_cast<int>(static_cast<float>(BarBottom() - m_centre) / m_pixelsPerStep + static_cast<float>(m_lower));
}

void CLedSliderCtrl::SetValue(int value)
{
    // During a drag the mouse owns the knob, so values coming from the owner are ignored.
    if (m_dragging || value == m_lastValue)
        return;
    m_lastValue = value;
    MoveThumbTo(BarBottom() - static_cast<int>(std::max(0.0F, static_cast<float>(value - m_lower) * m_pixelsPerStep)));
}

void CLedSliderCtrl::SetThumbImageIndices(int normal, int pressed)
{
    if (normal == m_normalImage && pressed == m_pressedImage)
        return;
    m_normalImage = normal;
    m_pressedImage = pressed;
    update(m_knob);
}

void CLedSliderCtrl::ShowThumb(bool show)
{
    if (show == m_knobVisible)
        return;
    m_knobVisible = show;
    update(m_knob);
}

bool CLedSliderCtrl::Setup(int offId, int onId, int knobId, int yOffset, int count, int imageCount, COLORREF maskColour)
{
    if (imageCount < 1 || !LoadBitmaps(offId, onId))
        return false;
    const ButtonBitmapSource& source = BitmapSource();
    const platform::gui::ResourceLibrary library = source ? source() : platform::gui::ResourceLibrary();
    const QImage bar = library.Bitmap(offId);
    const QImage knob = library.Bitmap(knobId);
    if (knob.isNull())
        return false;
    const QSize content(std::max(knob.width() / imageCount, bar.width()), knob.height() + bar.height());
    const float fit = GetFitScale(content, size());
    const float scale = fit > 1.01F ? fit : 1.0F;
    // The layout must succeed before the knob is made, because the knob is placed on the bar.
    return SetLayout(bar.width(), bar.height(), yOffset, count, scale, scale) &&
           SetThumbImage(knobId, imageCount, maskColour, scale, scale);
}

// Reads the value from the knob's present place, so callers move the knob first.
void CLedSliderCtrl::Post(int code)
{
    controls::ControlNotice notice;
    notice.message = controls::WM_VSCROLL;
    notice.wParam = controls::ScrollWParam(GetValue(), code);
    notice.control = this;
    controls::PostControlNotice(this, m_sink, notice);
}

void CLedSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mouseEnabled)
        return;
    const QPoint point = event->position().toPoint();
    // Pressing on the knob centres it on the pointer and posts nothing yet; a press elsewhere
    // posts at once and starts no drag.
    if (m_knob.contains(point)) {
        m_dragging = true;
        MoveThumbTo(point.y());
        return;
    }
    MoveThumbTo(point.y());
    Post(controls::SB_THUMBPOSITION);
}

void CLedSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const int before = GetValue();
    MoveThumbTo(event->position().toPoint().y());
    // Values are compared, not pixels: at 2 pixels per step a move by one pixel may change nothing
    // and then posts nothing.
    if (GetValue() != before)
        Post(controls::SB_THUMBTRACK);
}

void CLedSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    MoveThumbTo(event->position().toPoint().y());
    Post(controls::SB_THUMBPOSITION);
}

// Losing the focus ends a drag where the knob stands, without a notice.
void CLedSliderCtrl::focusOutEvent(QFocusEvent* event)
{
    CLedProgressCtrl::focusOutEvent(event);
    if (!m_dragging)
        return;
    m_dragging = false;
    update(m_knob);
}

void CLedSliderCtrl::DrawBar(QPainter& painter)
{
    CLedProgressCtrl::DrawBar(painter);
    if (m_knobVisible)
        m_knobImages.Draw(painter, m_dragging ? m_pressedImage : m_normalImage, m_knob.topLeft());
}
