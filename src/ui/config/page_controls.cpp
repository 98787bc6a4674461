/*
 * Creates digit-only edits, checks port and address edits, keeps a group check on the frame of its
 * box, and paints a drop-down arrow into a list cell. Both checks run through one template that
 * takes the rule and the message as callables, so the order of message, focus and selection is the
 * same for ports and addresses. GroupCheckOnFrame filters the box's events and repositions the
 * check after the box moves, resizes or is shown.
 */
#include "ui/config/page_controls.h"

#include "app/ui/message_box.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/control_message_box.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "controls/lists/ip_addr_ctl.h"
#include "platform/gui/dialog_controls.h"
#include "ui/config/config_property_page.h"
#include "ui/config/page_texts.h"

#include <QEvent>
#include <QGroupBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int kFrameIndent = 10;

// The first edit that `refusal` refuses (a text saying why) gets `show` with it,
// then the focus with its text selected; false then.
template <class Refusal, class Show>
bool CheckEdits(std::span<CFocusEditExCtrl* const> edits, Refusal refusal, Show show)
{
    for (CFocusEditExCtrl* edit : edits) {
        // Null entries are passed over, so a caller may list an edit that was not created.
        if (edit == nullptr)
            continue;
        const std::string text = refusal(edit);
        if (text.empty())
            continue;
        // The message comes before the focus, since a message box opened afterwards would take the
        // focus from the edit again.
        show(edit, text);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        // Stopping here gives one message per call; later edits are not looked at until this one
        // passes.
        return false;
    }
    return true;
}

} // namespace

CFocusEditExCtrl* MakeDigitEdit(QWidget* parent, int id, int digits)
{
    auto* edit = WithControlId(new CFocusEditExCtrl(parent), id);
    edit->SetValidChars("0123456789");
    // This limits the length, not the value: five digits still admit 99999, which CheckPortEdits
    // refuses.
    edit->setMaxLength(digits);
    return edit;
}

bool CheckPortEdits(std::span<CFocusEditExCtrl* const> edits)
{
    const auto refusal = [](CFocusEditExCtrl* edit) {
        return PortTextRefusal(edit->text().toStdString());
    };
    return CheckEdits(edits, refusal, [](QWidget*, const std::string& text) { ShowPlainMessageBox(text); });
}

bool CheckPortEdits(std::initializer_list<CFocusEditExCtrl*> edits)
{
    // The span views the list's own array, which outlives the call when the braces are written in
    // it, so nothing is copied.
    return CheckPortEdits(std::span<CFocusEditExCtrl* const>(edits.begin(), edits.size()));
}

bool CheckAddressEdits(std::span<CFocusEditExCtrl* const> edits)
{
    const auto refusal = [](CFocusEditExCtrl* edit) {
        // The language is asked of the edit being checked, and again for the caption below, so
        // that text and caption agree.
        return AddressTextRefusal(edit->text().toStdString(), AddressMessageLanguageOf(*edit));
    };
    return CheckEdits(edits, refusal, [](QWidget* edit, const std::string& text) {
        controls::ShowControlMessageBox({}, edit->window(), text,
                                        IpAddressMessageCaption(AddressMessageLanguageOf(*edit)),
                                        controls::MB_OK | controls::MB_ICONEXCLAMATION);
    });
}

bool CheckAddressEdits(std::initializer_list<CFocusEditExCtrl*> edits)
{
    return CheckAddressEdits(std::span<CFocusEditExCtrl* const>(edits.begin(), edits.size()));
}

QWidget* SetPageControlId(QWidget* control, int id)
{
    WithControlId(control, id);
    platform::gui::SetControlId(*control, id);
    return control;
}

GroupCheckOnFrame::GroupCheckOnFrame(CGroupCheck* check, QGroupBox* box)
    : QObject(check), m_check(check), m_box(box), m_watched(box)
{
    box->setTitle(QString());
    // Without a filled background the frame line would show through the check's text.
    check->setAutoFillBackground(true);
    box->installEventFilter(this);
    // Places the check at once rather than waiting for the first event of the box.
    Place();
}

bool GroupCheckOnFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Place();
    // The event goes on to the base class, so the box still handles it itself.
    return QObject::eventFilter(watched, event);
}

void GroupCheckOnFrame::Place()
{
    // The box's x and y are relative to its parent, so the check must share that parent. With the
    // box at y 40 and a hint 20 high, the check starts at y 30 and the frame's top edge meets its
    // middle.
    const QSize size = m_check->sizeHint();
    // The frame line runs through the middle of the check, as through a caption.
    m_check->setGeometry(m_box->x() + kFrameIndent, m_box->y() - size.height() / 2, size.width(), size.height());
    // Siblings may overlap in any stacking order; raising keeps the box from covering the check.
    m_check->raise();
}

void DrawCellDropDownArrow(QPainter& painter, const QRect& cell, const QWidget& list)
{
    const int side = cell.height() * 2 / 3;
    // In a cell 18 high the square is 12 wide with 3 pixels above it, and two pixels stay free at
    // the right edge.
    const QRect box(cell.right() - side - 1, cell.top() + (cell.height() - side) / 2, side, side);
    QStyleOption option;
    // initFrom also sets the rectangle to the whole list, so the arrow's own rectangle must be
    // assigned after it.
    option.initFrom(&list);
    option.rect = box;
    list.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &list);
}
