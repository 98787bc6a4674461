// CEasyListCtrl: columns one at a time, the list filled from one text, the
// fixed row header.
#include "controls/lists/easy_list_ctrl.h"

#include "controls/lists/row_header_strip.h"

#include <QHeaderView>
#include <QScrollBar>

#include <cstdlib>
#include <vector>

namespace {

// The length is passed along because a string_view need not end in a null character.
QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Rows at LF, cells at TAB; the end of the text ends the last row, so a text
// that ends with LF has a last, empty row.
std::vector<std::vector<QString>> SplitContent(const QString& text)
{
    std::vector<std::vector<QString>> rows;
    // Empty parts are kept, so every row has at least one cell, which SetContentText needs for
    // cells.front(). "a\t\tb\nc" gives the rows {a, "", b} and {c}; an empty text gives one row
    // with one empty cell.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        std::vector<QString> cells;
        for (const QString& cell : line.split(QLatin1Char('\t')))
            cells.push_back(cell);
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace

int CEasyListCtrl::AddColumn(std::string_view heading, int format, int width)
{
    // InsertColumn does not count the column, so columnCount is raised here, and only on success.
    // The index is columnCount, not the header's count, which also includes uncounted columns such
    // as the one HideFirstColumn appends.
    const int index = InsertColumn(columnCount, heading, format, ScaleX(width));
    if (index >= 0)
        ++columnCount;
    return index;
}

int CEasyListCtrl::AddColumnWithData(std::string_view heading, int format, int width, std::intptr_t data)
{
    const int index = AddColumn(heading, format, width);
    if (index >= 0)
        m_model->SetColumnData(index, data);
    return index;
}

std::intptr_t CEasyListCtrl::GetColumnData(int column) const
{
    return m_model->IsColumn(column) ? m_model->ColumnAt(column).data : -1;
}

int CEasyListCtrl::GetHeaderColumnCount() const
{
    return header()->count();
}

bool CEasyListCtrl::SetColumnHeading(int column, std::string_view text)
{
    return m_model->SetHeading(column, ToQString(text));
}

void CEasyListCtrl::SetColumnWidths(std::initializer_list<int> widths)
{
    int sum = 0;
    int column = 0;
    // sum holds the scaled pixels of the fixed widths so far, and a negative code takes its width
    // from what they leave. At 150% scaling, {100, -1} makes the first column 150 wide and passes
    // 150 as sum for the second.
    for (int width : widths) {
        if (width >= 0) {
            width = ScaleX(width);
            sum += width;
        } else {
            width = ClientWidthFor(width, sum, true);
        }
        SetColumnWidth(column++, width);
    }
}

void CEasyListCtrl::ResizeKeepProportions(int newWidth, int newHeight)
{
    // Read before resize(), which changes width().
    const int oldWidth = width();
    // A change of under 10 pixels is ignored: the list keeps its old width and its columns, and
    // only the height is applied.
    if (std::abs(newWidth - oldWidth) < 10) {
        resize(oldWidth, newHeight);
        return;
    }
    resize(newWidth, newHeight);
    // A window that had no width yet has no proportions to keep.
    if (oldWidth <= 0)
        return;
    const double factor = static_cast<double>(newWidth) / oldWidth;
    // Each width is cut to whole pixels: from 400 to 600 the factor is 1.5, and a column of 101
    // becomes 151.
    for (int column = 0; column < header()->count(); ++column)
        header()->resizeSection(column, static_cast<int>(header()->sectionSize(column) * factor));
    viewport()->update();
}

void CEasyListCtrl::ModifyExtendedStyle(unsigned remove, unsigned add)
{
    // A bit in both remove and add ends up set, because add is applied last.
    m_extendedStyle = add | (m_extendedStyle & ~remove);
    m_model->SetCheckBoxes((m_extendedStyle & LVS_EX_CHECKBOXES) != 0);
    viewport()->update();
}

bool CEasyListCtrl::SetContentText(std::string_view text, bool rebuild)
{
    if (text == contentText)
        return true;
    contentText = std::string(text);
    const auto rows = SplitContent(ToQString(text));
    if (rebuild)
        DeleteAllItems();
    // In place, one page at most (asked per row: the first row fixes the row height).
    int row = 0;
    for (; row < static_cast<int>(rows.size()) && (rebuild || row < GetCountPerPage()); ++row) {
        const std::vector<QString>& cells = rows[static_cast<std::size_t>(row)];
        if (row < GetItemCount()) {
            int column = 0;
            for (; column < static_cast<int>(cells.size()); ++column)
                SetItemTextIfChanged(row, column, cells[static_cast<std::size_t>(column)].toStdString());
            // Columns the new text has no cell for are blanked, or the row would keep its old text
            // there.
            for (; column < columnCount; ++column)
                SetItemTextIfChanged(row, column, {});
            continue;
        }
        // The row goes straight to the model because AddRow's list ends at the first empty text
        // and would lose the cells after it.
        EasyListModel::Row inserted;
        inserted.texts.push_back(cells.front());
        // A row with a single cell carries its own index as item data; rows with more cells all
        // carry 0.
        inserted.data = cells.size() == 1 ? row : 0;
        m_model->InsertRow(row, std::move(inserted));
        for (int column = 1; column < static_cast<int>(cells.size()); ++column)
            m_model->SetText(row, column, cells[static_cast<std::size_t>(column)]);
    }
    if (!rebuild) {
        // Without rebuild, surplus rows are emptied but not deleted: with five rows and a text of
        // three, rows 3 and 4 stay as blanks.
        for (; row < GetItemCount(); ++row) {
            for (int column = 0; column < columnCount; ++column)
                SetItemTextIfChanged(row, column, {});
        }
    }
    return true;
}

void CEasyListCtrl::HideFirstColumn(bool hide)
{
    // Measured only while the row header is off, since hiding sets column 0 to width 0 and a
    // second call would read that.
    if (!rowHeader)
        rowHeaderWidth = GetColumnWidth(0);
    if (hide) {
        SetColumnWidth(0, 0);
        m_model->SetColumnFormat(0, GetColumnFormat(0) | LVCFMT_FIXED_WIDTH);
        const int extra = InsertColumn(GetHeaderColumnCount(), {}, LVCFMT_LEFT | LVCFMT_FIXED_WIDTH, rowHeaderWidth);
        header()->setSectionResizeMode(extra, QHeaderView::Fixed);
    }
    const bool changed = rowHeader != hide;
    rowHeader = hide;
    if (GetHeaderColumnCount() > 0)
        header()->setSectionResizeMode(0, hide ? QHeaderView::Fixed : QHeaderView::Interactive);
    if (changed) {
        if (hide && !m_rowHeaderStrip)
            m_rowHeaderStrip = new RowHeaderStrip(*this);
        updateGeometries();
        update();
    }
}

void CEasyListCtrl::LayoutRowHeader()
{
    const int top = isHeaderHidden() ? 0 : header()->sizeHint().height();
    const int left = rowHeader ? rowHeaderWidth : 0;
    // Changing the margins lays out the viewport again, so they are set only when they differ.
    if (viewportMargins() != QMargins(left, top, 0, 0))
        setViewportMargins(left, top, 0, 0);
    if (!m_rowHeaderStrip)
        return;
    m_rowHeaderStrip->setVisible(rowHeader);
    if (!rowHeader)
        return;
    const QRect client = viewport()->geometry();
    if (!isHeaderHidden())
        header()->setGeometry(client.left(), client.top() - top, client.width(), top);
    const QRect contents = contentsRect();
    // The strip starts at the header's top and covers the left margin: with a header of 24 and a
    // client height of 300 it is 324 high.
    m_rowHeaderStrip->setGeometry(contents.left(), client.top() - top, rowHeaderWidth, client.height() + top);
    m_rowHeaderStrip->raise();
    m_rowHeaderStrip->update();
}
