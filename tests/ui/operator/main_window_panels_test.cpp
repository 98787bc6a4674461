// The panels of the operator console beside the tiles, in the real main window
// (offscreen) against simulated units: the dial panel and the quick dials feed
// the tiles' CALL buttons, each tile shows its own unit's levels, "Last Calls"
// opens the side bar and the hold-signal command its window. Screenshots go to screenshots/main_window_panels_*.png.
#include "console_fixture.h"
#include "modal_script.h"

#include "controls/buttons/vex_button.h"
#include "registers/qx4_config_base.h"
#include "ui/operator/hold_signal_dlg.h"
#include "ui/operator/lqd_selector_dlg.h"
#include "ui/operator/main_window_panels.h"
#include "ui/operator/mode_selector_dlg.h"
#include "ui/operator/side_bar_dlg.h"
#include "unit/qx4.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <chrono>

namespace {

using namespace consoletest;

constexpr std::uint8_t kDialCommand = 164;
constexpr std::uint8_t kDialKindCommand = 163; // a dial with its kind (1 or 2)

class MainWindowPanels : public ConsoleTest {
protected:
    CMainWindowPanels& Panels() { return window->Panels(); }
    // Whether a telegram gave line `row`'s meter B on the tile of `slot` `level`: a
    // jump is held as the meter's target while its bar falls back until the next telegram.
    bool MeterBGiven(int slot, int row, int level)
    {
        const auto& levels = Tile(slot).LevelPanel(row).MeterB().Levels();
        return levels.Level() == level || levels.Target() == level;
    }
    // The unit sends its level ramps again and again, as a unit does: a meter
    // that stood higher falls to the level and takes it from the next telegram.
    bool StreamedLevelsReach(unitsim::LineModel& lines, int a0, int b0, int slot, int row, int level)
    {
        auto nextSend = std::chrono::steady_clock::now();
        return PumpUntil([&] {
            if (MeterBGiven(slot, row, level))
                return true;
            if (std::chrono::steady_clock::now() >= nextSend) {
                lines.SendLevelRamps(a0, b0);
                nextSend = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            }
            return false;
        });
    }
    void ClickCell(int slot, const char* cell)
    {
        CVexGrid& grid = Tile(slot).Grid();
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.FindCell(cell)->WholeRect().center());
    }
    // Nothing of a panel lies outside the window or on another panel or a tile,
    // and nothing is left empty below the column.
    void ExpectPanelsFitTheWindow()
    {
        const QRect client = window->rect();
        CMainWindowPanels& panels = Panels();
        for (QWidget* panel : std::initializer_list<QWidget*>{panels.DialPanel(), panels.QuickDials()}) {
            SCOPED_TRACE(panel->metaObject()->className());
            EXPECT_TRUE(client.contains(panel->geometry()));
            for (CVavezevuSystemDlg* tile : Overview().Tiles())
                EXPECT_FALSE(QRect(tile->mapTo(window.get(), QPoint()), tile->size()).intersects(panel->geometry()));
        }
        EXPECT_GE(panels.DialPanel()->x(), Overview().width());
        EXPECT_EQ(panels.DialPanel()->geometry().bottom() + 1, panels.QuickDials()->y());
        EXPECT_EQ(panels.QuickDials()->geometry().bottom(), client.bottom());
    }
};

// A number typed into the dial panel is what CALL on a free line dials; it
// then heads the recent numbers. A quick dial puts its number there.
TEST_F(MainWindowPanels, TheDialPanelsNumberIsDialledFromATilesCallButton)
{
    store.SetString("Settings\\QuickDials", "QdName0", "Traffic");
    store.SetString("Settings\\QuickDials", "QdNumber0", " 0407654321 ");
    StartUnitFor(0, "STUDIO 1");
    SimUnit& second = StartUnitFor(1, "STUDIO 2");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Online(1); }));
    // CALL shows before the unit's data are read; it takes a click once they are.
    ASSERT_TRUE(PumpUntil([&] {
        const auto* call = Tile(1).Grid().FindCell("BtnConn2");
        return call->text == "CALL" && call->state == kCellActive;
    }));
    ExpectPanelsFitTheWindow();

    CModeSelectorDlg& dialPanel = *Panels().DialPanel();
    QTest::mouseClick(&dialPanel.NumberEdit(), Qt::LeftButton);
    QTest::keyClicks(&dialPanel.NumberEdit(), "0301112233");
    ClickCell(1, "BtnConn2");
    const auto dial = UnitSees(second, kDialCommand);
    ASSERT_TRUE(dial.has_value());
    EXPECT_EQ(dial->bytes.at(1), 2); // line 3
    EXPECT_EQ(dial->TextFrom(4), "0301112233");
    EXPECT_EQ(Overview().GetSelectedSlot(), 1); // the tile selected itself
    ASSERT_EQ(dialPanel.RecentNumbers().GetCount(), 1);
    EXPECT_EQ(dialPanel.RecentNumbers().GetAt(0), "0301112233");

    // The quick dial hands its (trimmed) number to the dial panel; a click does not dial.
    CLQdSelectorDlg& quickDials = *Panels().QuickDials();
    ASSERT_EQ(quickDials.GetCount(), 1);
    ASSERT_TRUE(quickDials.Button(0).isVisible());
    QTest::mouseClick(&quickDials.Button(0), Qt::LeftButton);
    EXPECT_EQ(dialPanel.GetNumber(), "0407654321");
    ClickCell(1, "BtnConn4");
    ASSERT_TRUE(PumpUntil([&] {
        for (const unitsim::UnitCommand& command : second.lines->Commands()) {
            if (command.Command() == kDialCommand && command.bytes.at(1) == 4)
                return command.TextFrom(4) == "0407654321";
        }
        return false;
    }));
    ASSERT_TRUE(StreamedLevelsReach(*second.lines, -9, -18, 1, 0, -9));
    Screenshot(*window, "main_window_panels_two_units");
}

// At start DIAL and RECENT wear the same face: beside the caption nothing on
// RECENT stands out that an operator could take for a focus mark or a caret.
TEST_F(MainWindowPanels, TheDialPanelsTwoButtonsWearTheSameFace)
{
    StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    CModeSelectorDlg& dialPanel = *Panels().DialPanel();
    ASSERT_EQ(dialPanel.DialButton().size(), dialPanel.RecentButton().size());
    const QImage dial = dialPanel.DialButton().grab().toImage();
    const QImage recent = dialPanel.RecentButton().grab().toImage();
    // The strip left of the centred captions.
    const QRect face(0, 0, dial.width() / 6, dial.height());
    EXPECT_EQ(dial.copy(face), recent.copy(face));
    Screenshot(dialPanel, "dial_panel_at_start");
}

// A unit whose configuration allows HD calls brings the dial panel's HD
// toggle; with HD chosen, CALL dials an HD call and the recent number says so.
TEST_F(MainWindowPanels, HdChosenInTheDialPanelDialsAnHdCall)
{
    SimUnit& unit = StartUnitFor(0, "STUDIO 1");
    unit.sync->EditConfiguration([](CQx4ConfigBase& c) { c.isdnProtocol.SetWord(c.isdnProtocol.GetWord() | 0x40); });
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    CModeSelectorDlg& dialPanel = *Panels().DialPanel();
    ASSERT_TRUE(PumpUntil([&] { return dialPanel.IsHdShown() && dialPanel.HdToggle().isVisible(); }));
    QTest::mouseClick(&dialPanel.HdToggle(), Qt::LeftButton);
    ASSERT_TRUE(dialPanel.IsHdOn());
    QTest::mouseClick(&dialPanel.NumberEdit(), Qt::LeftButton);
    QTest::keyClicks(&dialPanel.NumberEdit(), "0301112233");
    ClickCell(0, "BtnConn0");
    const auto dial = UnitSees(unit, kDialKindCommand);
    ASSERT_TRUE(dial.has_value());
    EXPECT_EQ(dial->bytes.at(1), 0);
    EXPECT_EQ(dial->bytes.at(4), 2); // HD
    ASSERT_EQ(dialPanel.RecentNumbers().GetCount(), 1);
    EXPECT_EQ(dialPanel.RecentNumbers().GetAt(0), "H0301112233");
}

// A unit that is not the selected one takes settings that allow HD calls:
// its tile has the dial panel refresh itself, and the HD toggle comes.
TEST_F(MainWindowPanels, NewSettingsOfAnyUnitRefreshTheDialPanel)
{
    StartUnitFor(0, "STUDIO 1");
    SimUnit& second = StartUnitFor(1, "STUDIO 2");
    second.sync->EditConfiguration([](CQx4ConfigBase& c) { c.isdnProtocol.SetWord(c.isdnProtocol.GetWord() | 0x40); });
    second.sync->PutPreset("A:HD.CFG");
    second.sync->EditConfiguration(
        [](CQx4ConfigBase& c) { c.isdnProtocol.SetWord(c.isdnProtocol.GetWord() & ~0x40u); });
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Online(1); }));
    CModeSelectorDlg& dialPanel = *Panels().DialPanel();
    platform::PumpFor(std::chrono::milliseconds(300), [] { return false; });
    ASSERT_FALSE(dialPanel.IsHdShown());
    ASSERT_EQ(Overview().GetSelectedSlot(), 0);

    ASSERT_EQ(second.sync->LoadConfigurationFile("A:HD.CFG"), 0);
    ASSERT_TRUE(PumpUntil([&] { return dialPanel.IsHdShown(); }));
    EXPECT_EQ(Overview().GetSelectedSlot(), 0);
}

// Each tile shows its own unit's levels, whichever tile is selected; a unit
// that goes away is covered by its tile's status information.
TEST_F(MainWindowPanels, EachTileShowsItsOwnUnitsLevels)
{
    SimUnit& first = StartUnitFor(0, "STUDIO 1");
    SimUnit& second = StartUnitFor(1, "STUDIO 2");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Online(1); }));
    ASSERT_EQ(Overview().GetSelectedSlot(), 0);

    ASSERT_TRUE(second.lines->SendLevelRamps(-3, -20));
    ASSERT_TRUE(first.lines->SendLevelRamps(-10, -30));
    ASSERT_TRUE(PumpUntil([&] { return MeterBGiven(0, 0, -10) && MeterBGiven(0, 2, -12); }));
    ASSERT_TRUE(PumpUntil([&] { return MeterBGiven(1, 0, -3) && MeterBGiven(1, 1, -4); }));

    // Selecting the other tile changes nothing of what either shows.
    ClickCell(1, "SysName");
    ASSERT_TRUE(PumpUntil([&] { return Overview().GetSelectedSlot() == 1; }));
    ASSERT_TRUE(first.lines->SendLevelRamps(-6, -20));
    ASSERT_TRUE(PumpUntil([&] { return MeterBGiven(0, 1, -7); }));
    EXPECT_TRUE(MeterBGiven(1, 0, -3));

    // A unit goes away: its tile says so over its lines.
    second.sim->Pause();
    ASSERT_TRUE(PumpUntil([&] { return Overview().Tile(1)->IsErrorInfoShown(); }));
    EXPECT_FALSE(Overview().Tile(0)->IsErrorInfoShown());
    Screenshot(*window, "main_window_panels_unit_offline");
    window->RelayoutTiles();
    ExpectPanelsFitTheWindow();
}

// "Last Calls" in the Extras menu opens the side bar on its Last Calls pane;
// "Hold Signal ..." the selected unit's hold-signal window.
TEST_F(MainWindowPanels, MenuCommandsOpenTheSideBarAndTheHoldSignalWindow)
{
    StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    CSideBarDlg& sideBar = *Panels().SideBar();
    EXPECT_TRUE(sideBar.isHidden());
    QAction* lastCalls = MenuAction("Extras", "Last &Calls");
    ASSERT_NE(lastCalls, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        lastCalls = MenuAction("Extras", "Last &Calls");
        return lastCalls->isEnabled(); // once the caller database is open
    }));
    lastCalls->trigger();
    ASSERT_TRUE(PumpUntil([&] { return sideBar.isVisible(); }));
    EXPECT_TRUE(sideBar.isWindow()); // a window of its own beside the console
    sideBar.close();

    QAction* holdSignal = MenuAction("Extras", "&Hold Signal ...");
    ASSERT_NE(holdSignal, nullptr);
    ASSERT_TRUE(holdSignal->isEnabled());
    bool opened = false;
    QTimer::singleShot(0, [&] {
        PumpUntil([&] { return dynamic_cast<CHoldSignalDlg*>(QApplication::activeModalWidget()) != nullptr; });
        if (auto* dialog = dynamic_cast<CHoldSignalDlg*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->done(2); // Close
        }
    });
    holdSignal->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(notices.empty());
}

// Thirty units on pages of 2 x 3: the column beside the tiles, nothing cut.
TEST_F(MainWindowPanels, ThirtyUnitsWithTheirPanels)
{
    // A console screen of 1280 x 800 with two columns of tiles.
    store.SetInt("GUI", "Resolution", 0);
    store.SetInt("GUI", "CustomWidth", 1280);
    store.SetInt("GUI", "CustomHeight", 800);
    store.SetInt("GUI", "ColumnCount", 2);
    store.SetInt("GUI", "LineCount", 3);
    for (int i = 0; i < 4; ++i) {
        store.SetString("Settings\\QuickDials", platform::Format("QdName%d", i), platform::Format("Desk %d", i + 1));
        store.SetString("Settings\\QuickDials", platform::Format("QdNumber%d", i), platform::Format("03010%d", i));
    }
    for (int slot = 0; slot < kSlotCount; ++slot)
        StartUnitFor(slot, platform::Format("STUDIO %d", slot + 1));
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (!Online(slot))
                return false;
        }
        return true;
    }));
    ASSERT_TRUE(PumpUntil([&] { return Overview().Tabs().GetItemImage(0) == 0; }));
    ASSERT_TRUE(StreamedLevelsReach(*sims[0]->lines, -4, -12, 0, 0, -4));
    ExpectPanelsFitTheWindow();
    // The tiles end where the column starts.
    EXPECT_LE(Tile(1).mapTo(window.get(), QPoint(Tile(1).width(), 0)).x(), Panels().DialPanel()->x());
    Screenshot(*window, "main_window_panels_thirty_units");
}

// The smallest window the settings give (800 x 600, three rows of tiles):
// every tile still shows its buttons whole.
TEST_F(MainWindowPanels, SmallestWindowCutsNothing)
{
    store.SetInt("GUI", "Resolution", 1);
    store.SetInt("GUI", "LineCount", 3);
    for (const int slot : {0, 1, 2})
        StartUnitFor(slot, platform::Format("STUDIO %d", slot + 1));
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Online(1) && Online(2); }));
    ASSERT_TRUE(PumpUntil([&] { return Tile(2).Grid().FindCell("BtnDrop5")->text == "DROP"; }));
    for (const int slot : {0, 1, 2}) {
        SCOPED_TRACE(slot);
        CVavezevuSystemDlg& tile = Tile(slot);
        EXPECT_LT(tile.height(), 220);
        for (int line = 0; line < 6; ++line) {
            const QRect drop = tile.Grid().FindCell(platform::Format("BtnDrop%d", line).c_str())->WholeRect();
            EXPECT_LE(drop.bottom(), tile.Grid().height() - 1);
            EXPECT_GT(drop.height(), 10);
        }
    }
    ExpectPanelsFitTheWindow();
    ASSERT_TRUE(StreamedLevelsReach(*sims[0]->lines, -14, -25, 0, 0, -14));
    Screenshot(*window, "main_window_panels_smallest");
}

} // namespace
