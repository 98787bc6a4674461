/*
 * Keeps the rows and columns in two vectors and serves them to the view through the
 * QAbstractTableModel overrides. The insert, remove and set methods check their index, change the
 * vectors and signal the views; the data values of rows and columns are not displayed and change
 * without a signal. A row may hold fewer texts than there are columns, and the absent ones read as
 * empty. A check box has no field of its own: it is the state image in a row's state bits, which
 * data() and flags() read and setData() writes.
 */
#include "controls/lists/easy_list_model.h"

#include <algorithm>
#include <numeric>

namespace {

// Limits how far SetText can lengthen a row: sub-item indices run from 0 to 255.
constexpr int kMaxSubItems = 256;
constexpr unsigned kStateImageShift = 12;
constexpr unsigned kStateImageMask = 0xF000;
constexpr unsigned kUncheckedImage = 1;
constexpr unsigned kCheckedImage = 2;

unsigned StateImage(unsigned state)
{
    // A state of 0x2100 gives 2; the overlay bits below the mask drop out.
    return (state & kStateImageMask) >> kStateImageShift;
}

} // namespace

int EasyListModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows. Returning the count for a valid parent would make a tree
    // view see children under every row.
    return parent.isValid() ? 0 : RowCount();
}

int EasyListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant EasyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !IsRow(index.row()) || !IsColumn(index.column()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const int justify = ColumnAt(index.column()).format & LVCFMT_JUSTIFYMASK;
        const Qt::Alignment horizontal = justify == LVCFMT_RIGHT    ? Qt::AlignRight
                                         : justify == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    case Qt::CheckStateRole: {
        const unsigned image = StateImage(RowAt(index.row()).state);
        // An empty QVariant means that no box is drawn, which differs from Unchecked. Any image
        // other than 0 and 2 counts as unchecked.
        if (!m_checkBoxes || index.column() != 0 || image == 0)
            return {};
        return image == kCheckedImage ? Qt::Checked : Qt::Unchecked;
    }
    default:
        return {};
    }
}

Qt::ItemFlags EasyListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The same conditions as in data(), so exactly the cells that show a box can be toggled.
    if (m_checkBoxes && index.isValid() && index.column() == 0 && IsRow(index.row()) &&
        StateImage(RowAt(index.row()).state) != 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Accepts check state changes only; text is changed through SetText. The test of flags() also
// rejects invalid indices, so RowAt below gets an existing row.
bool EasyListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    const unsigned image = value.toInt() == Qt::Checked ? kCheckedImage : kUncheckedImage;
    const unsigned state = RowAt(index.row()).state;
    // Replaces the state image and keeps the other bits: checking a row with state 0x1200 gives
    // 0x2200.
    return SetState(index.row(), (state & ~kStateImageMask) | (image << kStateImageShift));
}

void EasyListModel::SetCheckBoxes(bool on)
{
    if (on == m_checkBoxes)
        return;
    m_checkBoxes = on;
    // Boxes appear in column 0 alone, so only that column is repainted. Without rows or columns
    // there is no valid index to report.
    if (RowCount() > 0 && ColumnCount() > 0)
        dataChanged(index(0, 0), index(RowCount() - 1, 0), {Qt::CheckStateRole});
}

QVariant EasyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !IsColumn(section))
        return {};
    if (role == Qt::DisplayRole)
        return ColumnAt(section).heading;
    if (role == Qt::TextAlignmentRole) {
        const int justify = ColumnAt(section).format & LVCFMT_JUSTIFYMASK;
        const Qt::Alignment horizontal = justify == LVCFMT_RIGHT    ? Qt::AlignRight
                                         : justify == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    return {};
}

int EasyListModel::InsertRow(int index, Row row)
{
    // With three rows, -1 becomes 0 and 10 becomes 3, which appends. The vector may change only
    // between the begin and end calls, since views adjust their own state there.
    index = std::clamp(index, 0, RowCount());
    beginInsertRows({}, index, index);
    m_rows.insert(m_rows.begin() + index, std::move(row));
    endInsertRows();
    return index;
}

bool EasyListModel::RemoveRow(int row)
{
    if (!IsRow(row))
        return false;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void EasyListModel::RemoveAllRows()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QString EasyListModel::Text(int row, int column) const
{
    if (!IsRow(row) || column < 0)
        return {};
    const auto& texts = RowAt(row).texts;
    return static_cast<std::size_t>(column) < texts.size() ? texts[static_cast<std::size_t>(column)] : QString();
}

bool EasyListModel::SetText(int row, int column, const QString& text)
{
    if (!IsRow(row) || column < 0 || column >= kMaxSubItems)
        return false;
    auto& texts = m_rows[static_cast<std::size_t>(row)].texts;
    if (static_cast<std::size_t>(column) >= texts.size()) {
        // An absent text already reads as empty, so there is nothing to store. Otherwise the row
        // grows just far enough: setting column 4 of a row with two texts makes five, with 2 and 3
        // empty.
        if (text.isEmpty())
            return true;
        texts.resize(static_cast<std::size_t>(column) + 1);
    }
    texts[static_cast<std::size_t>(column)] = text;
    // A text stored for a column not yet inserted has no cell to refresh.
    if (IsColumn(column))
        dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
    return true;
}

bool EasyListModel::SetData(int row, std::intptr_t data)
{
    if (!IsRow(row))
        return false;
    m_rows[static_cast<std::size_t>(row)].data = data;
    return true;
}

bool EasyListModel::SetImage(int row, int image)
{
    if (!IsRow(row))
        return false;
    m_rows[static_cast<std::size_t>(row)].image = image;
    if (ColumnCount() > 0)
        dataChanged(index(row, 0), index(row, 0));
    return true;
}

// Replaces the whole state word, so a caller changing some bits must merge in the rest first, as
// setData does. The signal covers the entire row.
bool EasyListModel::SetState(int row, unsigned state)
{
    if (!IsRow(row))
        return false;
    m_rows[static_cast<std::size_t>(row)].state = state;
    if (ColumnCount() > 0)
        dataChanged(index(row, 0), index(row, ColumnCount() - 1));
    return true;
}

int EasyListModel::InsertColumn(int index, Column column)
{
    index = std::clamp(index, 0, ColumnCount());
    beginInsertColumns({}, index, index);
    m_columns.insert(m_columns.begin() + index, std::move(column));
    // Sub-items move with their column, as the list view does.
    for (Row& row : m_rows) {
        // Inserting at 1 turns the texts {A, B} into {A, empty, B}. A row with no text at or after
        // the index has nothing to move and stays short.
        if (static_cast<std::size_t>(index) < row.texts.size())
            row.texts.insert(row.texts.begin() + index, QString());
    }
    endInsertColumns();
    return index;
}

bool EasyListModel::RemoveColumn(int column)
{
    if (!IsColumn(column))
        return false;
    beginRemoveColumns({}, column, column);
    m_columns.erase(m_columns.begin() + column);
    for (Row& row : m_rows) {
        if (static_cast<std::size_t>(column) < row.texts.size())
            row.texts.erase(row.texts.begin() + column);
    }
    endRemoveColumns();
    return true;
}

bool EasyListModel::SetHeading(int column, const QString& heading)
{
    if (!IsColumn(column))
        return false;
    m_columns[static_cast<std::size_t>(column)].heading = heading;
    headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

bool EasyListModel::SetColumnFormat(int column, int format)
{
    if (!IsColumn(column))
        return false;
    m_columns[static_cast<std::size_t>(column)].format = format;
    headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

bool EasyListModel::SetColumnData(int column, std::intptr_t data)
{
    if (!IsColumn(column))
        return false;
    m_columns[static_cast<std::size_t>(column)].data = data;
    return true;
}

// Sorts a list of row numbers rather than the rows themselves, which leaves a map from old to new
// positions for the persistent indices. The comparison must return true when its first row belongs
// before the second, and false for equal rows, which then keep their order.
void EasyListModel::Sort(const std::function<bool(const Row&, const Row&)>& less)
{
    layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return less(m_rows[static_cast<std::size_t>(a)], m_rows[static_cast<std::size_t>(b)]);
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPosition(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(m_rows[static_cast<std::size_t>(order[i])]));
        // For rows C, A, B the order is {1, 2, 0} and newPosition becomes {2, 0, 1}: old row 0 now
        // stands at 2.
        newPosition[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    m_rows = std::move(sorted);
    // Fetched only after layoutAboutToBeChanged, because views may create persistent indices in
    // answer to that signal and those have to be moved too.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.push_back(index(newPosition[static_cast<std::size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);
    layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
