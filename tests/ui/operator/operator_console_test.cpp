// The operator console end to end: the real main window (offscreen) over its
// own settings tree, two UDP slots pointed at two simulated units on loopback.
// Clicks are real mouse events on the tiles. Screenshots go to
// screenshots/operator_console_*.png.
#include "console_fixture.h"
#include "event_loop_gap.h"

#include "app/application.h"
#include "registers/line_states.h"
#include "ui/operator/main_window_commands.h"
#include "unit/line_call_state.h"
#include "unit/unit_messages.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

using namespace consoletest;

class OperatorConsole : public ConsoleTest {
protected:
    bool Blinks(int slot, const std::string& cell)
    {
        const auto& list = Tile(slot).Grid().BlinkList();
        return std::find(list.begin(), list.end(), cell) != list.end();
    }
    std::string Text(int slot, const std::string& cell) { return Tile(slot).Grid().FindCell(cell.c_str())->text; }
    void Click(int slot, const std::string& cell)
    {
        CVexGrid& grid = Tile(slot).Grid();
        const QPoint at = grid.FindCell(cell.c_str())->WholeRect().center();
        QTest::mousePress(&grid, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, at);
    }
};

TEST_F(OperatorConsole, TwoUnitsComeOnlineAndTheOperatorTakesACall)
{
    SimUnit& first = StartUnitFor(0, "STUDIO 1");
    SimUnit& second = StartUnitFor(1, "STUDIO 2");
    OpenWindow();
    ASSERT_NE(Overview().Tile(0), nullptr);
    ASSERT_NE(Overview().Tile(1), nullptr);
    EXPECT_EQ(Overview().Tile(2), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Online(1); }));
    EXPECT_EQ(Overview().ConnectOrder(), (std::vector<int>{0, 1}));

    // The title names this PC's station, the product, the selected unit and its line interface.
    EXPECT_EQ(Overview().GetSelectedSlot(), 0);
    ASSERT_TRUE(PumpUntil([&] { return window->windowTitle().contains("STUDIO 1"); }));
    EXPECT_EQ(window->windowTitle().toStdString(),
              std::string("PC 1 : ") + std::string(kProductTitle) + " - STUDIO 1 : ISDN");
    ASSERT_TRUE(PumpUntil([&] { return Text(1, "SysName") == " STUDIO 2" && Text(0, "BtnConn2") == "CALL"; }));
    // The LED is drawn only while a unit is not online and synchronised.
    for (const int slot : {0, 1}) {
        EXPECT_EQ(Tile(slot).StateLed().ImageIndex(), TileLedForState(CKplBase::kStateOnline).image);
        EXPECT_FALSE(Tile(slot).StateLed().isVisible());
    }
    Screenshot(*window, "operator_console_two_units");

    // A caller rings on line 3 of the first unit: both its buttons blink.
    ASSERT_TRUE(first.lines->IncomingCall(2, "0301234567"));
    ASSERT_TRUE(PumpUntil([&] { return Text(0, "BtnConn2") == "ACCEPT"; }));
    EXPECT_TRUE(Blinks(0, "BtnConn2"));
    EXPECT_TRUE(Blinks(0, "BtnDrop2"));
    EXPECT_FALSE(Blinks(0, "BtnConn1"));
    EXPECT_FALSE(Blinks(1, "BtnConn2"));
    // The grids follow the main window's blink phase (no polling timer each).
    EXPECT_EQ(window->BlinkFollowers().RunningCount(), 2);
    const QRect ringing = Tile(0).Grid().FindCell("BtnConn2")->WholeRect();
    const QImage before = Tile(0).Grid().grab(ringing).toImage();
    ASSERT_TRUE(PumpUntil([&] { return Tile(0).Grid().grab(ringing).toImage() != before; }, 5000ms));
    Screenshot(*window, "operator_console_ringing");

    // The operator accepts it with a real click: the unit sees the accept (169) for line 3.
    Click(0, "BtnConn2");
    const auto accept = UnitSees(first, 169);
    ASSERT_TRUE(accept.has_value());
    EXPECT_EQ(accept->bytes.at(1), 2);
    ASSERT_TRUE(PumpUntil([&] { return Text(0, "BtnConn2") == "CONNECT"; }));
    EXPECT_FALSE(Blinks(0, "BtnConn2"));
    ASSERT_TRUE(first.lines->SetAudioTarget(2, 3));
    ASSERT_TRUE(PumpUntil([&] { return Tile(0).Grid().FindCell("BtnConn2")->textColour == kTileBrightCaption; }));
    Screenshot(*window, "operator_console_on_air");

    // DROP ends it.
    Click(0, "BtnDrop2");
    const auto drop = UnitSees(first, 166);
    ASSERT_TRUE(drop.has_value());
    EXPECT_EQ(drop->bytes.at(1), 2);
    ASSERT_TRUE(PumpUntil([&] { return Text(0, "BtnConn2") == "CALL"; }));
    EXPECT_TRUE(second.lines->Commands().empty());

    // The second unit stops answering: its tile says so, and it comes back.
    second.sim->Pause();
    ASSERT_TRUE(PumpUntil([&] { return Tile(1).IsErrorInfoShown(); }));
    EXPECT_NE(Tile(1).ErrorInfo().ShownText().find("Please check the LAN connection."), std::string::npos);
    EXPECT_FALSE(Tile(0).IsErrorInfoShown());
    EXPECT_TRUE(Tile(1).StateLed().isVisible());
    Screenshot(*window, "operator_console_unit_offline");
    ASSERT_TRUE(second.sim->Resume());
    ASSERT_TRUE(PumpUntil([&] { return Online(1) && !Tile(1).IsErrorInfoShown(); }));
    EXPECT_TRUE(notices.empty());
}

// Clicking a tile selects it: the main window takes its unit and the title follows.
TEST_F(OperatorConsole, SelectingAnotherTileHandsItsUnitToTheMainWindow)
{
    StartUnitFor(0, "STUDIO 1");
    StartUnitFor(1, "STUDIO 2");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Online(1); }));
    ASSERT_TRUE(PumpUntil([&] { return window->windowTitle().contains("STUDIO 1"); }));
    QTest::mouseClick(&Tile(1).Grid(), Qt::LeftButton, {}, Tile(1).Grid().FindCell("SysName")->WholeRect().center());
    ASSERT_TRUE(PumpUntil([&] { return Overview().GetSelectedSlot() == 1; }));
    EXPECT_TRUE(Tile(1).IsSelected());
    EXPECT_FALSE(Tile(0).IsSelected());
    EXPECT_EQ(window->GetUnit(), Overview().GetUnit(1));
    EXPECT_TRUE(window->windowTitle().contains("STUDIO 2"));
}

// A re-layout makes new tiles: the main window follows the new selected unit
// at once, never the unit of a tile that is gone.
TEST_F(OperatorConsole, ReLayoutHandsTheNewSelectedUnitToTheMainWindow)
{
    StartUnitFor(3, "STUDIO 4");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(3); }));
    CKplBase* const before = window->GetUnit();
    ASSERT_EQ(before, Overview().GetUnit(3));

    SimUnit& other = StartUnitFor(1, "STUDIO 2");
    window->RelayoutTiles();
    ASSERT_EQ(Overview().GetSelectedSlot(), 1);
    EXPECT_EQ(window->GetUnit(), Overview().GetUnit(1));
    ASSERT_TRUE(PumpUntil([&] { return Online(1) && Online(3); }));
    ASSERT_TRUE(PumpUntil([&] { return window->windowTitle().contains("STUDIO 2"); }));
    EXPECT_EQ(Overview().ConnectOrder(), (std::vector<int>{1, 3}));
    (void)other;
}

// Units that do not answer are connected one after another in slot order; the
// window keeps answering meanwhile. The UDP and TCP links open while their
// tiles are made; the serial port, and every unit after it, waits for the
// finished window.
TEST_F(OperatorConsole, ConnectingManyUnitsKeepsTheOrderAndNeverHoldsTheWindow)
{
    for (const int slot : {0, 5, 6, 29})
        UseUdpSlot(slot, 9); // nobody answers there
    WriteInterfaceProfileInt("7", "Used", 1, false, &store);
    WriteInterfaceProfileInt("7", "InterfaceType", CCommInterface::kTcp, false, &store);
    WriteInterfaceProfileString("7\\TCPIP", "Address", "127.0.0.1", false, &store);
    WriteInterfaceProfileInt("7\\TCPIP", "RemotePort", 9, false, &store);
    WriteInterfaceProfileInt("8", "Used", 1, false, &store);
    WriteInterfaceProfileInt("8", "InterfaceType", CCommInterface::kRs232, false, &store);
    WriteInterfaceProfileString("8\\RS232", "Port", "COM77", false, &store);

    QElapsedTimer opened;
    opened.start();
    OpenWindow();
    EXPECT_LT(opened.elapsed(), 5000);
    ASSERT_EQ(Overview().ConnectOrder(), (std::vector<int>{0, 5, 6, 7}));
    for (const int slot : {0, 5, 6}) {
        ASSERT_NE(Overview().GetUnit(slot)->GetLink(), nullptr) << "slot " << slot;
        EXPECT_TRUE(Overview().GetUnit(slot)->GetLink()->IsOpen()) << "slot " << slot;
    }
    EXPECT_EQ(Overview().GetUnit(8)->GetLink(), nullptr);
    EXPECT_EQ(Overview().GetUnit(29)->GetLink(), nullptr);
    // Before a tile's first attempt to connect its no-connection window has nothing to say.
    for (const int slot : {8, 29})
        EXPECT_FALSE(Tile(slot).IsNoConnectionInfoShown()) << "slot " << slot;
    const qint64 longest = testsupport::LongestEventLoopGap([&] {
        PumpUntil([&] { return Overview().ConnectOrder().size() == 6; });
        platform::PumpFor(500ms, [] { return false; });
    });
    EXPECT_EQ(Overview().ConnectOrder().size(), 6u);
    EXPECT_LT(longest, 500);
    EXPECT_EQ(Overview().ConnectOrder(), (std::vector<int>{0, 5, 6, 7, 8, 29}));
    // The serial link's window names its port; the UDP units' status information says what to check.
    ASSERT_TRUE(PumpUntil([&] { return Tile(8).IsNoConnectionInfoShown() && Tile(0).IsErrorInfoShown(); }));
    EXPECT_FALSE(Tile(0).IsNoConnectionInfoShown());
}

// Thirty units on five pages of six: the tabs read their labels and show
// whether a page's units are healthy.
TEST_F(OperatorConsole, ThirtyTilesOnPagesWithTabsAndHealthImages)
{
    store.SetInt("GUI", "ColumnCount", 2);
    store.SetInt("GUI", "LineCount", 3);
    store.SetString("GUI", "LabelPage1", "NEWS");
    for (int slot = 0; slot < kSlotCount; ++slot)
        StartUnitFor(slot, platform::Format("STUDIO %d", slot + 1));
    OpenWindow();
    ASSERT_EQ(Overview().Tiles().size(), 30u);
    CVexTabCtrl& tabs = Overview().Tabs();
    ASSERT_EQ(tabs.GetItemCount(), 5);
    EXPECT_EQ(tabs.GetItemText(0), "NEWS");
    EXPECT_EQ(tabs.GetItemText(1), "Page 2");
    EXPECT_TRUE(tabs.isVisible());
    // The tiles start below the tab row.
    EXPECT_GE(Tile(0).y(), tabs.geometry().bottom());
    EXPECT_EQ(tabs.GetItemImage(0), 1); // nothing online yet
    ASSERT_TRUE(PumpUntil([&] {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (!Online(slot))
                return false;
        }
        return true;
    }));
    ASSERT_TRUE(PumpUntil([&] { return tabs.GetItemImage(0) == 0 && tabs.GetItemImage(4) == 0; }, 10000ms));
    EXPECT_TRUE(Tile(5).isVisible());
    EXPECT_FALSE(Tile(6).isVisible());
    Screenshot(*window, "operator_console_thirty_units");

    // A unit of page 2 goes away: that page's tab turns to the fault image.
    sims[8]->sim->Pause();
    ASSERT_TRUE(PumpUntil([&] { return tabs.GetItemImage(1) == 1; }));
    EXPECT_EQ(tabs.GetItemImage(0), 0);

    // Choosing the tab shows the tiles of its page.
    const QRect second = tabs.tabRect(1);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, second.center());
    ASSERT_TRUE(PumpUntil([&] { return Overview().CurrentPage() == 1; }));
    EXPECT_FALSE(Tile(5).isVisible());
    EXPECT_TRUE(Tile(6).isVisible());
    EXPECT_TRUE(Tile(11).isVisible());
    EXPECT_FALSE(Tile(12).isVisible());
    ASSERT_TRUE(PumpUntil([&] { return Tile(8).IsErrorInfoShown(); }));
    Screenshot(*window, "operator_console_page_two");
}

// Thirty units, nine tiles a page: a tile on a page not shown yet follows its
// unit from the start (it comes online, a call rings on it), and when the
// operator chooses that page its tiles show their units as they are.
TEST_F(OperatorConsole, ALaterPageShowsItsUnitsAsTheyAreWhenFirstChosen)
{
    store.SetInt("GUI", "ColumnCount", 3);
    store.SetInt("GUI", "LineCount", 3);
    for (int slot = 0; slot < kSlotCount; ++slot)
        StartUnitFor(slot, platform::Format("STUDIO %d", slot + 1));
    OpenWindow();
    CVexTabCtrl& tabs = Overview().Tabs();
    ASSERT_EQ(tabs.GetItemCount(), 4);
    ASSERT_TRUE(PumpUntil([&] {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (!Online(slot))
                return false;
        }
        return true;
    }));
    // A caller rings on line 2 of a unit on the third page.
    constexpr int kRinging = 20;
    ASSERT_TRUE(sims[kRinging]->lines->IncomingCall(1, "0301234567"));
    CKplBase& ringingUnit = *Overview().GetUnit(kRinging);
    ASSERT_TRUE(PumpUntil([&] { return ringingUnit.GetLines().GetLine(1).GetConnectionState() == 3; }));
    // The page was never shown: its tiles have not made their grids yet.
    EXPECT_FALSE(Tile(kRinging).IsContentBuilt());
    ASSERT_TRUE(PumpUntil([&] { return tabs.GetItemImage(2) == 0; }, 10000ms));
    Screenshot(*window, "operator_console_nine_a_page");

    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
    ASSERT_TRUE(PumpUntil([&] { return Overview().CurrentPage() == 2; }));
    for (int slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ(Tile(slot).isVisible(), slot >= 18 && slot < 27) << "slot " << slot;
    for (int slot = 18; slot < 27; ++slot) {
        EXPECT_EQ(Text(slot, "SysName"), platform::Format(" STUDIO %d", slot + 1));
        EXPECT_FALSE(Tile(slot).StateLed().isVisible()) << "slot " << slot; // online and synchronised
        EXPECT_EQ(Text(slot, "BtnConn0"), "CALL");
    }
    EXPECT_EQ(Text(kRinging, "BtnConn1"), "ACCEPT");
    EXPECT_TRUE(Blinks(kRinging, "BtnConn1"));
    EXPECT_TRUE(Blinks(kRinging, "BtnDrop1"));
    EXPECT_FALSE(Blinks(kRinging + 1, "BtnConn1"));
    const QRect ringing = Tile(kRinging).Grid().FindCell("BtnConn1")->WholeRect();
    const QImage before = Tile(kRinging).Grid().grab(ringing).toImage();
    ASSERT_TRUE(PumpUntil([&] { return Tile(kRinging).Grid().grab(ringing).toImage() != before; }, 5000ms));
    Screenshot(*window, "operator_console_page_three_ringing");

    // The operator accepts it there with a real click: the unit sees the accept (169) for line 2.
    Click(kRinging, "BtnConn1");
    const auto accept = UnitSees(*sims[kRinging], 169);
    ASSERT_TRUE(accept.has_value());
    EXPECT_EQ(accept->bytes.at(1), 1);
}

// Test-call mode: every 5 s each line of the selected unit dials "3<3 + line>"
// when free and is dropped on the tick after.
TEST_F(OperatorConsole, TestCallModeDialsFreeLinesAndDropsBusyOnes)
{
    store.SetOption("dialloop", "");
    SimUnit& unit = StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    const auto count = [&](std::uint8_t command) {
        const auto commands = unit.lines->Commands();
        return std::count_if(commands.begin(), commands.end(),
                             [&](const unitsim::UnitCommand& c) { return c.Command() == command; });
    };
    ASSERT_TRUE(PumpUntil([&] { return count(164) == 6; }));
    std::vector<std::string> numbers;
    for (const unitsim::UnitCommand& c : unit.lines->Commands()) {
        if (c.Command() == 164)
            numbers.push_back(c.TextFrom(4));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"33", "34", "35", "36", "37", "38"}));
    ASSERT_TRUE(PumpUntil([&] { return count(166) == 6; }));
}

// The message history of the selected unit opens from its command.
TEST_F(OperatorConsole, MessageHistoryOfTheSelectedUnit)
{
    StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    CKplBase* const unit = Overview().GetUnit(0);
    unit->GetMessageHistory().SetPopUpsSuppressed(true);
    UnitMessage message;
    message.caption = "STUDIO 1";
    message.text = "Line 2: the caller hung up before the call was accepted.";
    unit->GetMessageHistory().ShowMessage(message);
    message.text = "Alarm: AES/EBU input 1 has no signal.";
    unit->GetMessageHistory().ShowMessage(message);
    window->OnCommand(maincmd::kMessageHistory);
    QWidget* history = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top != window.get() && top->isVisible() && top->windowTitle().contains("Message"))
                    history = top;
            }
            return history != nullptr;
        },
        5000ms));
    Screenshot(*history, "operator_console_message_history");
    history->hide();
}

} // namespace
