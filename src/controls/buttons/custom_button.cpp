/*
 * Turns Qt mouse, key, focus and timer events into a button state word and paints from a snapshot
 * of it. Mouse, space bar and hold timer meet in DoClick, which updates the check bits and the
 * focus before it tells the parent; EndPress is the common way out of a press. Points are tested
 * against m_hitArea, which UpdateHitArea renews on resize and show, so a press is refused until
 * that has run. The mouse and key handlers test IsCustom first and leave a plain button to
 * QAbstractButton.
 */
#include "controls/buttons/custom_button.h"

#include "platform/gui/colour.h"
#include "platform/gui/style_flags.h"
#include "platform/window.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// The shortest period a window timer runs at; a shorter elapse would spin.
constexpr int kMinimumTimerPeriod = 10;

// Fitting a window to its hit area resizes it, which asks for the hit area
// again: one run at a time for the whole program.
bool g_fittingHitArea = false;

// Whole seconds only: a press at 10.9 s released at 11.1 s lasts 1, one from 11.1 s to 11.9 s
// lasts 0.
long long NowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

// ---- CHitRgn ----

void CHitRgn::Set(const QRegion& region)
{
    m_region = region;
    m_box = region.boundingRect();
}

void CHitRgn::SetRect(const QRect& rect)
{
    Set(QRegion(rect));
}

bool CHitRgn::Contains(QPoint point) const
{
    return m_region.isEmpty() ? m_box.contains(point) : m_region.contains(point);
}

// Both move together, because UpdateHitArea sizes the window from the box while Contains asks the
// region.
void CHitRgn::Translate(QPoint offset)
{
    m_region.translate(offset);
    m_box.translate(offset);
}

// ---- CAnimationTimer ----

void CAnimationTimer::Start(const controls::ControlTimerFactory& factory, int frames, int elapse,
                            std::function<void()> onTick)
{
    Stop();
    m_timer = controls::MakeControlTimer(factory, std::move(onTick));
    // Elapse() reports the period asked for even where the timer runs slower: 3 is kept as 3 while
    // the timer ticks at 10.
    m_elapse = elapse;
    m_frameCount = frames;
    m_currentFrame = 1;
    m_timer->Start(static_cast<std::uint32_t>(std::max(elapse, kMinimumTimerPeriod)));
    m_running = true;
}

// The frame and the frame count stay, so DrawState goes on reporting the frame the animation
// stopped at.
void CAnimationTimer::Stop()
{
    if (m_timer)
        m_timer->Stop();
    m_running = false;
}

// With 3 frames the sequence is 1, 2, 3, 1. After a start with 0 frames it stays at 1, since 2
// already exceeds the count.
void CAnimationTimer::Advance()
{
    ++m_currentFrame;
    if (m_currentFrame > m_frameCount)
        m_currentFrame = 1;
}

// ---- CCustomButton ----

CCustomButton::CCustomButton(QWidget* parent) : QAbstractButton(parent)
{
    setMouseTracking(true); // hover tracking sees the pointer without a button held
    // Without a QApplication the cast gives null and PreviousFocusWindow stays null.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QObject::connect(application, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (now == this)
                m_previousFocus = old;
        });
    }
}

CCustomButton::~CCustomButton() = default;

// The state word is left alone, so a button checked under one kind keeps its check bits under the
// next.
void CCustomButton::SetButtonStyle(std::uint32_t style)
{
    m_style = style;
    update();
}

bool CCustomButton::IsCheckBox() const
{
    const std::uint32_t kind = m_style & platform::gui::BS_TYPEMASK;
    return kind == 2 || kind == 3 || kind == 5 || kind == 6;
}

bool CCustomButton::IsThreeState() const
{
    const std::uint32_t kind = m_style & platform::gui::BS_TYPEMASK;
    return kind == 5 || kind == 6;
}

bool CCustomButton::IsRadioButton() const
{
    const std::uint32_t kind = m_style & platform::gui::BS_TYPEMASK;
    return kind == 4 || kind == 9;
}

bool CCustomButton::IsAutomatic() const
{
    const std::uint32_t kind = m_style & platform::gui::BS_TYPEMASK;
    return kind == 3 || kind == 6 || kind == 9;
}

bool CCustomButton::StartsGroup() const
{
    return (m_style & platform::gui::WS_GROUP) != 0;
}

// ---- the button messages ----

void CCustomButton::Click()
{
    DoClick(false);
}

// State, repaint request and focus are settled before the parent is told, so its handler reads the
// new check state.
void CCustomButton::DoClick(bool fromHoldTimer)
{
    // Check boxes toggle whatever IsAutomatic says. Among radio buttons only kind 9 checks itself;
    // kind 4 keeps its check bits until SetCheck or SetState changes them.
    if (IsCheckBox()) {
        const unsigned check = m_state & kCheckBits;
        // A two-state box that SetCheck(2) made indeterminate goes to unchecked, as any value but
        // 0 does.
        unsigned next = check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED;
        if (IsThreeState())
            next = check == BST_UNCHECKED ? BST_CHECKED : check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED;
        m_state = (m_state & ~kCheckBits) | next;
    } else if (IsRadioButton() && IsAutomatic()) {
        m_state &= ~BST_INDETERMINATE;
        if (!(m_state & BST_CHECKED)) {
            m_state |= BST_CHECKED;
            UncheckGroupSiblings();
        }
    }
    update();
    if (!(m_state & BST_FOCUS))
        setFocus(Qt::MouseFocusReason);
    // The parent's handler may close the dialog and this button with it.
    const QPointer<CCustomButton> alive(this);
    // A hold without a command id is reported as an ordinary click. An indeterminate box emits
    // clicked(false).
    if (fromHoldTimer && m_holdCommand != 0)
        SendCommandToParent(m_holdCommand);
    else
        Q_EMIT clicked((m_state & kCheckBits) == BST_CHECKED);
    if (alive)
        m_clicked = true;
}

// A parent that is no platform::Window gets nothing, yet DoClick still counts the press as
// clicked.
void CCustomButton::SendCommandToParent(unsigned id)
{
    if (auto* window = dynamic_cast<platform::Window*>(parentWidget()))
        window->Handle().SendCommand(id, 0);
}

void CCustomButton::UncheckGroupSiblings()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    std::vector<QWidget*> siblings;
    // The children come in stacking order, so raising or lowering a button can change the group it
    // belongs to.
    for (QObject* child : parent->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            siblings.push_back(widget);
    }
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self == siblings.end())
        return;
    auto startsGroup = [](QWidget* widget) {
        auto* button = dynamic_cast<CCustomButton*>(widget);
        return button && button->StartsGroup();
    };
    // Walks back to the start of the group, then forward to the next start. With A and D starting
    // groups in A B C D E, a click on C begins at A, unchecks A and B, skips C and stops at D.
    // Without a start before it, the group begins at the first sibling.
    auto first = self;
    while (first != siblings.begin() && !startsGroup(*first))
        --first;
    for (auto it = first; it != siblings.end(); ++it) {
        // The first button may carry WS_GROUP itself, which must not end the loop.
        if (it != first && startsGroup(*it))
            break;
        if (*it == this)
            continue;
        if (auto* button = dynamic_cast<CCustomButton*>(*it); button && button->IsRadioButton())
            button->SetCheck(0);
        else if (auto* radio = qobject_cast<QRadioButton*>(*it))
            radio->setChecked(false);
    }
}

void CCustomButton::SetCheck(int check)
{
    EndPress();
    // 2 is stored whatever the kind of button, while 1 on a push button leaves the checked bit as
    // it was.
    if (check == 2) {
        m_state = (m_state & ~BST_CHECKED) | BST_INDETERMINATE;
    } else {
        m_state &= ~BST_INDETERMINATE;
        if (IsCheckBox() || IsRadioButton())
            m_state = check != 0 ? (m_state | BST_CHECKED) : (m_state & ~BST_CHECKED);
    }
    update();
}

void CCustomButton::SetState(unsigned state)
{
    // Comes first because it clears the pushed bit; after the assignment it would wipe a
    // BST_PUSHED contained in the new state.
    EndPress();
    m_state = state;
    update();
}

void CCustomButton::SetStateBit(unsigned bit, bool on)
{
    const unsigned next = on ? (m_state | bit) : (m_state & ~bit);
    // mouseMoveEvent calls this for each move while the button is held, so an unchanged word must
    // not repaint.
    if (next == m_state)
        return;
    m_state = next;
    update();
}

// ---- press and release ----

void CCustomButton::SetPressAndHold(bool on, unsigned holdCommand, int delayMilliseconds)
{
    m_pressAndHold = on;
    m_holdCommand = holdCommand;
    m_holdDelay = delayMilliseconds;
}

void CCustomButton::Press(QPoint point)
{
    if (!m_hitArea.Contains(point))
        return;
    // m_captured and m_tracking are never on together; mouseMoveEvent relies on this to tell a
    // held button from hovering.
    m_captured = true;
    m_tracking = false;
    setFocus(Qt::MouseFocusReason);
    SetStateBit(BST_PUSHED, true);
    m_pressTime = NowSeconds();
    m_pressDuration = 0;
    // Cleared for each press, or the release would take an earlier click for one made by this
    // hold.
    m_clicked = false;
    if (m_pressAndHold) {
        // Made at the first press that needs it and then reused, so a timer factory set later does
        // not reach it.
        if (!m_holdTimer)
            m_holdTimer = controls::MakeControlTimer(m_timerFactory, [this] { OnHoldTimer(); });
        m_holdTimer->Start(static_cast<std::uint32_t>(std::max(m_holdDelay, kMinimumTimerPeriod)));
    }
}

// Also runs without a press, as when SetCheck is called on a button at rest. m_clicked and the
// press duration survive it and can be read afterwards.
void CCustomButton::EndPress()
{
    // A press that ends otherwise than by its release does not click later either.
    if (m_holdTimer)
        m_holdTimer->Stop();
    m_captured = false;
    SetStateBit(BST_PUSHED, false);
    update();
}

void CCustomButton::OnHoldTimer()
{
    // Stopped before the click so that one press gives one hold click, even if the handler runs an
    // event loop of its own.
    m_holdTimer->Stop();
    if (m_pressAndHold)
        DoClick(true);
}

void CCustomButton::mousePressEvent(QMouseEvent* event)
{
    if (!IsCustom()) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        Press(event->position().toPoint());
}

// Qt delivers the second press of a quick pair here instead of to mousePressEvent; without Press
// that click would be lost.
void CCustomButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!IsCustom()) {
        QAbstractButton::mouseDoubleClickEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        Press(event->position().toPoint());
}

void CCustomButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!IsCustom()) {
        QAbstractButton::mouseMoveEvent(event);
        return;
    }
    const bool inside = m_hitArea.Contains(event->position().toPoint());
    // Leaving the area only lifts the pushed bit; the capture stays, so coming back pushes the
    // button again.
    if (m_captured && !m_tracking) {
        SetStateBit(BST_PUSHED, inside);
        return;
    }
    // Acts on a change only, so OnHoverChanged is not called again for each move within the area.
    if (IsHoverTracking() && inside != m_tracking) {
        m_tracking = inside;
        update();
        OnHoverChanged(inside);
    }
}

void CCustomButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!IsCustom()) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Stopped before the click, whose handler may open a dialog with an event loop in which the
    // hold could still come due.
    if (m_holdTimer)
        m_holdTimer->Stop();
    m_pressDuration = NowSeconds() - m_pressTime;
    const bool inside = m_hitArea.Contains(event->position().toPoint());
    const QPointer<CCustomButton> alive(this);
    // With a hold command and a delay of 2000, a release after 500 ms clicks; after 2500 ms the
    // timer has set m_clicked and the release does not.
    if (inside && m_captured && !m_tracking && (!m_pressAndHold || (m_holdCommand != 0 && !m_clicked)))
        DoClick(false);
    if (alive)
        EndPress();
}

void CCustomButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (!IsCustom() || !m_tracking)
        return;
    m_tracking = false;
    update();
    OnHoverChanged(false);
}

void CCustomButton::keyPressEvent(QKeyEvent* event)
{
    if (!IsCustom()) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    // The space bar pushes the button as the system's buttons do.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        SetStateBit(BST_PUSHED, true);
        return;
    }
    // Goes past QAbstractButton, whose own space bar handling would compete with the state word
    // kept here.
    QWidget::keyPressEvent(event);
}

void CCustomButton::keyReleaseEvent(QKeyEvent* event)
{
    if (!IsCustom()) {
        QAbstractButton::keyReleaseEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        // Losing the focus clears the pushed bit through EndPress, so a space bar released after
        // that does not click.
        if (m_state & BST_PUSHED) {
            const QPointer<CCustomButton> alive(this);
            DoClick(false);
            if (alive)
                EndPress();
        }
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void CCustomButton::focusInEvent(QFocusEvent* event)
{
    if (IsCustom())
        SetStateBit(BST_FOCUS, true);
    QAbstractButton::focusInEvent(event);
}

void CCustomButton::focusOutEvent(QFocusEvent* event)
{
    if (IsCustom()) {
        EndPress();
        SetStateBit(BST_FOCUS, false);
    }
    QAbstractButton::focusOutEvent(event);
}

void CCustomButton::changeEvent(QEvent* event)
{
    // The enabled flag is read from the widget and is no part of the state word, so SetStateBit
    // does not repaint for it.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void CCustomButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    UpdateHitArea();
}

void CCustomButton::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    UpdateHitArea();
}

bool CCustomButton::hitButton(const QPoint& pos) const
{
    return IsCustom() ? m_hitArea.Contains(pos) : QAbstractButton::hitButton(pos);
}

// Fits the window to the box of the hit area without moving that area within the parent. With a
// client of 80 x 40 and a box of 40 x 30 at (20, 5), the window moves by (20, 5) and becomes 40 x
// 30, and the area shifts by (-20, -5) to begin at the new origin.
void CCustomButton::UpdateHitArea()
{
    if (!IsCustom() || g_fittingHitArea)
        return;
    // setGeometry can bring on a resizeEvent before it returns; the flag makes the nested call
    // leave at once.
    g_fittingHitArea = true;
    const QRect client = rect();
    CHitRgn area;
    // A button with nothing to hit yet (no image) keeps its whole client area.
    if (!GetHitRect(client, area) || area.Box().isEmpty())
        area.SetRect(client);
    if (area.Box() != client) {
        const QRect box = area.Box();
        setGeometry(QRect(pos() + box.topLeft(), box.size()));
        area.Translate(-box.topLeft());
    }
    m_hitArea = area;
    g_fittingHitArea = false;
}

// ---- animation ----

void CCustomButton::StartAnimation(bool on, int frames, int elapse)
{
    m_animation.Stop();
    if (!on)
        return;
    m_animation.Start(m_timerFactory, frames, elapse, [this] {
        m_animation.Advance();
        update();
    });
}

// ---- drawing ----

void CCustomButton::Draw(QPainter&, const QRect&, const CustomDrawState&) {}

bool CCustomButton::GetHitRect(const QRect&, CHitRgn&) const
{
    return false;
}

void CCustomButton::OnHoverChanged(bool) {}

CustomDrawState CCustomButton::DrawState() const
{
    CustomDrawState state;
    state.rect = rect();
    state.text = text().toStdString();
    // Both check bits set, as SetState(3) allows, give checked false and indeterminate true.
    state.checked = (m_state & kCheckBits) == BST_CHECKED;
    state.indeterminate = (m_state & BST_INDETERMINATE) != 0;
    state.pushed = (m_state & BST_PUSHED) != 0;
    state.hover = m_tracking;
    state.focus = (m_state & BST_FOCUS) != 0;
    state.enabled = isEnabled();
    state.frameCount = m_animation.FrameCount();
    state.currentFrame = m_animation.CurrentFrame();
    return state;
}

void CCustomButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!IsCustom()) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        option.text = text();
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        return;
    }
    // Laid down first, so whatever Draw leaves uncovered shows the menu colour.
    painter.fillRect(rect(), platform::gui::ColorFromColorRef(platform::gui::GetSysColor(platform::gui::COLOR_MENU)));
    painter.setFont(parentWidget() ? parentWidget()->font() : font());
    Draw(painter, rect(), DrawState());
}
