// A grid shaped like a unit tile (six lines: lamp, line number, state text,
// call time, call button), drawn in both blink phases with a button held down
// and an inactive line; the pictures go to screenshots/grid_tile_phase*.png.
#include "grid_test_support.h"

#include "controls/buttons/image_list.h"
#include "controls/lists/vex_grid.h"
#include "platform/gui/colour.h"

#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

using platform::gui::RGB;

// COLORREF keeps red in the lowest byte and blue in the third; with all three bytes equal, the
// order makes no difference here.
constexpr platform::gui::COLORREF kTile = 0x2D2D2D;
constexpr unsigned kCentre = 0x25; // DT_CENTER | DT_VCENTER | DT_SINGLELINE
// DT_LEFT is 0, so 0x24 is just DT_VCENTER | DT_SINGLELINE; DT_RIGHT is 2, which makes kRight
// 0x26.
constexpr unsigned kLeft = 0x24;
constexpr unsigned kRight = 0x26;

QImage Bitmap(const char* name)
{
    QImage image(QString(QX4_BITMAP_DIR) + "/" + name);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct LineLook {
    const char* state;
    platform::gui::COLORREF background;
    platform::gui::COLORREF text;
    int lamp; // 0 off, 1 green, 2 red, 3 amber
    const char* time;
    const char* button;
};

// Builds the grid once and then redraws it for a chosen blink phase. The grid is handed the
// addresses of buttons, lamps and phase, so they live beside it in the same object, and phase is
// changed in place.
class TileGrid {
public:
    TileGrid()
    {
        buttons.Add(Bitmap("9411_grid_call_button.png"));
        lamps.Add(Bitmap("9412_grid_lamps.png"));
        // Six lines of 34 pixels plus the 4-pixel margins passed to RecalcLayout make 212. Across,
        // the positive column widths add up to 24 + 20 + 54 + 84 = 182; State has the negative
        // width and is not in that sum.
        grid.resize(380, 6 * 34 + 8);
        grid.SetBackgroundColour(kTile);
        grid.SetCellsTextColour(0xFFFFFF, false);
        grid.AddImageList(&buttons);
        grid.AddImageList(&lamps);
        // The numbers AddFont returns go into the column describers below, so the fonts have to be
        // added before any line.
        const int bold = grid.AddFont(-14, 700, 0, "Tahoma", false, false, 4);
        const int plain = grid.AddFont(-13, 400, 0, "Tahoma", false, false, 4);
        const LineLook looks[6] = {
            {"On Air", RGB(28, 96, 40), RGB(230, 255, 230), 1, "03:12", "DROP"},
            {"Ringing", RGB(40, 40, 44), RGB(220, 220, 220), 0, "00:07", "ANSWER"},
            {"Dialling 0041...", RGB(30, 52, 90), RGB(210, 225, 255), 3, "00:02", "CALL"},
            {"Not configured", RGB(40, 40, 44), RGB(200, 200, 200), 0, "", "CALL"},
            {"Idle", RGB(40, 40, 44), RGB(170, 170, 170), 0, "", "CALL"},
            {"Busy", RGB(110, 24, 24), RGB(255, 220, 220), 2, "00:00", "CALL"},
        };
        for (int i = 0; i < 6; ++i) {
            const LineLook& look = looks[i];
            // Cell names count lines from 1 while the grid's indices count from 0: i = 1 gives
            // "Lamp2" to "Button2", and its button carries 1001 and 2001.
            const std::string n = std::to_string(i + 1);
            const CColumnDescriber lamp(kImageCell, 24, look.lamp, 1, 0, kCellActive, kColoursGrid, kTile, 0, 0, 15);
            const CColumnDescriber number(kTextCell, 20, n.c_str(), bold, kCentre, kCellActive, kColoursText, kTile,
                                          RGB(150, 160, 170), 0, 15);
            const CColumnDescriber state(kTextCell, -100, look.state, plain, kLeft | 0x8000, kCellActive, kColoursBoth,
                                         look.background, look.text, 0x8005, 15);
            const CColumnDescriber time(kTextCell, 54, look.time, plain, kRight, kCellActive, kColoursText, kTile,
                                        RGB(190, 190, 190), 0, 15);
            const CColumnDescriber button(kImageButtonCell, 84, look.button, 0, 0, -1, 0, 1, 2, 3, kAlignCentre,
                                          1000 + i, 2000 + i, kCellActive, kColoursText, kTile, 0xFFFFFF, 0, 15,
                                          nullptr);
            // The describers and n last for one pass of the loop, so nothing may rely on their
            // addresses afterwards. The order here fixes the column index that names[c] is matched
            // with below.
            grid.AddLine(34, {&lamp, &number, &state, &time, &button});
            const char* names[] = {"Lamp", "Number", "State", "Time", "Button"};
            for (int c = 0; c < 5; ++c)
                grid.SetCellName(std::string(names[c]) + n, i, c);
        }
        grid.RecalcLayout(4, 4, 4, 4);
        grid.SetBlinkSource(&phase);
        // Line 2 rings: its button and lamp blink, its state text too.
        grid.SetCellBlink("Button2", true, PackFields(47, 47, 47, 47, 47), 0x000000);
        grid.SetCellBlink("Lamp2", true, 0, 3);
        grid.SetCellBlink("State2", true, RGB(200, 120, 0), RGB(0, 0, 0));
        // Line 4 is not configured: inactive.
        for (const char* name : {"Lamp4", "Number4", "State4", "Time4", "Button4"})
            grid.SetCellActive(name, false);
    }

    // Writes phase first and then calls the timer handler directly, so the grid sees the new phase
    // without any waiting. With the two lines swapped, the handler would still find the old phase.
    QImage Picture(std::uint8_t newPhase)
    {
        phase = newPhase;
        grid.OnBlinkTimer();
        return grid.grab().toImage();
    }

    controls::ImageList buttons{QSize(72, 30)};
    controls::ImageList lamps{QSize(14, 14)};
    CVexGrid grid;
    std::uint8_t phase = 0;
};

TEST(GridScreenshot, UnitTileInBothBlinkPhases)
{
    TileGrid tile;
    tile.grid.show();
    // The operator holds line 3's button down.
    QTest::mousePress(&tile.grid, Qt::LeftButton, {}, tile.grid.FindCell("Button3")->WholeRect().center());
    // An assertion, because both pictures are meant to show the button held down and are of no use
    // if the press did not arrive.
    ASSERT_EQ(tile.grid.FindCell("Button3")->pressState, 1);
    // The button stays down for both pictures, so its pressed look is the same in each and cannot
    // count as a blink difference.
    const QImage off = tile.Picture(0);
    const QImage on = tile.Picture(1);
    // Saved before the comparison, so the pictures are there to look at even when the loop below
    // fails and returns.
    gridtest::SaveScreenshot(off, "grid_tile_phase0");
    gridtest::SaveScreenshot(on, "grid_tile_phase1");
    // Only the ringing line changes with the phase.
    const QRect ringing = tile.grid.FindCell("Lamp2")->WholeRect().united(tile.grid.FindCell("Button2")->WholeRect());
    for (int y = 0; y < off.height(); ++y) {
        for (int x = 0; x < off.width(); ++x) {
            if (!ringing.contains(x, y) && off.pixel(x, y) != on.pixel(x, y)) {
                // Stops at the first differing pixel, which gives one message instead of one for
                // each pixel.
                ADD_FAILURE() << "changed outside the ringing line at " << x << "," << y;
                return;
            }
        }
    }
    // Without this check a grid that never blinks would pass, since its two pictures would be
    // equal everywhere.
    EXPECT_NE(off.copy(ringing), on.copy(ringing));
    QTest::mouseRelease(&tile.grid, Qt::LeftButton, {}, tile.grid.FindCell("Button3")->WholeRect().center());
}

} // namespace

namespace {

// Multi-state buttons and frame parts in the console look: push buttons
// normal, pushed and inactive, check boxes off and on, a frame part.
TEST(GridScreenshot, ButtonParts)
{
    CVexGrid grid;
    // Two lines of 40 pixels and the margins of 2 above and below make 84.
    grid.resize(380, 84);
    grid.SetBackgroundColour(kTile);
    grid.SetCellsTextColour(0xFFFFFF, false);
    const int font = grid.AddFont(-13, 700, 0, "Tahoma", false, false, 4);
    // One describer serves three cells, so they start out alike, text included; the differences
    // come only from the calls by cell name after the layout.
    const CColumnDescriber push(kMultiStateCell, 90, 1, "MUTE", font, 0x25, 1, 0, kCellActive, kColoursGrid, kTile,
                                0xFFFFFF, 0, 15);
    const CColumnDescriber check(kMultiStateCell, 90, 3, "", font, 0x24, 1, 0, kCellActive, kColoursGrid, kTile,
                                 0xFFFFFF, 0, 15);
    const CColumnDescriber frame(kFramePartCell, -100, "BUTTON", 1, 5, kCellActive, kColoursGrid, kTile, 0, 0, 15);
    grid.AddLine(40, {&push, &push, &push, &frame});
    // The fourth column gets no describer in this line, and the naming loop covers only columns 0
    // to 2.
    grid.AddLine(40, {&check, &check, &check, nullptr});
    const char* names[2][3] = {{"Push", "Pushed", "PushOff"}, {"Check", "Checked", "CheckOff"}};
    for (int line = 0; line < 2; ++line) {
        for (int c = 0; c < 3; ++c)
            grid.SetCellName(names[line][c], line, c);
    }
    grid.RecalcLayout(2, 2, 2, 2);
    // Set directly instead of through a mouse press; 1 is the value a real press gives in the test
    // above.
    grid.FindCell("Pushed")->pressState = 1;
    grid.SetCellActive("PushOff", false);
    grid.SetCellValue("Checked", 1);
    grid.SetCellActive("CheckOff", false);
    const QImage picture = grid.grab().toImage();
    gridtest::SaveScreenshot(picture, "grid_button_parts");
    // A pushed button looks different from a released one.
    const QRect push0 = grid.FindCell("Push")->WholeRect();
    const QRect push1 = grid.FindCell("Pushed")->WholeRect();
    // The inner copy puts the pushed cell at the origin and the outer one cuts it to the size of
    // the first cell. Images of different size are never equal, so without the cut the check could
    // pass on size alone.
    EXPECT_NE(picture.copy(push0), picture.copy(push1.translated(0, 0)).copy(QRect(QPoint(0, 0), push0.size())));
}

} // namespace
