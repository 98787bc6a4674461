// The grid's layout: width and height codes, groups in their anchor cells,
// hosted windows placed by alignment, and images aligned in cells.
#include "controls/lists/vex_grid.h"
#include "platform/gui/dpi_scaler.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A cell without text, image or hosted window, so what the layout makes of it depends on its width
// code and state. A test that needs more, such as a maximum width, sets it on the returned object
// before adding it to a grid.
CColumnDescriber Spacer(int widthCode, int state = kCellActive)
{
    return CColumnDescriber(kGenericCell, widthCode, kCellSpacer, -1, 0, nullptr, -1, state, 0, 0xFFFFFF, 0, 0, 15);
}

// A line of spacers with the width codes (and states).
int AddSpacerLine(CVexGrid& grid, int heightCode, const std::vector<int>& widthCodes,
                  const std::vector<int>& states = {})
{
    // The cells are built completely before an address is taken: a push_back that reallocates
    // would move the elements and leave the pointers dangling. Both vectors end with this
    // function, so the tests read their results from grid.Lines().
    std::vector<CColumnDescriber> cells;
    cells.reserve(widthCodes.size());
    // A state list shorter than the width list is fine: the cells past its end are active, and an
    // empty list makes the whole line active.
    for (std::size_t i = 0; i < widthCodes.size(); ++i)
        cells.push_back(Spacer(widthCodes[i], i < states.size() ? states[i] : kCellActive));
    std::vector<const CColumnDescriber*> pointers;
    pointers.reserve(cells.size());
    for (const CColumnDescriber& cell : cells)
        pointers.push_back(&cell);
    // The result is the index of the new line, which is why the first call on an empty grid is
    // expected to give 0.
    return grid.AddLine(static_cast<int>(pointers.size()), heightCode, pointers);
}

std::vector<int> Widths(const CLineDescriber& line)
{
    std::vector<int> out;
    for (const CColumnDescriber& cell : line.cells)
        out.push_back(cell.width);
    return out;
}

// Left edges in cell order. Overlays show here as a repeated value: {0, 0, 100, 200} means that
// the second cell lies over the first and the third follows as if the second were not there.
std::vector<int> Xs(const CLineDescriber& line)
{
    std::vector<int> out;
    for (const CColumnDescriber& cell : line.cells)
        out.push_back(cell.x);
    return out;
}

// The first cell stands for its line. A line without cells gives -1, so it cannot be mistaken for
// a line laid out with height 0.
std::vector<int> Heights(const CVexGrid& grid)
{
    std::vector<int> out;
    for (const CLineDescriber& line : grid.Lines())
        out.push_back(line.cells.empty() ? -1 : line.cells.front().height);
    return out;
}

// One line of cells and the layout expected for it. The vectors run in parallel by cell index.
// States may be left empty for active cells; in the rows that use them, 2 marks the hidden cell.
struct WidthCase {
    const char* name;
    int dpi;
    int lineWidth;
    std::vector<int> codes;
    std::vector<int> states;
    std::vector<int> widths;
    std::vector<int> xs; // empty: not checked
};

// Every row lays out a single line in a fresh grid. At 192 dpi the mixed row shows what is scaled:
// 20 becomes 40 while the unscaled 50 stays, leaving 400 - 40 - 50 = 310. The -50 cell takes 155,
// the first -103 cell takes half of the other 155, rounded down to 77, and the last cell gets the
// remaining 78 up to the line end.
TEST(GridLayout, WidthCodesShareTheLine)
{
    // Added to a size, this offset marks it as plain pixels that the scaler leaves alone: at 144
    // dpi U + 30 stays 30, while a plain 20 becomes 30.
    constexpr int U = kSizeUnscaled;
    // Codes below -1000 are finer shares: -25000 is 25000 / 100000 of 200, so 50. In the row with
    // percentages above 100, the fixed 10 leaves 90, and both -100 cells get all of it. They end
    // at 180, past the line end at 100, so the last cell has width 0. An overlay at the end
    // carries its neighbour along: with {100, 100, -102} on 300 the second and third cells both
    // span 100 to 300.
    const std::vector<WidthCase> cases = {
        // R = 400 - 20 - 50 = 330; -50 takes half of it; the first -103 gets an
        // equal share of the other half; the last cell runs to the line end.
        {"mixed codes", 96, 400, {20, -103, U + 50, -50, -103}, {}, {20, 82, 50, 165, 83}, {0, 20, 102, 152, 317}},
        {"mixed codes at 192 dpi", 192, 400, {20, -103, U + 50, -50, -103}, {}, {40, 77, 50, 155, 78}, {}},
        {"the rest of the line", 96, 300, {100, -101, 10}, {}, {100, 200, 0}, {0, 100, 300}},
        {"last cell always reaches the end", 96, 300, {50, 20}, {}, {50, 250}, {}},
        {"below -1000: parts of 100000", 96, 200, {-25000, -25000, 0}, {}, {50, 50, 100}, {}},
        {"-1000 .. -105 give nothing", 96, 200, {-105, -1000, 10}, {}, {0, 0, 200}, {}},
        {"width 0 is not counted", 96, 200, {0, -50, -50}, {}, {0, 100, 100}, {}},
        {"hidden cell: width 0, not counted", 96, 200, {50, -50, -50}, {2, 0, 0}, {0, 100, 100}, {0, 0, 100}},
        {"hidden last cell still ends the line", 96, 200, {50, 20}, {0, 2}, {50, 150}, {}},
        {"overlay of the previous cell", 96, 300, {100, -102, 100, 10}, {}, {100, 100, 100, 100}, {0, 0, 100, 200}},
        {"last overlay widens the previous cell", 96, 300, {100, 100, -102}, {}, {100, 200, 200}, {0, 100, 100}},
        {"whole-line overlay takes no room", 96, 300, {100, -104, 100, 10}, {}, {100, 300, 100, 100}, {0, 0, 100, 200}},
        {"overlay as first cell", 96, 300, {-102, 100, 10}, {}, {0, 100, 200}, {0, 0, 100}},
        {"overlay as the only cell", 96, 300, {-104}, {}, {0}, {0}},
        {"unscaled codes ignore the dpi", 144, 300, {U + 30, 20, 10}, {}, {30, 30, 240}, {}},
        // Cells that overrun the line leave nothing negative behind.
        {"overrun", 96, 100, {80, 80, 10}, {}, {80, 80, 0}, {0, 80, 160}},
        {"percentages above 100", 96, 100, {-100, -100, -103, 10}, {}, {90, 90, 0, 0}, {}},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The grid is given the scaler's address, so the scaler is declared first: locals are
        // destroyed in reverse order, and it outlives the grid.
        CDpiScaler dpi(true, c.dpi, c.dpi);
        CVexGrid grid;
        grid.SetDpiScaler(&dpi);
        grid.resize(c.lineWidth, 50);
        // An assertion that stops the test, because the checks below index Lines()[0] and would
        // read past the end if the line had not been added.
        ASSERT_EQ(AddSpacerLine(grid, 20, c.codes, c.states), 0);
        grid.RecalcLayout();
        EXPECT_EQ(Widths(grid.Lines()[0]), c.widths);
        if (!c.xs.empty()) {
            EXPECT_EQ(Xs(grid.Lines()[0]), c.xs);
        }
    }
}

// Both lines ask for the whole rest of 300 with -101 and carry a maximum of 60. The spacer is cut
// to 60 and the filler after it takes what is left; the image button ignores the limit and keeps
// 300. No scaler is set, so 60 means 60 pixels.
TEST(GridLayout, MaximumWidthCodeLimitsAllButImageButtons)
{
    CVexGrid grid;
    grid.resize(300, 40);
    CColumnDescriber limited = Spacer(-101);
    limited.maxWidthCode = 60;
    CColumnDescriber button(kImageButtonCell, -101, nullptr, 0, -1, -1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 15,
                            nullptr);
    button.maxWidthCode = 60;
    CColumnDescriber filler = Spacer(10);
    grid.AddLine(20, {&limited, &filler});
    grid.AddLine(20, {&button, &filler});
    grid.RecalcLayout();
    EXPECT_EQ(grid.Lines()[0].cells[0].width, 60);
    EXPECT_EQ(grid.Lines()[1].cells[0].width, 300);
}

// A column of lines with one spacer each. The hidden list may be shorter than the codes, and lines
// past its end stay shown. The total is the value RecalcLayout returns: the summed height of the
// lines, which can exceed the grid's height.
struct HeightCase {
    const char* name;
    int gridHeight;
    bool fit;
    std::vector<int> codes; // one line each
    std::vector<bool> hidden;
    std::vector<int> heights;
    int total;
};

// Negative height codes are weights. Fitted, {20, -1, -3} in 100 leaves 80 for a weight of 4, so a
// unit is 20 and the lines get 20 and 60. In the row with weights above the line count, 90 - 20 =
// 70 is shared by a weight of 5: a unit of 14 gives 28 and 42.
TEST(GridLayout, HeightCodes)
{
    constexpr int U = kSizeUnscaled;
    const std::vector<HeightCase> cases = {
        {"fixed lines", 100, false, {20, U + 15, 0}, {}, {20, 15, 0}, 35},
        {"fit shares the rest by weight", 100, true, {20, -1, -3}, {}, {20, 20, 60}, 100},
        // Unfitted: fixed sum / (lines of the grid - weight sum) = 30 / (3 - 1).
        {"unfitted unit", 100, false, {10, 20, -1}, {}, {10, 20, 15}, 45},
        {"hidden line gets 0", 100, false, {20, 30, 40}, {false, true, false}, {20, 0, 40}, 60},
        {"hidden lines carry no weight", 100, true, {-1, -1, 20}, {false, true, false}, {80, 0, 20}, 100},
        // The weights reach the line count: nothing to divide by; the lines
        // share the room left as if fitted.
        {"weights equal the line count", 100, false, {-1, -1}, {}, {50, 50}, 100},
        {"weights above the line count", 90, false, {20, -2, -3}, {}, {20, 28, 42}, 90},
        // Fixed lines taller than the grid leave the proportional ones at 0, not below.
        {"no room left", 50, true, {80, -1}, {}, {80, 0}, 80},
        {"line of weight 0 and no cells", 100, true, {}, {}, {}, 0},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        CVexGrid grid;
        grid.resize(200, c.gridHeight);
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            AddSpacerLine(grid, c.codes[i], {10});
            // ShowLine finds a line through the name of one of its cells, so the line's only cell
            // must be named first. The names carry the line index to keep them distinct within the
            // grid.
            if (i < c.hidden.size() && c.hidden[i]) {
                grid.SetCellName("L" + std::to_string(i), static_cast<int>(i), 0);
                EXPECT_TRUE(grid.ShowLine("L" + std::to_string(i), false));
            }
        }
        // The four zeros are the margins; the last argument chooses between fitting the lines to
        // the grid's height and leaving them unfitted. The heights are read afterwards because
        // this call is what sets them.
        EXPECT_EQ(grid.RecalcLayout(0, 0, 0, 0, c.fit), c.total);
        EXPECT_EQ(Heights(grid), c.heights);
    }
}

// Hiding a line takes away its height but not its horizontal layout. Its widths are still worked
// out: 200 - 50 - 10 = 140, half of that is 70 for the -50 cell, and the last cell runs from 120
// to 200. The next line moves up to y 0, and the total counts only its 30.
TEST(GridLayout, HiddenLineKeepsItsCellPositions)
{
    CVexGrid grid;
    grid.resize(200, 100);
    AddSpacerLine(grid, 20, {50, -50, 10});
    AddSpacerLine(grid, 30, {50, -50, 10});
    grid.SetCellName("Hidden", 0, 0);
    grid.ShowLine("Hidden", false);
    EXPECT_EQ(grid.RecalcLayout(), 30);
    const CLineDescriber& hidden = grid.Lines()[0];
    EXPECT_EQ(Widths(hidden), (std::vector<int>{50, 70, 80}));
    EXPECT_EQ(Xs(hidden), (std::vector<int>{0, 50, 120}));
    for (const CColumnDescriber& cell : hidden.cells) {
        EXPECT_EQ(cell.height, 0);
    }
    EXPECT_EQ(grid.Lines()[1].cells[0].y, 0);
}

// Left margin 10 and right margin 30 leave 160 of the 200, so each -50 cell is 80 wide and the
// second starts at 10 + 80 = 90. The top margin of 5 moves the line down but is not part of the
// returned height of 20.
TEST(GridLayout, MarginsNarrowTheLines)
{
    CVexGrid grid;
    grid.resize(200, 100);
    AddSpacerLine(grid, 20, {-50, -50});
    EXPECT_EQ(grid.RecalcLayout(10, 5, 30, 0, false), 20);
    const CColumnDescriber& first = grid.Lines()[0].cells[0];
    EXPECT_EQ(first.WholeRect(), QRect(10, 5, 80, 20));
    EXPECT_EQ(grid.Lines()[0].cells[1].WholeRect(), QRect(90, 5, 80, 20));
}

// An anchor cell with a group of two lines inside.
struct GroupGrid {
    explicit GroupGrid(int anchorHeightCode, int anchorWidthCode = 100)
    {
        grid.resize(300, 200);
        CColumnDescriber anchor = Spacer(anchorWidthCode);
        CColumnDescriber rest = Spacer(10);
        grid.AddLine(2, anchorHeightCode, std::vector<const CColumnDescriber*>{&anchor, &rest});
        // The name has to exist before AddLineForCell, which looks up the anchor by it.
        grid.SetCellName("Anchor", 0, 0);
        CColumnDescriber a = Spacer(-50);
        CColumnDescriber b = Spacer(-50);
        // Group lines share the grid's numbering with ordinary lines, hence 1 and 2. A constructor
        // cannot use the ASSERT macros of GoogleTest, since they return from the function, so
        // these are EXPECT.
        EXPECT_EQ(grid.AddLineForCell("Anchor", 30, {&a, &b}), 1);
        EXPECT_EQ(grid.AddLineForCell("Anchor", 40, {&a, &b}), 2);
        AddSpacerLine(grid, 10, {10});
    }
    CVexGrid grid;
};

TEST(GridLayout, GroupsLieInTheirAnchorCell)
{
    GroupGrid fixed(20);
    fixed.grid.RecalcLayout();
    // A fixed anchor keeps its height; its group's lines keep theirs inside it.
    EXPECT_EQ(fixed.grid.Lines()[0].cells[0].WholeRect(), QRect(0, 0, 100, 20));
    EXPECT_EQ(fixed.grid.Lines()[1].cells[1].WholeRect(), QRect(50, 0, 50, 30));
    EXPECT_EQ(fixed.grid.Lines()[2].cells[0].WholeRect(), QRect(0, 30, 50, 40));
    EXPECT_EQ(fixed.grid.Lines()[3].cells[0].y, 20);

    // A proportional anchor grows its line to the height of the group's content,
    // from the anchor cell on.
    GroupGrid proportional(-1);
    proportional.grid.RecalcLayout();
    EXPECT_EQ(proportional.grid.Lines()[0].cells[0].height, 70);
    EXPECT_EQ(proportional.grid.Lines()[0].cells[1].height, 70);
    EXPECT_EQ(proportional.grid.Lines()[3].cells[0].y, 70);
}

// Inside a fixed anchor the weights share the anchor's height even though the layout is unfitted:
// 60 over a weight of 1 + 2 gives a unit of 20, so the lines are 20 and 40 high.
TEST(GridLayout, ProportionalGroupLinesFillAFixedAnchor)
{
    CVexGrid grid;
    grid.resize(300, 200);
    CColumnDescriber anchor = Spacer(100);
    grid.AddLine(60, {&anchor});
    grid.SetCellName("Anchor", 0, 0);
    CColumnDescriber cell = Spacer(10);
    grid.AddLineForCell("Anchor", -1, {&cell});
    grid.AddLineForCell("Anchor", -2, {&cell});
    grid.RecalcLayout();
    // The anchor, last of its line, reaches the line end.
    EXPECT_EQ(grid.Lines()[1].cells[0].WholeRect(), QRect(0, 0, 300, 20));
    EXPECT_EQ(grid.Lines()[2].cells[0].WholeRect(), QRect(0, 20, 300, 40));
}

// Parent, grid and hosted window live on the stack, declared from the outside in. They are
// destroyed in reverse, so each child leaves its parent before the parent's destructor would
// delete its remaining children. Keep that order when adding widgets.
TEST(GridLayout, GroupOfAHiddenAnchorIsEmptiedAndHidesItsWindows)
{
    QWidget parent;
    parent.resize(300, 200);
    CVexGrid grid(&parent);
    grid.resize(300, 200);
    QWidget hosted(&grid);
    hosted.resize(20, 10);
    grid.AddWindow(&hosted);
    CColumnDescriber anchor = Spacer(100);
    grid.AddLine(50, {&anchor});
    grid.SetCellName("Anchor", 0, 0);
    CColumnDescriber window(kWindowCell, 40, 0, kAlignCentre, kCellActive, 0, 0, 0, 0, 15);
    grid.AddLineForCell("Anchor", 30, {&window});
    // Qt reports a child as visible only while its ancestors are shown, so without this the first
    // isVisible check could not succeed.
    parent.show();

    grid.RecalcLayout();
    EXPECT_TRUE(hosted.isVisible());
    // The window cell is the last of its line and therefore 300 wide despite its code of 40.
    // Centring gives x = (300 - 20) / 2 = 140 and y = (30 - 10) / 2 = 10.
    EXPECT_EQ(hosted.geometry(), QRect(140, 10, 20, 10));

    // Disabling the anchor has to reach the group in the next layout: its cells get an empty
    // rectangle, and a window hosted in one of them is hidden along with it.
    grid.EnableCell("Anchor", false);
    grid.RecalcLayout();
    EXPECT_EQ(grid.Lines()[1].cells[0].WholeRect(), QRect(0, 0, 0, 0));
    EXPECT_FALSE(hosted.isVisible());
}

// The first thing tested is that RecalcLayout returns at all. A layout that followed the group
// from anchor to group and back without a stop would recurse without end. Afterwards the outer
// cell must still be found by a hit test, while the cell that now bears the name counts as not
// visible.
TEST(GridLayout, AGroupHoldingItsOwnAnchorEnds)
{
    CVexGrid grid;
    grid.resize(300, 200);
    CColumnDescriber anchor = Spacer(100);
    grid.AddLine(-1, {&anchor});
    grid.SetCellName("Ring", 0, 0);
    CColumnDescriber inner = Spacer(50);
    ASSERT_EQ(grid.AddLineForCell("Ring", -1, {&inner}), 1);
    // The group's cell takes the anchor's name: the group now holds its anchor.
    ASSERT_TRUE(grid.SetCellName("Ring", 1, 0));
    grid.RecalcLayout(0, 0, 0, 0, true);
    EXPECT_EQ(grid.HitTest(QPoint(1, 1)), &grid.Lines()[0].cells[0]);
    EXPECT_FALSE(grid.IsCellVisible("Ring"));
}

// INT_MIN has no positive counterpart in an int, and signed overflow is undefined, so scaling,
// negating or summing such codes needs care. No exact sizes are expected here: whatever the layout
// makes of these codes, no cell may end up with a negative width or height, fitted or not.
TEST(GridLayout, CodesBeyondAnyScreenDoNotOverflow)
{
    CVexGrid grid;
    grid.resize(300, 200);
    for (const int code : {INT_MAX, INT_MIN, INT_MIN + 1, -1001, kSizeUnscaled - 1}) {
        AddSpacerLine(grid, code, {INT_MAX, INT_MIN, -103, -101, INT_MIN});
    }
    for (const bool fit : {false, true}) {
        grid.RecalcLayout(0, 0, 0, 0, fit);
        for (const CLineDescriber& line : grid.Lines()) {
            for (const CColumnDescriber& cell : line.cells) {
                EXPECT_GE(cell.width, 0);
                EXPECT_GE(cell.height, 0);
            }
        }
    }
}

// Only the alignment varies; the cell and the window keep their sizes, so each expected rectangle
// can be worked out from the cell alone.
struct WindowCase {
    int alignment;
    QRect placed; // in a cell (10, 0, 100, 50), window 20 x 10
};

// Codes 0 to 8 form a grid of their own: the remainder by 3 picks centre, left or right, and the
// quotient picks top, middle or bottom. Code 5 gives x = 10 + 100 - 20 = 90 and y = (50 - 10) / 2
// = 20. Code 9 fills the cell, 10 and 11 stretch the width only, and 12, 13 and -1 all centre the
// window at its own size.
TEST(GridLayout, WindowCellsPlaceTheirWindowByAlignment)
{
    const std::vector<WindowCase> cases = {
        {0, QRect(50, 0, 20, 10)},   {1, QRect(10, 0, 20, 10)},    {2, QRect(90, 0, 20, 10)},
        {3, QRect(50, 20, 20, 10)},  {4, QRect(10, 20, 20, 10)},   {5, QRect(90, 20, 20, 10)},
        {6, QRect(50, 40, 20, 10)},  {7, QRect(10, 40, 20, 10)},   {8, QRect(90, 40, 20, 10)},
        {9, QRect(10, 0, 100, 50)},  {10, QRect(10, 20, 100, 10)}, {11, QRect(10, 0, 100, 10)},
        {12, QRect(50, 20, 20, 10)}, {13, QRect(50, 20, 20, 10)},  {-1, QRect(50, 20, 20, 10)},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.alignment);
        QWidget parent;
        CVexGrid grid(&parent);
        // The grid sits away from its parent's origin on purpose. The hosted window is the grid's
        // child, so the offset of 5 and 7 must not appear in its geometry.
        grid.setGeometry(5, 7, 200, 100);
        QWidget hosted(&grid);
        hosted.resize(20, 10);
        grid.AddWindow(&hosted);
        CColumnDescriber left = Spacer(10);
        CColumnDescriber window(kWindowCell, 100, 0, c.alignment, kCellActive, 0, 0, 0, 0, 15);
        CColumnDescriber rest = Spacer(10);
        grid.AddLine(50, {&left, &window, &rest});
        grid.RecalcLayout();
        EXPECT_EQ(hosted.geometry(), c.placed);
    }
}

// The hosted window is a sibling of the grid, not its child. Its geometry is relative to their
// common parent, so the cell's corner (0, 0) has to become (30, 40), the grid's own position.
TEST(GridLayout, WindowInAnotherParentIsPlacedInItsParentsCoordinates)
{
    QWidget top;
    top.resize(400, 300);
    CVexGrid grid(&top);
    grid.setGeometry(30, 40, 200, 100);
    QWidget hosted(&top);
    hosted.resize(20, 10);
    grid.AddWindow(&hosted);
    CColumnDescriber window(kWindowCell, 100, 0, kAlignTopLeft, kCellActive, 0, 0, 0, 0, 15);
    CColumnDescriber rest = Spacer(10);
    grid.AddLine(50, {&window, &rest});
    grid.RecalcLayout();
    EXPECT_EQ(hosted.geometry(), QRect(30, 40, 20, 10));
}

// Inactive cells keep their window on screen; hidden and blank cells, and a line of height 0, take
// it away. In the edge row the window starts 2 pixels in from the left and top, and its size stays
// the same.
TEST(GridLayout, WindowCellsShowTheirWindowOnlyWhenShownAndTall)
{
    struct Case {
        const char* name;
        int state;
        int heightCode;
        int edgeType;
        bool visible;
        QRect placed;
    };
    const std::vector<Case> cases = {
        {"active", kCellActive, 50, 0, true, QRect(0, 0, 20, 10)},
        {"inactive", kCellInactive, 50, 0, true, QRect(0, 0, 20, 10)},
        {"hidden", kCellHidden, 50, 0, false, QRect(0, 0, 20, 10)},
        {"blank", kCellBlank, 50, 0, false, QRect(0, 0, 20, 10)},
        {"height 0", kCellActive, 0, 0, false, QRect(0, 0, 20, 10)},
        {"edge keeps 2 pixels", kCellActive, 50, 0x0A, true, QRect(2, 2, 20, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        CVexGrid grid(&parent);
        grid.resize(200, 100);
        QWidget hosted(&grid);
        hosted.resize(20, 10);
        grid.AddWindow(&hosted);
        CColumnDescriber window(kWindowCell, 100, 0, kAlignTopLeft, c.state, 0, 0, 0,
                                static_cast<std::uint16_t>(c.edgeType), 15);
        CColumnDescriber rest = Spacer(10);
        grid.AddLine(c.heightCode, {&window, &rest});
        // Showing the parent also shows children that were not hidden explicitly, so the layout
        // that follows has to do the hiding.
        parent.show();
        grid.RecalcLayout();
        EXPECT_EQ(hosted.isVisible(), c.visible);
        EXPECT_EQ(hosted.geometry(), c.placed);
    }
}

// The last three fields mirror ImagePlacement: where drawing starts, which point of the image is
// drawn there, and how much is drawn. The width code matters for alignments 10 and 11 in these
// rows.
struct AlignCase {
    int alignment;
    QRect rect;
    int widthCode;
    QSize image;
    QPoint destination;
    QPoint source;
    QSize size;
};

// Code 10 with width 60 centres the strip: x = 10 + (100 - 60) / 2 = 30. A code of 0 or one wider
// than the cell gives the full 100. An image of 140 x 80 centred in 100 x 50 loses (140 - 100) / 2
// = 20 on the left and 15 at the top, which become the source offset. Code 12 shrinks but never
// enlarges: 40 x 100 becomes 20 x 50, while 40 x 30 keeps its size.
TEST(GridLayout, AlignImageInRect)
{
    const std::vector<AlignCase> cases = {
        // Smaller image.
        {0, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(40, 20), QPoint(0, 0), QSize(40, 30)},
        {1, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(10, 20), QPoint(0, 0), QSize(40, 30)},
        {2, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(70, 20), QPoint(0, 0), QSize(40, 30)},
        {3, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(40, 30), QPoint(0, 0), QSize(40, 30)},
        {4, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(10, 30), QPoint(0, 0), QSize(40, 30)},
        {5, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(70, 30), QPoint(0, 0), QSize(40, 30)},
        {6, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(40, 40), QPoint(0, 0), QSize(40, 30)},
        {7, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(10, 40), QPoint(0, 0), QSize(40, 30)},
        {8, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(70, 40), QPoint(0, 0), QSize(40, 30)},
        {9, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(10, 20), QPoint(0, 0), QSize(100, 50)},
        {10, QRect(10, 20, 100, 50), 60, QSize(40, 30), QPoint(30, 30), QPoint(0, 0), QSize(60, 30)},
        {10, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(10, 30), QPoint(0, 0), QSize(100, 30)},
        {11, QRect(10, 20, 100, 50), kSizeUnscaled + 60, QSize(40, 30), QPoint(30, 20), QPoint(0, 0), QSize(60, 30)},
        {11, QRect(10, 20, 100, 50), 200, QSize(40, 30), QPoint(10, 20), QPoint(0, 0), QSize(100, 30)},
        // Larger image: cut, the source offset shows which part.
        {0, QRect(0, 0, 100, 50), 0, QSize(140, 80), QPoint(0, 0), QPoint(20, 0), QSize(100, 50)},
        {3, QRect(0, 0, 100, 50), 0, QSize(140, 80), QPoint(0, 0), QPoint(20, 15), QSize(100, 50)},
        {8, QRect(0, 0, 100, 50), 0, QSize(140, 80), QPoint(0, 0), QPoint(40, 30), QSize(100, 50)},
        {1, QRect(0, 0, 100, 50), 0, QSize(140, 80), QPoint(0, 0), QPoint(0, 0), QSize(100, 50)},
        // 12 fits keeping the aspect.
        {12, QRect(0, 0, 100, 50), 0, QSize(40, 30), QPoint(30, 10), QPoint(0, 0), QSize(40, 30)},
        {12, QRect(0, 0, 100, 50), 0, QSize(40, 100), QPoint(40, 0), QPoint(0, 0), QSize(20, 50)},
        {12, QRect(0, 0, 100, 50), 0, QSize(200, 20), QPoint(0, 20), QPoint(0, 0), QSize(100, 10)},
        {12, QRect(0, 0, 100, 50), 0, QSize(200, 200), QPoint(25, 0), QPoint(0, 0), QSize(50, 50)},
        // An image without area has nothing to fit.
        {12, QRect(0, 0, 100, 50), 0, QSize(0, 30), QPoint(0, 0), QPoint(0, 0), QSize(0, 0)},
        {12, QRect(0, 0, 100, 50), 0, QSize(30, 0), QPoint(0, 0), QPoint(0, 0), QSize(0, 0)},
        // Codes 13 and above set nothing.
        {13, QRect(10, 20, 100, 50), 0, QSize(40, 30), QPoint(0, 0), QPoint(0, 0), QSize(0, 0)},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " image " << c.image.width() << "x"
                                        << c.image.height());
        // With no scaler the width code is taken as pixels, so the plain code 200 and
        // kSizeUnscaled + 60 both work unscaled here.
        const ImagePlacement placed = AlignImageInRect(c.alignment, c.rect, c.widthCode, c.image, nullptr);
        EXPECT_EQ(placed.destination, c.destination);
        EXPECT_EQ(placed.source, c.source);
        EXPECT_EQ(placed.size, c.size);
    }
}

// Only the width code is scaled: 60 becomes 120 at 192 dpi and is centred at (200 - 120) / 2 = 40.
// The height stays that of the image, 10.
TEST(GridLayout, AlignmentWidthCodesScaleWithTheScaler)
{
    CDpiScaler dpi(true, 192, 192);
    const ImagePlacement placed = AlignImageInRect(11, QRect(0, 0, 200, 50), 60, QSize(10, 10), &dpi);
    EXPECT_EQ(placed.size, QSize(120, 10));
    EXPECT_EQ(placed.destination, QPoint(40, 0));
}

} // namespace
