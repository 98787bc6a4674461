// Calls in the operator console as the demo serves them: the real main window
// against simulated units on their own settings (no test edits their audio
// lines), every action a real click, its effect checked at the unit. Screenshots
// go to screenshots/operator_calls_*.png.
#include "console_fixture.h"

#include "ui/operator/call_dlg.h"
#include "ui/operator/main_window_panels.h"
#include "ui/operator/mode_selector_dlg.h"
#include "ui/operator/num_pad_rules.h"
#include "unit/tile_hints.h"
#include "unitsim/level_stream.h"
#include "unitsim/unit_sync_files.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace {

using namespace consoletest;

constexpr std::uint8_t kAcceptCommand = 169;
constexpr std::uint8_t kDropCommand = 166;
constexpr std::uint8_t kDialCommand = 164;

class OperatorCalls : public ConsoleTest {
protected:
    const CColumnDescriber& Cell(int slot, const std::string& name) { return *Tile(slot).Grid().FindCell(name); }
    bool Active(int slot, const std::string& name) { return Cell(slot, name).state == kCellActive; }
    // The tile enables CALL once the unit's audio lines are read, which may come
    // after the unit reports itself synchronised.
    bool EveryCallIs(int slot, bool active)
    {
        for (int line = 0; line < 6; ++line) {
            if (Active(slot, platform::Format("BtnConn%d", line)) != active)
                return false;
        }
        return true;
    }
    void Click(int slot, const std::string& name)
    {
        const QPoint at = Cell(slot, name).WholeRect().center();
        QTest::mouseClick(&Tile(slot).Grid(), Qt::LeftButton, {}, at);
    }
    // The tool tip the grid shows when the mouse rests on the cell.
    QString ToolTipOf(int slot, const std::string& name)
    {
        QToolTip::hideText(); // it goes after a moment
        EXPECT_TRUE(PumpUntil([] { return !QToolTip::isVisible(); }));
        CVexGrid& grid = Tile(slot).Grid();
        const QPoint at = Cell(slot, name).WholeRect().center();
        QHelpEvent help(QEvent::ToolTip, at, grid.mapToGlobal(at));
        QApplication::sendEvent(&grid, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Both units online with their data read, CALL taking clicks.
    void OpenOnline()
    {
        OpenWindow();
        ASSERT_TRUE(PumpUntil([&] {
            for (const int slot : {0, 1}) {
                if (!Online(slot) || !Overview().GetUnit(slot)->IsConnectedAndSynchronised() ||
                    Cell(slot, "BtnConn0").text != "CALL")
                    return false;
            }
            return true;
        }));
    }
    const controls::LevelMeterLevels& MeterB(int slot, int line)
    {
        return Tile(slot).LevelPanel(line).MeterB().Levels();
    }
    bool MeterShowsNothing(int slot, int line)
    {
        const auto& levels = MeterB(slot, line);
        return levels.Level() == levels.Minimum() && !levels.PeakShown();
    }
    // The unit streams levels as it does while a call is up, until the tile's meter takes one.
    bool StreamedLevelReaches(unitsim::LineModel& lines, int slot, int line)
    {
        unitsim::LevelStream stream(std::chrono::steady_clock::now());
        return PumpUntil([&] {
            stream.Step(std::chrono::steady_clock::now(), lines, unitsim::StudioAudioInterfaces());
            const auto& levels = MeterB(slot, line);
            return levels.Target() >= -24 && levels.Target() <= -8;
        });
    }
};

// The operator takes the demo's ringing caller with one click, the unit puts
// the call on the line's ON AIR channel, its level shows, DROP ends it; then
// the operator dials out from the dial panel and from the dial dialog.
TEST_F(OperatorCalls, TheOperatorTakesDropsAndMakesCallsOnTheUnitsOwnSettings)
{
    StartUnitFor(0, "STUDIO 1");
    SimUnit& second = StartUnitFor(1, "STUDIO 2");
    OpenOnline();
    ASSERT_TRUE(PumpUntil([&] { return EveryCallIs(0, true) && EveryCallIs(1, true); }));
    for (const int slot : {0, 1}) {
        for (int line = 0; line < 6; ++line) {
            const std::string call = platform::Format("BtnConn%d", line);
            EXPECT_TRUE(ToolTipOf(slot, call).isEmpty()) << slot << " " << line;
            EXPECT_EQ(Cell(slot, platform::Format("Partner%d", line)).text, "");
        }
    }

    // The demo's caller rings on line 2 of the second unit.
    ASSERT_TRUE(second.lines->IncomingCall(1, "0301234567"));
    ASSERT_TRUE(PumpUntil([&] { return Cell(1, "BtnConn1").text == "ACCEPT" && Active(1, "BtnConn1"); }));
    Click(1, "BtnConn1");
    const auto accept = UnitSees(second, kAcceptCommand);
    ASSERT_TRUE(accept.has_value());
    EXPECT_EQ(accept->bytes.at(1), 1);
    EXPECT_EQ(accept->bytes.at(2), 4); // AIR 2, the line's own ON AIR channel
    ASSERT_TRUE(PumpUntil([&] { return Cell(1, "BtnConn1").textColour == kTileBrightCaption; }));
    EXPECT_EQ(Cell(1, "BtnConn1").text, "CONNECT");
    EXPECT_EQ(second.lines->Line(1).state, kLineConnected);
    EXPECT_EQ(second.lines->Line(1).target, 4);

    // The line in the call shows the unit's level on its tile; the idle lines,
    // and the other unit's tile, none.
    ASSERT_TRUE(StreamedLevelReaches(*second.lines, 1, 1));
    for (const int idle : {0, 2, 3, 4, 5}) {
        const auto& levels = MeterB(1, idle);
        EXPECT_TRUE(MeterShowsNothing(1, idle)) << idle << ": " << levels.Level() << " " << levels.Peak();
    }
    for (int line = 0; line < 6; ++line)
        EXPECT_TRUE(MeterShowsNothing(0, line)) << line;
    Screenshot(*window, "operator_calls_on_air");

    Click(1, "BtnDrop1");
    const auto drop = UnitSees(second, kDropCommand);
    ASSERT_TRUE(drop.has_value());
    EXPECT_EQ(drop->bytes.at(1), 1);
    ASSERT_TRUE(PumpUntil([&] { return Cell(1, "BtnConn1").text == "CALL"; }));

    // Dialled from the dial panel with CALL of line 1.
    CModeSelectorDlg& dialPanel = *window->Panels().DialPanel();
    QTest::mouseClick(&dialPanel.NumberEdit(), Qt::LeftButton);
    QTest::keyClicks(&dialPanel.NumberEdit(), "0301112233");
    Click(1, "BtnConn0");
    const auto dial = UnitSees(second, kDialCommand);
    ASSERT_TRUE(dial.has_value());
    EXPECT_EQ(dial->bytes.at(1), 0);
    EXPECT_EQ(dial->TextFrom(4), "0301112233");
    ASSERT_TRUE(PumpUntil([&] { return Cell(1, "BtnConn0").text == "CONNECT"; }));

    // Chosen in the dial dialog (DIAL), then dialled with CALL of line 4 of the first unit.
    auto selected = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CCallDlg>(
        [](CCallDlg& dialog) {
            for (const char digit : std::string("0405556677"))
                QTest::mouseClick(&dialog.Key(numpad::kKeyDigit0 + (digit - '0')), Qt::LeftButton);
            QTest::mouseClick(&dialog.SelectButton(), Qt::LeftButton);
        },
        selected);
    QTest::mouseClick(&dialPanel.DialButton(), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return *selected && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(dialPanel.GetNumber(), "0405556677");
    Click(0, "BtnConn3");
    const auto dialFirst = UnitSees(*sims[0], kDialCommand);
    ASSERT_TRUE(dialFirst.has_value());
    EXPECT_EQ(dialFirst->bytes.at(1), 3);
    EXPECT_EQ(dialFirst->TextFrom(4), "0405556677");
    ASSERT_TRUE(PumpUntil([&] { return Cell(0, "BtnConn3").text == "CONNECT"; }));
    Screenshot(*window, "operator_calls_dialled");
}

// A unit whose audio interfaces carry no audio line: no call can be taken or
// made, and the tile says why on the free lines and on the greyed buttons.
TEST_F(OperatorCalls, AUnitWithoutAudioLinesSaysWhyItsCallButtonsAreGreyed)
{
    SimUnit& first = StartUnitFor(0, "STUDIO 1");
    first.sync->EditConfiguration([](CQx4ConfigBase& c) { c.audioInterface.GetValue().fill(255); });
    StartUnitFor(1, "STUDIO 2");
    OpenOnline();
    // Calls are greyed as well while the unit's data are still read: wait for
    // the tile to say why, which follows the data.
    ASSERT_TRUE(PumpUntil([&] {
        return EveryCallIs(0, false) && EveryCallIs(1, true) && Active(0, "BtnDrop0") &&
               Cell(0, "Partner0").text == kTileNoAudioLineText;
    }));
    for (int line = 0; line < 6; ++line) {
        EXPECT_TRUE(Active(0, platform::Format("BtnDrop%d", line))) << line;
        EXPECT_EQ(Cell(0, platform::Format("Partner%d", line)).text, kTileNoAudioLineText) << line;
    }
    const QString tip = ToolTipOf(0, "BtnConn2");
    EXPECT_TRUE(tip.contains("No audio interface carries AIR 3")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("\"Mode & Audio Line\"")) << tip.toStdString();
    EXPECT_TRUE(ToolTipOf(0, "BtnDrop2").isEmpty());
    EXPECT_TRUE(ToolTipOf(1, "BtnConn2").isEmpty());

    // A caller rings: ACCEPT stays greyed and says the same.
    ASSERT_TRUE(first.lines->IncomingCall(2, "0301234567"));
    ASSERT_TRUE(PumpUntil([&] { return Cell(0, "BtnConn2").text == "ACCEPT"; }));
    EXPECT_FALSE(Active(0, "BtnConn2"));
    EXPECT_EQ(ToolTipOf(0, "BtnConn2"), tip);
    Screenshot(*window, "operator_calls_no_audio_lines");
}

} // namespace
