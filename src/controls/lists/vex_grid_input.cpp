// Mouse and touch input of the grid, the blink timer and the commands it posts.
#include "controls/lists/vex_grid.h"

#include "platform/window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>
#include <QTouchEvent>
#include <QWheelEvent>

namespace {

// Window message numbers the grid's handlers speak (OnWndMsg).
constexpr unsigned kLButtonDown = 0x0201;
constexpr unsigned kLButtonUp = 0x0202;
constexpr unsigned kRButtonDown = 0x0204;
constexpr unsigned kRButtonUp = 0x0205;
constexpr unsigned kPointerUpdate = 0x0245;
constexpr unsigned kPointerDown = 0x0246;
constexpr unsigned kPointerUp = 0x0247;
constexpr unsigned kPointerEnter = 0x0249;
constexpr unsigned kPointerLeave = 0x024A;
constexpr unsigned kPointerCaptureChanged = 0x024C;

// The key-state word of a mouse message.
std::uint32_t MouseKeyState(const QMouseEvent& event)
{
    // The bits come from the buttons still down, so on a release the button just let go is already
    // missing from the word.
    std::uint32_t keys = 0;
    if (event.buttons() & Qt::LeftButton)
        keys |= 0x0001;
    if (event.buttons() & Qt::RightButton)
        keys |= 0x0002;
    if (event.modifiers() & Qt::ShiftModifier)
        keys |= 0x0004;
    if (event.modifiers() & Qt::ControlModifier)
        keys |= 0x0008;
    if (event.buttons() & Qt::MiddleButton)
        keys |= 0x0010;
    return keys;
}

std::intptr_t PackPoint(QPoint point)
{
    // Each coordinate keeps its low 16 bits, x below y: the point (-5, 10) packs to 0x000AFFFB.
    // The mask on x stops the sign bits of a negative value from spilling into y.
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(point.x()) & 0xFFFFu) |
                                      ((static_cast<std::uint32_t>(point.y()) & 0xFFFFu) << 16));
}

QPoint UnpackPoint(std::intptr_t packed)
{
    const auto bits = static_cast<std::uint32_t>(packed);
    // Going through int16_t restores the sign, so 0xFFFB becomes -5 again. Only coordinates from
    // -32768 to 32767 survive the round trip.
    return QPoint(static_cast<std::int16_t>(bits & 0xFFFFu), static_cast<std::int16_t>(bits >> 16));
}

} // namespace

// ---- mouse ----

void CVexGrid::mousePressEvent(QMouseEvent* event)
{
    // Kept for OnBlinkTimer as well, which has no event of its own and tests a held mouse press at
    // the last point seen here.
    m_lastMousePoint = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        OnButtonDown(event->button() == Qt::RightButton, m_lastMousePoint, MouseKeyState(*event));
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CVexGrid::mouseMoveEvent(QMouseEvent* event)
{
    m_lastMousePoint = event->position().toPoint();
    QWidget::mouseMoveEvent(event);
}

void CVexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    m_lastMousePoint = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        OnButtonUp(event->button() == Qt::RightButton, m_lastMousePoint, MouseKeyState(*event));
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// A double click presses like a single one.
void CVexGrid::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CVexGrid::wheelEvent(QWheelEvent* event)
{
    // No cell takes the wheel: the parent gets it as it came, at once.
    QWidget* parent = parentWidget();
    if (!parent) {
        event->ignore();
        return;
    }
    // The local position is worked out afresh from the global one, because the parent measures
    // from its own origin.
    QWheelEvent forwarded(parent->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted(), event->source());
    QCoreApplication::sendEvent(parent, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}

bool CVexGrid::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        // One finger is followed, as one pointer of the pointer messages.
        auto* touch = static_cast<QTouchEvent*>(event);
        std::intptr_t result = 0;
        if (event->type() == QEvent::TouchCancel) {
            // The cancel is sent under the followed pointer's id, since OnWndMsg drops pointer
            // messages with any other id.
            if (m_pointerId)
                OnWndMsg(kPointerCaptureChanged, m_pointerId, PackPoint(m_pointerPosition), &result);
            event->accept();
            return true;
        }
        for (const QEventPoint& point : touch->points()) {
            // Zero in m_pointerId means that no finger is followed, so ids are shifted by one:
            // touch point 0 becomes pointer 1.
            const std::uint32_t id = static_cast<std::uint32_t>(point.id() + 1) & 0xFFFFu;
            const std::intptr_t at = PackPoint(point.globalPosition().toPoint());
            switch (point.state()) {
            case QEventPoint::Pressed:
                // Enter has to come before down: it makes the first finger the followed one, and
                // without it OnWndMsg would drop the down. A second finger's enter changes
                // nothing, so its down is dropped.
                OnWndMsg(kPointerEnter, id, at, &result);
                OnWndMsg(kPointerDown, id, at, &result);
                break;
            case QEventPoint::Updated:
            case QEventPoint::Stationary:
                OnWndMsg(kPointerUpdate, id, at, &result);
                break;
            case QEventPoint::Released:
                if (id == m_pointerId) {
                    OnWndMsg(kPointerUp, id, at, &result);
                    OnWndMsg(kPointerLeave, id, at, &result);
                }
                break;
            default:
                break;
            }
        }
        event->accept();
        return true;
    }
    case QEvent::Hide:
        // A hidden grid gets no release: the press ends as with a lost capture.
        OnCaptureChanged();
        break;
    case QEvent::ToolTip: {
        if (m_toolTips.empty())
            break; // the widget's own tip, if any
        const auto* help = static_cast<QHelpEvent*>(event);
        const CColumnDescriber* cell = HitTest(help->pos());
        const std::string text = cell != nullptr ? GetCellToolTip(GetCellName(cell)) : std::string();
        // Empty text covers both no cell under the pointer and a cell without a tip, so cell is
        // never null where the tip is shown.
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), this, cell->WholeRect());
        return true;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void CVexGrid::SetCellToolTip(std::string_view name, const std::string& text)
{
    // Erasing instead of storing an empty text lets m_toolTips become empty again, and tooltip
    // events then go back to the widget's own handling.
    if (text.empty())
        m_toolTips.erase(std::string(name));
    else
        m_toolTips[std::string(name)] = text;
}

std::string CVexGrid::GetCellToolTip(std::string_view name) const
{
    const auto found = m_toolTips.find(std::string(name));
    return found != m_toolTips.end() ? found->second : std::string();
}

void CVexGrid::OnButtonDown(bool right, QPoint point, std::uint32_t wParam)
{
    CColumnDescriber* cell = CellAt(point);
    if (!cell)
        return;
    QPointer<CVexGrid> self(this);
    bool byWindow = false;
    // The cell decides first whether it wants the press; only then is it recorded as pressed. The
    // check of self must stay ahead of LineOfCell, which may not be called on a destroyed grid.
    const bool wanted =
        cell->OnMouse(right ? CColumnDescriber::WM_RBUTTONDOWN : CColumnDescriber::WM_LBUTTONDOWN, wParam, point.x(),
                      point.y(), byWindow, false);
    // A hosted window's handler may have removed the lines (or the grid).
    if (!self || !wanted || LineOfCell(cell) < 0)
        return;
    if (m_pressedCell && m_pressedCell != cell) {
        // The other button's press ends: one cell is pressed at a time.
        CColumnDescriber* earlier = m_pressedCell;
        m_pressedCell = nullptr;
        earlier->EndPress();
    }
    m_pressedCell = cell;
}

void CVexGrid::OnButtonUp(bool right, QPoint point, std::uint32_t wParam)
{
    const int message = right ? CColumnDescriber::WM_RBUTTONUP : CColumnDescriber::WM_LBUTTONUP;
    bool byWindow = false;
    CColumnDescriber* cell = m_pressedCell;
    m_pressedCell = nullptr;
    // The release belongs to the cell that took the press, wherever the pointer is now: pressed on
    // A and let go over B, A gets the message with captured set and B gets none. Without a pressed
    // cell, the one under the point is told.
    if (cell) {
        cell->OnMouse(message, wParam, point.x(), point.y(), byWindow, true);
    } else if (CColumnDescriber* under = CellAt(point)) {
        under->OnMouse(message, wParam, point.x(), point.y(), byWindow, false);
    }
}

void CVexGrid::OnCaptureChanged()
{
    // The member is emptied before EndPress runs, so a repeated call finds nothing to end.
    CColumnDescriber* cell = m_pressedCell;
    m_pressedCell = nullptr;
    if (cell)
        cell->EndPress();
}

// ---- messages processed as if they had arrived ----

bool CVexGrid::OnWndMsg(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t* result)
{
    // For the button messages wParam is the key-state word and lParam a point in the grid. For the
    // pointer messages the low 16 bits of wParam are the pointer id and lParam is a global point.
    const auto keys = static_cast<std::uint32_t>(wParam);
    const std::uint32_t pointer = keys & 0xFFFFu;
    const QPoint at = UnpackPoint(lParam);
    auto handled = [&] {
        if (result)
            *result = 0;
        return true;
    };
    switch (message) {
    case kLButtonDown:
    case kRButtonDown:
        OnButtonDown(message == kRButtonDown, at, keys);
        return handled();
    case kLButtonUp:
    case kRButtonUp:
        OnButtonUp(message == kRButtonUp, at, keys);
        return handled();
    case kPointerEnter:
        // The first pointer to enter is followed until its up, leave or lost capture resets the id
        // to 0.
        if (m_pointerId == 0)
            m_pointerId = pointer;
        return false;
    default:
        break;
    }
    // The test for 0 is needed on its own: a message with id 0 would otherwise match while no
    // pointer is followed.
    if (m_pointerId == 0 || pointer != m_pointerId)
        return false; // another finger while one is followed
    switch (message) {
    case kPointerUpdate:
        m_pointerPosition = at;
        return handled();
    case kPointerDown: {
        m_pointerPosition = at;
        const QPoint client = mapFromGlobal(at);
        CColumnDescriber* cell = CellAt(client);
        if (!cell)
            return false;
        QPointer<CVexGrid> self(this);
        bool byWindow = false;
        const bool wanted = cell->OnMouse(CColumnDescriber::WM_POINTERDOWN, keys, client.x(), client.y(), byWindow, false);
        if (!self || !wanted || LineOfCell(cell) < 0)
            return false;
        m_pressedCell = cell;
        return handled();
    }
    case kPointerUp: {
        const QPoint client = mapFromGlobal(at);
        CColumnDescriber* cell = m_pressedCell;
        m_pressedCell = nullptr;
        // Noted before the fallback below fills in cell, so the handler can tell a release of its
        // own press from one that merely happened over it.
        const bool captured = cell != nullptr;
        if (!cell)
            cell = CellAt(client);
        // Even with nothing to tell, the pointer must be let go, or the next finger could not be
        // followed.
        if (!cell) {
            m_pointerId = 0;
            m_pointerPosition = QPoint();
            return false;
        }
        QPointer<CVexGrid> self(this);
        bool byWindow = false;
        const bool done = cell->OnMouse(CColumnDescriber::WM_POINTERUP, keys, client.x(), client.y(), byWindow, captured);
        // Once the handler has destroyed the grid no member may be touched, so this returns before
        // the resets. They come after OnMouse, which means the pointer id is still set while the
        // handler runs.
        if (!self)
            return true;
        m_pointerId = 0;
        m_pointerPosition = QPoint();
        m_pressedCell = nullptr;
        return (done || byWindow) ? handled() : false;
    }
    case kPointerLeave:
    case kPointerCaptureChanged: {
        CColumnDescriber* cell = m_pressedCell;
        m_pressedCell = nullptr;
        m_pointerId = 0;
        m_pointerPosition = QPoint();
        if (cell)
            cell->EndPress();
        return handled();
    }
    default:
        return false;
    }
}

bool CVexGrid::PostCommandToParent(std::uint32_t commandId) const
{
    // Commands reach the parent as the windows' commands do: posted, so they
    // arrive after the message being handled.
    auto* target = dynamic_cast<platform::Window*>(parentWidget());
    // Only the low 16 bits of the id are posted: 0x12345 arrives as 0x2345. A parent that is no
    // platform::Window, or no parent, gives false.
    return target && target->Handle().PostCommand(commandId & 0xFFFFu, 0);
}

// Presses prefer cells with a command, so an overlay without one does not hide the button it lies
// on.
CColumnDescriber* CVexGrid::CellAt(QPoint point) const { return HitTest(point, true); }

// ---- blinking ----

bool CVexGrid::SetBlinkSource(const std::uint8_t* phase)
{
    if (!phase) {
        KillBlinkSource();
        return false;
    }
    // The pointer itself is kept and read on each tick, so the byte must outlive its use here
    // until KillBlinkSource or another source replaces it.
    m_blinkSource = phase;
    m_blinkPhase = *phase;
    // A running timer is kept when the source changes; only the pointer and the remembered phase
    // are replaced.
    if (!m_blinkTimer || !m_blinkTimer->IsRunning()) {
        m_blinkTimer = controls::MakeControlTimer(m_timerFactory, [this] { OnBlinkTimer(); });
        m_blinkTimer->Start(kBlinkTimerPeriod);
        m_blinkTimerId = kBlinkTimerId;
    }
    return m_blinkTimer->IsRunning();
}

void CVexGrid::KillBlinkSource()
{
    if (m_blinkTimer)
        m_blinkTimer->Stop();
    m_blinkTimer.reset();
    m_blinkTimerId = 0;
    m_blinkSource = nullptr;
    m_blinkPhase = 0;
}

void CVexGrid::OnBlinkTimer()
{
    // The source is polled: with 0 remembered, a tick that reads 1 goes on and one that reads 0
    // stops here. The long-press checks below therefore also run only when the phase has changed.
    if (!m_blinkSource || *m_blinkSource == m_blinkPhase)
        return;
    m_blinkPhase = *m_blinkSource;
    // Copies of the lists: setting a value and ending a press change them.
    const std::vector<std::string> blinking = m_blinkList;
    for (const std::string& name : blinking) {
        CColumnDescriber* cell = FindCell(name);
        if (!cell)
            continue;
        // Only buttons blink by their value; the value of any other kind is its
        // image, frame state or bitmap flag and must stay.
        if (cell->kind == kCellImageButton || cell->kind == kCellMultiState)
            cell->SetValue(2);
        if (cell->state == kCellActive)
            InvalidateCell(*cell);
    }
    const std::vector<std::string> held = m_heldList;
    QPointer<CVexGrid> self(this);
    for (const std::string& name : held) {
        CColumnDescriber* cell = FindCell(name);
        if (!cell)
            continue;
        // A followed finger takes precedence over the mouse, and each is tested at its own last
        // known position.
        if (m_pointerId)
            cell->CheckLongPress(CColumnDescriber::WM_POINTERUP, m_pointerId, m_pointerPosition.x(),
                                 m_pointerPosition.y());
        else
            cell->CheckLongPress(CColumnDescriber::WM_LBUTTONUP, 0, m_lastMousePoint.x(), m_lastMousePoint.y());
        // The long press may have destroyed the grid, and the next FindCell would then run on a
        // dead object.
        if (!self)
            return;
    }
}
