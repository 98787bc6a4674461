// The grid's model: lines of copied cells, cell names, the by-name setters,
// hidden lines and cells, resources, and removal while cells are in use.
#include "controls/buttons/image_list.h"
#include "controls/lists/vex_grid.h"
#include "platform/gui/dpi_scaler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Template for an active text cell without commands. In these tests a width code of 50 comes out
// as 50 pixels.
CColumnDescriber Text(const char* text, int widthCode = 50)
{
    return CColumnDescriber(kTextCell, widthCode, text, -1, 0x25, kCellActive, kColoursGrid, 0xFFFFFF, 0, 0, 15);
}

// Template for an active image button. The long press command defaults to 0, which counts as
// having none.
CColumnDescriber Button(std::uint32_t click, std::uint32_t longPress = 0)
{
    return CColumnDescriber(kImageButtonCell, 50, "B", 0, -1, -1, 0, 1, 2, 3, 3, click, longPress, kCellActive, 0, 0, 0,
                            0, 15, nullptr);
}

// Two lines of three cells, named "C<line><column>".
struct TwoLines {
    TwoLines()
    {
        grid.resize(300, 100);
        const CColumnDescriber a = Text("a");
        const CColumnDescriber b = Button(1001, 2001);
        const CColumnDescriber c = Text("c");
        // AddLine copies its templates, so the same three serve both lines and the cells can still
        // be changed one by one.
        for (int line = 0; line < 2; ++line) {
            EXPECT_EQ(grid.AddLine(30, {&a, &b, &c}), line);
            for (int column = 0; column < 3; ++column) {
                // The number is line * 10 + column, so the first line has C0, C1 and C2 and the
                // second C10, C11 and C12.
                EXPECT_TRUE(grid.SetCellNameFormat("C%d", line * 10 + column, line, column));
            }
        }
        // Gives the cells their positions and sizes, which the tests with mouse points rely on.
        grid.RecalcLayout();
    }
    // Lines() gives read-only access. This lets a test put a cell into a given state directly,
    // without the checks and list updates of the by-name setters.
    CColumnDescriber& Cell(int line, int column)
    {
        return const_cast<CColumnDescriber&>(grid.Lines()[line].cells[column]);
    }
    CVexGrid grid;
};

TEST(VexGridModel, LinesHoldCopiesOfTheirTemplates)
{
    CVexGrid grid;
    CColumnDescriber cell = Button(7);
    ASSERT_EQ(grid.AddLine(25, {&cell, nullptr}), 0);
    // The template is changed after the line was added. The cell must keep its text, its command
    // and its two captions, so the captions have to be copied and not shared.
    cell.text = "changed";
    cell.clickCommand = 8;
    cell.captions.clear();
    const CLineDescriber& line = grid.Lines()[0];
    ASSERT_EQ(line.CellCount(), 2);
    EXPECT_EQ(line.cells[0].text, "B");
    EXPECT_EQ(line.cells[0].clickCommand, 7u);
    EXPECT_EQ(line.cells[0].captions.size(), 2u);
    for (const CColumnDescriber& copy : line.cells) {
        // Height and owner come from the grid and the AddLine call, not from the template, and the
        // default cell gets them too.
        EXPECT_EQ(copy.heightCode, 25);
        EXPECT_EQ(copy.owner, &grid);
    }
    EXPECT_EQ(line.cells[1].kind, kCellSpacer); // a null template gives a default cell
    EXPECT_FALSE(line.hidden);
    EXPECT_TRUE(line.anchorName.empty());
    EXPECT_FALSE(line.frameShape.has_value());
}

TEST(VexGridModel, AddLineRefusals)
{
    CVexGrid grid;
    const CColumnDescriber cell = Text("x");
    const std::vector<const CColumnDescriber*> one = {&cell};
    struct Case {
        const char* name;
        int count;
        int result;
    };
    const std::vector<Case> cases = {
        {"negative count", -1, -1},
        {"more cells than given", 2, -1},
        {"no cells", 0, 0},
        {"one cell", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid.AddLine(c.count, 20, one), c.result);
    }
    std::vector<const CColumnDescriber*> tooMany(0x10000, &cell);
    EXPECT_EQ(grid.AddLine(0x10000, 20, tooMany), -1);
    EXPECT_EQ(grid.AddLine(0xFFFF, 20, tooMany), 2);
    EXPECT_EQ(grid.Lines()[2].CellCount(), 0xFFFF);

    EXPECT_EQ(grid.AddLineForCell("Nobody", 20, {&cell}), -1);
    // An unknown anchor name is accepted here, and AddLine is what refuses it. The name stays set
    // to the end of the test, so the last AddLineForCell also shows that its own empty name takes
    // precedence over it.
    grid.SetAnchorName("Nobody");
    EXPECT_EQ(grid.AddLine(20, {&cell}), -1);
    EXPECT_EQ(grid.LineCount(), 3);
    // No anchor name: a top-level line.
    EXPECT_EQ(grid.AddLineForCell("", 20, {&cell}), 3);
}

TEST(VexGridModel, AnchorNameAttachesLaterLines)
{
    CVexGrid grid;
    const CColumnDescriber cell = Text("x");
    grid.AddLine(20, {&cell});
    ASSERT_TRUE(grid.SetCellName("Group", 0, 0));
    grid.SetAnchorName("Group");
    EXPECT_EQ(grid.AddLine(20, {&cell}), 1);
    grid.SetAnchorName("");
    EXPECT_EQ(grid.AddLine(20, {&cell}), 2);
    EXPECT_EQ(grid.Lines()[1].anchorName, "Group");
    EXPECT_EQ(grid.Lines()[2].anchorName, "");
}

TEST(VexGridModel, LineStyleGivesAFrame)
{
    CVexGrid grid;
    const CColumnDescriber cell = Text("x");
    const std::vector<const CColumnDescriber*> cells = {&cell, &cell};
    // The two styles differ in their first member alone: 1 gives the line a frame, 0 gives none.
    // The 6 in the inner braces becomes the corner height.
    EXPECT_EQ(grid.AddLineWithStyle(2, 20, CLineStyle{1, 0, 1, 0x0000FF, {5, 6, 15}}, cells), 0);
    EXPECT_EQ(grid.AddLineWithStyle(2, 20, CLineStyle{0, 0, 1, 0x0000FF, {5, 6, 15}}, cells), 1);
    ASSERT_TRUE(grid.Lines()[0].frameShape.has_value());
    EXPECT_EQ(grid.Lines()[0].frameShape->cornerHeight, 6);
    EXPECT_FALSE(grid.Lines()[1].frameShape.has_value());
    grid.SetCellName("Framed", 0, 1);
    grid.SetCellName("Plain", 1, 1);
    // Switching the frame off stores CLR_INVALID as its colour but keeps the shape, so it can be
    // switched on again. The result tells whether something changed, so the repeated call gives
    // false, as does a line without a frame shape.
    EXPECT_TRUE(grid.SetLineFrameColour("Framed", false, 0));
    EXPECT_EQ(grid.Lines()[0].frameColour, platform::gui::CLR_INVALID);
    EXPECT_FALSE(grid.SetLineFrameColour("Framed", false, 0));
    EXPECT_TRUE(grid.SetLineFrameColour("Framed", true, 0x00FF00));
    EXPECT_FALSE(grid.SetLineFrameColour("Plain", true, 0x00FF00));
}

TEST(VexGridModel, NamesFindCells)
{
    TwoLines t;
    CVexGrid& grid = t.grid;
    EXPECT_EQ(grid.FindCell("C12"), &t.Cell(1, 2));
    EXPECT_EQ(grid.FindCell("C3"), nullptr);
    EXPECT_EQ(grid.GetCellName(&t.Cell(0, 1)), "C1");

    struct Case {
        const char* name;
        int line;
        int column;
        bool result;
    };
    const std::vector<Case> cases = {
        {"X", -1, 0, false}, {"X", 2, 0, false}, {"X", 0, -1, false},
        {"X", 0, 3, false},  {"", 0, 0, false},  {"X", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << "," << c.column);
        EXPECT_EQ(grid.SetCellName(c.name, c.line, c.column), c.result);
    }
    // A name given twice finds the last cell; a cell named twice is found by both
    // names and keeps the last as its name.
    EXPECT_EQ(grid.FindCell("X"), &t.Cell(1, 1));
    EXPECT_EQ(grid.FindCell("C11"), &t.Cell(1, 1));
    EXPECT_EQ(grid.GetCellName(&t.Cell(1, 1)), "X");
    // "X" moves on from cell (1, 1) to cell (0, 0), because the latest assignment wins.
    ASSERT_TRUE(grid.SetCellName("X", 0, 0));
    EXPECT_EQ(grid.FindCell("X"), &t.Cell(0, 0));

    // A format that does not fit its argument names nothing.
    EXPECT_FALSE(grid.SetCellNameFormat("Btn%s", 5, 0, 0));

    // Both directions are cleared, from name to cell and from cell to name, while the cells
    // themselves stay.
    grid.RemoveAllCellNames();
    EXPECT_EQ(grid.FindCell("C0"), nullptr);
    EXPECT_EQ(grid.GetCellName(&t.Cell(0, 0)), "");
}

TEST(VexGridModel, FindCellByCommand)
{
    TwoLines t;
    // The same command is the long press of one cell and the click of a later one. The search goes
    // cell by cell and looks at both commands, so the earlier cell is found although its match is
    // not a click.
    t.Cell(1, 0).longPressCommand = 3000;
    t.Cell(1, 2).clickCommand = 3000;
    EXPECT_EQ(t.grid.FindCellByCommand(1001), &t.Cell(0, 1)); // first of two
    EXPECT_EQ(t.grid.FindCellByCommand(2001), &t.Cell(0, 1));
    EXPECT_EQ(t.grid.FindCellByCommand(3000), &t.Cell(1, 0));
    EXPECT_EQ(t.grid.FindCellByCommand(4000), nullptr);
    // Cells without a command do not answer to command 0.
    EXPECT_EQ(t.grid.FindCellByCommand(0), nullptr);
}

TEST(VexGridModel, UnknownNamesChangeNothing)
{
    // The grid has cells and names, so the refusals below come from the unknown name and not from
    // an empty grid. Where a call passes a final true, that must not turn the result into true
    // either.
    TwoLines t;
    CVexGrid& g = t.grid;
    const std::string_view n = "Unknown";
    EXPECT_FALSE(g.SetCellText(n, "x", true));
    EXPECT_FALSE(g.SetCellTextFormat(n, "%d", 3, true));
    EXPECT_FALSE(g.SetCellTextAndColours(n, "x", 3, 0, 0, true));
    EXPECT_FALSE(g.SetCellColours(n, 3, 1, 1));
    EXPECT_FALSE(g.SetCellValue(n, 1, true));
    EXPECT_FALSE(g.SetCellImageIndices(n, 0));
    EXPECT_FALSE(g.SetCellIndex(n, 1, 1));
    EXPECT_FALSE(g.SetCellActive(n, false));
    EXPECT_FALSE(g.EnableCell(n, false));
    EXPECT_FALSE(g.SetCellBlink(n, true, 0, 0));
    EXPECT_FALSE(g.SetCellCommands(n, 1, 2));
    EXPECT_FALSE(g.SetCellAttributes(n, {kTagValue, 3}));
    EXPECT_FALSE(g.ShowLine(n, false));
    EXPECT_FALSE(g.IsCellVisible(n));
    // Starts with a real rectangle, so the check shows that the call resets it instead of leaving
    // the caller's value.
    QRect rect(1, 2, 3, 4);
    g.GetCellScreenRect(rect, n);
    EXPECT_TRUE(rect.isNull());
}

TEST(VexGridModel, TextSettersReportWhatTheyRepaint)
{
    TwoLines t;
    CVexGrid& g = t.grid;
    // The cell already says "a", so nothing has to be repainted and the result is false. The extra
    // true in the next call asks for it regardless.
    EXPECT_FALSE(g.SetCellText("C0", "a"));
    EXPECT_TRUE(g.SetCellText("C0", "a", true));
    EXPECT_TRUE(g.SetCellText("C0", "b"));
    EXPECT_TRUE(g.SetCellTextFormat("C0", "Line %d", 4));
    EXPECT_EQ(t.Cell(0, 0).text, "Line 4");
    EXPECT_FALSE(g.SetCellTextFormat("C0", "Line %s", 4)); // format refused: nothing set
    EXPECT_EQ(t.Cell(0, 0).text, "Line 4");

    // A null text changes the colours and leaves the text alone. Repeating the same text and
    // colours gives false, and a difference in the text alone is enough for true.
    EXPECT_TRUE(g.SetCellTextAndColours("C2", nullptr, 1, 0x0000FF, 0));
    EXPECT_EQ(t.Cell(0, 2).text, "c");
    EXPECT_FALSE(g.SetCellTextAndColours("C2", "c", 1, 0x0000FF, 0));
    EXPECT_TRUE(g.SetCellTextAndColours("C2", "d", 1, 0x0000FF, 0));
    EXPECT_TRUE(g.SetCellTextFormatAndColours("C2", "%s!", "e", 1, 0x0000FF, 0));
    EXPECT_EQ(t.Cell(0, 2).text, "e!");
}

TEST(VexGridModel, ValueAndIndexSetters)
{
    TwoLines t;
    CVexGrid& g = t.grid;
    EXPECT_TRUE(g.SetCellValue("C1", 1));
    EXPECT_TRUE(g.SetCellValue("C1", 1)); // true for any known name
    EXPECT_EQ(t.Cell(0, 1).value, 1);

    EXPECT_TRUE(g.SetCellImageIndices("C1", 0x2F285040u));
    EXPECT_EQ(t.Cell(0, 1).Field(kFieldAlignment), 3);
    // Unlike SetCellValue, the image and index setters give false when the cell already holds the
    // values.
    EXPECT_FALSE(g.SetCellImageIndices("C1", 0x2F285040u));

    EXPECT_TRUE(g.SetCellIndex("C1", 4, 6));
    EXPECT_EQ(t.Cell(0, 1).ImageListIndex(), 4);
    EXPECT_EQ(t.Cell(0, 1).OverlayListIndex(), 6);
    EXPECT_FALSE(g.SetCellIndex("C1", 4, 6));
    EXPECT_TRUE(g.SetCellIndex("C0", 2, 6)); // a text cell's font: no overlay
    EXPECT_EQ(t.Cell(0, 0).index, 2);

    // The new commands are found at once, because FindCellByCommand reads them from the cells.
    EXPECT_TRUE(g.SetCellCommands("C0", 5, 6));
    EXPECT_EQ(g.FindCellByCommand(6), &t.Cell(0, 0));
}

TEST(VexGridModel, ActiveAndEnabledStates)
{
    struct Case {
        const char* name;
        int from;
        int op; // 0 SetCellActive, 1 EnableCell, 2 EnableCell blanking
        bool on;
        int to;
        bool changed;
    };
    // SetCellActive switches between active and inactive and leaves hidden and blank cells alone.
    // EnableCell turns hidden and blank cells active but does not activate an inactive one, and
    // disabling hides or blanks the cell as asked.
    const std::vector<Case> cases = {
        {"deactivate", kCellActive, 0, false, kCellInactive, true},
        {"activate", kCellInactive, 0, true, kCellActive, true},
        {"activate active", kCellActive, 0, true, kCellActive, false},
        {"hidden is not activated", kCellHidden, 0, true, kCellHidden, false},
        {"blank is not deactivated", kCellBlank, 0, false, kCellBlank, false},
        {"enabling keeps inactive", kCellInactive, 1, true, kCellInactive, false},
        {"enabling shows hidden", kCellHidden, 1, true, kCellActive, true},
        {"enabling shows blank", kCellBlank, 1, true, kCellActive, true},
        {"disabling hides", kCellActive, 1, false, kCellHidden, true},
        {"disabling blanks", kCellInactive, 2, false, kCellBlank, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoLines t;
        // The starting state is written directly, since going through the setters would test them
        // against themselves.
        t.Cell(0, 0).state = c.from;
        // Operations 1 and 2 are the same call and differ in the blanking argument.
        const bool changed = c.op == 0 ? t.grid.SetCellActive("C0", c.on) : t.grid.EnableCell("C0", c.on, c.op == 2);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(t.Cell(0, 0).state, c.to);
    }
}

TEST(VexGridModel, EnableCellShowsAndHidesAWindowAtOnce)
{
    QWidget parent;
    CVexGrid grid(&parent);
    grid.resize(200, 50);
    QWidget hosted(&grid);
    hosted.resize(10, 10);
    grid.AddWindow(&hosted);
    // The 0 after the width code is the index that AddWindow gave the hosted window.
    const CColumnDescriber window(kWindowCell, 50, 0, kAlignCentre, kCellActive, 0, 0, 0, 0, 15);
    grid.AddLine(30, {&window});
    grid.SetCellName("Win", 0, 0);
    // A widget counts as visible when its ancestors are shown as well, so the parent has to be
    // shown before the checks mean anything.
    parent.show();
    grid.RecalcLayout();
    ASSERT_TRUE(hosted.isVisible());
    // No layout runs between these calls and the checks: EnableCell has to show or hide the window
    // itself.
    EXPECT_TRUE(grid.EnableCell("Win", false, true));
    EXPECT_FALSE(hosted.isVisible());
    EXPECT_TRUE(grid.EnableCell("Win", true));
    EXPECT_TRUE(hosted.isVisible());
}

TEST(VexGridModel, CellScreenRectIsTheImageRectangleOnScreen)
{
    QWidget top;
    top.move(100, 200);
    CVexGrid grid(&top);
    grid.setGeometry(10, 20, 300, 100);
    const CColumnDescriber text = Text("t");
    // The last cell of a line can be wider than its code, so the cell to be measured is followed
    // by another one.
    const CColumnDescriber rest = Text("r", 10);
    grid.AddLine(30, {&text, &rest});
    grid.SetCellName("T", 0, 0);
    grid.RecalcLayout();
    QRect rect;
    // The expected rectangle is the 50 x 30 cell less a margin of 2 on each side, which gives 46 x
    // 26, moved to screen coordinates.
    grid.GetCellScreenRect(rect, "T");
    // A text cell's image rectangle is its inner rectangle.
    EXPECT_EQ(rect, QRect(grid.mapToGlobal(QPoint(2, 2)), QSize(46, 26)));
}

TEST(VexGridModel, ShowLineNeedsACellName)
{
    TwoLines t;
    // "1" would be a valid line index, but a line is addressed by the name of one of its cells.
    EXPECT_FALSE(t.grid.ShowLine("1", false));
    EXPECT_TRUE(t.grid.ShowLine("C11", false));
    EXPECT_TRUE(t.grid.Lines()[1].hidden);
    // C12 lies in the same line as C11, which is hidden already, so nothing changes and the result
    // is false.
    EXPECT_FALSE(t.grid.ShowLine("C12", false));
    EXPECT_FALSE(t.grid.IsCellVisible("C10"));
    EXPECT_TRUE(t.grid.IsCellVisible("C0"));
    // Hidden lines get no height and take no presses.
    EXPECT_EQ(t.grid.RecalcLayout(), 30);
    EXPECT_EQ(t.Cell(1, 0).height, 0);
    EXPECT_TRUE(t.grid.ShowLine("C12", true));
}

TEST(VexGridModel, VisibilityFollowsAnchors)
{
    CVexGrid grid;
    const CColumnDescriber cell = Text("x");
    grid.AddLine(20, {&cell});
    grid.SetCellName("Outer", 0, 0);
    // Builds a chain: the line of "Deep" hangs on "Inner", whose line hangs on "Outer". Visibility
    // has to be followed through both steps.
    grid.AddLineForCell("Outer", 20, {&cell});
    grid.SetCellName("Inner", 1, 0);
    grid.AddLineForCell("Inner", 20, {&cell});
    grid.SetCellName("Deep", 2, 0);
    EXPECT_TRUE(grid.IsCellVisible("Deep"));
    grid.SetCellActive("Outer", false);
    EXPECT_TRUE(grid.IsCellVisible("Deep")); // inactive still counts as visible
    grid.EnableCell("Outer", false, true);
    EXPECT_FALSE(grid.IsCellVisible("Deep"));
    // Makes "Outer" visible again, so the last check depends on the hidden line of "Inner" alone.
    grid.EnableCell("Outer", true);
    grid.ShowLine("Inner", false);
    EXPECT_FALSE(grid.IsCellVisible("Deep"));
}

TEST(VexGridModel, HitTestPrefersCommandsAndGroups)
{
    CVexGrid grid;
    grid.resize(300, 100);
    const CColumnDescriber plain = Text("p", 100);
    const CColumnDescriber overlay = Button(77);
    CColumnDescriber over = overlay;
    // This width code puts the button on the rectangle of the cell before it, so both cells lie
    // under the same points.
    over.widthCode = kWidthOverlayPrevious;
    const CColumnDescriber rest = Text("r", 10);
    grid.AddLine(40, {&plain, &over, &rest});
    grid.SetCellName("Plain", 0, 0);
    const CColumnDescriber inner = Text("i", -50);
    // The group lies inside the 40 high "Plain" cell and takes its upper 20 rows. It uses line
    // index 1 but no height of its own, so the next top-level line has index 2 and starts at y =
    // 40.
    grid.AddLineForCell("Plain", 20, {&inner});
    grid.AddLine(40, {&plain, &rest});
    grid.RecalcLayout();

    const CColumnDescriber* row0 = grid.Lines()[0].cells.data();
    // The group's cell (top 20 of the anchor) wins over the command cell.
    EXPECT_EQ(grid.HitTest(QPoint(5, 5)), &grid.Lines()[1].cells[0]);
    // Below the group: the overlay with its command wins over the plain cell.
    EXPECT_EQ(grid.HitTest(QPoint(5, 30)), &row0[1]);
    // With false the preference for cells with commands is dropped and the covered plain cell is
    // found.
    EXPECT_EQ(grid.HitTest(QPoint(5, 30), false), &row0[0]);
    // 150 is beyond 100 + 10, so the last cell reaches further right than its width code says.
    EXPECT_EQ(grid.HitTest(QPoint(150, 30)), &row0[2]);
    EXPECT_EQ(grid.HitTest(QPoint(5, 50)), &grid.Lines()[2].cells[0]);
    // The two top-level lines end at 40 + 40 = 80, so y = 95 is below all cells.
    EXPECT_EQ(grid.HitTest(QPoint(5, 95)), nullptr);
    EXPECT_EQ(grid.CellAt(QPoint(5, 30)), &row0[1]);

    // No RecalcLayout follows, so the second top-level line has not moved up under the point and
    // nothing is hit there.
    grid.ShowLine("Plain", false);
    EXPECT_EQ(grid.HitTest(QPoint(5, 30)), nullptr);
}

TEST(VexGridModel, HiddenCellsGetNoWidthAndNoHits)
{
    TwoLines t;
    t.grid.EnableCell("C1", false);
    t.grid.RecalcLayout();
    EXPECT_EQ(t.Cell(0, 1).width, 0);
    // A cell without width starts where its right neighbour starts, so its own x already belongs
    // to C2.
    EXPECT_EQ(t.grid.HitTest(QPoint(t.Cell(0, 1).x, 5)), &t.Cell(0, 2));
}

TEST(VexGridModel, BlinkListsByName)
{
    TwoLines t;
    CVexGrid& g = t.grid;
    // Text cells blink by their press state.
    EXPECT_TRUE(g.SetCellBlink("C0", true, 0x0000FF, 0xFFFFFF));
    EXPECT_EQ(t.Cell(0, 0).pressState, 2);
    EXPECT_EQ(t.Cell(0, 0).blinkBackground, 0x0000FFu);
    EXPECT_FALSE(g.SetCellBlink("C0", true, 0x0000FF, 0xFFFFFF));
    // Image buttons by value 2; the background argument is their image fields.
    EXPECT_TRUE(g.SetCellBlink("C1", true, PackFields(47, 47, 9, 47, 47), 4));
    EXPECT_EQ(t.Cell(0, 1).value, 2);
    EXPECT_EQ(t.Cell(0, 1).Field(kFieldBlink), 9);
    EXPECT_EQ(t.Cell(0, 1).blinkTextColour, 4u);
    EXPECT_EQ(g.BlinkList(), (std::vector<std::string>{"C0", "C1"}));

    // Setting another value takes the button out of the blink list without a call to SetCellBlink.
    EXPECT_TRUE(g.SetCellValue("C1", 0));
    EXPECT_EQ(g.BlinkList(), (std::vector<std::string>{"C0"}));
    // Ending the blink also puts the press state back to 0. A second call finds nothing to end and
    // gives false.
    EXPECT_TRUE(g.SetCellBlink("C0", false, 0, 0));
    EXPECT_EQ(t.Cell(0, 0).pressState, 0);
    EXPECT_FALSE(g.SetCellBlink("C0", false, 0, 0));
    EXPECT_TRUE(g.BlinkList().empty());
}

TEST(VexGridModel, MultiStateButtonStopsBlinkingWithAnotherValue)
{
    CVexGrid grid;
    const CColumnDescriber push(kMultiStateCell, 40, CColumnDescriber::kThemePushButton, "P", -1, 0x25, 9, 0,
                                kCellActive, 0, 0, 0, 0, 15);
    grid.AddLine(20, {&push});
    grid.SetCellName("Push", 0, 0);
    // Value 2 alone makes this kind of cell blink, without SetCellBlink.
    EXPECT_TRUE(grid.SetCellValue("Push", 2));
    EXPECT_EQ(grid.BlinkList(), (std::vector<std::string>{"Push"}));
    EXPECT_TRUE(grid.SetCellValue("Push", 0));
    // Left in the list the next blink phase would set it back to 2.
    EXPECT_TRUE(grid.BlinkList().empty());
}

TEST(VexGridModel, GridColours)
{
    TwoLines t;
    CVexGrid& g = t.grid;
    EXPECT_TRUE(g.SetBkColor(0x123456));
    EXPECT_FALSE(g.SetBkColor(0x123456));
    EXPECT_EQ(g.BackgroundColour(), 0x123456u);

    t.Cell(0, 0).colourMode = kColoursText;
    t.Cell(0, 2).colourMode = kColoursBackground;
    t.Cell(0, 2).textColour = 0x111111;
    // Sets the grid's default text colour and copies it into the cells whose colour mode takes a
    // text colour from the grid.
    EXPECT_TRUE(g.SetCellsTextColour(0x00FF00, true));
    EXPECT_EQ(g.DefaultTextColour(), 0x00FF00u);
    EXPECT_EQ(t.Cell(0, 0).textColour, 0x00FF00u);
    EXPECT_EQ(t.Cell(0, 2).textColour, 0x111111u); // mode 1 keeps its text colour
    EXPECT_FALSE(g.SetCellsTextColour(0x00FF00, false));
}

TEST(VexGridModel, Resources)
{
    // The two resolutions differ to show which one counts for fonts. Heights use the vertical one:
    // -12 * 144 / 96 = -18, where 120 would give -15.
    CDpiScaler dpi(true, 120, 144);
    CVexGrid grid;
    grid.SetDpiScaler(&dpi);
    EXPECT_EQ(grid.AddFont(-12, 700, 0, "A face name longer than thirty-one characters", true, false, 0), 0);
    const CGridResources resources = grid.Resources();
    ASSERT_NE(resources.Font(0), nullptr);
    EXPECT_EQ(resources.Font(0)->logFont.lfHeight, -18);
    // Face names are cut to 31 characters.
    EXPECT_EQ(resources.Font(0)->logFont.lfFaceName.size(), 31u);
    EXPECT_EQ(resources.Font(0)->logFont.lfCharSet, 1);
    EXPECT_EQ(resources.Font(0)->logFont.lfItalic, 1);
    EXPECT_EQ(resources.Font(1), nullptr);
    EXPECT_EQ(resources.Font(-1), nullptr);

    controls::ImageList list(QSize(8, 8));
    QImage image(4, 4, QImage::Format_ARGB32);
    QWidget window;
    EXPECT_EQ(grid.AddImageList(&list), 0);
    // A null image list is accepted and takes up an index like any other, so indices keep matching
    // the order of the calls.
    EXPECT_EQ(grid.AddImageList(nullptr), 1);
    EXPECT_EQ(grid.AddWindow(&window), 0);
    EXPECT_EQ(grid.AddImage(&image), 0);
    EXPECT_EQ(grid.Resources().ImageList(0), &list);
    EXPECT_EQ(grid.Resources().ImageList(2), nullptr);
    EXPECT_EQ(grid.Resources().Window(0), &window);
    // The lower 16 bits of 0x10000 are zero, so an index cut to 16 bits would wrongly find window
    // 0.
    EXPECT_EQ(grid.Resources().Window(0x10000), nullptr);
    EXPECT_EQ(grid.Resources().Image(0), &image);

    // A child grid draws with its parent grid's resources; a ring is refused.
    CVexGrid child;
    // The child has no image list of its own, so the one found at index 0 has to come from the
    // parent grid.
    child.SetParentGrid(&grid);
    EXPECT_EQ(child.Resources().ImageList(0), &list);
    // The grid is already the parent of child, so accepting this would make the search for
    // resources run in a circle.
    grid.SetParentGrid(&child);
    EXPECT_EQ(grid.ParentGrid(), nullptr);

    grid.RemoveAllFonts();
    grid.RemoveAllImageLists();
    grid.RemoveAllWindows();
    grid.RemoveAllImages();
    EXPECT_EQ(grid.Resources().Font(0), nullptr);
    EXPECT_EQ(grid.Resources().ImageList(0), nullptr);
    EXPECT_EQ(grid.Resources().Window(0), nullptr);
    EXPECT_EQ(grid.Resources().Image(0), nullptr);
}

TEST(VexGridModel, AWindowDestroyedElsewhereIsForgotten)
{
    CVexGrid grid;
    auto* window = new QWidget;
    grid.AddWindow(window);
    // The grid does not own its windows and has to notice that one is deleted, or index 0 would
    // still lead to the dead widget.
    delete window;
    EXPECT_EQ(grid.Resources().Window(0), nullptr);
    const CColumnDescriber cell(kWindowCell, 50, 0, kAlignCentre, kCellActive, 0, 0, 0, 0, 15);
    grid.AddLine(20, {&cell});
    grid.resize(100, 40);
    // The cell still refers to window 0, which is gone. There is no check after this: layout just
    // has to get through without the window.
    grid.RecalcLayout();
}

// A hosted window whose owner rebuilds the grid when the window is moved.
class RebuildingWindow : public QWidget {
public:
    explicit RebuildingWindow(CVexGrid& grid) : QWidget(&grid), m_grid(grid) {}
    int rebuilds = 0;

protected:
    void moveEvent(QMoveEvent* event) override
    {
        // The base class handles the event first, because Rebuild changes the grid while the grid
        // may still be in the middle of the call that moved this window.
        QWidget::moveEvent(event);
        Rebuild();
    }
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        Rebuild();
    }

private:
    void Rebuild()
    {
        ++rebuilds;
        // Names are kept by position and outlast the lines, so they have to be removed separately.
        m_grid.RemoveAllCellNames();
        m_grid.RemoveAllLines();
    }

    CVexGrid& m_grid;
};

TEST(VexGridModel, AWindowThatRebuildsTheGridDuringLayoutIsHarmless)
{
    QWidget parent;
    CVexGrid grid(&parent);
    grid.resize(300, 100);
    // There are two windows and an anchored line, so layout still has cells and a group ahead of
    // it when the first window takes all lines away.
    RebuildingWindow first(grid);
    RebuildingWindow second(grid);
    // Both windows start in the top left corner, so centring them in their cells moves them and
    // triggers moveEvent.
    first.setGeometry(0, 0, 10, 10);
    second.setGeometry(0, 0, 10, 10);
    parent.show();
    grid.AddWindow(&first);
    grid.AddWindow(&second);
    const CColumnDescriber a(kWindowCell, 100, 0, kAlignCentre, kCellActive, 0, 0, 0, 0, 15);
    const CColumnDescriber b(kWindowCell, 100, 1, kAlignCentre, kCellActive, 0, 0, 0, 0, 15);
    grid.AddLine(40, {&a, &b});
    grid.SetCellName("Anchor", 0, 0);
    grid.AddLineForCell("Anchor", 20, {&b});
    grid.RecalcLayout();
    // One layout may both move and show a window, so the test asks for at least one rebuild and
    // not for an exact number.
    EXPECT_GE(first.rebuilds, 1);
    EXPECT_EQ(grid.LineCount(), 0);
}

TEST(VexGridModel, AWindowThatRebuildsTheGridWhenEnabledIsHarmless)
{
    QWidget parent;
    CVexGrid grid(&parent);
    grid.resize(300, 100);
    RebuildingWindow window(grid);
    window.setGeometry(0, 0, 10, 10);
    parent.show();
    // The window has to be hidden first, or EnableCell would have nothing to show and showEvent
    // would not come.
    window.hide();
    grid.AddWindow(&window);
    const CColumnDescriber cell(kWindowCell, 100, 0, kAlignCentre, kCellHidden, 0, 0, 0, 0, 15);
    grid.AddLine(40, {&cell});
    grid.SetCellName("Win", 0, 0);
    const_cast<CColumnDescriber&>(grid.Lines()[0].cells[0]).height = 40; // as an earlier layout left it
    // Showing the window is the last thing EnableCell does: its handler may
    // take the cell away.
    const int before = window.rebuilds;
    // The result must still be true although the cell no longer exists when the call returns.
    EXPECT_TRUE(grid.EnableCell("Win", true));
    EXPECT_EQ(window.rebuilds, before + 1);
    EXPECT_EQ(grid.LineCount(), 0);
}

TEST(VexGridModel, RemoveAllLinesLeavesNothingPointingAtCells)
{
    TwoLines t;
    CVexGrid& g = t.grid;
    // Fills the places that refer to cells: C0 blinks by request, C1 by its value 2, and C11 goes
    // into the held list.
    g.SetCellBlink("C0", true, 0, 0);
    g.SetCellValue("C1", 2);
    g.AddToHeldList("C11");
    ASSERT_FALSE(g.BlinkList().empty());

    g.RemoveAllLines();
    EXPECT_EQ(g.LineCount(), 0);
    EXPECT_EQ(g.PressedCell(), nullptr);
    EXPECT_TRUE(g.BlinkList().empty());
    EXPECT_TRUE(g.HeldList().empty());
    // The name still stands for position (0, 0), but without a line there is no cell to return.
    EXPECT_EQ(g.FindCell("C0"), nullptr);

    // A rebuilt grid's cells carry no names of the old ones, whatever their
    // addresses.
    const CColumnDescriber cell = Text("new");
    g.AddLine(20, {&cell});
    EXPECT_EQ(g.GetCellName(&g.Lines()[0].cells[0]), "");
    EXPECT_EQ(g.FindCell("C0"), &g.Lines()[0].cells[0]); // names still map to positions
}

// Delivers a left button event directly to the widget, so its handler has finished when this
// returns.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint point)
{
    // The buttons held down include the left one during a press and none after a release, as Qt
    // reports them for real events.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(point), widget.mapToGlobal(QPointF(point)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(VexGridModel, RemovingLinesDuringAPressIsHarmless)
{
    QWidget parent;
    parent.resize(300, 100);
    TwoLines t;
    t.grid.setParent(&parent);
    // setParent hides a widget, so the grid has to be shown again.
    t.grid.show();
    parent.show();
    // Worked out now because the cell is gone by the time of the release, which is sent to the
    // same point.
    const QPoint onButton = t.Cell(0, 1).WholeRect().center();
    SendMouse(t.grid, QEvent::MouseButtonPress, onButton);
    // Takes the lines away between press and release. The pressed cell has to be forgotten here,
    // or the release would use a cell that no longer exists.
    t.grid.RemoveAllLines();
    EXPECT_EQ(t.grid.PressedCell(), nullptr);
    SendMouse(t.grid, QEvent::MouseButtonRelease, onButton);
    EXPECT_EQ(t.grid.PressedCell(), nullptr);
    // The grid is a member of t and must not be left to a parent widget that deletes its children.
    t.grid.setParent(nullptr);
}

} // namespace
