#pragma once
// The in-place edit of the predefined DHD functions' "DHD ID" cells: at most six
// digits; Tab and Enter commit and go on to the cell below, Shift+Tab and
// Shift+Enter to the cell above, Escape discards the typing. Each cell shows an
// edit mark at its right end.
#include <QStyledItemDelegate>

#include <functional>

class DhdIdCellDelegate : public QStyledItemDelegate {
public:
    // Asked to open the editor `step` rows (+1 or -1) away from `row`, once the
    // edit of `row` is committed.
    using MoveEditor = std::function<void(int row, int step)>;

    DhdIdCellDelegate(QObject* parent, MoveEditor move);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MoveEditor m_move;
};
