/*
 * Checks how a path such as "Studio::Desk" turns into nested tree items, and how those items are
 * then walked, sorted, deleted, clicked and drawn. Most tests fill a tree through InsertPath and
 * compare the outcome of Walk, which flattens the tree into a list of paths, so that structure and
 * order are checked in one step. InsertPath also serves as the lookup: for a path that is already
 * there it hands back the existing item, unless the insert is exclusive. Tests that measure or
 * click rows show the tree and process events first, because the row rectangles depend on the
 * finished layout.
 */
#include "controls/lists/easy_tree_ctrl.h"

#include "console_screenshot.h"
#include "controls/lists/tree_path.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tree's items depth first, each as its path ("Site-Studio-Desk").
std::vector<std::string> Walk(const CEasyTreeCtrl& tree)
{
    std::vector<std::string> paths;
    // A null item asks for the first one. The call then moves this pointer on, so one variable is
    // both the position and the result; an empty tree ends the loop at once.
    QTreeWidgetItem* item = nullptr;
    while (tree.GetNextItemDepthFirst(item))
        paths.push_back(tree.GetItemPath(item));
    return paths;
}

// One path and what a single cut makes of it. Only the first element is taken off, so a deeper
// path needs the cut repeated on rest while hasRest is true.
struct SplitCase {
    const char* path;
    const char* element;
    const char* rest;
    bool hasRest;
};

// Backslashes before a separator count in pairs: a pair stands for one literal backslash, and an
// odd one left over escapes the separator. Three of them before "::b::c" give one backslash and a
// literal "::", so the cut falls at the second separator and the rest is "c".
TEST(TreePath, CutsTheFirstElementAndUnescapesIt)
{
    const std::vector<SplitCase> cases = {
        {"A::B::C", "A", "B::C", true},
        {"A", "A", "", false},
        {"a\\::b", "a::b", "", false},          // an escaped separator belongs to the element
        {"a\\\\::b", "a\\", "b", true},         // two backslashes: the separator counts
        {"a\\\\\\::b::c", "a\\::b", "c", true}, // three: escaped again
        {"A::", "A", "", false},                // nothing after the separator
        // A separator at the start is not searched for (no backslash before
        // position 0 is looked at): it stays in the first element.
        {"::abc", "::abc", "", false},
        {"::a::b", "::a", "b", true},
        {"\\::", "::", "", false},
        {"", "", "", false},
    };
    for (const SplitCase& c : cases) {
        const controls::PathHead head = controls::SplitPathHead(c.path);
        EXPECT_EQ(head.element, c.element) << c.path;
        EXPECT_EQ(head.rest, c.rest) << c.path;
        EXPECT_EQ(head.hasRest, c.hasRest) << c.path;
    }
}

TEST(EasyTree, PathInsertedAgainReusesItsItems)
{
    CEasyTreeCtrl tree;
    QTreeWidgetItem* first = tree.InsertPath("A::B::C");
    ASSERT_NE(first, nullptr);
    // The pointers are compared because a duplicate item would have the same path as the first and
    // differ only in its address.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tree.InsertPath("A::B::C"), first);
    }
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"A", "A-B", "A-B-C"}));
    // A new item starts with data -1 and image 0. The exclusive insert relies on that -1 to
    // recognise an item nobody has filled yet.
    EXPECT_EQ(CEasyTreeCtrl::GetItemData(first), -1);
    EXPECT_EQ(CEasyTreeCtrl::GetItemImage(first), 0);
    // Inserting opens the parent, so a caller that wants a closed tree has to collapse it
    // afterwards.
    EXPECT_TRUE(first->parent()->isExpanded());

    // A and B are found again here, so the two calls add just D and E.
    tree.InsertPath("A::B::D");
    tree.InsertPath("A::E");
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"A", "A-B", "A-B-C", "A-B-D", "A-E"}));
    // An empty path names no item: the result is null and has to be checked before use.
    EXPECT_EQ(tree.InsertPath(""), nullptr);
}

struct ExclusiveCase {
    const char* name;
    CEasyTreeCtrl::ItemData dataMeanwhile;
    bool sameItem; // false: the second call returns null
};

// The last two arguments make the insert exclusive and let it take over a placeholder. Data -1 or
// 0 marks an item as a placeholder, which is returned again; with data 1 or 7 the item is in use
// and the caller gets null.
TEST(EasyTree, ExclusiveInsertReusesOnlyAPlaceholder)
{
    const std::vector<ExclusiveCase> cases = {
        {"still -1", -1, true},
        {"0", 0, true},
        {"given data 1", 1, false},
        {"given data 7", 7, false},
    };
    for (const ExclusiveCase& c : cases) {
        CEasyTreeCtrl tree;
        const TreeInsertAfter sorted{TreeInsertAfter::Sort};
        QTreeWidgetItem* item = tree.InsertPath("Site::Desk", nullptr, sorted, true, true);
        ASSERT_NE(item, nullptr) << c.name;
        CEasyTreeCtrl::SetItemData(item, c.dataMeanwhile);
        EXPECT_EQ(tree.InsertPath("Site::Desk", nullptr, sorted, true, true), c.sameItem ? item : nullptr) << c.name;
        // Without the placeholder switch an existing last element is always refused.
        EXPECT_EQ(tree.InsertPath("Site::Desk", nullptr, sorted, true, false), nullptr) << c.name;
        // Neither a reuse nor a refusal may leave a second "Desk" behind.
        EXPECT_EQ(Walk(tree), (std::vector<std::string>{"Site", "Site-Desk"})) << c.name;
    }
}

TEST(EasyTree, InsertPositions)
{
    CEasyTreeCtrl tree;
    for (const char* name : {"delta", "Alpha", "charlie", "bravo"})
        tree.InsertPath(name, nullptr, {TreeInsertAfter::Sort});
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"}));

    // Fetched while bravo is at index 1. The insert at the front moves it to index 2, but the
    // pointer still means the same item.
    QTreeWidgetItem* bravo = tree.topLevelItem(1);
    tree.InsertPath("zulu", nullptr, {TreeInsertAfter::First});
    // An explicit place overrides the alphabet: echo lands directly behind bravo, although sorting
    // would put it after delta.
    tree.InsertPath("echo", nullptr, TreeInsertAfter::After(bravo));
    tree.InsertPath("yankee", nullptr, {TreeInsertAfter::Last});
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"zulu", "Alpha", "bravo", "echo", "charlie", "delta", "yankee"}));
}

TEST(EasyTree, UnitNamesWithAHyphenBecomeTwoLevels)
{
    // The firmware download list turns "-" in a unit name into a level.
    CEasyTreeCtrl tree;
    // The hyphen has to be replaced before the insert, since InsertPath splits at "::" and not at
    // "-". Both Studio units then share one group, so three names give four items.
    for (const char* unit : {"Studio-Desk", "Studio-Booth", "Newsroom"}) {
        QString path = QString::fromUtf8(unit);
        path.replace(QLatin1Char('-'), QStringLiteral("::"));
        tree.InsertPath(path.toStdString(), nullptr, {TreeInsertAfter::Sort});
    }
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"Newsroom", "Studio", "Studio-Booth", "Studio-Desk"}));
    ASSERT_EQ(tree.topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree.topLevelItem(1)->child(1)->text(0), "Desk");

    // GetItemPath joins the levels with "-", while InsertPath expects "::". The returned text is
    // therefore for display or comparison and would come back as a single level if inserted as it
    // is.
    QTreeWidgetItem* desk = tree.InsertPath("Site::Studio::Desk");
    EXPECT_EQ(tree.GetItemPath(desk), "Site-Studio-Desk");
    // The escaped separator yields one item whose caption contains the colons, with no level below
    // it.
    QTreeWidgetItem* colons = tree.InsertPath("a\\::b");
    EXPECT_EQ(colons->text(0), "a::b");
    EXPECT_EQ(colons->childCount(), 0);
}

TEST(EasyTree, WalkWithoutAscending)
{
    CEasyTreeCtrl tree;
    for (const char* path : {"A::A1", "A::A2", "B"})
        tree.InsertPath(path);
    QTreeWidgetItem* item = tree.topLevelItem(0)->child(1); // A2, the last child of A
    // A2 has neither a child nor a next sibling. With true the walk ends there; with false it
    // climbs to A and goes on to B.
    EXPECT_FALSE(tree.GetNextItemDepthFirst(item, true));
    EXPECT_EQ(item, nullptr);
    // The ended walk has set the pointer to null, so the start has to be fetched anew; null would
    // begin at the top of the tree.
    item = tree.topLevelItem(0)->child(1);
    ASSERT_TRUE(tree.GetNextItemDepthFirst(item, false));
    EXPECT_EQ(item->text(0), "B");
    CEasyTreeCtrl empty;
    item = nullptr;
    EXPECT_FALSE(empty.GetNextItemDepthFirst(item));
}

TEST(EasyTree, CheckedItemsDeletionAndSorting)
{
    CEasyTreeCtrl tree;
    for (const char* path : {"S::x", "S::y::y1", "S::z", "T::t1", "R"})
        tree.InsertPath(path);
    EXPECT_FALSE(tree.HasCheckedItem());
    // The path exists, so this is a lookup and adds nothing.
    QTreeWidgetItem* y1 = tree.InsertPath("S::y::y1");
    y1->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(tree.HasCheckedItem());

    // Leaves with data 5 go; y, emptied by that, goes with them; S keeps x.
    CEasyTreeCtrl::SetItemData(y1, 5);
    // The group y needs the data as well: S also loses children but has other data and stays. R
    // shows that a leaf at the top level is deleted too.
    CEasyTreeCtrl::SetItemData(y1->parent(), 5);
    CEasyTreeCtrl::SetItemData(tree.InsertPath("S::z"), 5);
    CEasyTreeCtrl::SetItemData(tree.InsertPath("R"), 5);
    tree.DeleteItemsWithData(5);
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"S", "S-x", "T", "T-t1"}));
    // The check mark went with y1, so no trace of it may remain.
    EXPECT_FALSE(tree.HasCheckedItem());

    for (const char* path : {"T::b", "T::a", "A::z", "A::k"})
        tree.InsertPath(path);
    // Both the top level and the children are put in order: S, T, A becomes A, S, T, and t1, b, a
    // under T becomes a, b, t1.
    tree.SortTwoLevels();
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"A", "A-k", "A-z", "S", "S-x", "T", "T-a", "T-b", "T-t1"}));

    // Bottom-up by item data, largest first.
    int data = 0;
    // Numbers the items in walking order: A 1, k 2, z 3, S 4, x 5, T 6, a 7, b 8, t1 9. Siblings
    // are sorted among themselves, so the largest first gives T, S, A at the top and t1, b, a
    // under T.
    QTreeWidgetItem* item = nullptr;
    while (tree.GetNextItemDepthFirst(item))
        CEasyTreeCtrl::SetItemData(item, ++data);
    tree.SortAllWithCallback([](auto a, auto b, std::intptr_t sign) { return static_cast<int>((b - a) * sign); }, 1);
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"T", "T-t1", "T-b", "T-a", "S", "S-x", "A", "A-z", "A-k"}));

    // The flag says whether the given item goes too. With false t1 stays and b and a are deleted;
    // with true, further down, S itself goes along with A and everything beneath them.
    tree.DeleteFollowingSiblings(tree.topLevelItem(0)->child(0), false);
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"T", "T-t1", "S", "S-x", "A", "A-z", "A-k"}));
    tree.DeleteFollowingSiblings(tree.topLevelItem(1), true);
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"T", "T-t1"}));

    tree.collapseAll();
    tree.InsertPath("T::t1::deep");
    // The insert has opened parents again, so without this second collapse the expansion below
    // would prove nothing.
    tree.collapseAll();
    tree.ExpandTwoLevels();
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(0)->child(0)->isExpanded());
}

// The row's rectangle reaches beyond its caption. A double-click in that spare room calls the
// notification, while one on the caption must leave the count at 1.
TEST(EasyTree, DoubleClickBesideTheLabelGoesToTheParent)
{
    CEasyTreeCtrl tree;
    tree.resize(300, 200);
    QTreeWidgetItem* item = tree.InsertPath("Studio");
    tree.show();
    QApplication::processEvents();
    int notified = 0;
    tree.SetDoubleClickNotify([&notified] { ++notified; });
    const QRect row = tree.visualItemRect(item);

    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.right() - 5, row.center().y()));
    EXPECT_EQ(notified, 1) << "beside the label";
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.left() + 5, row.center().y()));
    EXPECT_EQ(notified, 1) << "on the label";
}

// A unit's name wider than the tree stays whole: the view scrolls sideways to
// it. A short one in a wide tree keeps the room beside its label.
TEST(EasyTree, LongCaptionsStayWholeAndScroll)
{
    CEasyTreeCtrl tree;
    tree.resize(120, 200);
    const QString longName = QStringLiteral("Outside broadcast van with the long name");
    QTreeWidgetItem* group = tree.InsertPath("Studio");
    QTreeWidgetItem* item = tree.InsertPath(("Studio::" + longName).toStdString());
    // A child of a closed group has no visible rectangle, so the width could not be measured.
    tree.expandAll();
    tree.show();
    QApplication::processEvents();
    ASSERT_NE(item, nullptr);
    EXPECT_GE(tree.visualItemRect(item).width(), tree.fontMetrics().horizontalAdvance(longName));
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);

    tree.resize(600, 200);
    QApplication::processEvents();
    // With room to spare the column fills the viewport exactly: any wider and a scroll bar would
    // appear, any narrower and part of the row would be lost for clicks beside the label.
    EXPECT_EQ(tree.columnWidth(0), tree.viewport()->width());
    EXPECT_EQ(tree.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(tree.visualItemRect(group).width(), tree.fontMetrics().horizontalAdvance(QStringLiteral("Studio")) + 100);
}

// Builds a picture instead of checking values: units with check boxes below bold groups, one of
// them selected.
TEST(EasyTreeScreenshot, UnitsOfTheFirmwareDownload)
{
    CEasyTreeCtrl tree;
    tree.setPalette(testsupport::ConsolePalette());
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    tree.setFont(font);
    tree.resize(260, 230);
    for (const char* unit : {"Studio::Desk 1", "Studio::Desk 2", "Studio::Booth", "Newsroom::Anchor",
                             "Newsroom::Reporter", "Control room", "Outside broadcast::Van 1"}) {
        QTreeWidgetItem* item = tree.InsertPath(unit, nullptr, {TreeInsertAfter::Sort});
        item->setCheckState(0, std::string(unit).find("Desk") != std::string::npos ? Qt::Checked : Qt::Unchecked);
    }
    // The groups are no units: no check box, a bold caption.
    QFont bold = font;
    bold.setBold(true);
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree.topLevelItem(i);
        // Having children is what makes a top-level item a group here. "Control room" has none, so
        // it counts as a unit and keeps its check box.
        if (group->childCount() > 0) {
            // An empty value removes the box altogether; Qt::Unchecked would still draw an empty
            // one.
            group->setData(0, Qt::CheckStateRole, QVariant());
            group->setFont(0, bold);
        }
    }
    tree.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    tree.ExpandTwoLevels();
    tree.setCurrentItem(tree.InsertPath("Studio::Desk 2"));
    tree.show();
    QApplication::processEvents();
    testsupport::SaveListsScreenshot(tree, "tree_units");
}

} // namespace
