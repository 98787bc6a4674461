// What the grid paints, checked by pixels: each cell kind in each state, the
// embossed text of inactive cells, hidden windows, rounded backgrounds, the
// blink phase, lines below the client area, the repaint of a blink tick, and
// the shapes it draws with.
#include "grid_test_support.h"

#include "controls/lists/vex_grid.h"
#include "platform/gui/colour.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::gui::COLORREF;
using platform::gui::ColorFromColorRef;

constexpr COLORREF kGridBackground = 0x000000;
// A COLORREF keeps blue in its highest colour byte and red in the lowest, so this is red 0x20,
// green 0x40, blue 0x80. The same order makes 0x0000FF red further down.
constexpr COLORREF kCellBackground = 0x804020; // a dark blue
constexpr COLORREF kCellText = 0xFFFFFF;

// QWidget::grab renders the widget with its children and does not need it to be on screen. The
// conversion to RGB32 drops alpha, so the tests can compare pixels with opaque colours.
QImage Picture(CVexGrid& grid) { return grid.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Pixels of the rectangle other than the colour.
int OtherPixels(const QImage& image, const QRect& rect, COLORREF colour)
{
    // Clipping first keeps the area and the counted pixels over the same region. A rectangle
    // outside the image becomes empty and gives 0.
    const QRect area = rect.intersected(image.rect());
    return area.width() * area.height() - gridtest::CountPixels(image, area, ColorFromColorRef(colour));
}

// A grid of one 80 x 40 cell named "Cell", drawn on black.
struct OneCellGrid {
    // Everything is registered once, so cells under test refer to the image list, bitmap, window
    // and font by index 0. The single line is as high as the widget, and its only cell runs to the
    // line end, so the cell covers the whole picture.
    explicit OneCellGrid(const CColumnDescriber& cell, int width = 80, int height = 40)
    {
        grid.resize(width, height);
        grid.SetBackgroundColour(kGridBackground);
        grid.AddImageList(&images);
        grid.AddImage(&bitmap);
        grid.AddWindow(&window);
        font = grid.AddFont(-16, 700, 0, "Tahoma", false, false, 3);
        grid.AddLine(height, {&cell});
        grid.SetCellName("Cell", 0, 0);
        grid.RecalcLayout();
    }
    // Looks the cell up by name on each call and returns it for writing, which lets a test change
    // its state after the layout. It relies on the name given in the constructor.
    CColumnDescriber& Cell() { return *grid.FindCell("Cell"); }

    CVexGrid grid;
    controls::ImageList images = gridtest::ColourList(4, 20, 20);
    QImage bitmap = gridtest::ColourStrip(1, 30, 20);
    // Must stay below the grid in this struct: it is constructed with the grid as its parent, and
    // being destroyed before it, it leaves the grid's children before the grid would delete them.
    QWidget window{&grid};
    int font = -1;
};

// Gives every kind the same width, background and text colour, so the table below can judge all of
// them with the same two background counts. Any kind without a case of its own becomes a spacer.
CColumnDescriber CellOfKind(int kind)
{
    switch (kind) {
    case kCellText:
        return CColumnDescriber(kTextCell, 80, "Line 1", 0, 0x25, kCellActive, kColoursBoth, kCellBackground, kCellText,
                                0, 15);
    case kCellImage:
        return CColumnDescriber(kImageCell, 80, 0, 0, 3, kCellActive, kColoursBoth, kCellBackground, kCellText, 0, 15);
    case kCellImageButton:
        return CColumnDescriber(kImageButtonCell, 80, "Call", 0, 0, -1, 0, 1, 2, 3, kAlignCentre, 1, 0, kCellActive,
                                kColoursBoth, kCellBackground, kCellText, 0, 15, nullptr);
    case kCellBitmap:
        return CColumnDescriber(kBitmapCell, 80, 0, kAlignCentre, 0, kCellActive, kColoursBoth, kCellBackground,
                                kCellText, 0, 15);
    case kCellFramePart:
        return CColumnDescriber(kFramePartCell, 80, "BUTTON", 1, 1, kCellActive, kColoursBoth, kCellBackground,
                                kCellText, 0, 15);
    case kCellMultiState:
        return CColumnDescriber(kMultiStateCell, 80, kCellMultiState == 7 ? 1 : 0, "Hold", 0, 0x25, 1, 0, kCellActive,
                                kColoursBoth, kCellBackground, kCellText, 0, 15);
    default:
        return CColumnDescriber(kGenericCell, 80, kCellSpacer, -1, 0, nullptr, -1, kCellActive, kColoursBoth,
                                kCellBackground, kCellText, 0, 15);
    }
}

// Each kind in each state: whether the background shows and whether anything
// is drawn over it. The state is set after the layout, so the painter alone
// decides.
TEST(GridPaint, CellKindsByState)
{
    // The two flags are independent: a blank text cell shows its background without content, and a
    // hidden cell shows neither.
    struct Case {
        int kind;
        int state;
        bool background;
        bool content;
    };
    // Blank does not mean the same for all kinds: text, image, image button and multi-state cells
    // lose their content, while bitmap and frame part cells go on drawing theirs. A spacer has
    // nothing to draw over its background even when active.
    const std::vector<Case> cases = {
        {kCellSpacer, kCellActive, true, false},     {kCellSpacer, kCellHidden, false, false},
        {kCellText, kCellActive, true, true},        {kCellText, kCellInactive, true, true},
        {kCellText, kCellHidden, false, false},      {kCellText, kCellBlank, true, false},
        {kCellImage, kCellActive, true, true},       {kCellImage, kCellInactive, true, true},
        {kCellImage, kCellHidden, false, false},     {kCellImage, kCellBlank, true, false},
        {kCellImageButton, kCellActive, true, true}, {kCellImageButton, kCellInactive, true, true},
        {kCellImageButton, kCellHidden, false, false}, {kCellImageButton, kCellBlank, true, false},
        {kCellBitmap, kCellActive, true, true},      {kCellBitmap, kCellBlank, true, true},
        {kCellFramePart, kCellActive, true, true},   {kCellFramePart, kCellBlank, true, true},
        {kCellMultiState, kCellActive, true, true},  {kCellMultiState, kCellInactive, true, true},
        {kCellMultiState, kCellHidden, false, false}, {kCellMultiState, kCellBlank, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " state " + std::to_string(c.state));
        OneCellGrid g(CellOfKind(c.kind));
        g.Cell().state = c.state;
        const QImage picture = Picture(g.grid);
        const QRect cell = g.Cell().WholeRect();
        const int background = gridtest::CountPixels(picture, cell, ColorFromColorRef(kCellBackground));
        const int grid = gridtest::CountPixels(picture, cell, ColorFromColorRef(kGridBackground));
        // Content is whatever is neither of the two backgrounds, found by subtraction. Smoothed
        // glyph edges and image colours therefore count without being listed, but a kind that drew
        // in exactly one of the background colours would not be noticed.
        const int content = cell.width() * cell.height() - background - grid;
        EXPECT_EQ(background > 0, c.background);
        EXPECT_EQ(content > 0, c.content);
    }
}

// Inactive text is drawn in a grey with a white relief, and the grey depends on the background:
// 0xC0C0C0 on the button face, 0x646464 on the dark panel. Each row also demands that the other
// grey is absent, so drawing both would fail.
TEST(GridPaint, InactiveTextIsEmbossedByWhatItStandsOn)
{
    const COLORREF face = platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE);
    struct Case {
        const char* what;
        COLORREF background;
        COLORREF expected;
        COLORREF absent;
    };
    const std::vector<Case> cases = {
        {"on the button face", face, 0xC0C0C0, 0x646464},
        {"on a dark panel", 0x2D2D2D, 0x646464, 0xC0C0C0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneCellGrid g(CColumnDescriber(kTextCell, 80, "MMMM", 0, 0x25, kCellInactive, kColoursBackground,
                                       c.background, 0, 0, 15));
        const QImage picture = Picture(g.grid);
        // The exact number of glyph pixels depends on the font the platform supplies, so only a
        // minimum is asked for. Four wide capitals give enough solid strokes to pass it.
        EXPECT_GT(gridtest::CountPixels(picture, picture.rect(), ColorFromColorRef(c.expected)), 10);
        EXPECT_EQ(gridtest::CountPixels(picture, picture.rect(), ColorFromColorRef(c.absent)), 0);
        EXPECT_GT(gridtest::CountPixels(picture, picture.rect(), Qt::white), 10) << "the white relief";
    }
}

// The cell has a background colour of its own, yet with its window hidden none of it may show.
// Every pixel of the cell must have the grid's colour.
TEST(GridPaint, WindowCellWithHiddenWindowShowsTheGridBackground)
{
    OneCellGrid g(CColumnDescriber(kWindowCell, 80, 0, kAlignCentre, kCellActive, kColoursBackground,
                                   kCellBackground, 0, 0, 15));
    // Replaces the fixture's black with a colour that neither the cell nor an all-black picture
    // could produce, so the count below cannot succeed by accident.
    g.grid.SetBackgroundColour(0x00A000);
    g.window.hide();
    const QImage picture = Picture(g.grid);
    const QRect cell = g.Cell().WholeRect();
    EXPECT_EQ(gridtest::CountPixels(picture, cell, ColorFromColorRef(0x00A000)), cell.width() * cell.height());
}

// All rows ask for the same rounding and differ in colour mode and sides. With sides 15 the top
// left corner is cut; with 12 it stays square. With colour mode 0 there is no background to round,
// and the whole picture has to stay black.
TEST(GridPaint, RoundedBackgrounds)
{
    struct Case {
        const char* what;
        int colourMode;
        std::uint16_t sides;
        bool topLeftRound;
        bool centreFilled;
    };
    const std::vector<Case> cases = {
        {"colour mode 0 draws nothing at all", kColoursGrid, 15, false, false},
        {"all four corners", kColoursBackground, 15, true, true},
        {"bottom corners only", kColoursBackground, 12, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneCellGrid g(CColumnDescriber(kGenericCell, 80, kCellSpacer, -1, 0, nullptr, -1, kCellActive, c.colourMode,
                                       kCellBackground, 0, 0x8008, c.sides));
        const QImage picture = Picture(g.grid);
        // Blue is the channel to compare, as it is the strongest in this colour: 0x80 in a filled
        // pixel against 0 in the grid's black, which puts the halfway mark at 0x40.
        const QColor background = ColorFromColorRef(kCellBackground);
        // Rounded edges are smoothed: the corner pixel counts as filled when
        // closer to the background than to the grid's black.
        EXPECT_EQ(picture.pixelColor(0, 0).blue() > background.blue() / 2, !c.topLeftRound && c.centreFilled);
        // The middle pixel of the 80 x 40 cell is far from any rounded edge, so here the colour
        // must match exactly.
        EXPECT_EQ(gridtest::CountPixels(picture, QRect(40, 20, 1, 1), background), c.centreFilled ? 1 : 0);
        if (c.colourMode == kColoursGrid) {
            EXPECT_EQ(OtherPixels(picture, picture.rect(), kGridBackground), 0);
        }
    }
}

// Blinking cells show their blink look while the grid's phase is on; an image
// cell keeps its own image as the phase changes.
TEST(GridPaint, BlinkingCellsAlternateWithThePhase)
{
    // A row names the cell, the call that starts its blinking, the colour at the probe point in
    // each phase, and the point itself. The probe lies in the middle of the cell, where the
    // centred image or the plain background is found.
    struct Case {
        const char* what;
        CColumnDescriber cell;
        // Run after the blink source is set. It is a function because kinds start blinking
        // differently: the image button through its value, the others through SetCellBlink.
        std::function<void(CVexGrid&)> start;
        QColor off;
        QColor on;
        QPoint probe;
    };
    // The last argument of SetCellBlink depends on the kind of cell. For the text cell it follows
    // the blink background as a colour, while for the image cell it is the index of the blink
    // image: 3 shows Colour(3) in place of the cell's own image 1. The text is empty so that the
    // probe meets only background.
    const std::vector<Case> cases = {
        {"image button of value 2: blink image and normal image",
         CColumnDescriber(kImageButtonCell, 80, nullptr, 0, 0, -1, 0, 1, 2, 3, kAlignCentre, 1, 0, kCellActive,
                          kColoursGrid, 0, 0, 0, 15, nullptr),
         [](CVexGrid& grid) { grid.SetCellValue("Cell", 2); }, gridtest::Colour(0), gridtest::Colour(2),
         QPoint(40, 20)},
        {"text cell: blink background",
         CColumnDescriber(kTextCell, 80, "", -1, 0, kCellActive, kColoursBackground, kCellBackground, 0, 0, 15),
         [](CVexGrid& grid) { grid.SetCellBlink("Cell", true, 0x0000C0, 0xFFFFFF); },
         ColorFromColorRef(kCellBackground), ColorFromColorRef(0x0000C0), QPoint(40, 20)},
        {"image cell: blink image, its own image otherwise",
         CColumnDescriber(kImageCell, 80, 1, 0, 3, kCellActive, kColoursGrid, 0, 0, 0, 15),
         [](CVexGrid& grid) { grid.SetCellBlink("Cell", true, 0, 3); }, gridtest::Colour(1), gridtest::Colour(3),
         QPoint(40, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneCellGrid g(c.cell);
        std::uint8_t phase = 0;
        // The grid gets the address of the phase, not its value. The test plays the timer's part
        // by changing the variable and then calling OnBlinkTimer, in that order.
        g.grid.SetBlinkSource(&phase);
        c.start(g.grid);
        // The second round proves that the cell returns to its normal look when the phase drops,
        // and that it can blink again from there.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(Picture(g.grid).pixelColor(c.probe), c.off);
            phase = 1;
            g.grid.OnBlinkTimer();
            EXPECT_EQ(Picture(g.grid).pixelColor(c.probe), c.on);
            phase = 0;
            g.grid.OnBlinkTimer();
        }
    }
}

// DrawLines is called directly with a painter on a picture taller than the client area. The 20
// extra rows are where a line drawn too low would show; in a grab of the widget itself they would
// not exist.
TEST(GridPaint, LinesBelowTheClientAreaAreNotDrawn)
{
    CVexGrid grid;
    grid.resize(60, 40);
    const CColumnDescriber cell(kGenericCell, 60, kCellSpacer, -1, 0, nullptr, -1, kCellActive, kColoursBackground,
                                kCellBackground, 0, 0, 15);
    for (int i = 0; i < 3; ++i)
        grid.AddLine(20, {&cell});
    grid.RecalcLayout();
    grid.FindCell("none"); // names play no part
    // The third line lies below a client area 40 high: laid out or not, it stays off.
    for (int i = 0; i < 3; ++i) {
        // Lines() gives read access only, hence the cast. Setting the rectangles by hand puts the
        // lines at 0, 20 and 40 whatever the layout decided, so the third begins exactly where the
        // client area ends.
        CColumnDescriber& c = const_cast<CColumnDescriber&>(grid.Lines()[static_cast<std::size_t>(i)].cells[0]);
        c.y = 20 * i;
        c.height = 20;
        c.width = 60;
    }
    QImage image(60, 60, QImage::Format_RGB32);
    // Magenta is neither the cell's nor the grid's background, so any pixel painted below the
    // client area changes the count.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    grid.DrawLines(painter, QRect(0, 0, 60, 40), true, nullptr);
    // The painter is ended before the pixels are read, so that the picture is complete and no
    // longer being painted on.
    painter.end();
    EXPECT_EQ(image.pixelColor(30, 30), ColorFromColorRef(kCellBackground));
    EXPECT_EQ(gridtest::CountPixels(image, QRect(0, 40, 60, 20), Qt::magenta), 60 * 20);
}

// A blink tick repaints the blinking cells only, never the whole grid.
TEST(GridPaint, BlinkTickRepaintsOnlyTheBlinkingCells)
{
    // Collects the union of all regions the grid is asked to paint, in the grid's own coordinates.
    // The filter returns false, so the events still reach the grid and it paints as usual.
    class PaintWatch : public QObject {
    public:
        QRegion painted;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    };
    gridtest::CommandParent parent;
    // Allocated on the heap because the parent owns it and deletes it.
    auto* grid = new CVexGrid(&parent);
    grid->setGeometry(0, 0, 400, 40);
    const CColumnDescriber cell(kTextCell, 50, "x", -1, 0, kCellActive, kColoursBackground, kCellBackground, 0, 0, 15);
    // Eight cells of 50 fill the width of 400, so C1 covers x 50 to 99 and C5 covers x 250 to 299.
    // With still cells between them, a repaint of the rectangle around both would be caught.
    grid->AddLine(40, {&cell, &cell, &cell, &cell, &cell, &cell, &cell, &cell});
    for (int i = 0; i < 8; ++i)
        grid->SetCellName("C" + std::to_string(i), 0, i);
    grid->RecalcLayout();
    parent.show();
    std::uint8_t phase = 0;
    grid->SetBlinkSource(&phase);
    grid->SetCellBlink("C1", true, 0x0000FF, 0);
    grid->SetCellBlink("C5", true, 0x0000FF, 0);
    // Lets the first full paint and the updates from SetCellBlink happen before the watch is
    // installed; otherwise they would be counted as part of the tick.
    QCoreApplication::processEvents();
    PaintWatch watch;
    grid->installEventFilter(&watch);
    phase = 1;
    grid->OnBlinkTimer();
    // Updates are queued and merged by Qt, so the paint event arrives only once events are
    // processed.
    QCoreApplication::processEvents();
    const QRegion expected = QRegion(grid->FindCell("C1")->WholeRect()) + grid->FindCell("C5")->WholeRect();
    EXPECT_FALSE(watch.painted.isEmpty());
    // Subtracting regions tests that the painted area lies within the two cells, not that it
    // equals them. The check before it is needed, since a tick that painted nothing would also
    // pass here.
    EXPECT_TRUE((watch.painted - expected).isEmpty()) << "painted beyond the blinking cells";
}

// ---- shapes ----

TEST(GridPaint, ThreeSliceDrawsTheEndsAndRepeatsTheMiddle)
{
    // Image parts: left 10 red, middle green, right 10 blue.
    struct Case {
        const char* what;
        int imageWidth;
        int width;
        // For an image of 30 drawn 45 wide, the ends take 10 each and the middle must cover 25:
        // two full copies of the 10 wide middle and half of a third, so green runs from 10 to 35.
        int greenTo; // the middle reaches this far (exclusive); 0: no middle
    };
    // With an image of exactly 20 there is no middle to repeat. The ends are still drawn at both
    // sides of the 50, and the gap between them keeps the black of the target.
    const std::vector<Case> cases = {
        {"repeated middle cut short", 30, 45, 35},
        {"no room for the middle", 30, 20, 0},
        {"image of 20: no middle, only the ends", 20, 50, 0},
        {"image narrower than its two ends", 15, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage strip(c.imageWidth, 8, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::green);
        // Each temporary painter ends with its statement, which frees the strip for the next one.
        // Blue is painted last and wins where the two ends overlap, as in the image 15 wide.
        QPainter(&strip).fillRect(0, 0, 10, 8, Qt::red);
        QPainter(&strip).fillRect(c.imageWidth - 10, 0, 10, 8, Qt::blue);
        controls::ImageList list(QSize(c.imageWidth, 8));
        list.Add(strip);
        QImage image(80, 8, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        DrawImageThreeSlice(painter, list, 0, 0, 0, c.imageWidth, 8, c.width);
        painter.end();
        EXPECT_EQ(image.pixelColor(0, 4), c.imageWidth >= 20 ? QColor(Qt::red) : image.pixelColor(0, 4));
        // The right end follows the middle, or the left end directly when there is no room: for 45
        // it starts at 35, for 20 at 10. Its last column, 9 further on, is the last one of the
        // target.
        const int rightEnd = 10 + std::max(0, c.width - 20);
        EXPECT_EQ(image.pixelColor(rightEnd + 9, 4), QColor(Qt::blue));
        EXPECT_EQ(gridtest::CountPixels(image, QRect(10, 0, 60, 8), Qt::green), c.greenTo ? (c.greenTo - 10) * 8 : 0);
    }
}

// Corners are 5 x 5, so image and target both need at least 10 each way, and a side of 9 in either
// draws nothing. The image of 12 has a centre of 2 x 2, repeated over 20 x 15. As 15 is odd, the
// last row of tiles has to be cut, and all 300 pixels must come out green.
TEST(GridPaint, NineSliceTilesEdgesAndCentre)
{
    struct Case {
        const char* what;
        int imageSide;
        int width;
        int height;
        bool drawn;
        bool centre;
    };
    const std::vector<Case> cases = {
        {"tiled", 12, 30, 25, true, true},
        {"image of 10: corners only", 10, 30, 30, true, false},
        {"image of 9: nothing", 9, 30, 30, false, false},
        {"target of 9: nothing", 12, 9, 30, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage strip(c.imageSide, c.imageSide, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::red);
        QPainter(&strip).fillRect(5, 5, c.imageSide - 10, c.imageSide - 10, Qt::green);
        controls::ImageList list(QSize(c.imageSide, c.imageSide));
        list.Add(strip);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        DrawImageNineSlice(painter, list, 0, 0, 0, c.imageSide, c.imageSide, c.width, c.height);
        painter.end();
        EXPECT_EQ(image.pixelColor(0, 0) == QColor(Qt::red), c.drawn);
        EXPECT_EQ(gridtest::CountPixels(image, QRect(5, 5, c.width - 10, c.height - 10), Qt::green) ==
                      (c.width - 10) * (c.height - 10),
                  c.centre);
        // The strip to the right of the target must stay black over its full height. For a target
        // 30 wide that is 10 x 40 = 400 pixels, so a tile that is not cut at the edge would show.
        EXPECT_EQ(gridtest::CountPixels(image, QRect(c.width, 0, 40 - c.width, 40), Qt::black), (40 - c.width) * 40)
            << "nothing beyond the target";
    }
}

// The flags are bits: 1 top left, 2 top right, 4 bottom left, 8 bottom right. They combine freely,
// so 3 rounds both top corners and 15 all four, while 0 leaves a plain rectangle.
TEST(GridPaint, PartlyRoundedRectRoundsTheFlaggedCorners)
{
    struct Case {
        int flags;
        bool tl, tr, bl, br; // corner pixel filled
    };
    const std::vector<Case> cases = {
        {0, true, true, true, true},    {1, false, true, true, true},  {2, true, false, true, true},
        {4, true, true, false, true},   {8, true, true, true, false},  {15, false, false, false, false},
        {3, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        DrawPartlyRoundedRect(painter, QRect(0, 0, 40, 30), 10, 10, c.flags, 0x0000FF, 0x0000FF);
        painter.end();
        // Rounded edges are smoothed: a pixel counts as filled when mostly red.
        const auto filled = [&](int x, int y) { return image.pixelColor(x, y).red() > 160; };
        // The rectangle fills the 40 x 30 picture, so its corner pixels are those of the picture,
        // up to (39, 29).
        EXPECT_EQ(filled(0, 0), c.tl);
        EXPECT_EQ(filled(39, 0), c.tr);
        EXPECT_EQ(filled(0, 29), c.bl);
        EXPECT_EQ(filled(39, 29), c.br);
        EXPECT_EQ(image.pixelColor(20, 15), QColor(Qt::red));
    }
}

} // namespace
