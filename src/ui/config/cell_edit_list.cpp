/*
 * Runs an in-place edit over the cells of a list and passes what happens there to callbacks that
 * the page sets. BeginEdit commits whatever edit is open, then shows and fills the editor and
 * marks it open. A click, a closing key or a lost focus comes back through OnNotify and OnCommand,
 * and commits meet in CommitOpenEdit. Width changes take a second path: the list tracks its width
 * in m_fittedWidth across three events and calls onResized, which the outer widget forwards.
 */
#include "ui/config/cell_edit_list.h"

#include "controls/lists/focus_edit_ex_ctrl.h"
#include "ui/config/config_property_page.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

void CCellList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The option passed in is const, so the palette changes in a copy. Both text roles turn red,
    // which keeps the row red while it is selected.
    QStyleOptionViewItem shown = option;
    if (isRowInRed && isRowInRed(index.row())) {
        shown.palette.setColor(QPalette::Text, Qt::red);
        shown.palette.setColor(QPalette::HighlightedText, Qt::red);
    }
    CEasyListCtrl::drawRow(painter, shown, index);
    // Runs after the base has drawn, so the callback paints on top of the row; save and restore
    // keep its pen or clip from carrying over into later drawing.
    if (afterRowPainted) {
        painter->save();
        afterRowPainted(*painter, index.row());
        painter->restore();
    }
}

void CCellList::resizeEvent(QResizeEvent* event)
{
    CEasyListCtrl::resizeEvent(event);
    // Recorded before the callback runs, so a geometry update or paint set off by onResized finds
    // the width unchanged and does not call it again.
    m_fittedWidth = width();
    if (onResized)
        onResized();
}

void CCellList::updateGeometries()
{
    CEasyListCtrl::updateGeometries();
    // A change of height alone calls nothing here: with 300 recorded, a width of 300 is skipped
    // and 320 calls onResized once. The starting -1 matches no real width.
    if (m_fittedWidth != width()) {
        m_fittedWidth = width();
        if (onResized)
            onResized();
    }
}

void CCellList::paintEvent(QPaintEvent* event)
{
    if (m_fittedWidth != width()) {
        m_fittedWidth = width();
        if (onResized)
            onResized();
    }
    CEasyListCtrl::paintEvent(event);
}

CCellEditList::CCellEditList(int listId, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = WithControlId(new CCellList(this), listId);
    layout->addWidget(m_list);
    m_list->CreateEditEditor(kEditorId, false, nullptr, 0, true);
    // onResized is looked up when the list resizes, so the page may set it after construction.
    m_list->onResized = [this] {
        if (onResized)
            onResized();
    };
}

int CCellEditList::ClientWidth() const
{
    // The list fills this widget; whichever learnt its size first tells it.
    return std::max(0, std::max(width(), m_list->width()) - 2 * m_list->frameWidth());
}

void CCellEditList::FitColumnsSoon()
{
    // The zero timer fires once control is back in the event loop; with this widget as its
    // context, the call is dropped if the widget is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (onResized)
            onResized();
    });
}

CFocusEditExCtrl* CCellEditList::Editor() const
{
    return dynamic_cast<CFocusEditExCtrl*>(m_list->EditEditor());
}

CFocusEditExCtrl* CCellEditList::BeginEdit(int row, int column, std::string_view text, int limit,
                                           std::optional<std::string_view> validChars, bool password)
{
    // A click on another cell ends the edit of the open one first.
    CommitOpenEdit();
    CFocusEditExCtrl* edit = m_list->ShowFocusEditEditor(row, column, 0, nullptr, -1);
    if (edit == nullptr) {
        HideEditors();
        return nullptr;
    }
    edit->SetValidChars(validChars);
    // The limit is in place before the text, so QLineEdit cuts a longer one: with a limit of 8,
    // ten characters become eight. setText also clears the modified flag that EditorTyped reads.
    edit->setMaxLength(limit);
    edit->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    edit->setText(QString::fromStdString(std::string(text)));
    edit->selectAll();
    edit->show();
    edit->raise();
    edit->setFocus(Qt::OtherFocusReason);
    // Set last, so focus changes while the edit is being shown find nothing to commit.
    m_open = true;
    return edit;
}

void CCellEditList::HideEditors()
{
    CommitOpenEdit();
    m_list->HideCellEditors();
}

void CCellEditList::CommitOpenEdit()
{
    // Hiding the edit moves the focus away once more: commit once.
    if (!m_open || m_committing)
        return;
    // Cleared before onCommit runs, while m_committing is held through it, so a focus loss caused
    // inside the callback returns early.
    m_open = false;
    m_committing = true;
    if (onCommit)
        onCommit();
    m_committing = false;
}

std::string CCellEditList::EditorText() const
{
    return m_list->GetEditEditorText();
}

bool CCellEditList::EditorTyped() const
{
    const QLineEdit* edit = m_list->EditEditor();
    return edit != nullptr && edit->isModified();
}

void CCellEditList::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case controls::ID_LIST_EDIT_TAB:
    case controls::ID_LIST_EDIT_ENTER:
    case controls::ID_LIST_EDIT_SHIFT_TAB:
    case controls::ID_LIST_EDIT_SHIFT_ENTER:
        // The key closed the edit; its cell is committed before the editor moves on.
        CommitOpenEdit();
        if (onNavigate)
            onNavigate(id);
        return;
    case kEditorId:
        if (param == controls::EN_KILLFOCUS)
            CommitOpenEdit();
        return;
    default:
        return;
    }
}

std::intptr_t CCellEditList::OnNotify(int /*controlId*/, controls::NotifyHeader& header)
{
    if (header.code != controls::NM_CLICK || !onClick)
        return 0;
    // The header is the first member of the click's record.
    const auto& click = reinterpret_cast<const controls::ListNotify&>(header);
    onClick(click.item, click.subItem, click.action);
    return 0;
}
