// Rows and columns of CEasyListCtrl: whole rows from one call, widths at
// 96 DPI, finding, selecting and sorting by item data.
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/list_cell_rects.h"
#include "platform/gui/dpi_scaler.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads one row through the public getter, a text for each counted column, so cells never written
// show up as empty strings and are compared too.
std::vector<std::string> RowTexts(const CEasyListCtrl& list, int row)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(list.GetColumnCount()));
    for (int column = 0; column < list.GetColumnCount(); ++column)
        texts.push_back(list.GetItemText(row, column));
    return texts;
}

void ThreeColumns(CEasyListCtrl& list)
{
    list.SetColumns({{"A", LVCFMT_LEFT, 60}, {"B", LVCFMT_LEFT, 60}, {"C", LVCFMT_LEFT, 60}});
}

TEST(EasyListRows, RowsEndAtTheFirstEmptyText)
{
    CEasyListCtrl list;
    ThreeColumns(list);
    // Writing stops at the empty second text, so "c" never reaches the list and column 2 stays
    // empty. A blank cell in the middle of a row therefore needs its own call.
    EXPECT_EQ(list.AddRow("a", 5, {"b", "", "c"}), 0);
    EXPECT_EQ(RowTexts(list, 0), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(list.GetItemData(0), 5);

    EXPECT_EQ(list.InsertRowWithImage(0, "first", 3, 9, {"x", "y", "z"}), 0);
    EXPECT_EQ(RowTexts(list, 0), (std::vector<std::string>{"first", "x", "y"})); // no fourth column
    EXPECT_EQ(list.GetItemImage(0), 3);
    // The insertion at 0 pushed the older row down to index 1, and its data 5 moved with it.
    EXPECT_EQ(list.GetItemData(1), 5);

    // SetRow writes only what it is given and leaves later cells.
    EXPECT_EQ(list.SetRow(1, "A", 6, {"B"}), 1);
    EXPECT_EQ(RowTexts(list, 1), (std::vector<std::string>{"A", "B", ""}));
    EXPECT_EQ(list.GetItemData(1), 6);
    // A row that does not exist is not created: the call hands back the index it was given, 7, and
    // the count stays at 2. The return value alone does not tell whether anything was written.
    EXPECT_EQ(list.SetRow(7, "none", 1), 7);
    EXPECT_EQ(list.GetItemCount(), 2);

    // The result is 1 for a changed text and 0 otherwise; a missing row, as in the third call,
    // also gives 0.
    EXPECT_EQ(list.SetItemTextIfChanged(1, 1, "B"), 0);
    EXPECT_EQ(list.SetItemTextIfChanged(1, 1, "b"), 1); // case counts
    EXPECT_EQ(list.SetItemTextIfChanged(5, 1, "b"), 0);
}

TEST(EasyListRows, FindingAndDeletingByDataAndText)
{
    CEasyListCtrl list;
    ThreeColumns(list);
    list.AddRow("Studio", 10, {"Line 1"});
    list.AddRow("studio", 11, {"line 1"});
    list.AddRow("Hybrid", 10, {"Line 2"});

    struct FindCase {
        int column;
        const char* text;
        int row;
    };
    const std::vector<FindCase> cases = {
        {0, "STUDIO", 0}, // the first column compares without case
        {0, "Stud", -1},  // whole texts only
        {1, "line 1", 1}, // other columns compare exactly
        {1, "LINE 2", -1}, {2, "x", -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(list.FindRowByText(c.column, c.text), c.row);
    }
    EXPECT_EQ(list.FindRowByData(10), 0);
    EXPECT_EQ(list.FindRowByData(99), -1);
    // Rows 0 and 2 both carry data 10, but just the first is removed. The result is the number of
    // rows left, 3 - 1 = 2, which is why an unknown value also answers 2.
    EXPECT_EQ(list.DeleteRowByData(10), 2);
    EXPECT_EQ(list.GetItemText(0, 0), "studio");
    EXPECT_EQ(list.DeleteRowByData(99), 2);

    list.DeleteAllItemsAndColumns();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetColumnCount(), 0);
    EXPECT_EQ(list.GetHeaderColumnCount(), 0);
}

TEST(EasyListRows, SelectingWritesSelectionAndFocusOnly)
{
    CEasyListCtrl list;
    ThreeColumns(list);
    for (int row = 0; row < 4; ++row)
        list.AddRow("row", row % 2, {});
    // A state image (a check mark) and an overlay survive another row's selection.
    list.SetItemState(0, 0x2000 | 0x0100, LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK);
    list.SelectOnly(2);
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    // 0x2000 + 0x0100 = 0x2100: row 0 keeps both bits and gains neither selection nor focus.
    EXPECT_EQ(list.GetItemState(0, ~0u), 0x2100u);
    EXPECT_EQ(list.GetFirstSelectedItem(), 2);
    EXPECT_EQ(list.GetSelectedData(), 0);

    // Both rows with data 1 are selected, rows 1 and 3; the focus and the returned index go to the
    // last of them. The earlier selection of row 2 is dropped.
    EXPECT_EQ(list.SelectByData(1), 3);
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), 0u);
    EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);

    // Data without a match clears the selection, and GetSelectedData then answers -1. A search by
    // text without a match, further down, also returns -1 but leaves row 0 selected.
    EXPECT_EQ(list.SelectByData(7), -1);
    EXPECT_EQ(list.GetFirstSelectedItem(), -1);
    EXPECT_EQ(list.GetSelectedData(), -1);
    EXPECT_EQ(list.SelectByText(0, "ROW"), 0);
    EXPECT_EQ(list.SelectByText(0, "none"), -1);
    EXPECT_EQ(list.GetFirstSelectedItem(), 0);
}

// Gives the sort callback's sign by comparing and not by subtracting, which could overflow for
// values far apart. The third argument is passed on unchanged from SortItems and, if not 0, turns
// the order round.
int CompareData(std::intptr_t a, std::intptr_t b, std::intptr_t descending)
{
    const int order = a < b ? -1 : a > b ? 1 : 0;
    return descending ? -order : order;
}

TEST(EasyListRows, SortingMovesTextsDataAndSelectionTogether)
{
    CEasyListCtrl list;
    ThreeColumns(list);
    const std::vector<int> data = {4, 1, 3, 0, 2};
    for (int value : data)
        list.AddRow(std::to_string(value * 10), value, {std::to_string(value)});
    // Row 0 holds data 4, the largest value, so the ascending sort carries it to the other end of
    // the list. The selection has to go with it.
    list.SelectOnly(0); // data 4
    list.SortItems(CompareData, 0);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(list.GetItemData(row), row);
        EXPECT_EQ(list.GetItemText(row, 1), std::to_string(row));
    }
    EXPECT_EQ(list.GetSelectedData(), 4);
    list.SortItems(CompareData, 1);
    EXPECT_EQ(list.GetItemData(0), 4);
    // Compares texts, not numbers. "0", "10", "20", "30" and "40" happen to have the same order
    // either way.
    list.SortItemsByText(0, true);
    EXPECT_EQ(list.GetItemText(0, 0), "0");
    EXPECT_EQ(list.GetItemText(4, 0), "40");
}

// A width code given for the second column, with the pixels it leaves free. The expected width
// depends on the client area, so the table holds the part to subtract and not the result.
struct WidthCase {
    const char* name;
    int dpi; // 0: no scaler
    int second;
    int expectedFirst;
    int secondRest; // expected second = client - expectedFirst - secondRest
};

TEST(EasyListRows, ColumnWidthsScaleAndCodesFillTheClient)
{
    CEasyListCtrl probe;
    // The extent of a scroll bar differs between styles, so it is asked from a probe list and not
    // written down as a number.
    const int scrollBar = probe.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &probe);
    const std::vector<WidthCase> cases = {
        {"fill less a scroll bar", 0, -1, 100, scrollBar + 10},
        {"fill to the edge", 0, -2, 100, 2},
        {"any other code", 0, -7, 100, scrollBar + 10},
        {"scaled at 144 DPI", 144, -1, 150, scrollBar + 10},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEasyListCtrl list;
        list.resize(400, 200);
        // The scaler is made in each case but attached just when dpi is not 0; an unattached list
        // takes its widths as they are.
        CDpiScaler scaler(true, c.dpi, c.dpi);
        if (c.dpi != 0)
            list.dpiScaler = &scaler;
        list.SetColumns({{"One", LVCFMT_LEFT, 100}, {"Two", LVCFMT_LEFT, c.second}, {"", LVCFMT_LEFT, 50}});
        // The empty heading ends the column list, so the third entry adds no column.
        EXPECT_EQ(list.GetColumnCount(), 2);
        const int client = list.contentsRect().width();
        EXPECT_EQ(list.GetColumnWidth(0), c.expectedFirst);
        // At 144 DPI the first column becomes 100 * 144 / 96 = 150. The second is computed from
        // the client width in real pixels, so its margin of 10 is not scaled again.
        EXPECT_EQ(list.GetColumnWidth(1), client - c.expectedFirst - c.secondRest);
    }
}

TEST(EasyListRows, RowHeightIsScaledOnce)
{
    CEasyListCtrl list;
    ThreeColumns(list);
    list.AddRow("a", 0);
    CDpiScaler scaler(true, 192, 192);
    list.dpiScaler = &scaler;
    list.SetRowHeight(20);
    // 192 DPI is twice 96, so 20 becomes 40. The later call with height 0 must leave 40 and not
    // double it to 80, while 11 is a new height and becomes 22.
    EXPECT_EQ(list.RowHeightPixels(), 40);
    list.SetFontAndRowHeight(list.font(), false, 0); // 0 keeps the height
    EXPECT_EQ(list.RowHeightPixels(), 40);
    list.SetFontAndRowHeight(list.font(), true, 11);
    EXPECT_EQ(list.RowHeightPixels(), 22);
}

TEST(EasyListRows, ScrollRowIntoView)
{
    CEasyListCtrl list;
    ThreeColumns(list);
    list.resize(200, 120);
    list.show();
    for (int row = 0; row < 40; ++row)
        list.AddRow("row", row);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.ScrollRowIntoView(0), 1);
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    EXPECT_EQ(list.ScrollRowIntoView(30), 1);
    const QRect row = list.GetCellRect(30, 0);
    // Scrolling down brings the row to the bottom edge, scrolling back up brings it to the top
    // edge. A row outside the list gives 0.
    EXPECT_EQ(row.bottom(), list.viewport()->rect().bottom());
    list.ScrollRowIntoView(2);
    EXPECT_EQ(list.GetCellRect(2, 0).top(), 0);
    EXPECT_EQ(list.ScrollRowIntoView(99), 0);
}

TEST(EasyListRows, SmallRectanglesInACell)
{
    CDpiScaler scaler(true, 96, 96);
    const QRect cell(100, 20, 50, 16);
    struct RectCase {
        QSize size;
        QRect right;
        QRect centred;
    };
    // For 10 x 10, the right-aligned box starts at 100 + 50 - 10 - 1 = 139 and the centred one at
    // 100 + (50 - 10) / 2 = 120; both tops are 20 + (16 - 10) / 2 = 23. The right-aligned 80 x 30
    // is cut to 50 x 14, while the centred one keeps its size and starts outside the cell, at 100
    // - 15 = 85.
    const std::vector<RectCase> cases = {
        {{10, 10}, QRect(139, 23, 10, 10), QRect(120, 23, 10, 10)},
        {{80, 30}, QRect(99, 21, 50, 14), QRect(85, 13, 80, 30)}, // capped / not capped
    };
    for (const RectCase& c : cases) {
        EXPECT_EQ(AlignRectRightInCell(cell, c.size, &scaler), c.right);
        EXPECT_EQ(CenterRectInCell(cell, c.size, &scaler), c.centred);
    }
    CDpiScaler big(true, 192, 192);
    // The size is doubled to 20 x 8 before centring, but the cell is taken as real pixels: 100 +
    // 15 = 115 and 20 + 4 = 24.
    EXPECT_EQ(CenterRectInCell(cell, {10, 4}, &big), QRect(115, 24, 20, 8));
}

} // namespace

namespace {

// The check box of column 0 as the style places it in the row.
QRect CheckBoxOf(CEasyListCtrl& list, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualRect(list.Model().index(row, 0));
    // The style reserves room for a check box just when this feature is set. It is set here for
    // any row, so a row without a box still yields the place where one would be.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
}

TEST(EasyListRows, CheckBoxesFollowTheStateImage)
{
    CEasyListCtrl list;
    list.resize(300, 200);
    list.SetColumns({{"Trap", LVCFMT_LEFT, 200}, {"Category", LVCFMT_LEFT, -1}});
    list.AddRow("Heading", 1);
    list.AddRow("Cold Start", 2);
    list.AddRow("LCA", 3);
    list.ModifyExtendedStyle(0, LVS_EX_CHECKBOXES);
    list.SetItemState(0, 0, LVIS_STATEIMAGEMASK); // no box
    list.SetCheck(1, true);
    list.SetCheck(2, false);
    list.show();

    const auto role = [&](int row) {
        return list.Model().index(row, 0).data(Qt::CheckStateRole);
    };
    // An invalid value means that no box is drawn; an unchecked box has a valid value,
    // Qt::Unchecked, as row 2 shows.
    EXPECT_FALSE(role(0).isValid());
    EXPECT_EQ(role(1).toInt(), Qt::Checked);
    EXPECT_EQ(role(2).toInt(), Qt::Unchecked);
    EXPECT_FALSE(list.Model().index(1, 1).data(Qt::CheckStateRole).isValid()); // column 0 only

    // A click on a box turns it over; the heading has none to click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(list, 1).center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(list, 2).center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(list, 0).center());
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_FALSE(list.GetCheck(0));
    // The click must not give the heading a state image either, or a box would appear in a row
    // meant to have none.
    EXPECT_EQ(list.GetItemState(0, LVIS_STATEIMAGEMASK), 0u);

    // Without the style the rows show no boxes, whatever their state image.
    list.ModifyExtendedStyle(LVS_EX_CHECKBOXES, 0);
    // Row 2 was checked by the click above, so its state image is still there; the missing style
    // alone takes the box away.
    EXPECT_FALSE(role(2).isValid());
}

} // namespace
