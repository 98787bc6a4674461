/*
 * Converts between slider positions and the caller's values and writes the value as text into a
 * buddy widget. Both directions use the same step, offset and sign, worked out in 64 bits and
 * clamped to int. No value signal is connected here, so SetValue and the input handlers call the
 * virtual UpdateBuddy after the move, and derived classes change the text by overriding it. The
 * setters for range, step, offset and inversion leave the text alone until the next update.
 */
#include "controls/buttons/easy_slider.h"

#include "platform/format.h"
#include "platform/gui/dialog_controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

CEasySliderCtrl::CEasySliderCtrl(QWidget* parent) : CEasySliderCtrl(Qt::Horizontal, parent) {}

CEasySliderCtrl::CEasySliderCtrl(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    // A fresh track bar's range, as the template's track bars start.
    setRange(0, 100);
}

int CEasySliderCtrl::GetValue() const
{
    return ValueOfPosition(value());
}

// With step 5 and offset 10, position 3 gives 3 x 5 - 10 = 5, or -5 when inverted.
int CEasySliderCtrl::ValueOfPosition(int position) const
{
    // Worked out wide: a large step or offset must not overflow.
    const long long value = static_cast<long long>(position) * EffectiveStep() - m_offset;
    return ClampToInt(m_inverted ? -value : value);
}

// The inverse of ValueOfPosition: with step 5 and offset 10, value 5 gives (5 + 10) / 5 = position
// 3. The division drops the remainder, so value 7 also lands on 3 and reads back as 5. QSlider
// then limits the position to its range.
void CEasySliderCtrl::SetPositionFor(int value)
{
    // Widened before the sign changes, since INT_MIN has no positive int.
    const long long base = m_inverted ? -static_cast<long long>(value) : value;
    setValue(ClampToInt((base + m_offset) / EffectiveStep()));
}

void CEasySliderCtrl::SetValue(int value)
{
    if (m_mouseHeld)
        return;
    SetPositionFor(value);
    UpdateBuddy();
}

void CEasySliderCtrl::UpdateBuddy()
{
    if (QWidget* buddy = m_buddy.data())
        SetBuddyText(buddy, FormatValue(GetValue()));
}

void CEasySliderCtrl::SetBuddyText(QWidget* buddy, std::string_view text) const
{
    if (buddy)
        platform::gui::SetControlText(*buddy, text);
}

std::string CEasySliderCtrl::FormatValue(int value) const
{
    return platform::FormatChecked(m_format, value).value_or(std::string());
}

std::string CEasySliderCtrl::FormatValue(double value) const
{
    return platform::FormatChecked(m_format, value).value_or(std::string());
}

void CEasySliderCtrl::SetBuddyWindow(QWidget* buddy)
{
    m_buddy = buddy;
    UpdateBuddy();
}

void CEasySliderCtrl::SetBuddy(QWidget* buddy, std::string_view format)
{
    m_buddy = buddy;
    m_format.assign(format);
    UpdateBuddy();
}

void CEasySliderCtrl::SetRangeAndStep(int minimum, int maximum, int step)
{
    // Set before the range, because EffectiveStep reads it. Limits 0 and 100 with step 5 give
    // positions 0 to 20. The offset is not part of this sum: with offset 10 those positions stand
    // for -10 to 90.
    m_step = step;
    setRange(ClampToInt(static_cast<long long>(minimum) / EffectiveStep()),
             ClampToInt(static_cast<long long>(maximum) / EffectiveStep()));
}

// Works on positions, not on the limits first given, so each call divides again: 0 to 100 becomes
// 0 to 20 after SetStep(5) and 0 to 4 after a second one. To change the step for known limits, use
// SetRangeAndStep.
void CEasySliderCtrl::SetStep(int step)
{
    m_step = step;
    setRange(ClampToInt(static_cast<long long>(minimum()) / EffectiveStep()),
             ClampToInt(static_cast<long long>(maximum()) / EffectiveStep()));
}

void CEasySliderCtrl::setVisible(bool visible)
{
    QSlider::setVisible(visible);
    if (QWidget* buddy = m_buddy.data())
        buddy->setVisible(visible);
    UpdateBuddy();
}

void CEasySliderCtrl::paintEvent(QPaintEvent*)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Tick marks at every tick interval (page step when none is set).
    if (tickPosition() != QSlider::NoTicks && maximum() > minimum()) {
        const int interval = tickInterval() > 0 ? tickInterval() : std::max(pageStep(), 1);
        // The cap's leading edge can travel only the groove's length less the cap. Half a cap is
        // added below to put each tick under the cap's middle: groove 200 and cap 20 give ticks
        // from 10 to 190.
        const int span = horizontal ? groove.width() - handle.width() : groove.height() - handle.height();
        painter.setPen(QPen(QColor(120, 126, 136), 1));
        // Counted in 64 bits, so adding the interval near INT_MAX cannot wrap and the loop ends.
        for (long long v = minimum(); v <= maximum(); v += interval) {
            const int at =
                QStyle::sliderPositionFromValue(minimum(), maximum(), static_cast<int>(v), span, option.upsideDown);
            if (horizontal) {
                const int x = groove.left() + handle.width() / 2 + at;
                painter.drawLine(QPointF(x + 0.5, height() - 5), QPointF(x + 0.5, height() - 1));
            } else {
                const int y = groove.top() + handle.height() / 2 + at;
                painter.drawLine(QPointF(width() - 5, y + 0.5), QPointF(width() - 1, y + 0.5));
            }
        }
    }

    // The channel, lit from its start up to the cap.
    const QPoint centre = handle.center();
    const QRectF channel = horizontal ? QRectF(groove.left() + 2, centre.y() - 2.5, groove.width() - 4, 5)
                                      : QRectF(centre.x() - 2.5, groove.top() + 2, 5, groove.height() - 4);
    painter.setPen(QPen(QColor(70, 74, 82), 1));
    painter.setBrush(QColor(10, 11, 13));
    painter.drawRoundedRect(channel, 2.5, 2.5);
    // One pixel inside the channel's outline. A horizontal slider is lit from the left to the
    // cap's middle, a vertical one from the bottom up to it; the cap is painted later and covers
    // the end.
    QRectF lit = channel.adjusted(1, 1, -1, -1);
    if (horizontal)
        lit.setRight(centre.x());
    else
        lit.setTop(centre.y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? QColor(255, 170, 30) : QColor(90, 90, 90));
    painter.drawRoundedRect(lit, 1.5, 1.5);

    // The cap: brushed metal with a dark grip line across its middle.
    const QRectF cap = QRectF(handle).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient metal(cap.topLeft(), horizontal ? cap.bottomLeft() : cap.topRight());
    metal.setColorAt(0, isEnabled() ? QColor(228, 231, 236) : QColor(150, 150, 150));
    metal.setColorAt(0.5, isEnabled() ? QColor(160, 166, 176) : QColor(120, 120, 120));
    metal.setColorAt(1, isEnabled() ? QColor(96, 102, 112) : QColor(90, 90, 90));
    painter.setPen(QPen(QColor(16, 17, 19), 1));
    painter.setBrush(metal);
    painter.drawRoundedRect(cap, 2, 2);
    painter.setPen(QPen(QColor(20, 20, 20), 2));
    if (horizontal)
        painter.drawLine(QPointF(cap.center().x(), cap.top() + 3), QPointF(cap.center().x(), cap.bottom() - 3));
    else
        painter.drawLine(QPointF(cap.left() + 3, cap.center().y()), QPointF(cap.right() - 3, cap.center().y()));
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 170, 30), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(cap.adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
    }
}

void CEasySliderCtrl::mousePressEvent(QMouseEvent* event)
{
    // Set before the base handler, which can emit signals: a slot that calls SetValue is then
    // already ignored.
    if (event->button() == Qt::LeftButton)
        m_mouseHeld = true;
    QSlider::mousePressEvent(event);
    UpdateBuddy();
}

void CEasySliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    QSlider::mouseMoveEvent(event);
    UpdateBuddy();
}

void CEasySliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the base handler, so a slot run by the release signal can use SetValue again.
    if (event->button() == Qt::LeftButton)
        m_mouseHeld = false;
    QSlider::mouseReleaseEvent(event);
    UpdateBuddy();
}

// Keys and wheel do not set m_mouseHeld, so SetValue still works between their events.
void CEasySliderCtrl::keyPressEvent(QKeyEvent* event)
{
    QSlider::keyPressEvent(event);
    UpdateBuddy();
}

void CEasySliderCtrl::wheelEvent(QWheelEvent* event)
{
    QSlider::wheelEvent(event);
    UpdateBuddy();
}

// ---- the lowest position reads as 0 ----

int CEasyMinIsMinSliderCtrl::GetValue() const
{
    // The lowest position is taken as position 0. With minimum 5, step 1 and offset 0, position 5
    // reads as 0 and position 6 as 6.
    return ValueOfPosition(value() == minimum() ? 0 : value());
}

void CEasyMinIsMinSliderCtrl::SetValue(int value)
{
    if (m_mouseHeld)
        return;
    long long base = IsInverted() ? -static_cast<long long>(value) : value;
    // The way back for GetValue's special case: with minimum 5, step 1 and offset 0, value 0 goes
    // to position 5.
    if (base == 0)
        base = minimum();
    setValue(ClampToInt((base + GetOffset()) / EffectiveStep()));
    UpdateBuddy();
}

void CEasyMinIsMinSliderCtrl::UpdateBuddy()
{
    QWidget* buddy = GetBuddy();
    if (!buddy)
        return;
    const int value = GetValue();
    // Compares in position units: with minimum 5 and step 1, value 0 is not above it and shows the
    // lowest text, while 6 is formatted. The wide division also holds for INT_MIN with step -1.
    const bool aboveLowest = minimum() < static_cast<long long>(value) / EffectiveStep();
    SetBuddyText(buddy, aboveLowest ? FormatValue(value) : m_lowestText);
}

void CEasyMinIsMinSliderCtrl::SetBuddyAndTexts(QWidget* buddy, std::string_view format, std::string_view lowestText)
{
    // Stored first, because SetBuddy refreshes the buddy at once and may need this text.
    m_lowestText.assign(lowestText);
    SetBuddy(buddy, format);
}

// ---- value / divisor in sixtieths ----

double CEasyCustomFormatSliderCtrl::ShownValue(int value) const
{
    const double quotient = static_cast<double>(value) / (m_divisor == 0 ? 1 : m_divisor);
    double whole = 0;
    // modf gives both parts the sign of the quotient, so -90 with divisor 60 becomes -1 - 0.5 x
    // 0.6 = -1.3.
    const double fraction = std::modf(quotient, &whole);
    return whole + fraction * 0.6;
}

void CEasyCustomFormatSliderCtrl::UpdateBuddy()
{
    // ShownValue returns a double, which picks the floating-point FormatValue; the default "%d" is
    // meant for the int one.
    if (QWidget* buddy = GetBuddy())
        SetBuddyText(buddy, FormatValue(ShownValue(GetValue())));
}
