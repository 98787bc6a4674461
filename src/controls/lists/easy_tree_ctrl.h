#pragma once
// CEasyTreeCtrl: a tree that is built from path texts ("Site::Studio::Desk",
// see tree_path.h), walked depth first, sorted, expanded, searched for checked
// items and pruned by item data. Items made from a path carry item data -1 and
// image 0 until their owner sets them.
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Where a new item goes among its siblings (TVI_FIRST, TVI_LAST, TVI_SORT or
// after a given item).
struct TreeInsertAfter {
    enum Kind { First, Last, Sort, Item };
    Kind kind = Last;
    QTreeWidgetItem* item = nullptr;

    static TreeInsertAfter After(QTreeWidgetItem* sibling) { return {Item, sibling}; }
};

class CEasyTreeCtrl : public QTreeWidget {
public:
    using ItemData = std::intptr_t;
    // (item data 1, item data 2, lParam) -> negative, 0 or positive, as the
    // children are to be ordered.
    using CompareItems = std::function<int(ItemData, ItemData, std::intptr_t)>;

    explicit CEasyTreeCtrl(QWidget* parent = nullptr);

    // Inserts the path below parent (nullptr: the root) and returns the item of
    // its last element, or nullptr. Existing items with an element's exact text
    // are taken over; with exclusive an existing last element is refused unless
    // reusePlaceholder is set and its item data is below 1.
    QTreeWidgetItem* InsertPath(std::string_view path, QTreeWidgetItem* parent = nullptr,
                                TreeInsertAfter insertAfter = {}, bool exclusive = false,
                                bool reusePlaceholder = false);

    // Advances item through the tree depth first; nullptr (the root) gives the
    // first root item. Without noAscend the walk climbs to the next sibling of
    // the nearest ancestor that has one. False (and item nullptr) at the end.
    bool GetNextItemDepthFirst(QTreeWidgetItem*& item, bool noAscend = false) const;
    bool HasCheckedItem() const;
    // The texts from the root down to item, joined by "-".
    std::string GetItemPath(const QTreeWidgetItem* item) const;

    // From start (nullptr: the first root item) along its siblings, depth first:
    // every item without children whose data equals data is deleted, after its
    // subtree was processed (so a parent emptied that way goes too).
    void DeleteItemsWithData(ItemData data, QTreeWidgetItem* start = nullptr);
    // Deletes every later sibling of item, and item itself with alsoItem.
    void DeleteFollowingSiblings(QTreeWidgetItem* item, bool alsoItem);
    void ExpandTwoLevels();
    // Sorts the children of item (nullptr: the root items), then those of every
    // root item and of each of its children.
    void SortTwoLevels(QTreeWidgetItem* item = nullptr);
    // Sorts, bottom-up, the children of every item below and including item.
    void SortAllWithCallback(const CompareItems& compare, std::intptr_t lParam, QTreeWidgetItem* item = nullptr);

    static ItemData GetItemData(const QTreeWidgetItem* item);
    static void SetItemData(QTreeWidgetItem* item, ItemData data);
    static int GetItemImage(const QTreeWidgetItem* item);
    static void SetItemImage(QTreeWidgetItem* item, int image);
    static std::string GetItemText(const QTreeWidgetItem* item);

    // A double click on an item beside its label (on the indent or the row's
    // empty part) is not handled by the tree; its parent is told (NM_DBLCLK).
    using DoubleClickNotify = std::function<void()>;
    void SetDoubleClickNotify(DoubleClickNotify notify) { m_doubleClickNotify = std::move(notify); }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The column is as wide as the view or its widest caption, whichever is
    // wider: a long caption stays whole and the view scrolls sideways to it.
    void updateGeometries() override;

private:
    QTreeWidgetItem* InsertChild(QTreeWidgetItem* parent, const std::string& text, TreeInsertAfter insertAfter);
    QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const std::string& text) const;
    void SortChildren(QTreeWidgetItem* parent, const CompareItems& compare, std::intptr_t lParam);

    DoubleClickNotify m_doubleClickNotify;
};
