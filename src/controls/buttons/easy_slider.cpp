#include "controls/buttons/easy_slider.h"

#include "platform/format.h"
#include "platform/gui/dialog_controls.h"

#include <QMouseEvent>

#include <cmath>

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

int CEasySliderCtrl::ValueOfPosition(int position) const
{
    const int value = position * m_step - m_offset;
    return m_inverted ? -value : value;
}

void CEasySliderCtrl::SetPositionFor(int value)
{
    setValue(((m_inverted ? -value : value) + m_offset) / EffectiveStep());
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
    m_step = step;
    setRange(minimum / EffectiveStep(), maximum / EffectiveStep());
}

void CEasySliderCtrl::SetStep(int step)
{
    m_step = step;
    setRange(minimum() / EffectiveStep(), maximum() / EffectiveStep());
}

void CEasySliderCtrl::setVisible(bool visible)
{
    QSlider::setVisible(visible);
    if (QWidget* buddy = m_buddy.data())
        buddy->setVisible(visible);
    UpdateBuddy();
}

void CEasySliderCtrl::mousePressEvent(QMouseEvent* event)
{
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
    if (event->button() == Qt::LeftButton)
        m_mouseHeld = false;
    QSlider::mouseReleaseEvent(event);
    UpdateBuddy();
}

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
    return ValueOfPosition(value() == minimum() ? 0 : value());
}

void CEasyMinIsMinSliderCtrl::SetValue(int value)
{
    if (m_mouseHeld)
        return;
    int base = IsInverted() ? -value : value;
    if (base == 0)
        base = minimum();
    setValue((base + GetOffset()) / EffectiveStep());
    UpdateBuddy();
}

void CEasyMinIsMinSliderCtrl::UpdateBuddy()
{
    QWidget* buddy = GetBuddy();
    if (!buddy)
        return;
    const int value = GetValue();
    SetBuddyText(buddy, minimum() < value / EffectiveStep() ? FormatValue(value) : m_lowestText);
}

void CEasyMinIsMinSliderCtrl::SetBuddyAndTexts(QWidget* buddy, std::string_view format, std::string_view lowestText)
{
    m_lowestText.assign(lowestText);
    SetBuddy(buddy, format);
}

// ---- value / divisor in sixtieths ----

double CEasyCustomFormatSliderCtrl::ShownValue(int value) const
{
    const double quotient = static_cast<double>(value) / (m_divisor == 0 ? 1 : m_divisor);
    double whole = 0;
    const double fraction = std::modf(quotient, &whole);
    return whole + fraction * 0.6;
}

void CEasyCustomFormatSliderCtrl::UpdateBuddy()
{
    if (QWidget* buddy = GetBuddy())
        SetBuddyText(buddy, FormatValue(ShownValue(GetValue())));
}
