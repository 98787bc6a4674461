// Presses on the grid as an operator makes them: clicks, long presses (held,
// by the blink phase, with the right button), presses that leave the cell,
// cells that take no presses, and lines removed while a press is in progress.
#include "grid_test_support.h"
#include "manual_clock.h"

#include "controls/buttons/control_timer.h"
#include "controls/lists/vex_grid.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Commands = std::vector<std::uint32_t>;

constexpr int kCellWidth = 60;
constexpr int kLineHeight = 60;

// One line of six cells, 60 x 60 each, with these names and commands.
struct CellSpec {
    const char* name;
    std::uint32_t click;
    std::uint32_t longPress;
};
const CellSpec kCells[] = {
    {"Click", 101, 0}, {"Both", 102, 202}, {"LongOnly", 0, 203}, {"Plain", 0, 0}, {"ImgBtn", 105, 205},
    {"ImgWhole", 106, 206},
};

// A grid of one line in a parent window that records its commands; 20 px
// below the line hold no cell. The image buttons show a 20 x 20 image centred
// in their cell.
class InputGrid {
public:
    InputGrid()
    {
        grid = new CVexGrid(&parent);
        grid->SetTimerFactory(clock.TimerFactory());
        grid->setGeometry(0, 0, 6 * kCellWidth, kLineHeight + 20);
        grid->AddImageList(&images);
        std::vector<CColumnDescriber> cells;
        for (const CellSpec& spec : kCells) {
            if (std::string(spec.name).starts_with("Img"))
                cells.emplace_back(kImageButtonCell, kCellWidth, "Btn", 0, 0, -1, 0, 1, 2, 3, kAlignCentre, 0, 0,
                                   kCellActive, kColoursGrid, 0xFFFFFF, 0, 0,
                                   std::string(spec.name) == "ImgWhole" ? 0x400F : 15, nullptr);
            else
                cells.emplace_back(kTextCell, kCellWidth, spec.name, -1, 0, kCellActive, kColoursGrid, 0xFFFFFF, 0, 0,
                                   15);
        }
        std::vector<const CColumnDescriber*> pointers;
        for (const CColumnDescriber& cell : cells)
            pointers.push_back(&cell);
        grid->AddLine(static_cast<int>(pointers.size()), kLineHeight, pointers);
        for (int i = 0; i < static_cast<int>(std::size(kCells)); ++i) {
            grid->SetCellName(kCells[i].name, 0, i);
            grid->SetCellCommands(kCells[i].name, kCells[i].click, kCells[i].longPress);
        }
        parent.show();
        grid->RecalcLayout();
    }

    QPoint Centre(const std::string& name) const { return grid->FindCell(name)->WholeRect().center(); }
    // Inside the cell, outside a centred 20 x 20 image.
    QPoint Corner(const std::string& name) const { return grid->FindCell(name)->WholeRect().topLeft() + QPoint(3, 3); }
    // A point below the line, where no cell is.
    static QPoint Nowhere() { return QPoint(30, kLineHeight + 10); }

    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mousePress(grid, button, {}, at); }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseRelease(grid, button, {}, at); }
    void Move(QPoint to) { QTest::mouseMove(grid, to); }

    // Toggles the blink phase every 500 ms from now on, as the main window does.
    void StartBlinking()
    {
        grid->SetBlinkSource(&phase);
        toggler = controls::MakeControlTimer(clock.TimerFactory(), [this] { phase ^= 1; });
        toggler->Start(500);
    }

    testsupport::ManualClock clock;
    gridtest::CommandParent parent;
    controls::ImageList images = gridtest::ColourList(4, 20, 20);
    CVexGrid* grid = nullptr;
    std::uint8_t phase = 0;
    std::unique_ptr<controls::ControlTimer> toggler;
};

enum class Where { Centre, Corner, Nowhere };

struct PressCase {
    const char* what;
    const char* pressCell;
    Where pressAt;
    Qt::MouseButton button;
    std::uint32_t holdMs;
    const char* releaseCell; // null: where the press was
    Where releaseAt;
    Commands expected;
};

QPoint PointOf(const InputGrid& g, const char* cell, Where where)
{
    switch (where) {
    case Where::Corner:
        return g.Corner(cell);
    case Where::Nowhere:
        return InputGrid::Nowhere();
    default:
        return g.Centre(cell);
    }
}

TEST(GridInput, PressesPostTheCellsCommands)
{
    const Qt::MouseButton L = Qt::LeftButton;
    const Qt::MouseButton R = Qt::RightButton;
    const Where C = Where::Centre;
    const std::vector<PressCase> cases = {
        {"click", "Click", C, L, 0, nullptr, C, {101}},
        {"short press of a cell with both commands", "Both", C, L, 999, nullptr, C, {102}},
        {"held 1000 ms: the long-press command, not the click", "Both", C, L, 1000, nullptr, C, {202}},
        {"held long on a cell without long-press command: the click", "Click", C, L, 3000, nullptr, C, {101}},
        {"only a long-press command, released early", "LongOnly", C, L, 500, nullptr, C, {}},
        {"only a long-press command, held", "LongOnly", C, L, 1200, nullptr, C, {203}},
        {"no commands", "Plain", C, L, 0, nullptr, C, {}},
        {"pressed, moved out, released", "Click", C, L, 0, "Plain", C, {}},
        {"pressed without command, released over a command cell", "Plain", C, L, 0, "Click", C, {}},
        {"pressed where no cell is, released over a command cell", "Click", Where::Nowhere, L, 0, "Click", C, {}},
        {"right click: the long-press command", "Both", C, R, 0, nullptr, C, {202}},
        {"right click without long-press command", "Click", C, R, 0, nullptr, C, {}},
        {"right click, moved out", "LongOnly", C, R, 0, "Plain", C, {}},
        {"image button on its image", "ImgBtn", C, L, 0, nullptr, C, {105}},
        {"image button outside its image", "ImgBtn", Where::Corner, L, 0, nullptr, Where::Corner, {}},
        {"image button outside its image, whole cell reacts", "ImgWhole", Where::Corner, L, 0, nullptr, Where::Corner,
         {106}},
        {"image button held outside its image, whole cell reacts", "ImgWhole", Where::Corner, L, 1000, nullptr,
         Where::Corner, {206}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        InputGrid g;
        const QPoint from = PointOf(g, c.pressCell, c.pressAt);
        const QPoint to = PointOf(g, c.releaseCell ? c.releaseCell : c.pressCell, c.releaseAt);
        g.Press(from, c.button);
        g.clock.Advance(c.holdMs);
        if (to != from)
            g.Move(to);
        g.Release(to, c.button);
        EXPECT_EQ(g.parent.Commands(), c.expected);
        EXPECT_EQ(g.grid->PressedCell(), nullptr);
        EXPECT_TRUE(g.grid->HeldList().empty());
    }
}

TEST(GridInput, CellsNotActiveIgnorePresses)
{
    struct Case {
        const char* what;
        bool enable;
        bool blank;
        bool inactive;
    };
    const std::vector<Case> cases = {
        {"inactive", true, false, true},
        {"hidden", false, false, false},
        {"blank", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputGrid g;
        const QPoint at = g.Centre("Both");
        if (c.inactive)
            g.grid->SetCellActive("Both", false);
        else
            g.grid->EnableCell("Both", c.enable, c.blank);
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            g.Press(at, button);
            g.clock.Advance(1000);
            g.Release(at, button);
        }
        EXPECT_EQ(g.parent.Commands(), Commands{});
    }
}

TEST(GridInput, PushedLookLastsWhileTheButtonIsDown)
{
    InputGrid g;
    const CColumnDescriber* button = g.grid->FindCell("ImgBtn");
    g.Press(g.Centre("ImgBtn"));
    EXPECT_EQ(button->pressState, 1);
    g.Move(g.Centre("Plain"));
    EXPECT_EQ(button->pressState, 1) << "the press lasts while the cursor is away";
    g.Release(g.Centre("Plain"));
    EXPECT_EQ(button->pressState, 0);
    EXPECT_EQ(g.parent.Commands(), Commands{});

    // Pressed outside the image: no pushed look, also with the whole cell reacting.
    g.Press(g.Corner("ImgWhole"));
    EXPECT_EQ(g.grid->FindCell("ImgWhole")->pressState, 0);
    g.Release(g.Corner("ImgWhole"));
    EXPECT_EQ(g.parent.Commands(), Commands{106});
}

// With the blink phase toggling every 500 ms, a held press posts the long-press
// command at the first toggle after 1000 ms, before the release; the release
// then posts nothing.
TEST(GridInput, LongPressFiresAtTheBlinkPhaseWhileHeld)
{
    for (const std::uint32_t togglerAhead : {0u, 130u, 499u}) {
        SCOPED_TRACE(togglerAhead);
        InputGrid g;
        g.StartBlinking();
        g.clock.Advance(togglerAhead);
        g.Press(g.Centre("Both"));
        std::uint32_t firedAfter = 0;
        for (std::uint32_t t = 10; t <= 2000 && !firedAfter; t += 10) {
            g.clock.Advance(10);
            if (!g.parent.Commands().empty())
                firedAfter = t;
        }
        EXPECT_GE(firedAfter, 1000u);
        EXPECT_LE(firedAfter, 1550u); // the first toggle after 1000 ms, seen by the next 50 ms poll
        EXPECT_EQ(g.parent.Commands(), Commands{202});
        EXPECT_EQ(g.grid->PressedCell(), nullptr);
        g.Release(g.Centre("Both"));
        EXPECT_EQ(g.parent.Commands(), Commands{202}) << "the release after the long press posts nothing";
    }
}

// A press the grid did not take (an image button pressed beside its image) is
// not timed: it must not end a later press of another cell at the blink phase.
TEST(GridInput, PressNotTakenDoesNotEndALaterPress)
{
    InputGrid g;
    g.StartBlinking();
    g.Press(g.Corner("ImgBtn"));
    g.Move(InputGrid::Nowhere());
    g.Release(InputGrid::Nowhere());
    EXPECT_TRUE(g.grid->HeldList().empty());
    g.clock.Advance(600);
    g.Press(g.Centre("Both"));
    g.clock.Advance(800); // 1400 ms after the first press, two phase changes later
    EXPECT_EQ(g.parent.Commands(), Commands{});
    EXPECT_EQ(g.grid->PressedCell(), g.grid->FindCell("Both"));
    g.Release(g.Centre("Both"));
    EXPECT_EQ(g.parent.Commands(), Commands{102});
}

TEST(GridInput, WheelGoesToTheParent)
{
    class WheelParent : public gridtest::CommandParent {
    public:
        int wheels = 0;

    protected:
        void wheelEvent(QWheelEvent* event) override
        {
            ++wheels;
            event->accept();
        }
    };
    WheelParent parent;
    auto* grid = new CVexGrid(&parent);
    grid->setGeometry(0, 0, 100, 50);
    parent.show();
    QWheelEvent wheel(QPointF(10, 10), grid->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid, &wheel);
    EXPECT_EQ(parent.wheels, 1);
}

// ---- lines removed while a press is in progress ----

TEST(GridInput, RemovalDuringAPressLeavesNothingBehind)
{
    struct Case {
        const char* what;
        const char* cell;
        Qt::MouseButton button;
        std::uint32_t holdBeforeRemoval;
    };
    const std::vector<Case> cases = {
        {"image button pressed", "ImgBtn", Qt::LeftButton, 0},
        {"long press held", "Both", Qt::LeftButton, 600},
        {"right press", "Both", Qt::RightButton, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputGrid g;
        g.StartBlinking();
        const QPoint at = g.Centre(c.cell);
        g.Press(at, c.button);
        g.clock.Advance(c.holdBeforeRemoval);
        g.grid->RemoveAllLines();
        g.clock.Advance(1500); // blink ticks and the long-press check find nothing
        g.Release(at, c.button);
        EXPECT_EQ(g.parent.Commands(), Commands{});
        EXPECT_EQ(g.grid->PressedCell(), nullptr);
    }
}

// The release of an image button paints its released look at once instead of
// waiting with the event loop running: what is queued (here a removal of all
// lines) runs only after the release has posted its command.
TEST(GridInput, ReleaseRunsNoQueuedWorkMeanwhile)
{
    InputGrid g;
    g.Press(g.Centre("ImgBtn"));
    QTimer::singleShot(0, g.grid, [&] { g.grid->RemoveAllLines(); });
    g.Release(g.Centre("ImgBtn"));
    EXPECT_EQ(g.grid->LineCount(), 1) << "nothing ran during the release";
    EXPECT_EQ(g.parent.Commands(), Commands{105});
    EXPECT_EQ(g.grid->LineCount(), 0);
}

// A hosted window whose press handler removes the grid's lines: the cell that
// forwarded the press is gone and must not be touched again.
TEST(GridInput, HostedWindowRemovingTheLinesOnItsPress)
{
    class Remover : public QWidget {
    public:
        explicit Remover(CVexGrid* grid) : QWidget(grid), m_grid(grid) {}
        int presses = 0;

    protected:
        void mousePressEvent(QMouseEvent*) override
        {
            ++presses;
            m_grid->RemoveAllLines();
        }
        void mouseReleaseEvent(QMouseEvent*) override { m_grid->RemoveAllLines(); }

    private:
        CVexGrid* m_grid;
    };
    for (const bool withCommand : {false, true}) {
        SCOPED_TRACE(withCommand);
        gridtest::CommandParent parent;
        auto* grid = new CVexGrid(&parent);
        grid->setGeometry(0, 0, 100, 60);
        auto* window = new Remover(grid);
        window->resize(10, 10);
        grid->AddWindow(window);
        const CColumnDescriber cell(kWindowCell, 100, 0, kAlignTopLeft, kCellActive, kColoursGrid, 0, 0, 0, 15);
        grid->AddLine(60, {&cell});
        grid->SetCellName("Window", 0, 0);
        if (withCommand)
            grid->SetCellCommands("Window", 0, 300);
        parent.show();
        grid->RecalcLayout();
        QTest::mousePress(grid, Qt::LeftButton, {}, QPoint(50, 40)); // beside the window, in its cell
        EXPECT_EQ(window->presses, 1);
        EXPECT_EQ(grid->PressedCell(), nullptr);
        EXPECT_TRUE(grid->HeldList().empty());
        QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(50, 40));
        EXPECT_EQ(parent.Commands(), Commands{});
    }
}

// One finger is followed; a second finger's touches are not taken.
TEST(GridInput, TouchFollowsOneFinger)
{
    InputGrid g;
    const QPoint at = g.grid->mapToGlobal(g.Centre("Click"));
    const QPoint other = g.grid->mapToGlobal(g.Centre("Both"));
    std::intptr_t result = 0;
    const auto pack = [](QPoint p) {
        return static_cast<std::intptr_t>((p.x() & 0xFFFF) | ((p.y() & 0xFFFF) << 16));
    };
    EXPECT_FALSE(g.grid->OnWndMsg(0x0249, 7, pack(at), &result)); // enter: not handled
    EXPECT_EQ(g.grid->PointerId(), 7u);
    EXPECT_FALSE(g.grid->OnWndMsg(0x0249, 8, pack(other), &result)); // a second finger
    EXPECT_FALSE(g.grid->OnWndMsg(0x0246, 8, pack(other), &result));
    EXPECT_EQ(g.grid->PressedCell(), nullptr);
    EXPECT_TRUE(g.grid->OnWndMsg(0x0246, 7, pack(at), &result));
    EXPECT_EQ(g.grid->PressedCell(), g.grid->FindCell("Click"));
    EXPECT_FALSE(g.grid->OnWndMsg(0x0247, 8, pack(other), &result));
    EXPECT_TRUE(g.grid->OnWndMsg(0x0247, 7, pack(at), &result));
    EXPECT_EQ(g.grid->PointerId(), 0u);
    EXPECT_EQ(g.parent.Commands(), Commands{101});
}

} // namespace
