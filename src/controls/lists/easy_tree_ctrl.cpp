/*
 * Builds, searches, sorts and prunes a one-column tree whose items carry a number and an image
 * index in two data roles. InsertPath goes down a path one element at a time, using FindChild to
 * reuse items and InsertChild to add the rest. Top-level items have no parent(), so methods that
 * work on siblings fall back on invisibleRootItem() and treat every level alike. Deleting an item
 * also detaches it from its parent and destroys its children, and the pruning methods count on the
 * siblings closing up.
 */
#include "controls/lists/easy_tree_ctrl.h"

#include "controls/lists/tree_path.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <vector>

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

bool TextBefore(const QTreeWidgetItem* a, const QTreeWidgetItem* b)
{
    return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
}

// Reorders the children of parent by the comparison, keeping equal ones in order.
template <typename Less>
void ReorderChildren(QTreeWidgetItem* parent, Less less)
{
    if (parent->childCount() < 2)
        return;
    // The children are detached while they are sorted, so the comparison must not look them up
    // through the parent.
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    std::stable_sort(children.begin(), children.end(), less);
    parent->addChildren(children);
}

} // namespace

CEasyTreeCtrl::CEasyTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    setTextElideMode(Qt::ElideNone);
}

// Makes the column as wide as the viewport or the widest item, whichever is greater, so long texts
// scroll instead of being cut. With a viewport of 200 and an item of 260 it becomes 260.
void CEasyTreeCtrl::updateGeometries()
{
    QTreeWidget::updateGeometries();
    const int width = std::max(viewport()->width(), sizeHintForColumn(0));
    // Setting the width leads back into this method; the comparison ends that once the width fits.
    if (columnWidth(0) != width)
        setColumnWidth(0, width); // lays the view out again, with this width
}

CEasyTreeCtrl::ItemData CEasyTreeCtrl::GetItemData(const QTreeWidgetItem* item)
{
    return item ? static_cast<ItemData>(item->data(0, kDataRole).toLongLong()) : 0;
}

void CEasyTreeCtrl::SetItemData(QTreeWidgetItem* item, ItemData data)
{
    item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(data));
}

int CEasyTreeCtrl::GetItemImage(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kImageRole).toInt() : 0;
}

void CEasyTreeCtrl::SetItemImage(QTreeWidgetItem* item, int image)
{
    item->setData(0, kImageRole, image);
}

std::string CEasyTreeCtrl::GetItemText(const QTreeWidgetItem* item)
{
    return item ? item->text(0).toStdString() : std::string();
}

// Looks at direct children only, compares the exact text including case, and returns the first
// match. The parent must not be null; pass invisibleRootItem() for the top level.
QTreeWidgetItem* CEasyTreeCtrl::FindChild(QTreeWidgetItem* parent, const std::string& text) const
{
    const QString wanted = QString::fromStdString(text);
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == wanted)
            return parent->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* CEasyTreeCtrl::InsertChild(QTreeWidgetItem* parent, const std::string& text,
                                            TreeInsertAfter insertAfter)
{
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
    // Marks the item as not yet given its data: InsertPath treats values below 1 as a placeholder.
    SetItemData(item, -1);
    SetItemImage(item, 0);
    int index = parent->childCount();
    switch (insertAfter.kind) {
    case TreeInsertAfter::First:
        index = 0;
        break;
    case TreeInsertAfter::Sort:
        index = 0;
        // Steps past equal texts, so a new item lands after them, and stops at the first greater
        // one: B goes between a and c. The place is right only if the siblings are already in this
        // order.
        while (index < parent->childCount() && !TextBefore(item, parent->child(index)))
            ++index;
        break;
    case TreeInsertAfter::Item: {
        // An item that is not a child of this parent leaves the index at the end, so the new one
        // is appended.
        const int at = insertAfter.item ? parent->indexOfChild(insertAfter.item) : -1;
        if (at >= 0)
            index = at + 1;
        break;
    }
    case TreeInsertAfter::Last:
        break;
    }
    parent->insertChild(index, item);
    if (parent != invisibleRootItem())
        parent->setExpanded(true);
    return item;
}

// Returns the item of the last path element, creating whatever is absent on the way. Null means an
// empty path or, with exclusive, a last element that already exists and may not be reused. In that
// case nothing was inserted, since its ancestors must have existed as well. insertAfter applies at
// each level where an item is created.
QTreeWidgetItem* CEasyTreeCtrl::InsertPath(std::string_view path, QTreeWidgetItem* parent, TreeInsertAfter insertAfter,
                                           bool exclusive, bool reusePlaceholder)
{
    if (path.empty())
        return nullptr;
    QTreeWidgetItem* below = parent ? parent : invisibleRootItem();
    for (;;) {
        const controls::PathHead head = controls::SplitPathHead(path);
        QTreeWidgetItem* item = FindChild(below, head.element);
        if (item && exclusive && !head.hasRest) {
            // The last element exists: only a placeholder not yet given its data is reused.
            if (!reusePlaceholder || GetItemData(item) >= 1)
                return nullptr;
        }
        if (!item)
            item = InsertChild(below, head.element, insertAfter);
        if (!head.hasRest)
            return item;
        below = item;
        path = head.rest;
    }
}

// Moves item to the next one in display order, counting collapsed branches too. A null item starts
// at the first top-level item, and the end sets it back to null. For A with child A1, followed by
// B, the order is A, A1, B. With noAscend the walk from A1 ends instead of climbing to B.
bool CEasyTreeCtrl::GetNextItemDepthFirst(QTreeWidgetItem*& item, bool noAscend) const
{
    if (!item) {
        item = topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
        return item != nullptr;
    }
    if (item->childCount() > 0) {
        item = item->child(0);
        return true;
    }
    for (QTreeWidgetItem* at = item; at;) {
        QTreeWidgetItem* parent = at->parent() ? at->parent() : invisibleRootItem();
        const int index = parent->indexOfChild(at);
        if (index + 1 < parent->childCount()) {
            item = parent->child(index + 1);
            return true;
        }
        if (noAscend)
            break;
        at = at->parent();
    }
    item = nullptr;
    return false;
}

bool CEasyTreeCtrl::HasCheckedItem() const
{
    QTreeWidgetItem* item = nullptr;
    while (GetNextItemDepthFirst(item)) {
        if (item->checkState(0) == Qt::Checked)
            return true;
    }
    return false;
}

std::string CEasyTreeCtrl::GetItemPath(const QTreeWidgetItem* item) const
{
    QStringList texts;
    // Climbs from the item to its top-level ancestor, prepending each text so that the path reads
    // from the top down.
    for (const QTreeWidgetItem* at = item; at; at = at->parent())
        texts.prepend(at->text(0));
    return texts.join(QLatin1Char('-')).toStdString();
}

// Works on start and its later siblings, or on the whole tree when start is null. Only items
// without children are deleted, so a match that keeps a child stays. The caller must not use start
// afterwards, as it may be gone.
void CEasyTreeCtrl::DeleteItemsWithData(ItemData data, QTreeWidgetItem* start)
{
    if (!start)
        start = topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
    if (!start)
        return;
    QTreeWidgetItem* parent = start->parent() ? start->parent() : invisibleRootItem();
    int index = parent->indexOfChild(start);
    while (index >= 0 && index < parent->childCount()) {
        QTreeWidgetItem* item = parent->child(index);
        // Children go first, so a parent emptied here can be deleted in the same pass: if a parent
        // and its only child both hold the value, both go.
        if (item->childCount() > 0)
            DeleteItemsWithData(data, item->child(0));
        if (item->childCount() == 0 && GetItemData(item) == data)
            delete item; // the next sibling moves up to this index
        else
            ++index;
    }
}

void CEasyTreeCtrl::DeleteFollowingSiblings(QTreeWidgetItem* item, bool alsoItem)
{
    if (!item)
        return;
    QTreeWidgetItem* parent = item->parent() ? item->parent() : invisibleRootItem();
    const int index = parent->indexOfChild(item);
    if (index < 0)
        return;
    // Each deletion moves the later siblings up, so the same index is deleted until none is left.
    // The item itself has to go last, because the index is counted from it.
    while (parent->childCount() > index + 1)
        delete parent->child(index + 1);
    if (alsoItem)
        delete item;
}

void CEasyTreeCtrl::ExpandTwoLevels()
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = topLevelItem(i);
        root->setExpanded(true);
        for (int j = 0; j < root->childCount(); ++j)
            root->child(j)->setExpanded(true);
    }
}

// Sorts the children of item, or the top level when it is null. The children and grandchildren of
// every top-level item are then sorted whichever item was given.
void CEasyTreeCtrl::SortTwoLevels(QTreeWidgetItem* item)
{
    ReorderChildren(item ? item : invisibleRootItem(), TextBefore);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = topLevelItem(i);
        ReorderChildren(root, TextBefore);
        for (int j = 0; j < root->childCount(); ++j)
            ReorderChildren(root->child(j), TextBefore);
    }
}

// Sorts the whole subtree, deepest levels first. The comparison receives the items' data values,
// not their texts; a negative result puts the first before the second, and equal items keep their
// order.
void CEasyTreeCtrl::SortChildren(QTreeWidgetItem* parent, const CompareItems& compare, std::intptr_t lParam)
{
    for (int i = 0; i < parent->childCount(); ++i)
        SortChildren(parent->child(i), compare, lParam);
    ReorderChildren(parent, [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return compare(GetItemData(a), GetItemData(b), lParam) < 0;
    });
}

void CEasyTreeCtrl::SortAllWithCallback(const CompareItems& compare, std::intptr_t lParam, QTreeWidgetItem* item)
{
    // Tested once here, so the recursion can call the comparison without checking it again.
    if (compare)
        SortChildren(item ? item : invisibleRootItem(), compare, lParam);
}

void CEasyTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(at);
    if (item && event->button() == Qt::LeftButton) {
        // The label is the item's icon and text; beside it the click is the parent's.
        const QRect row = visualItemRect(item);
        const int iconWidth = item->icon(0).isNull() ? 0 : iconSize().width() + 4;
        // A row starting at 20 with a 16-pixel icon and 50 pixels of text ends its label at 20 +
        // 20 + 50 + 8 = 98. A double click at 99 counts as beside it.
        const int labelRight = row.left() + iconWidth + fontMetrics().horizontalAdvance(item->text(0)) + 8;
        if (at.x() < row.left() || at.x() > labelRight) {
            if (m_doubleClickNotify)
                m_doubleClickNotify();
            // Returning without the base class keeps the tree from expanding or collapsing the
            // item, even when no callback is set.
            return;
        }
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}
