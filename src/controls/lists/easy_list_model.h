#pragma once
// The rows and columns behind CEasyListCtrl: per row the cell texts, the item
// data, the small-image index and the state bits; per column the heading, the
// format and the header item's data. A plain table model for the item view.
#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// Column formats of the list view.
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
inline constexpr int LVCFMT_FIXED_WIDTH = 0x0100;

class EasyListModel : public QAbstractTableModel {
public:
    struct Row {
        std::vector<QString> texts; // shorter than the column count: the rest is empty
        std::intptr_t data = 0;
        int image = -1;
        unsigned state = 0; // overlay (bits 8..11) and state image (bits 12..15)
    };
    struct Column {
        QString heading;
        int format = LVCFMT_LEFT;
        std::intptr_t data = 0;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A click on a check box in column 0 turns its state image over (1 unchecked, 2 checked).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    bool IsRow(int row) const { return row >= 0 && row < RowCount(); }
    bool IsColumn(int column) const { return column >= 0 && column < ColumnCount(); }

    // Inserts at index (clamped to the row count); returns the new row's index.
    int InsertRow(int index, Row row);
    bool RemoveRow(int row);
    void RemoveAllRows();
    const Row& RowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }

    QString Text(int row, int column) const;
    // False for a row or column that does not exist (the column may be any
    // column index below 256, as the list view keeps sub-items of columns not
    // yet inserted).
    bool SetText(int row, int column, const QString& text);
    bool SetData(int row, std::intptr_t data);
    bool SetImage(int row, int image);
    bool SetState(int row, unsigned state);
    // Check boxes: a row whose state image is 1 or 2 shows an unchecked or checked
    // box in column 0 (a row with state image 0 shows none).
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return m_checkBoxes; }

    int InsertColumn(int index, Column column);
    bool RemoveColumn(int column);
    const Column& ColumnAt(int column) const { return m_columns[static_cast<std::size_t>(column)]; }
    bool SetHeading(int column, const QString& heading);
    bool SetColumnFormat(int column, int format);
    bool SetColumnData(int column, std::intptr_t data);

    // Stable sort by the comparison (negative: a before b); persistent indices
    // (selection, current row) follow their rows.
    void Sort(const std::function<bool(const Row&, const Row&)>& less);

private:
    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
    bool m_checkBoxes = false;
};
