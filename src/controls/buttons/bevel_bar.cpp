/*
 * Keeps the bar's values and colours, works out where the bar lies and turns mouse drags into a
 * new start value. BarRect maps the range to pixels and DragTo maps pixels back, so a change to
 * the geometry of one must be matched in the other. A drag goes from the press through DragTo to
 * SetSpan, and the sink is told last. The bar colour shows the drag too: the press saves it and
 * puts the drag colour in, the release restores it.
 */
#include "controls/buttons/bevel_bar.h"

#include "platform/gui/dialog_controls.h"

#include <QMouseEvent>

#include <algorithm>

using platform::gui::COLORREF;
using platform::gui::GetBValue;
using platform::gui::GetGValue;
using platform::gui::GetRValue;
using platform::gui::RGB;

COLORREF LightenColour(COLORREF colour)
{
    return RGB(std::min(GetRValue(colour) + 51, 255), std::min(GetGValue(colour) + 51, 255),
               std::min(GetBValue(colour) + 51, 255));
}

// Not the inverse of LightenColour once a channel was capped: 230 lightens to 255, which darkens
// to 204.
COLORREF DarkenColour(COLORREF colour)
{
    return RGB(std::max(GetRValue(colour) - 51, 0), std::max(GetGValue(colour) - 51, 0),
               std::max(GetBValue(colour) - 51, 0));
}

CMacProgressCtrl::CMacProgressCtrl(QWidget* parent)
    : QWidget(parent),
      m_dragColour(platform::gui::GetSysColor(platform::gui::COLOR_ACTIVECAPTION)),
      m_barColour(platform::gui::GetSysColor(platform::gui::COLOR_HIGHLIGHT)),
      m_savedBarColour(m_barColour)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    BuildRamp();
}

CMacProgressCtrl::~CMacProgressCtrl() = default;

void CMacProgressCtrl::BuildRamp()
{
    const COLORREF shadow = platform::gui::GetSysColor(platform::gui::COLOR_BTNSHADOW);
    const COLORREF darkShadow = platform::gui::GetSysColor(platform::gui::COLOR_3DDKSHADOW);
    // Half-way from the shadow to the dark shadow, channel by channel.
    const auto half = [](int from, int to) {
        // The shift rounds down for a negative difference too: from 160 to 105 it is -55 >> 1 =
        // -28, giving 132.
        return (from + ((to - from) >> 1)) & 0xFF;
    };
    m_ramp[kBar] = m_barColour;
    m_ramp[kLighter1] = LightenColour(m_barColour);
    m_ramp[kLighter2] = LightenColour(m_ramp[kLighter1]);
    m_ramp[kDarker1] = DarkenColour(m_barColour);
    m_ramp[kDarker2] = DarkenColour(m_ramp[kDarker1]);
    m_ramp[kDarkShadow] = darkShadow;
    m_ramp[kMidShadow] =
        RGB(half(GetRValue(shadow), GetRValue(darkShadow)), half(GetGValue(shadow), GetGValue(darkShadow)),
            half(GetBValue(shadow), GetBValue(darkShadow)));
    m_ramp[kShadow] = shadow;
}

void CMacProgressCtrl::SetBarColor(COLORREF colour)
{
    if (colour == m_barColour)
        return;
    m_barColour = colour;
    BuildRamp();
    repaint();
}

void CMacProgressCtrl::SetBkColor(COLORREF colour)
{
    m_background = colour;
    repaint();
}

void CMacProgressCtrl::SetRange(int lower, int upper)
{
    // Start and end are not clamped anew here and nothing is repainted, so the span is to be set
    // after the range.
    m_lower = lower;
    m_upper = upper;
}

void CMacProgressCtrl::SetSpan(int start, int end)
{
    const auto clampToRange = [this](int value) {
        // Unlike std::clamp, this is defined for an upper bound below the lower one; it then gives
        // the lower.
        return std::max(m_lower, std::min(value, m_upper));
    };
    start = clampToRange(start);
    end = clampToRange(end);
    if (start == m_start && end == m_end)
        return;
    m_start = start;
    m_end = end;
    update();
}

void CMacProgressCtrl::SetPos(int position)
{
    m_start = m_lower;
    if (position == m_end)
        return;
    m_end = position;
    update();
}

void CMacProgressCtrl::SetIndeterminate(bool on)
{
    m_indeterminate = on;
    if (on) {
        m_animationStep = 0;
        repaint();
        // The timer is made at the first switch-on and kept, so a factory set after that is not
        // used.
        if (!m_animation)
            m_animation = controls::MakeControlTimer(m_timerFactory, [this] { OnAnimationTick(); });
        m_animation->Start(kAnimationPeriod);
    } else {
        if (m_animation)
            m_animation->Stop();
        repaint();
    }
}

void CMacProgressCtrl::OnAnimationTick()
{
    // Steps run from 0 to 19; the stripes repeat every 20 pixels, so the wrap does not show.
    m_animationStep = (m_animationStep + 1) % kAnimationSteps;
    repaint();
}

QRect CMacProgressCtrl::BarRect() const
{
    const QRect client = rect();
    if (m_indeterminate)
        return client;
    const float range = static_cast<float>(m_upper - m_lower);
    if (!Vertical()) {
        // An empty range shows the whole bar rather than dividing by zero.
        const int right =
            m_upper == m_lower
                ? client.width()
                : static_cast<int>(static_cast<float>(m_end - m_lower) * static_cast<float>(client.width()) / range);
        // QRect takes inclusive corners, hence the - 1. With range 0 to 200, end 50 and width 300,
        // right is 75 and the bar covers x 0 to 74; with end at lower its width is 0.
        return QRect(QPoint(0, 0), QPoint(std::clamp(right, 0, client.width()) - 1, client.height() - 1));
    }
    const int bottom = client.height(); // exclusive, as the bevel counts
    int top = 0;
    int barBottom = bottom;
    if (m_upper != m_lower) {
        const float height = static_cast<float>(client.height());
        top = bottom - static_cast<int>(static_cast<float>(m_end - m_lower) * height / range);
        barBottom = bottom - static_cast<int>(static_cast<float>(m_start - m_lower) * height / range);
        const int minimum = m_minimumBarLength;
        if (minimum > 0 && barBottom - top < minimum) {
            const int lift = m_start != 0 ? 0 : barBottom - top;
            // Spreads the end value over the height less the minimum, so the lengthened bar still
            // meets the top at the upper bound. Height 200, minimum 30, range 0 to 100, span 20 to
            // 25: the plain bar has 10 pixels, so top becomes 170 - 42.5, cut to 127, and
            // barBottom 157.
            top = static_cast<int>(static_cast<float>(lift + bottom - minimum) -
                                   static_cast<float>(m_end - m_lower) * static_cast<float>(bottom - minimum) / range);
            barBottom = top + minimum;
        }
    }
    return QRect(QPoint(0, top), QPoint(client.width() - 1, barBottom - 1));
}

// ---- dragging ----

void CMacProgressCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragEnabled)
        return;
    const QPoint point = event->position().toPoint();
    const QRect bar = BarRect();
    if (bar.contains(point)) {
        m_pressPoint = point;
        // Distance from the pointer to the bar's exclusive right and bottom edges; DragTo keeps
        // it, so the bar does not jump when grabbed.
        m_pressOffset = QPoint(bar.x() + bar.width() - point.x(), bar.y() + bar.height() - point.y());
        m_dragging = true;
        m_savedBarColour = m_barColour;
        SetBarColor(m_dragColour);
        return;
    }
    // A press beside the bar moves the bar's lower end there.
    m_pressOffset = QPoint(0, 0);
    // m_dragging stays false, so moving the mouse on after such a press does not pull the bar.
    DragTo(point);
}

void CMacProgressCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        DragTo(event->position().toPoint());
}

void CMacProgressCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    SetBarColor(m_savedBarColour);
}

void CMacProgressCtrl::DragTo(QPoint point)
{
    // Only the vertical bar has a start to move.
    if (!Vertical())
        return;
    const int span = m_end - m_start;
    const int room = (m_upper - m_lower) - span;
    const QRect bar = BarRect();
    const int travel = height() - bar.height();
    // A bar that fills its range (or the whole height) has nowhere to go.
    if (room <= 0 || travel <= 0)
        return;
    const int raised = height() - m_pressOffset.y() - point.y();
    // Scales pixels of travel to values of room. Height 200, range 0 to 100, span 30 (60 pixels):
    // room is 70, travel 140. Grabbed 40 pixels above its bottom edge, with the pointer now at y
    // 100, the bar is raised 60 and starts at 30.
    const int start =
        m_lower + static_cast<int>(static_cast<float>(raised) * static_cast<float>(room) / static_cast<float>(travel));
    // The bar stays inside the range: its start goes from lower to upper - span.
    const int clamped = std::clamp(start, m_lower, m_upper - span);
    if (clamped == m_start)
        return;
    // Stored before the notice goes out, so a sink that calls Start() reads the new value.
    SetSpan(clamped, clamped + span);
    if (!m_sink)
        return;
    controls::ControlNotice notice;
    notice.message = controls::WM_NOTIFY;
    notice.wParam = static_cast<std::uint32_t>(platform::gui::ControlId(*this).value_or(0));
    notice.control = this;
    notice.code = kNotifyStartChanged;
    notice.value = m_start;
    m_sink(notice);
}
