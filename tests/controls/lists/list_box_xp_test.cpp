// The owner-drawn list boxes: item heights, data, in-place editing and keys.
#include "controls/lists/list_box_xp.h"

#include "platform/gui/dpi_scaler.h"
#include "platform/gui/gdi_font.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the data in row order, so comparing the result with a literal list checks count, order and
// values in one step.
std::vector<std::intptr_t> DataOf(const CListBoxXP& list)
{
    std::vector<std::intptr_t> data;
    data.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i)
        data.push_back(list.GetItemData(i));
    return data;
}

// The height comes from the view's current layout, so a list that is not shown needs
// doItemsLayout() before this call.
int HeightOf(const CListBoxXP& list, int index)
{
    return list.visualItemRect(list.item(index)).height();
}

// Item k carries 100 + k, so the data still names an item after it moves: "item 3" is 103 in
// whatever row it lands.
void FillFive(CListBoxXP& list)
{
    for (int k = 0; k < 5; ++k)
        list.AddItem("item " + std::to_string(k), 100 + k);
}

TEST(ListBoxXP, ItemHeightsFollowLinesScaleAndMinimum)
{
    // Declared before the list, which holds its address, so the list is destroyed first.
    CDpiScaler dpi(true, 96, 96);
    CListBoxXP list(nullptr, &dpi);
    list.resize(300, 400);
    // The expected heights are built from the font's own metrics, because the pixel height of a
    // line depends on the font found on the machine.
    const int textHeight = platform::gui::TextMetricsOf(list.ItemFont().GetFont()).tmHeight;
    EXPECT_EQ(list.ItemFont().GetHeight(), -14);
    EXPECT_TRUE(list.ItemFont().IsBold());

    // A text longer than any fixed buffer is measured whole.
    const std::string longLine(600, 'w');
    struct Case {
        std::string text;
        int lineScale;
        int minHeight;
        int height;
    };
    // The line scale works as a divisor in percent: with a 17-pixel line, two lines at 50 take 2 *
    // 34 = 68 pixels. A scale of 0 gives the same height as 100, and a minimum counts only when it
    // exceeds the text.
    const std::vector<Case> cases = {
        {"one", 100, -1, textHeight},
        {"one\ntwo\nthree", 100, -1, 3 * textHeight},
        {"one\ntwo", 50, -1, 2 * (textHeight * 2)},
        {"one\ntwo", 0, -1, 2 * textHeight},
        {"one", 100, 60, std::max(60, textHeight)},
        {longLine + "\n" + longLine, 100, -1, 2 * textHeight},
    };
    for (const Case& c : cases) {
        // HeightOf reads row 0, so the item of the previous case has to go first.
        list.clear();
        list.SetLineScale(c.lineScale);
        list.SetMinItemHeight(c.minHeight);
        list.AddItem(c.text, 1);
        list.doItemsLayout();
        EXPECT_EQ(HeightOf(list, 0), c.height) << c.text.substr(0, 20) << " scale " << c.lineScale;
    }
    // Lines are the newlines plus one: an empty text still takes one line, and "a\nb\n" counts the
    // empty line after its last newline.
    EXPECT_EQ(CListBoxXP::CountLines(""), 1);
    EXPECT_EQ(CListBoxXP::CountLines("a\nb\n"), 3);
}

TEST(ListBoxXP, DataOperations)
{
    CListBoxXP list;
    FillFive(list);
    EXPECT_TRUE(list.SelectByData(103));
    EXPECT_EQ(list.currentRow(), 3);
    // A failed search drops the selection of row 3 instead of leaving it on an item that does not
    // match.
    EXPECT_FALSE(list.SelectByData(7));
    EXPECT_TRUE(list.selectedItems().isEmpty());
    // The result is the number of items left, 5 - 1 = 4. The second call finds no 101, removes
    // nothing and returns 4 again.
    EXPECT_EQ(list.DeleteItemByData(101), 4);
    EXPECT_EQ(list.DeleteItemByData(101), 4);
    EXPECT_EQ(DataOf(list), (std::vector<std::intptr_t>{100, 102, 103, 104}));
}

TEST(ListBoxXP, VisibleItemsLeaveOutTheOneCutOff)
{
    CListBoxXP list;
    // The minimum fixes each row at 40 pixels as long as one text line is lower, which the sizes
    // below rely on.
    list.SetMinItemHeight(40);
    FillFive(list);
    list.resize(200, 2 + 40 * 2 + 20); // two whole items and half of a third
    list.show();
    list.doItemsLayout();
    EXPECT_EQ(list.GetVisibleItemCount(), 2);
    // 212 pixels hold all five items with room to spare; the empty rest is not counted as another
    // item.
    list.resize(200, 2 + 40 * 5 + 10);
    list.doItemsLayout();
    EXPECT_EQ(list.GetVisibleItemCount(), 5);
}

// Opens the in-place edit on an item the way the operator does: the mouse
// moves over it and double-clicks.
void DoubleClickItem(CListBoxXP& list, int index)
{
    const QPoint centre = list.visualItemRect(list.item(index)).center();
    QTest::mouseMove(list.viewport(), centre);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

TEST(ListBoxXP, InPlaceEditKeepsTheItemData)
{
    CListBoxXP list;
    list.resize(250, 300);
    FillFive(list);
    list.show();
    list.EnableEditing(true);

    DoubleClickItem(list, 2);
    ASSERT_NE(list.GetEditWindow(), nullptr);
    EXPECT_EQ(list.GetEditIndex(), 2);
    EXPECT_EQ(list.GetEditWindow()->toPlainText(), "item 2");
    // With everything selected, the first typed key replaces "item 2"; otherwise the new text
    // would be added to it.
    list.GetEditWindow()->selectAll();
    const std::string longText(700, 'x'); // longer than any fixed buffer of the item
    QTest::keyClicks(list.GetEditWindow(), QString::fromStdString(longText));

    // Scrolling takes the edit first and selects the item.
    list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // No events are processed in between, so the commit has to be complete when triggerAction
    // returns.
    EXPECT_EQ(list.GetEditWindow(), nullptr);
    EXPECT_EQ(list.GetEditIndex(), -1);
    EXPECT_EQ(list.GetItemText(2), longText);
    EXPECT_EQ(list.GetItemData(2), 102) << "the edited item keeps its data";
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(DataOf(list), (std::vector<std::intptr_t>{100, 101, 102, 103, 104}));
}

TEST(ListBoxXP, FocusBackFromTheEditCommits)
{
    CListBoxXP list;
    list.resize(250, 300);
    FillFive(list);
    list.show();
    // Qt gives keyboard focus only inside the active window, and this test depends on the edit
    // gaining and losing it.
    QApplication::setActiveWindow(&list);
    list.EnableEditing(true);
    DoubleClickItem(list, 1);
    ASSERT_NE(list.GetEditWindow(), nullptr);
    // Focus may arrive through the event loop. Without it, setFocus() below would take nothing
    // from the edit and prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetEditWindow()->hasFocus(); }, 5000));
    list.GetEditWindow()->selectAll();
    QTest::keyClicks(list.GetEditWindow(), "Studio A");
    list.setFocus();
    EXPECT_EQ(list.GetEditWindow(), nullptr);
    EXPECT_EQ(list.GetItemText(1), "Studio A");
    EXPECT_EQ(list.GetItemData(1), 101);
}

TEST(ListBoxXP, KeysAndDoubleClickOnlyWithEditing)
{
    // Both passes send the same input to a fresh list; with editing off the data must come through
    // unchanged.
    for (const bool editing : {false, true}) {
        CListBoxXP list;
        list.resize(250, 300);
        FillFive(list);
        list.show();
        list.EnableEditing(editing);

        // Row 0 has no row above to change places with, so Backspace leaves the order alone in
        // both passes.
        list.setCurrentRow(0);
        QTest::keyClick(&list, Qt::Key_Backspace);
        EXPECT_EQ(DataOf(list), (std::vector<std::intptr_t>{100, 101, 102, 103, 104})) << "item 0 stays";

        // With editing on, Backspace swaps the current row with the one above: 103 moves ahead of
        // 102 and the selection follows it to row 2.
        list.setCurrentRow(3);
        QTest::keyClick(&list, Qt::Key_Backspace);
        if (editing) {
            EXPECT_EQ(DataOf(list), (std::vector<std::intptr_t>{100, 101, 103, 102, 104}));
            EXPECT_EQ(list.currentRow(), 2);
        } else {
            EXPECT_EQ(DataOf(list), (std::vector<std::intptr_t>{100, 101, 102, 103, 104}));
        }

        list.setCurrentRow(0);
        QTest::keyClick(&list, Qt::Key_Delete);
        EXPECT_EQ(list.count(), editing ? 4 : 5) << editing;

        DoubleClickItem(list, 1);
        EXPECT_EQ(list.GetEditWindow() != nullptr, editing);
    }
}

TEST(ListBoxXP, HoverFollowsTheMouse)
{
    CListBoxXP list;
    list.resize(250, 300);
    FillFive(list);
    list.show();
    EXPECT_EQ(list.GetHoverIndex(), -1);
    QTest::mouseMove(list.viewport(), list.visualItemRect(list.item(3)).center());
    EXPECT_EQ(list.GetHoverIndex(), 3);
    QTest::mouseMove(list.viewport(), QPoint(10, 290)); // below the last item
    EXPECT_EQ(list.GetHoverIndex(), -1);
}

TEST(ListBoxXP2F, OneLineTallInEachFont)
{
    CDpiScaler dpi(true, 96, 96);
    CListBoxXP2F list(nullptr, &dpi);
    list.resize(250, 300);
    list.AddItem("Studio\tS1\n0301234567", 1);
    list.AddItem("No number", 2);
    list.doItemsLayout();
    // The height is one line in each font whatever the text holds, so "No number", which has no
    // second line, is as tall as the item with a tab and a newline.
    const int expected = QFontMetrics(list.ItemFont().GetFont()).boundingRect("X").height() +
                         QFontMetrics(list.SecondFont().GetFont()).boundingRect("0").height();
    EXPECT_EQ(HeightOf(list, 0), expected);
    EXPECT_EQ(HeightOf(list, 1), expected);
}

} // namespace
