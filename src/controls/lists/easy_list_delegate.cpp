/*
 * Supplies the row height and the label tips for the view it serves. A height above 0 replaces
 * that of the default size hint and leaves its width alone; the view sees a new height only when
 * it lays its items out again.
 */
#include "controls/lists/easy_list_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

QSize EasyListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (m_rowHeight > 0)
        size.setHeight(m_rowHeight);
    return size;
}

bool EasyListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The room the text is drawn in, less the margins the style keeps.
    const int room = cell.rect.width() - 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, view) - 2;
    if (text.isEmpty() || cell.fontMetrics.horizontalAdvance(text) <= room) {
        // Closes a tip still open from another cell.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), text, view->viewport(), cell.rect);
    return true;
}
