#pragma once
// The item delegate of CEasyListCtrl: gives every row the list's row height
// (the height of its row-height image list in the system's list view).
#include <QStyledItemDelegate>

class EasyListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // 0: the height the font gives.
    void SetRowHeight(int height) { m_rowHeight = height; }
    int RowHeight() const { return m_rowHeight; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Label tips: a cell whose text does not fit shows it whole in a tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    int m_rowHeight = 0;
};
