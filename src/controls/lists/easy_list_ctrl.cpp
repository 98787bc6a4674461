/*
 * Turns a QTreeView into a flat report list with the calls and notifications of a Windows list
 * view. Row texts, item data, images and the overlay and state image bits live in EasyListModel,
 * while selection and focus live in Qt's selection model; GetItemState and SetItemState join the
 * two. Mouse input goes to the base view first and is then reported to the parent as a
 * notification, with left clicks passing through OnReflectedClick so a derived list can take them.
 * Columns should be set up before rows are added, because SetColumns empties the list and a new
 * row keeps no more texts than there are columns.
 */
#include "controls/lists/easy_list_ctrl.h"

#include "controls/lists/easy_list_delegate.h"
#include "controls/lists/row_header_strip.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/tick.h"
#include "util/tick_math.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CEasyListCtrl::CEasyListCtrl(QWidget* parent)
    : QTreeView(parent), m_model(new EasyListModel(this)), m_delegate(new EasyListDelegate(this))
{
    // The selection model used throughout this class belongs to the model set here, so this comes
    // before any selection call.
    setModel(m_model);
    setItemDelegate(m_delegate);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Qt then measures one row and uses its height for all, which is what lets RowHeightPixels ask
    // row 0 alone.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scroll bar values are pixels in this mode; ScrollBy and ScrollRowIntoView add pixel
    // distances to them and would jump whole rows in the per-item mode.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    header()->setStretchLastSection(false);
    // Without a minimum of 0 the header would widen columns that are given zero width.
    header()->setMinimumSectionSize(0);
    header()->setSectionsMovable(false);
    // QHeaderView emits sectionClicked only for clickable sections, and OnColumnClick depends on
    // that signal.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    // The user's scrolling (not the list's own) hides the editors first.
    const auto hideOnScroll = [this](int) {
        HideComboEditor();
        HideEditEditor();
        HideCustomEditor();
    };
    // actionTriggered comes from user actions on the bar, not from setValue, so scrolling through
    // ScrollBy does not close an open editor.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, hideOnScroll);
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, hideOnScroll);
}

// The editors are children and go with the list; the custom editor is the caller's.
CEasyListCtrl::~CEasyListCtrl() = default;

int CEasyListCtrl::ScaleX(int n) const
{
    return dpiScaler ? dpiScaler->ScaleX(n) : n;
}

int CEasyListCtrl::ScaleY(int n) const
{
    return dpiScaler ? dpiScaler->ScaleY(n) : n;
}

// ---- rows and columns ----

int CEasyListCtrl::ClientWidthFor(int codedWidth, int sum, bool windowWidth) const
{
    // The coded width -2 fills the remaining space; other negative widths also leave room for a
    // scroll bar and 10 pixels. With a client width of 400, a sum of 150 and a 17 pixel scroll
    // bar, -2 gives 248 and -1 gives 223.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (windowWidth) {
        constexpr int kBorder = 1; // SM_CXBORDER
        return codedWidth == -2 ? width() - sum - kBorder - 3 : width() - sum - scrollBar - 10;
    }
    // The contents rectangle still includes the row header strip and a shown scroll bar, so both
    // are taken off before the columns share the rest.
    int client = contentsRect().width() - (rowHeader ? rowHeaderWidth : 0);
    if (verticalScrollBar()->isVisibleTo(this))
        client -= verticalScrollBar()->sizeHint().width();
    return codedWidth == -2 ? client - sum - 2 : client - sum - scrollBar - 10;
}

// Replaces all columns and drops all rows. An empty heading ends the list early. The sum holds the
// scaled widths of the fixed columns so far, so a filling column takes what those before it leave
// and does not reckon with later ones.
bool CEasyListCtrl::SetColumns(std::initializer_list<ColumnSpec> columns)
{
    DeleteAllItemsAndColumns();
    int sum = 0;
    for (const ColumnSpec& column : columns) {
        if (column.heading.empty())
            break;
        int width = column.width;
        if (width < 0) {
            width = ClientWidthFor(width, sum, false);
        } else {
            // Fixed widths are given unscaled. The negative ones are worked out from real pixels
            // and must not be scaled again.
            width = ScaleX(width);
            sum += width;
        }
        InsertColumn(columnCount, column.heading, column.format, width);
        // Counted here and not in InsertColumn, so columnCount covers the columns set up by this
        // call; a column inserted directly does not raise it.
        ++columnCount;
    }
    return true;
}

int CEasyListCtrl::InsertRowTexts(int index, std::string_view text0, int image, bool withImage, std::intptr_t data,
                                  Texts more)
{
    EasyListModel::Row row;
    row.texts.push_back(ToQString(text0));
    row.data = data;
    row.image = withImage ? image : -1;
    // The floor of 1 lets the first text be stored even before there are columns.
    const int maxColumns = std::max(1, m_model->ColumnCount());
    for (std::string_view text : more) {
        // An empty text ends the row, so a blank cell cannot be followed by a filled one in the
        // same call; fill later cells with SetSubItemText.
        if (text.empty() || static_cast<int>(row.texts.size()) >= maxColumns)
            break;
        row.texts.push_back(ToQString(text));
    }
    return m_model->InsertRow(index, std::move(row));
}

int CEasyListCtrl::AddRow(std::string_view text0, std::intptr_t data, Texts more)
{
    return InsertRowTexts(GetItemCount(), text0, -1, false, data, more);
}

int CEasyListCtrl::AddRowWithImage(std::string_view text0, int image, std::intptr_t data, Texts more)
{
    return InsertRowTexts(GetItemCount(), text0, image, true, data, more);
}

int CEasyListCtrl::InsertRow(int index, std::string_view text0, std::intptr_t data, Texts more)
{
    return InsertRowTexts(index, text0, -1, false, data, more);
}

int CEasyListCtrl::InsertRowWithImage(int index, std::string_view text0, int image, std::intptr_t data, Texts more)
{
    return InsertRowTexts(index, text0, image, true, data, more);
}

void CEasyListCtrl::WriteRowTexts(int row, std::string_view text0, int image, bool withImage, std::intptr_t data,
                                  Texts more)
{
    // Cells from the first empty text onwards keep their old contents, and so does the image when
    // none is given. To blank a cell, write it on its own.
    m_model->SetText(row, 0, ToQString(text0));
    m_model->SetData(row, data);
    if (withImage)
        m_model->SetImage(row, image);
    int column = 1;
    for (std::string_view text : more) {
        if (text.empty())
            break;
        m_model->SetText(row, column++, ToQString(text));
    }
}

int CEasyListCtrl::SetRow(int row, std::string_view text0, std::intptr_t data, Texts more)
{
    if (m_model->IsRow(row))
        WriteRowTexts(row, text0, -1, false, data, more);
    return row;
}

int CEasyListCtrl::SetRowWithImage(int row, std::string_view text0, int image, std::intptr_t data, Texts more)
{
    if (m_model->IsRow(row))
        WriteRowTexts(row, text0, image, true, data, more);
    return row;
}

int CEasyListCtrl::SetItemTextIfChanged(int row, int subItem, std::string_view text)
{
    const QString value = ToQString(text);
    // Comparing first avoids a needless model change when a caller refreshes the same value
    // repeatedly. The result 0 covers both an unchanged text and a bad row.
    if (!m_model->IsRow(row) || m_model->Text(row, subItem) == value)
        return 0;
    return m_model->SetText(row, subItem, value) ? 1 : 0;
}

void CEasyListCtrl::DeleteAllItemsAndColumns()
{
    m_model->RemoveAllRows();
    // Later columns move down after each removal, so taking column 0 until none is left reaches
    // them all.
    while (m_model->ColumnCount() > 0)
        m_model->RemoveColumn(0);
    columnCount = 0;
}

int CEasyListCtrl::DeleteRowByData(std::intptr_t data)
{
    m_model->RemoveRow(FindRowByData(data));
    return GetItemCount();
}

int CEasyListCtrl::FindRowByData(std::intptr_t data) const
{
    for (int row = 0; row < GetItemCount(); ++row) {
        if (m_model->RowAt(row).data == data)
            return row;
    }
    return -1;
}

int CEasyListCtrl::FindRowByText(int column, std::string_view text) const
{
    const QString wanted = ToQString(text);
    // The first column matches in any case, the others exactly: "abc" finds "ABC" in column 0 but
    // not in column 1. The whole text must match, not a part.
    const Qt::CaseSensitivity cs = column == 0 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (m_model->Text(row, column).compare(wanted, cs) == 0)
            return row;
    }
    return -1;
}

int CEasyListCtrl::GetFirstSelectedItem() const
{
    for (int row = 0; row < GetItemCount(); ++row) {
        if (selectionModel()->isRowSelected(row, {}))
            return row;
    }
    return -1;
}

std::intptr_t CEasyListCtrl::GetSelectedData() const
{
    const int row = GetFirstSelectedItem();
    // With no selection this gives -1, whereas GetItemData gives 0 for a bad row. A row whose own
    // data is -1 looks the same as no selection.
    return row < 0 ? -1 : m_model->RowAt(row).data;
}

void CEasyListCtrl::SelectOnly(int row)
{
    if (!m_model->IsRow(row)) {
        // clear() drops the current index along with the selection, so an invalid row leaves
        // neither selection nor focus.
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Selects every row with the data and puts the focus on the last one. With row data 5, 7, 5, a
// call with 5 selects rows 0 and 2 and returns 2. Without a match the selection and the focus are
// cleared and -1 is returned.
int CEasyListCtrl::SelectByData(std::intptr_t data)
{
    QItemSelection selection;
    int last = -1;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (m_model->RowAt(row).data == data) {
            selection.select(m_model->index(row, 0), m_model->index(row, std::max(0, m_model->ColumnCount() - 1)));
            last = row;
        }
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the focus alone; a selecting flag here would undo the multiple selection just
    // made.
    if (last >= 0)
        selectionModel()->setCurrentIndex(m_model->index(last, 0), QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    return last;
}

int CEasyListCtrl::SelectByText(int column, std::string_view text)
{
    const int row = FindRowByText(column, text);
    // Without a match the old selection stays, unlike in SelectByData.
    if (row >= 0)
        SelectOnly(row);
    return row;
}

int CEasyListCtrl::ScrollRowIntoView(int row)
{
    if (!m_model->IsRow(row))
        return 0;
    // The rectangle is relative to the viewport, so a negative top is the distance to scroll up.
    // QRect::bottom() is the last pixel inside, hence the + 1: a 20 pixel row at 190 in a 200
    // pixel viewport has bottom 209 and scrolls by 10.
    const QRect bounds = visualRect(m_model->index(row, 0));
    const int clientBottom = viewport()->height();
    if (bounds.top() < 0)
        ScrollBy(0, bounds.top());
    else if (bounds.bottom() + 1 > clientBottom)
        ScrollBy(0, bounds.bottom() + 1 - clientBottom);
    return 1;
}

void CEasyListCtrl::SetRowHeight(int height)
{
    // Takes an unscaled height and scales it here. The new layout is needed because the view keeps
    // the row heights it has already worked out.
    m_delegate->SetRowHeight(ScaleY(height));
    doItemsLayout();
}

void CEasyListCtrl::SetFontAndRowHeight(const QFont& font, bool redraw, int height)
{
    setFont(font);
    // A height below 1 leaves the row height as it was.
    if (height >= 1)
        SetRowHeight(height);
    if (redraw)
        viewport()->update();
}

bool CEasyListCtrl::SetSubItemText(int row, int subItem, std::string_view text)
{
    return m_model->SetText(row, subItem, ToQString(text));
}

// ---- the list view's own operations ----

std::string CEasyListCtrl::GetItemText(int row, int subItem) const
{
    return m_model->Text(row, subItem).toStdString();
}

std::intptr_t CEasyListCtrl::GetItemData(int row) const
{
    return m_model->IsRow(row) ? m_model->RowAt(row).data : 0;
}

bool CEasyListCtrl::SetItemData(int row, std::intptr_t data)
{
    return m_model->SetData(row, data);
}

int CEasyListCtrl::GetItemImage(int row) const
{
    return m_model->IsRow(row) ? m_model->RowAt(row).image : -1;
}

bool CEasyListCtrl::SetItemImage(int row, int image)
{
    return m_model->SetImage(row, image);
}

unsigned CEasyListCtrl::GetItemState(int row, unsigned mask) const
{
    if (!m_model->IsRow(row))
        return 0;
    // Selection and focus are read from the view, not from the stored state, so they follow what
    // the user does without being copied into the rows.
    unsigned state = m_model->RowAt(row).state & (LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK);
    if (selectionModel()->isRowSelected(row, {}))
        state |= LVIS_SELECTED;
    if (currentIndex().isValid() && currentIndex().row() == row)
        state |= LVIS_FOCUSED;
    return state & mask;
}

bool CEasyListCtrl::SetItemState(int row, unsigned state, unsigned mask)
{
    if (!m_model->IsRow(row))
        return false;
    const unsigned kept = LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;
    // Only the bits named in mask change. For a stored state of 0x1100, checking the row clears
    // 0xF000 and adds 0x2000, giving 0x2100 with the overlay bits kept.
    if (mask & kept)
        m_model->SetState(row, (m_model->RowAt(row).state & ~(mask & kept)) | (state & mask & kept));
    const QModelIndex index = m_model->index(row, 0);
    if (mask & LVIS_SELECTED) {
        selectionModel()->select(index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                                 : QItemSelectionModel::Deselect) |
                                            QItemSelectionModel::Rows);
    }
    // Focus moves without touching the selection. Taking it away has an effect only when this row
    // holds it, so another row's focus survives.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else if ((mask & LVIS_FOCUSED) && currentIndex().row() == row)
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    return true;
}

bool CEasyListCtrl::GetCheck(int row) const
{
    // The state image number sits in bits 12 to 15: image 1 (0x1000) is unchecked, image 2
    // (0x2000) is checked. A row with no state image counts as unchecked.
    return GetItemState(row, LVIS_STATEIMAGEMASK) == 0x2000;
}

bool CEasyListCtrl::SetCheck(int row, bool check)
{
    return SetItemState(row, check ? 0x2000 : 0x1000, LVIS_STATEIMAGEMASK);
}

bool CEasyListCtrl::DeleteItem(int row)
{
    return m_model->RemoveRow(row);
}

bool CEasyListCtrl::DeleteAllItems()
{
    m_model->RemoveAllRows();
    return true;
}

int CEasyListCtrl::InsertColumn(int index, std::string_view heading, int format, int width)
{
    EasyListModel::Column column;
    column.heading = ToQString(heading);
    column.format = format;
    const int at = m_model->InsertColumn(index, std::move(column));
    // The width goes to the position the model returned, which need not be the index asked for. It
    // is in screen pixels, as scaling is done by SetColumns, and a negative width becomes 0.
    header()->resizeSection(at, std::max(0, width));
    return at;
}

bool CEasyListCtrl::DeleteColumn(int column)
{
    if (!m_model->RemoveColumn(column))
        return false;
    // Keeps columnCount in step with SetColumns; a column beyond that count was not included in
    // it.
    if (column < columnCount)
        --columnCount;
    return true;
}

int CEasyListCtrl::GetColumnWidth(int column) const
{
    return m_model->IsColumn(column) ? header()->sectionSize(column) : 0;
}

bool CEasyListCtrl::SetColumnWidth(int column, int width)
{
    if (!m_model->IsColumn(column))
        return false;
    header()->resizeSection(column, std::max(0, width));
    return true;
}

int CEasyListCtrl::GetColumnFormat(int column) const
{
    return m_model->IsColumn(column) ? m_model->ColumnAt(column).format : 0;
}

std::string CEasyListCtrl::GetColumnHeading(int column) const
{
    return m_model->IsColumn(column) ? m_model->ColumnAt(column).heading.toStdString() : std::string();
}

int CEasyListCtrl::RowHeightPixels() const
{
    // Tries the real height of the first row, then the height set on the delegate, then an
    // estimate from the font. The result is at least 1 because GetCountPerPage divides by it.
    if (GetItemCount() > 0)
        return std::max(1, rowHeight(m_model->index(0, 0)));
    if (m_delegate->RowHeight() > 0)
        return m_delegate->RowHeight();
    return std::max(1, fontMetrics().height() + 2);
}

int CEasyListCtrl::GetCountPerPage() const
{
    // Whole rows only: 210 pixels with 20 pixel rows gives 10.
    return viewport()->height() / RowHeightPixels();
}

int CEasyListCtrl::GetTopIndex() const
{
    // The top row may be partly scrolled out. An empty list also gives 0, so check the item count
    // before using the result as a row.
    const QModelIndex top = indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : 0;
}

QRect CEasyListCtrl::GetCellRect(int row, int subItem) const
{
    if (!m_model->IsRow(row) || !m_model->IsColumn(subItem))
        return {};
    return visualRect(m_model->index(row, subItem));
}

int CEasyListCtrl::HitTest(QPoint point, int* subItem) const
{
    const QModelIndex index = indexAt(point);
    if (subItem)
        *subItem = index.isValid() ? index.column() : -1;
    return index.isValid() ? index.row() : -1;
}

void CEasyListCtrl::SortItems(int (*compare)(std::intptr_t, std::intptr_t, std::intptr_t), std::intptr_t param)
{
    if (!compare)
        return;
    // The callback sees the two rows' item data, not their indexes, and returns a negative number
    // when the first belongs before the second.
    m_model->Sort(
        [&](const EasyListModel::Row& a, const EasyListModel::Row& b) { return compare(a.data, b.data, param) < 0; });
}

void CEasyListCtrl::SortItemsByText(int column, bool ascending)
{
    // Rows may hold fewer texts than there are columns, so a missing cell sorts as empty. The
    // empty string is static because the lambda returns a reference that must outlive the call.
    const auto text = [column](const EasyListModel::Row& row) -> const QString& {
        static const QString empty;
        return static_cast<std::size_t>(column) < row.texts.size() && column >= 0
                   ? row.texts[static_cast<std::size_t>(column)]
                   : empty;
    };
    m_model->Sort([&](const EasyListModel::Row& a, const EasyListModel::Row& b) {
        const int order = text(a).compare(text(b), Qt::CaseInsensitive);
        // Descending order tests for order > 0 instead of negating the ascending test, since equal
        // texts must compare as not less in both directions for the sort to be valid.
        return ascending ? order < 0 : order > 0;
    });
}

// ---- mouse and scrolling ----

bool CEasyListCtrl::OnReflectedClick(controls::ListNotify& notify)
{
    // The code is changed in the caller's structure before sending, so the parent gets one
    // notification, either a click or a right click. If longPressMs were 500, a press held for 500
    // ticks would already count as long.
    if (notify.header.code == controls::NM_CLICK && TickDiff(pressTick, platform::GetTickCount()) >= longPressMs)
        notify.header.code = controls::NM_RCLICK; // a long press is the touch user's right click
    controls::SendNotifyToParent(*this, notify.header);
    return true;
}

void CEasyListCtrl::OnColumnClick(int column)
{
    // Row -1 marks a click on the header, with the column carried as the sub-item.
    controls::ListNotify notify{{this, controls::ControlIdOf(*this), controls::LVN_COLUMNCLICK}, -1, column, {}};
    controls::SendNotifyToParent(*this, notify.header);
}

void CEasyListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // When longPressSeen is set, the earlier pressTick stands and the press is timed from
        // there. The flag lasts for one press, as it is cleared below.
        if (!longPressSeen)
            pressTick = platform::GetTickCount();
        m_leftPressed = true;
    }
    QTreeView::mousePressEvent(event);
    longPressSeen = false;
}

void CEasyListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first so that its selection handling is done before the parent is told
    // of the click.
    QTreeView::mouseReleaseEvent(event);
    const bool left = event->button() == Qt::LeftButton;
    // A left release counts only after a press seen here. In a double-click on one cell the second
    // press arrives as mouseDoubleClickEvent, so its release finds the flag clear and sends no
    // second click.
    if (left && !m_leftPressed)
        return;
    if (!left && event->button() != Qt::RightButton)
        return;
    m_leftPressed = false;
    const QPoint point = event->position().toPoint();
    int subItem = -1;
    // The row is the one under the release point, not the press point. A click on empty space is
    // still reported, with row and sub-item -1.
    const int row = HitTest(point, &subItem);
    controls::ListNotify notify{{this, controls::ControlIdOf(*this), left ? controls::NM_CLICK : controls::NM_RCLICK},
                                row,
                                subItem,
                                point};
    // Left clicks take the virtual route, which a derived list such as CChannelsListCtrl
    // overrides; right clicks go straight to the parent.
    if (left)
        OnReflectedClick(notify);
    else
        controls::SendNotifyToParent(*this, notify.header);
}

void CEasyListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    const QPoint point = event->position().toPoint();
    int subItem = -1;
    const int row = HitTest(point, &subItem);
    controls::ListNotify notify{{this, controls::ControlIdOf(*this), controls::NM_DBLCLK}, row, subItem, point};
    controls::SendNotifyToParent(*this, notify.header);
}

void CEasyListCtrl::wheelEvent(QWheelEvent* event)
{
    // The editors lie over cells, so they are hidden before the rows move beneath them.
    HideComboEditor();
    HideEditEditor();
    HideCustomEditor();
    QTreeView::wheelEvent(event);
}

// setValue limits the result to the bar's range, so an overlong distance stops at the end.
void CEasyListCtrl::ScrollBy(int dx, int dy)
{
    if (dx != 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    if (dy != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void CEasyListCtrl::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // The strip is a separate widget that the viewport's scrolling does not move, so it has to
    // repaint its rows itself.
    if (m_rowHeaderStrip)
        m_rowHeaderStrip->update();
}

void CEasyListCtrl::updateGeometries()
{
    QTreeView::updateGeometries();
    // Placed after the base call so that the strip is laid out against the view's updated
    // geometry.
    LayoutRowHeader();
}

void CEasyListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row is painted first so that its background does not cover the grid lines.
    QTreeView::drawRow(painter, option, index);
    if (!(m_extendedStyle & LVS_EX_GRIDLINES))
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    // Grid lines follow the columns, not the viewport: scrolled by 30 with 300 pixels of columns,
    // the line runs from -30 to 269.
    const int left = -horizontalOffset();
    const int right = left + header()->length() - 1;
    const int bottom = option.rect.bottom();
    painter->drawLine(left, bottom, right, bottom);
    for (int column = 0; column < header()->count(); ++column) {
        // The last pixel inside the column: a column at 0 that is 100 wide has its line at 99.
        const int edge = header()->sectionViewportPosition(column) + header()->sectionSize(column) - 1;
        painter->drawLine(edge, option.rect.top(), edge, bottom);
    }
    painter->restore();
}
