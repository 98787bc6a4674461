// A cell's part of the press handling: what a press and a release of it do,
// the end of a press, and the long press while the button is still down.
#include "controls/buttons/image_list.h"
#include "controls/lists/grid_cell.h"
#include "controls/lists/vex_grid.h"
#include "platform/tick.h"
#include "util/tick_math.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Sends the button message on to a hosted window at the point (grid client
// coordinates). True when the window is there to take it.
bool ForwardToWindow(const CColumnDescriber& cell, bool press, bool right, int px, int py)
{
    QWidget* window = cell.owner->Resources().Window(cell.index);
    if (!window || window->isHidden())
        return false;
    const QPoint global = cell.owner->mapToGlobal(QPoint(px, py));
    const QPoint local = window->mapFromGlobal(global);
    const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(local), QPointF(global),
                      button, press ? button : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
    return true;
}

std::string NameOf(const CColumnDescriber& cell) { return cell.owner->GetCellName(&cell); }

} // namespace

bool CColumnDescriber::OnMouse(int message, std::uint32_t /*wParam*/, int px, int py, bool& handledByWindow,
                               bool captured)
{
    if (!owner || state != kCellActive)
        return false;
    CVexGrid* grid = owner;
    const bool pressLeft = message == WM_LBUTTONDOWN || message == WM_POINTERDOWN;
    const bool pressRight = message == WM_RBUTTONDOWN;
    const bool releaseLeft = message == WM_LBUTTONUP || message == WM_POINTERUP;
    const bool releaseRight = message == WM_RBUTTONUP;
    const QPoint point(px, py);

    if (pressLeft || pressRight) {
        std::uint32_t tick = pressLeft && longPressCommand ? platform::GetTickCount() : 0;
        const bool byCommands = pressLeft ? (clickCommand || longPressCommand) : longPressCommand != 0;
        bool wanted = byCommands;
        if (kind == kCellWindow) {
            QPointer<CVexGrid> guard(grid);
            if (ForwardToWindow(*this, true, pressRight, px, py)) {
                handledByWindow = true;
                // The window's handler may have removed this cell (or the grid).
                if (!guard || grid->LineOfCell(this) < 0)
                    return false;
            }
        } else if (kind == kCellImageButton) {
            const CGridResources resources = grid->Resources();
            const controls::ImageList* list = resources.ImageList(ImageListIndex());
            if (list && !list->IsEmpty() && !GetRect(3, &resources).contains(point)) {
                wanted = false;
            } else if (wanted) {
                pressState = 1;
                Invalidate();
            }
            if (edgeSides & kSidesWholeCellPresses)
                wanted = byCommands;
        } else if (kind == kCellMultiState) {
            pressState = 1;
            Invalidate();
            wanted = true;
        }
        // Only a press the grid takes is timed: a cell left in the held list
        // without its press would end a later press of another cell early.
        if (!wanted)
            tick = 0;
        pressTick = tick;
        if (pressTick)
            grid->AddToHeldList(NameOf(*this));
        return wanted;
    }

    if (!releaseLeft && !releaseRight)
        return false;
    if (kind == kCellWindow) {
        QPointer<CVexGrid> guard(grid);
        if (ForwardToWindow(*this, false, releaseRight, px, py)) {
            handledByWindow = true;
            if (!guard || grid->LineOfCell(this) < 0)
                return false;
        }
    } else if (kind == kCellImageButton) {
        // The released look is painted at once, before any command is posted;
        // nothing else runs meanwhile, so the cell stays as it is.
        pressState = 0;
        if (width > 0 && height > 0)
            grid->repaint(WholeRect());
    } else if (kind == kCellMultiState) {
        pressState = 0;
        if (ThemePart() == kThemePushButton)
            value = 0;
        Invalidate();
    }
    if (!captured) {
        pressTick = 0;
        grid->RemoveFromHeldList(NameOf(*this));
        return false;
    }
    const bool inside = WholeRect().contains(point);
    const bool hasParent = grid->parentWidget() != nullptr;
    bool result = false;
    if (releaseRight) {
        if (longPressCommand && inside) {
            if (hasParent)
                grid->PostCommandToParent(longPressCommand);
            result = true;
        }
    } else if ((clickCommand || longPressCommand) && inside) {
        const bool long_ =
            pressTick && TickDiff(pressTick, platform::GetTickCount()) >= grid->LongPressTime();
        if (long_ && longPressCommand) {
            if (hasParent)
                grid->PostCommandToParent(longPressCommand);
            result = true;
        } else if (clickCommand) {
            if (hasParent)
                grid->PostCommandToParent(clickCommand);
            result = true;
        }
    }
    EndPress();
    return result;
}

void CColumnDescriber::EndPress()
{
    if (kind == kCellImageButton && pressState != 0) {
        pressState = 0;
        Invalidate();
    } else if (kind == kCellMultiState && ThemePart() == kThemePushButton) {
        pressState = 0;
        value = 0;
        Invalidate();
    }
    pressTick = 0;
    if (owner)
        owner->RemoveFromHeldList(NameOf(*this));
}

void CColumnDescriber::CheckLongPress(int message, std::uint32_t pointerId, int px, int py)
{
    if (!owner || !pressTick || TickDiff(pressTick, platform::GetTickCount()) < owner->LongPressTime())
        return;
    // The press ends here, as a release at the point: the long-press command goes
    // out while the button is still down, and the real release finds no press.
    const std::intptr_t at = static_cast<std::intptr_t>((static_cast<std::uint32_t>(px) & 0xFFFFu) |
                                                        ((static_cast<std::uint32_t>(py) & 0xFFFFu) << 16));
    std::intptr_t result = 0;
    owner->OnWndMsg(static_cast<unsigned>(message), pointerId, at, &result);
}
