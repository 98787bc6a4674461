// The in-place editors of CEasyListCtrl: creating, placing and hiding them, the
// navigation keys while one is open, and passing their notifications on.
#include "controls/lists/easy_list_ctrl.h"

#include "controls/lists/easy_combo_box.h"
#include "controls/lists/easy_list_delegate.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "platform/gui/style_flags.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace {

// The label rectangle of cell (0, 0), or a row-high strip where the list has none yet.
QRect FirstCellRect(const CEasyListCtrl& list)
{
    QRect cell = list.GetCellRect(0, 0);
    // With no cell to measure, the new editor still gets a usable starting size: the first
    // column's width, held at 1 pixel or more, and one row's height.
    if (cell.isEmpty())
        cell = QRect(0, 0, std::max(1, list.GetColumnWidth(0)), list.RowHeightPixels());
    return cell;
}

} // namespace

// Installs the list as the editor's event filter, so that key presses and focus changes of the
// editor pass through eventFilter before the widget sees them.
void CEasyListCtrl::WatchEditor(QWidget& editor)
{
    editor.installEventFilter(this);
}

void CEasyListCtrl::SendEditorCommand(int id, int code)
{
    controls::SendCommandToParent(*this, static_cast<std::uint32_t>(id), code);
}

// Builds the combo on the first call only. Later calls keep the widget and its items and change
// the id, the font and, if asked, the row height. It returns false only when the factory yields
// null. The combo starts hidden, and the Show methods below place it without calling show(), so
// making it visible is left to their caller.
bool CEasyListCtrl::CreateComboEditor(int id, bool fitRowHeight, const QFont* font)
{
    if (!m_comboEditor) {
        m_comboEditor = m_comboFactory ? m_comboFactory(viewport()) : new CEasyComboBox(viewport());
        if (!m_comboEditor)
            return false;
        // A factory may have chosen another parent. The cell rectangles used to place the combo
        // are in viewport coordinates, so the viewport has to be its parent.
        m_comboEditor->setParent(viewport());
        m_comboEditor->setEditable(false);
        const QRect cell = FirstCellRect(*this);
        m_comboDropHeight = ScaleY(120);
        m_comboEditor->setGeometry(cell.x(), cell.y(), cell.width(), m_comboEditor->sizeHint().height());
        m_comboEditor->hide();
        WatchEditor(*m_comboEditor);
        // The keys of the dropped-down list come to the list as well: Enter there
        // closes it and moves on as it does from the closed combo.
        m_comboView = m_comboEditor->view();
        WatchEditor(*m_comboView);
        // The lambda reads m_comboId when the signal fires, so a later call with another id needs
        // no new connection. Qt emits activated for the user's choices and not for
        // setCurrentIndex, which is why eventFilter sends the same command itself.
        connect(m_comboEditor, &QComboBox::activated, this,
                [this](int) { SendEditorCommand(m_comboId, controls::CBN_SELCHANGE); });
    }
    m_comboId = id;
    // The font first, so that the row fits the combo as it will be shown.
    m_comboEditor->setFont(font ? *font : parentWidget() ? parentWidget()->font() : this->font());
    if (fitRowHeight) {
        Delegate().SetRowHeight(m_comboEditor->sizeHint().height()); // pixels already
        // Rows take their height from the delegate during layout, so the new height shows only
        // after the items are laid out again.
        doItemsLayout();
    }
    return true;
}

// The style bits and asFocusEdit count only on the call that creates the field. Later calls change
// no more than the id, the font and, if asked, the row height.
bool CEasyListCtrl::CreateEditEditor(int id, bool fitRowHeight, const QFont* font, std::uint32_t style,
                                     bool asFocusEdit)
{
    using namespace platform::gui;
    if (!m_editEditor) {
        // Records which class is created on the next line. ShowFocusEditEditor relies on this flag
        // for its downcast, so the two must stay in step.
        focusEdit = asFocusEdit;
        m_editEditor = asFocusEdit ? new CFocusEditExCtrl(viewport()) : new QLineEdit(viewport());
        m_editEditor->setFrame((style & WS_BORDER) != 0);
        m_editEditor->setReadOnly((style & ES_READONLY) != 0);
        if (style & ES_PASSWORD)
            m_editEditor->setEchoMode(QLineEdit::Password);
        // The alignment bits are compared as a pair: ES_RIGHT alone gives right, ES_CENTER alone
        // gives centre, and neither or both together give left.
        const std::uint32_t align = style & (ES_CENTER | ES_RIGHT);
        m_editEditor->setAlignment((align == ES_RIGHT    ? Qt::AlignRight
                                    : align == ES_CENTER ? Qt::AlignHCenter
                                                         : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
        const QRect cell = FirstCellRect(*this);
        m_editEditor->setGeometry(cell.x(), cell.y(), cell.width(), cell.height() + ScaleY(100));
        m_editEditor->hide();
        WatchEditor(*m_editEditor);
        // textChanged also fires when code changes the text, so the parent receives EN_CHANGE when
        // it fills the field as well as when the user types.
        connect(m_editEditor, &QLineEdit::textChanged, this,
                [this](const QString&) { SendEditorCommand(m_editId, controls::EN_CHANGE); });
    }
    m_editId = id;
    m_editEditor->setFont(font ? *font : parentWidget() ? parentWidget()->font() : this->font());
    if (fitRowHeight) {
        Delegate().SetRowHeight(m_editEditor->sizeHint().height());
        doItemsLayout();
    }
    return true;
}

// Remembers the window without reparenting it or installing the event filter. Null forgets the
// present window and returns false; a real window first puts the edit field away.
bool CEasyListCtrl::SetCustomEditor(QWidget* window)
{
    m_customEditor = window;
    if (!window)
        return false;
    HideEditEditor();
    return true;
}

// Places the combo over a cell and records that cell; null means there is no combo or the cell has
// no area. A negative height asks for the combo's natural height at the top of the cell, while
// other heights are centred in it.
QComboBox* CEasyListCtrl::ShowComboEditor(int row, int column, int height)
{
    if (!m_comboEditor)
        return nullptr;
    const QRect cell = GetCellRect(row, column);
    if (cell.isEmpty())
        return nullptr;
    const int fieldHeight = height < 0 ? m_comboEditor->sizeHint().height() : height;
    // A 16-pixel field in a 20-pixel cell with its top at 40 goes to 40 + (20 - 16) / 2 = 42.
    const int y = height < 0 ? cell.top() : cell.top() + (cell.height() - height) / 2;
    // The drop-down height decides how many items the open list shows.
    m_comboDropHeight = ScaleY(300);
    const int itemHeight = std::max(1, m_comboEditor->fontMetrics().height() + 4);
    // If the scaled drop height is 300 and the font is 16 pixels high, an item counts as 20 pixels
    // and the list shows 15 items. At least one is shown.
    m_comboEditor->setMaxVisibleItems(std::max(1, m_comboDropHeight / itemHeight));
    m_comboEditor->setGeometry(cell.x(), y, cell.width(), fieldHeight);
    comboRow = row;
    comboColumn = column;
    // The edited pair names the cell of whichever editor was placed last. The pairs of the other
    // two kinds go back to -1, so that only one kind lays claim to a cell.
    editedRow = row;
    editedColumn = column;
    editRow = editColumn = customRow = customColumn = -1;
    editedValue = -1;
    return m_comboEditor;
}

QComboBox* CEasyListCtrl::ShowComboEditorAt(int row, int column, int xOffset, int width, int value)
{
    QComboBox* combo = ShowComboEditor(row, column, -1);
    if (!combo)
        return nullptr;
    const QRect cell = GetCellRect(row, column);
    combo->setGeometry(cell.x() + xOffset, cell.top(), width == -1 ? cell.width() : width, combo->height());
    // Set after ShowComboEditor, which resets editedValue to -1.
    editedValue = value;
    return combo;
}

QComboBox* CEasyListCtrl::ShowComboEditorInRect(int row, int column, const QRect& rect, int value)
{
    QComboBox* combo = ShowComboEditor(row, column, -1);
    if (!combo)
        return nullptr;
    combo->setGeometry(rect.left(), rect.top(), rect.width(), combo->height());
    editedValue = value;
    return combo;
}

// Scrolls by the smallest distance that brings the cell into view: a cell bottom at 210 with the
// client bottom at 199 gives dy = 11. Where a cell sticks out on both sides, its top and left
// edges win.
void CEasyListCtrl::EnsureCellVisible(int row, int column)
{
    const QRect cell = GetCellRect(row, column);
    if (cell.isEmpty())
        return;
    const QRect client = viewport()->rect();
    int dy = 0;
    if (cell.top() < client.top())
        dy = cell.top() - client.top();
    else if (cell.bottom() > client.bottom())
        dy = cell.bottom() - client.bottom();
    int dx = 0;
    if (cell.left() < client.left())
        dx = cell.left() - client.left();
    else if (cell.right() > client.right())
        dx = cell.right() - client.right();
    if (dx != 0 || dy != 0)
        ScrollBy(dx, dy);
}

// Scrolls the cell into view, places the field over it or over the given rectangle, and records
// the cell. The field is not shown here.
QLineEdit* CEasyListCtrl::ShowEditEditor(int row, int column, int minWidth, const QRect* rect, int value)
{
    if (!m_editEditor)
        return nullptr;
    EnsureCellVisible(row, column);
    // Read after the scroll above, because the cell's rectangle moves with the content.
    QRect cell = rect ? *rect : GetCellRect(row, column);
    if (cell.isNull())
        return nullptr;
    if (minWidth > 0 && cell.width() < minWidth)
        cell.setWidth(minWidth);
    const QRect client = viewport()->rect();
    // A field widened to minWidth may pass the right edge. With its right side at 339 and the
    // client's at 299, the list scrolls by 40 and the rectangle, read before that scroll, is moved
    // 40 to the left to match.
    if (cell.right() > client.right()) {
        const int excess = cell.right() - client.right();
        ScrollBy(excess, 0);
        cell.translate(-excess, 0);
    } else if (cell.left() < 0) {
        const int shift = cell.left() - client.left() + 25;
        ScrollBy(shift, 0);
        cell.translate(-shift, 0);
    }
    m_editEditor->setGeometry(cell);
    editRow = row;
    editColumn = column;
    editedRow = row;
    editedColumn = column;
    editedValue = value;
    comboRow = comboColumn = customRow = customColumn = -1;
    return m_editEditor;
}

CFocusEditExCtrl* CEasyListCtrl::ShowFocusEditEditor(int row, int column, int minWidth, const QRect* rect, int value)
{
    // The static_cast below is valid only for a field created with asFocusEdit, so a plain line
    // edit yields null.
    if (!focusEdit)
        return nullptr;
    return static_cast<CFocusEditExCtrl*>(ShowEditEditor(row, column, minWidth, rect, value));
}

// Moves the custom window to the cell but neither resizes nor shows it.
QWidget* CEasyListCtrl::ShowCustomEditor(int row, int column)
{
    if (!m_customEditor)
        return nullptr;
    const QRect cell = GetCellRect(row, column);
    if (cell.isEmpty())
        return nullptr;
    QPoint position = viewport()->mapToGlobal(cell.topLeft());
    const int listRight = mapToGlobal(QPoint(width(), 0)).x();
    // Pushes the window left until it ends at the list's right edge: at 750 with a width of 100
    // and the edge at 800, it moves by 50 to 700.
    if (position.x() + m_customEditor->width() > listRight)
        position.rx() -= position.x() + m_customEditor->width() - listRight;
    // move() takes screen coordinates for a top-level window but parent coordinates for a child,
    // so a child's position is converted.
    if (QWidget* owner = m_customEditor->parentWidget(); owner && !m_customEditor->isWindow())
        position = owner->mapFromGlobal(position);
    m_customEditor->move(position);
    customRow = row;
    customColumn = column;
    editedRow = row;
    editedColumn = column;
    comboRow = comboColumn = editRow = editColumn = -1;
    editedValue = -1;
    return m_customEditor;
}

void CEasyListCtrl::HideComboEditor()
{
    if (!m_comboEditor)
        return;
    m_comboEditor->hidePopup();
    m_comboEditor->hide();
}

void CEasyListCtrl::HideEditEditor()
{
    if (!m_editEditor)
        return;
    m_editEditor->hide();
    m_editEditor->setEchoMode(QLineEdit::Normal);
}

void CEasyListCtrl::HideCustomEditor()
{
    if (m_customEditor)
        m_customEditor->hide();
}

void CEasyListCtrl::HideCellEditors()
{
    // Keep the focus in the list rather than let it wander off with a hidden editor.
    const QWidget* focus = focusWidget();
    // Done before hiding, so a focused editor loses the focus while it is still visible.
    if (focus && focus != this && isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
    HideComboEditor();
    HideEditEditor();
    HideCustomEditor();
}

bool CEasyListCtrl::IsEditorVisible() const
{
    return (m_comboEditor && m_comboEditor->isVisible()) || (m_editEditor && m_editEditor->isVisible()) ||
           (m_customEditor && m_customEditor->isVisible());
}

int CEasyListCtrl::GetComboEditorSel() const
{
    return m_comboEditor ? m_comboEditor->currentIndex() : -1;
}

std::intptr_t CEasyListCtrl::GetComboEditorData() const
{
    // No selection gives 0, the same as an item whose data is 0; GetComboEditorSel tells the two
    // apart.
    if (!m_comboEditor || m_comboEditor->currentIndex() < 0)
        return 0;
    return static_cast<std::intptr_t>(m_comboEditor->currentData().toLongLong());
}

std::string CEasyListCtrl::GetEditEditorText() const
{
    return m_editEditor ? m_editEditor->text().toStdString() : std::string();
}

// Hiding the editors leaves these fields alone, so after Tab or Enter they still name the cell
// just edited. Only Escape clears them here.
void CEasyListCtrl::ClearCellFields()
{
    comboRow = comboColumn = editRow = editColumn = customRow = customColumn = -1;
    editedRow = editedColumn = editedValue = -1;
}

// Returns true when the key was used up. Without a visible editor, or for other keys, it returns
// false and the caller passes the key on.
bool CEasyListCtrl::HandleEditorKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!IsEditorVisible())
        return false;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    std::uint32_t command = 0;
    int code = 0;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool back = shift || key == Qt::Key_Backtab;
        // The editors are hidden before the parent is told, so one that the parent opens in answer
        // is not hidden again by this key.
        HideCellEditors();
        command = back ? controls::ID_LIST_EDIT_SHIFT_TAB : controls::ID_LIST_EDIT_TAB;
        code = back ? controls::LIST_NOTIFY_SHIFT_TAB : controls::LIST_NOTIFY_TAB;
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        HideCellEditors();
        command = shift ? controls::ID_LIST_EDIT_SHIFT_ENTER : controls::ID_LIST_EDIT_ENTER;
        code = shift ? controls::LIST_NOTIFY_SHIFT_ENTER : controls::LIST_NOTIFY_ENTER;
        break;
    case Qt::Key_Escape:
        // Cleared before hiding, so that the focus change caused by hiding already finds no edited
        // cell. Escape sends no navigation message.
        ClearCellFields();
        HideCellEditors();
        return true;
    default:
        return false;
    }
    if (notifyMode) {
        controls::NotifyHeader header{this, controls::ControlIdOf(*this), code};
        controls::SendNotifyToParent(*this, header);
    } else {
        controls::PostCommandToParent(*this, command, 0);
    }
    return true;
}

bool CEasyListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (m_comboView && watched == m_comboView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int highlighted = m_comboView->currentIndex().row();
        const bool leaves = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab ||
                            key->key() == Qt::Key_Backtab;
        // The item highlighted in the open list is the combo's choice when the key moves on.
        if (leaves && IsEditorVisible() && highlighted >= 0 && highlighted != m_comboEditor->currentIndex()) {
            // This has to come before HandleEditorKey, which hides the combo and tells the parent.
            // If item 2 is current and 5 is highlighted, the choice becomes 5 and one
            // CBN_SELCHANGE goes out.
            m_comboEditor->setCurrentIndex(highlighted);
            SendEditorCommand(m_comboId, controls::CBN_SELCHANGE);
        }
        if (HandleEditorKey(key->key(), key->modifiers()))
            return true;
    }
    const bool combo = watched == m_comboEditor;
    const bool edit = watched == m_editEditor;
    if (combo || edit) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (HandleEditorKey(key->key(), key->modifiers()))
                return true;
            break;
        }
        // Focus events are reported but not swallowed, so the editor still handles them itself.
        case QEvent::FocusIn:
            SendEditorCommand(combo ? m_comboId : m_editId, combo ? controls::CBN_SETFOCUS : controls::EN_SETFOCUS);
            break;
        case QEvent::FocusOut:
            SendEditorCommand(combo ? m_comboId : m_editId, combo ? controls::CBN_KILLFOCUS : controls::EN_KILLFOCUS);
            break;
        default:
            break;
        }
    }
    return QTreeView::eventFilter(watched, event);
}

// Covers keys that reach the list itself while an editor is visible. They are tried as navigation
// keys first, before the tree view can act on them.
void CEasyListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (HandleEditorKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
