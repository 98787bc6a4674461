// Columns one at a time, the list filled from one text, proportional resizing
// and the fixed row header.
#include "controls/lists/easy_list_ctrl.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row as the list's getters report it. The defaulted comparison covers the number of cells,
// their texts and the item data, so one EXPECT_EQ on a vector checks the whole list.
struct ShownRow {
    std::vector<std::string> texts;
    std::intptr_t data;
    bool operator==(const ShownRow&) const = default;
};

// Reads cells up to GetColumnCount(), so header columns that the list does not count, such as
// those HideFirstColumn appends, stay out of the result.
std::vector<ShownRow> Rows(const CEasyListCtrl& list)
{
    std::vector<ShownRow> rows;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        ShownRow shown{{}, list.GetItemData(row)};
        for (int column = 0; column < list.GetColumnCount(); ++column)
            shown.texts.push_back(list.GetItemText(row, column));
        rows.push_back(shown);
    }
    return rows;
}

// The 80 pixels of column 0 are what the row header test later expects to find again as the
// header's width.
void TwoColumns(CEasyListCtrl& list)
{
    list.AddColumn("Key", LVCFMT_LEFT, 80);
    list.AddColumn("Value", LVCFMT_LEFT, 120);
}

TEST(EasyListColumns, ColumnsOneAtATimeCarryTheirData)
{
    CEasyListCtrl list;
    EXPECT_EQ(list.AddColumnWithData("Slot", LVCFMT_RIGHT, 40, 7), 0);
    EXPECT_EQ(list.AddColumnWithData("Unit", LVCFMT_LEFT, 60, 8), 1);
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetColumnData(1), 8);
    // Index 2 is one past the last column; the answer is -1, not 0, so a column whose data is 0
    // can be told from a missing one.
    EXPECT_EQ(list.GetColumnData(2), -1);
    EXPECT_EQ(list.GetHeaderColumnCount(), 2);
    EXPECT_TRUE(list.SetColumnHeading(0, "Slot no."));
    EXPECT_EQ(list.GetColumnHeading(0), "Slot no.");
    EXPECT_EQ(list.GetColumnFormat(0), LVCFMT_RIGHT);
    EXPECT_FALSE(list.SetColumnHeading(5, "x"));
}

TEST(EasyListColumns, ColumnWidthCodesUseTheWindowWidth)
{
    CEasyListCtrl list;
    list.resize(400, 100);
    TwoColumns(list);
    list.SetColumnWidths({100, -2});
    EXPECT_EQ(list.GetColumnWidth(0), 100);
    // The code -2 takes what is left of the 400 pixel window: 400 - 100 - 1 - 3 = 296.
    EXPECT_EQ(list.GetColumnWidth(1), 400 - 100 - 1 - 3);
}

// One call of SetContentText on a list of two columns, with the rows expected afterwards. A text
// with fewer cells than columns leaves the remaining cells empty, which is why the expected rows
// always hold two texts.
struct ContentCase {
    const char* name;
    const char* before; // applied with rebuild first; nullptr: an empty list
    const char* text;
    bool rebuild;
    std::vector<ShownRow> rows;
};

TEST(EasyListColumns, ContentTextFillsTheList)
{
    const std::vector<ContentCase> cases = {
        {"rows at LF, cells at TAB", nullptr, "a\tb\nc", true, {{{"a", "b"}, 0}, {{"c", ""}, 1}}},
        {"a last LF gives an empty row", nullptr, "x\n", true, {{{"x", ""}, 0}, {{"", ""}, 1}}},
        {"rebuild replaces the rows", "p\nq\nr", "s", true, {{{"s", ""}, 0}}},
        {"updates in place, blanks the rest, keeps the data",
         "p\nq\nr",
         "s\tt",
         false,
         {{{"s", "t"}, 0}, {{"", ""}, 1}, {{"", ""}, 2}}},
        {"in place adds missing rows", "p", "s\nu\tv", false, {{{"s", ""}, 0}, {{"u", "v"}, 0}}},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, because the list remembers its last content text and would
        // carry it into the next case.
        CEasyListCtrl list;
        list.resize(300, 200);
        TwoColumns(list);
        if (c.before)
            list.SetContentText(c.before, true);
        EXPECT_TRUE(list.SetContentText(c.text, c.rebuild));
        // The data shows which way a row was made: a rebuild numbers its rows 0, 1, 2, an update
        // in place keeps the data of existing rows, and a row it has to add gets 0, as "u" does in
        // the last case although it stands at index 1.
        EXPECT_EQ(Rows(list), c.rows);
        // The text comes back as it was given, not as the cells would spell it: after "s\tt" in
        // place there are still three rows, two of them blank, yet the result is "s\tt".
        EXPECT_EQ(list.ContentText(), c.text);
    }
}

TEST(EasyListColumns, TheSameContentTextAgainChangesNothing)
{
    CEasyListCtrl list;
    TwoColumns(list);
    list.SetContentText("a\tb", true);
    // This edit goes past the content text, so the list still remembers "a\tb". The next call
    // compares with that remembered text and not with the cells, and therefore leaves "edited"
    // alone.
    list.SetSubItemText(0, 1, "edited");
    list.SetContentText("a\tb", true);
    EXPECT_EQ(list.GetItemText(0, 1), "edited");
    EXPECT_EQ(list.GetItemCount(), 1);
}

TEST(EasyListColumns, InPlaceContentWritesOnePageAtMost)
{
    CEasyListCtrl list;
    list.resize(300, 120);
    TwoColumns(list);
    list.show();
    // The window must be shown and laid out before the update, since the number of rows written
    // depends on the visible height.
    QCoreApplication::processEvents();
    std::string text;
    // No LF after the last row: it would start an empty thirty-first row.
    for (int row = 0; row < 30; ++row)
        text += "r" + std::to_string(row) + (row < 29 ? "\n" : "");
    list.SetContentText(text, false);
    const int page = list.GetCountPerPage();
    // Both bounds are needed for the check below to mean something. With 30 or more rows to a
    // page, the whole text would fit and no cut would show.
    ASSERT_GT(page, 0);
    ASSERT_LT(page, 30);
    EXPECT_EQ(list.GetItemCount(), page);
}

struct ResizeCase {
    int newWidth;
    std::vector<int> widths;
};

// New widths are old width * new window width / old window width, rounded down. For 310 that is
// 100 * 310 / 300 = 103 and 200 * 310 / 300 = 206; for 150 both columns are halved.
TEST(EasyListColumns, ResizingKeepsTheColumnProportions)
{
    const std::vector<ResizeCase> cases = {
        {309, {100, 200}}, // less than 10 pixels: the height only
        {291, {100, 200}},
        {310, {103, 206}},
        {150, {50, 100}},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.newWidth);
        CEasyListCtrl list;
        list.resize(300, 100);
        list.AddColumn("A", LVCFMT_LEFT, 100);
        list.AddColumn("B", LVCFMT_LEFT, 200);
        list.ResizeKeepProportions(c.newWidth, 140);
        EXPECT_EQ(list.height(), 140);
        // Mirrors the threshold in both directions: 309 and 291 differ from 300 by 9 and leave the
        // width at 300, while 310 differs by 10 and is taken. The height is applied in all cases.
        EXPECT_EQ(list.width(), c.newWidth - 300 < 10 && 300 - c.newWidth < 10 ? 300 : c.newWidth);
        EXPECT_EQ((std::vector<int>{list.GetColumnWidth(0), list.GetColumnWidth(1)}), c.widths);
    }
}

TEST(EasyListColumns, ResizingAWindowWithoutWidthKeepsTheColumns)
{
    CEasyListCtrl list;
    // With an old width of 0 there is no proportion to work from, so the window takes its new
    // width and the column stays at 100.
    list.resize(0, 100);
    list.AddColumn("A", LVCFMT_LEFT, 100);
    list.ResizeKeepProportions(200, 100);
    EXPECT_EQ(list.width(), 200);
    EXPECT_EQ(list.GetColumnWidth(0), 100);
}

TEST(EasyListColumns, GridLinesComeAndGoWithTheExtendedStyle)
{
    CEasyListCtrl list;
    list.resize(300, 120);
    TwoColumns(list);
    list.AddRow("a", 0, {"b"});
    list.show();
    QCoreApplication::processEvents();
    const QColor grid = list.palette().color(QPalette::Mid);
    const QRect cell = list.GetCellRect(0, 0);
    const QPoint onLine(cell.right(), cell.center().y()); // the column's right edge
    // Events are processed first so that a repaint caused by a style change is in the grabbed
    // picture. The pixel is compared with the palette's Mid colour, which the grid is drawn in.
    const auto lineShown = [&] {
        QCoreApplication::processEvents();
        return list.viewport()->grab().toImage().pixelColor(onLine).rgb() == grid.rgb();
    };
    EXPECT_FALSE(lineShown());
    // The first argument names the bits to clear and the second the bits to set; bits in neither
    // stay as they are, which the check for LVS_EX_FULLROWSELECT below relies on.
    list.ModifyExtendedStyle(0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_TRUE(lineShown());
    list.ModifyExtendedStyle(LVS_EX_GRIDLINES, 0);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(lineShown());
}

TEST(EasyListColumns, RowHeaderHidesColumnZeroAndAppendsAColumn)
{
    CEasyListCtrl list;
    TwoColumns(list);
    list.HideFirstColumn(true);
    EXPECT_TRUE(list.HasRowHeader());
    EXPECT_EQ(list.RowHeaderWidth(), 80);
    EXPECT_EQ(list.GetColumnWidth(0), 0);
    EXPECT_EQ(list.GetHeaderColumnCount(), 3);
    EXPECT_EQ(list.GetColumnWidth(2), 80);
    EXPECT_TRUE(list.GetColumnFormat(0) & LVCFMT_FIXED_WIDTH);
    EXPECT_EQ(list.GetColumnCount(), 2); // the appended column is not counted

    list.HideFirstColumn(true); // again: one more empty column, nothing else
    EXPECT_EQ(list.GetHeaderColumnCount(), 4);
    EXPECT_EQ(list.RowHeaderWidth(), 80);
    EXPECT_EQ(list.GetColumnWidth(3), 80);

    list.HideFirstColumn(false);
    EXPECT_FALSE(list.HasRowHeader());
    // Switching the row header off does not undo the rest: column 0 stays at width 0 and both
    // appended columns remain. A caller that wants the column back has to set its width.
    EXPECT_EQ(list.GetColumnWidth(0), 0);
    EXPECT_EQ(list.GetHeaderColumnCount(), 4);
}

TEST(EasyListColumns, DraggingColumnZeroIsRefusedWhileTheRowHeaderIsOn)
{
    for (bool rowHeader : {false, true}) {
        SCOPED_TRACE(rowHeader);
        CEasyListCtrl list;
        list.resize(360, 150);
        TwoColumns(list);
        list.AddRow("Line 1", 1, {"on air"});
        if (rowHeader)
            list.HideFirstColumn(true);
        list.show();
        QCoreApplication::processEvents();
        QWidget* header = list.header()->viewport();
        const int before = list.GetColumnWidth(0);
        // The left edge of section 1 is the handle that resizes column 0. With the row header on,
        // column 0 has width 0, and the drag must not pull it open.
        const QPoint divider(list.header()->sectionViewportPosition(1), header->height() / 2);
        QTest::mousePress(header, Qt::LeftButton, {}, divider);
        QTest::mouseMove(header, divider + QPoint(20, 0));
        QTest::mouseMove(header, divider + QPoint(40, 0));
        QTest::mouseRelease(header, Qt::LeftButton, {}, divider + QPoint(40, 0));
        if (rowHeader) {
            EXPECT_EQ(list.GetColumnWidth(0), before);
        } else {
            EXPECT_GT(list.GetColumnWidth(0), before);
        }
    }
}

} // namespace

namespace {

// The tip a hover over the cell's centre gives.
QString TipOver(CEasyListCtrl& list, int row, int column)
{
    const QPoint at = list.visualRect(list.model()->index(row, column)).center();
    // The help event is sent straight to the viewport, so the test does not wait for the hover
    // delay. It carries the same point twice, in viewport and in global coordinates.
    QHelpEvent hover(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(EasyListColumns, ACellWhoseTextDoesNotFitShowsItInATip)
{
    CEasyListCtrl list;
    list.resize(400, 100);
    TwoColumns(list);
    list.AddRow("Relay 1 (Pins 6->7+8) NO", 1, {"Out"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The fitting cell is tried first, while no tip is open. After the other cell, its tip could
    // still be visible and be read here by mistake.
    EXPECT_EQ(TipOver(list, 0, 1), "") << "a text that fits needs no tip";
    EXPECT_EQ(TipOver(list, 0, 0), "Relay 1 (Pins 6->7+8) NO");
}

} // namespace
