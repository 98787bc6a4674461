// The unit tile as the operator uses it: a real offscreen tile whose unit talks
// to a simulated unit on UDP loopback; clicks are real mouse events on the
// tile's grid. Screenshots of the tile go to screenshots/unit_tile_*.png.
#include "unit_tile_fixture.h"

#include "app/profile_storage.h"
#include "controls/buttons/vex_button.h"
#include "event_loop_gap.h"
#include "link/comm_interface.h"
#include "platform/window.h"
#include "registers/info_texts.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "support/temp_dir.h"
#include "unit/file_transfer.h"
#include "unit/kpl_base.h"
#include "unit/tile_hints.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_messages.h"
#include "unit/unit_observer.h"
#include "unitsim/level_stream.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/system_health.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tiletest::PumpUntil;
using tiletest::UnitTile;

TEST_F(UnitTile, ButtonHeightFollowsTheTileHeightAt96Dpi)
{
    tile = MakeTile(CCommInterface::kUdp, 0);
    tile->SetSlot(-1); // not connected: only the layout counts here
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    tile->show();
    const std::pair<int, int> cases[] = {{300, 40}, {267, 40}, {240, 27}, {219, 20}, {180, 20}};
    for (const auto& [height, buttons] : cases) {
        tile->resize(660, height);
        QCoreApplication::processEvents();
        EXPECT_EQ(tile->ButtonHeight(), buttons) << height;
        EXPECT_EQ(tile->Grid().FindCell("BtnConn0")->WholeRect().height(), buttons) << height;
        EXPECT_EQ(tile->Grid().FindCell("BtnDrop5")->WholeRect().height(), buttons) << height;
    }
}

TEST_F(UnitTile, MessagesPopUpOnlyWhileTheTileIsSelected)
{
    tile = MakeTile(CCommInterface::kUdp, 0);
    tile->SetSlot(-1);
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    const UnitMessageHistory& history = tile->GetUnit()->GetMessageHistory();
    EXPECT_TRUE(history.ArePopUpsSuppressed());
    tile->SetSelected(true);
    EXPECT_FALSE(history.ArePopUpsSuppressed());
    tile->SetSelected(false);
    EXPECT_TRUE(history.ArePopUpsSuppressed());
}

TEST_F(UnitTile, ReachesOnlineRingsAcceptsGoesOnAirAndDrops)
{
    StartOnlineTile();
    // The LED follows the unit's change notice, which the window takes after the state changed.
    EXPECT_TRUE(
        PumpUntil([&] { return tile->StateLed().ImageIndex() == TileLedForState(CKplBase::kStateOnline).image; }));
    EXPECT_FALSE(tile->IsNoConnectionInfoShown());
    ASSERT_TRUE(PumpUntil([&] { return Text("BtnConn1") == "CALL" && Text("SysName") == " STUDIO 1"; }));
    ASSERT_TRUE(PumpUntil([&] { return !tile->IsErrorInfoShown(); }));
    // Connected and synchronised: the LED's cell is blank.
    ASSERT_TRUE(PumpUntil([&] { return tile->Grid().FindCell("LedConnState")->state == kCellBlank; }));
    EXPECT_TRUE(tile->GetUnit()->IsConnectedAndSynchronised());
    EXPECT_FALSE(tile->StateLed().isVisible());
    // A free line's number cell is grey italic.
    EXPECT_TRUE(CellFont("Number1").italic());
    Screenshot("unit_tile_online");

    // A caller rings on line 2 (index 1): both its buttons blink, the others do not.
    ASSERT_TRUE(lines->IncomingCall(1, "0301234567"));
    ASSERT_TRUE(PumpUntil([&] { return Text("BtnConn1") == "ACCEPT"; }));
    EXPECT_EQ(tile->Grid().FindCell("BtnConn1")->state, kCellActive);
    EXPECT_TRUE(Blinks("BtnConn1"));
    EXPECT_TRUE(Blinks("BtnDrop1"));
    EXPECT_FALSE(Blinks("BtnConn0"));
    EXPECT_EQ(Text("Number1"), "0301234567");
    EXPECT_FALSE(CellFont("Number1").italic());
    // A caller nobody knows, without a text from the unit: the number shows once.
    EXPECT_EQ(Text("Partner1"), "Unknown");
    phase = 0;
    tile->Grid().OnBlinkTimer();
    const QImage dark = tile->grab().toImage();
    phase = 1;
    tile->Grid().OnBlinkTimer();
    const QImage lit = tile->grab().toImage();
    const QRect ringing = tile->Grid().FindCell("BtnConn1")->WholeRect().translated(tile->Grid().pos());
    EXPECT_NE(dark.copy(ringing), lit.copy(ringing));
    Screenshot("unit_tile_ringing");

    // The operator accepts the call with a real click: the unit sees 169 for line 1.
    Click("BtnConn1");
    const auto accept = UnitSees(169);
    ASSERT_TRUE(accept.has_value());
    EXPECT_EQ(accept->bytes.at(1), 1);
    ASSERT_TRUE(PumpUntil([&] { return Text("BtnConn1") == "CONNECT"; }));
    EXPECT_FALSE(Blinks("BtnConn1"));
    EXPECT_FALSE(Blinks("BtnDrop1"));

    // On air: the connect button turns to its on-air face with a bright caption.
    ASSERT_TRUE(lines->SetAudioTarget(1, 3));
    ASSERT_TRUE(PumpUntil([&] { return tile->Grid().FindCell("BtnConn1")->textColour == kTileBrightCaption; }));
    Screenshot("unit_tile_on_air");

    // DROP ends it.
    Click("BtnDrop1");
    const auto drop = UnitSees(166);
    ASSERT_TRUE(drop.has_value());
    EXPECT_EQ(drop->bytes.at(1), 1);
    ASSERT_TRUE(PumpUntil([&] { return Text("BtnConn1") == "CALL"; }));
}

// In the narrow tile of the two-column layout the call buttons' captions are
// drawn smaller, never cut: "CONNECT" stays whole.
TEST_F(UnitTile, ANarrowTileDrawsTheWholeCaptionOfItsCallButton)
{
    StartOnlineTile();
    ASSERT_NO_FATAL_FAILURE(AcceptIncomingCall(1, "0301234567"));
    tile->resize(420, 300); // one of two tiles side by side in the console
    tile->grab();           // the captions as they are drawn
    Screenshot("unit_tile_narrow_connect");
    const CColumnDescriber* cell = tile->Grid().FindCell("BtnConn1");
    ASSERT_FALSE(cell->captions.empty());
    for (const CCaptionDescriber& caption : cell->captions)
        EXPECT_EQ(caption.mainText, "CONNECT");
    EXPECT_LT(cell->WholeRect().width(), TileButtonWidth(96)); // narrower than the button's own image
    EXPECT_EQ(Text("BtnConn1"), "CONNECT");
}

// CALL on a free line dials the mode selector's number; without a number nothing goes out.
TEST_F(UnitTile, CallDialsTheSelectedNumberOnAFreeLine)
{
    StartOnlineTile();
    std::string number;
    tile->SetNumberSource([&] { return number; });
    Click("BtnConn0");
    platform::PumpFor(200ms, [] { return false; });
    EXPECT_TRUE(lines->Commands().empty());

    number = "0301112233";
    Click("BtnConn0");
    const auto dial = UnitSees(164);
    ASSERT_TRUE(dial.has_value());
    EXPECT_EQ(dial->bytes.at(1), 0);
    ASSERT_TRUE(PumpUntil([&] { return Text("BtnConn0") == "CONNECT"; }));
}

// A call the far end ends with a cause: the cause shows in the partner cell
// until the line's timer (5.5 s) takes it away.
TEST_F(UnitTile, CauseOfAnEndedCallShowsUntilTheLineTimerRuns)
{
    StartOnlineTile();
    ASSERT_NO_FATAL_FAILURE(AcceptIncomingCall(2, "0309998877"));
    ASSERT_TRUE(lines->RemoteHangsUp(2, 17));
    ASSERT_TRUE(PumpUntil([&] { return Text("BtnConn2") == "CALL" && !Text("Partner2").empty(); }));
    EXPECT_EQ(Text("Partner2"), GetIsdnErrorText(17));
    EXPECT_EQ(tile->LineTimer(2).GetId(), 3u);
    ASSERT_TRUE(PumpUntil([&] { return Text("Partner2").empty(); }));
    EXPECT_EQ(tile->LineTimer(2).GetId(), 0u);
}

// While its unit's settle timer runs a tile keeps the state it drew last
// itself, whatever another tile drew meanwhile.
TEST_F(UnitTile, EachTileKeepsTheStateItDrewWhileItsSettleTimerRuns)
{
    StartOnlineTile();
    // The LED turns to "online" once the unit's data are read, after it answers.
    ASSERT_TRUE(
        PumpUntil([&] { return tile->StateLed().ImageIndex() == TileLedForState(CKplBase::kStateOnline).image; }));
    auto other = MakeTile(CCommInterface::kUdp, 0);
    other->SetSlot(-1);
    ASSERT_TRUE(other->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    other->UpdateStatus(); // draws "no connection"
    ASSERT_EQ(other->StateLed().ImageIndex(), TileLedForState(CKplBase::kStateNoConnection).image);

    static_cast<UnitObserver&>(*tile).OnStateTimerRequest(CKplBase::kStateTimerId, CKplBase::kStateTimerTime);
    tile->UpdateStatus();
    EXPECT_EQ(tile->StateLed().ImageIndex(), TileLedForState(CKplBase::kStateOnline).image);
    EXPECT_EQ(tile->ShownConnectionState(), CKplBase::kStateOnline);
}

// A UDP unit that stops answering: its status information covers the lines
// from below the title line, centred and never wider than 444 pixels, and
// tells to check the LAN; no window of a TCP link shows.
TEST_F(UnitTile, UnitThatStopsAnsweringShowsTheStatusInformationAndComesBack)
{
    StartOnlineTile();
    ASSERT_TRUE(PumpUntil([&] { return !tile->IsErrorInfoShown(); })); // synchronised
    sim->Pause();
    ASSERT_TRUE(PumpUntil([&] { return tile->IsErrorInfoShown(); }));
    EXPECT_FALSE(tile->IsNoConnectionInfoShown());
    const std::string text = tile->ErrorInfo().ShownText();
    EXPECT_NE(text.find("There is no connection to the"), std::string::npos) << text;
    EXPECT_NE(text.find("Please check the LAN connection."), std::string::npos) << text;
    EXPECT_EQ(text.find("TCP/IP"), std::string::npos) << text;
    // The LED, in the title line beside it, shows "no connection".
    EXPECT_EQ(tile->StateLed().ImageIndex(), TileLedForState(CKplBase::kStateNoConnection).image);
    EXPECT_TRUE(tile->StateLed().isVisible());
    EXPECT_EQ(LedColour(), LedStripColour(TileLedForState(CKplBase::kStateNoConnection).image));
    Screenshot("unit_tile_offline");

    const std::pair<int, int> sizes[] = {{660, 267}, {1200, 300}, {400, 240}};
    for (const auto& [width, height] : sizes) {
        tile->resize(width, height);
        QCoreApplication::processEvents();
        const QRect info = tile->ErrorInfo().geometry();
        const int expected = std::min(width - 2, CVavezevuSystemDlg::kMaxErrorInfoWidth);
        EXPECT_EQ(info.width(), expected) << width;
        EXPECT_EQ(info.left(), (width - expected) / 2) << width;
        EXPECT_EQ(info.top(), tile->TitleHeight()) << width;
        EXPECT_EQ(info.bottom(), height - 1) << width;
        // The unit's name stays readable above it; the line columns are covered.
        const QRect title = tile->Grid().FindCell("SysName")->WholeRect().translated(tile->Grid().pos());
        EXPECT_LE(info.top(), title.bottom() + 1) << width;
        EXPECT_GE(info.top(), title.center().y()) << width;
        EXPECT_TRUE(
            info.contains(tile->Grid().FindCell("Number2")->WholeRect().translated(tile->Grid().pos()).center()))
            << width;
    }
    tile->resize(660, 267);

    ASSERT_TRUE(sim->Resume());
    ASSERT_TRUE(PumpUntil([&] { return tile->GetUnit()->GetConnectionState() == CKplBase::kStateOnline; }));
    ASSERT_TRUE(PumpUntil([&] { return !tile->IsErrorInfoShown(); }));
    EXPECT_EQ(tile->StateLed().ImageIndex(), TileLedForState(CKplBase::kStateOnline).image);
}

// Each line's level panel sits in its column and shows the levels the unit
// streams while the line is in a call; the idle lines' meters stay dark.
TEST_F(UnitTile, LevelPanelOfALineInACallShowsItsLevels)
{
    StartOnlineTile();
    ASSERT_NO_FATAL_FAILURE(AcceptIncomingCall(1, "0301234567"));
    unitsim::LevelStream stream(std::chrono::steady_clock::now());
    ASSERT_TRUE(PumpUntil([&] {
        stream.Step(std::chrono::steady_clock::now(), *lines, unitsim::StudioAudioInterfaces());
        const auto& levels = tile->LevelPanel(1).MeterB().Levels();
        return levels.Target() >= -24 && levels.Target() <= -8;
    }));
    for (int line = 0; line < 6; ++line) {
        SCOPED_TRACE(line);
        CMt2LevelDlg& panel = tile->LevelPanel(line);
        const QRect cell = tile->Grid().FindCell(platform::Format("Level%d", line))->WholeRect();
        EXPECT_TRUE(panel.isVisible());
        EXPECT_TRUE(cell.contains(panel.geometry().translated(-tile->Grid().pos())));
        EXPECT_GE(panel.width(), cell.width() * 3 / 4);
        if (line != 1)
            EXPECT_EQ(panel.MeterB().Levels().Level(), panel.MeterB().Levels().Minimum());
    }
    // The panel lies between the mode image and the buttons.
    EXPECT_LT(tile->Grid().FindCell("Mode1")->WholeRect().bottom(), tile->Grid().FindCell("Level1")->WholeRect().top());
    EXPECT_LT(tile->Grid().FindCell("Level1")->WholeRect().bottom(),
              tile->Grid().FindCell("BtnConn1")->WholeRect().top());
    Screenshot("unit_tile_levels");
}

// ALARMS stands in the title line while the status information is not shown.
// An alarm brings the information over the lines; HIDE puts it away and
// ALARMS, clicked, shows it again. Without anything to report ALARMS is greyed.
TEST_F(UnitTile, AlarmsShowsAndHidesTheStatusInformation)
{
    StartOnlineTile();
    ASSERT_TRUE(PumpUntil([&] { return !tile->IsErrorInfoShown(); }));
    // Read anew each time: a new layout makes new cells.
    const auto alarms = [&] {
        return tile->Grid().FindCell("BtnAlarms")->state;
    };
    EXPECT_EQ(alarms(), kCellInactive);
    tile->resize(700, 280); // laid out anew, ALARMS keeps its state
    QCoreApplication::processEvents();
    EXPECT_EQ(alarms(), kCellInactive);
    EXPECT_EQ(tile->Grid().GetCellToolTip("BtnAlarms"), kTileNoAlarmsText);
    Click("BtnAlarms");
    platform::PumpFor(std::chrono::milliseconds(100), [] { return false; });
    EXPECT_FALSE(tile->IsErrorInfoShown());

    unitsim::SystemHealth health(*sim, *syncFiles);
    health.Change([](unitsim::HealthValues& v) { v.systemAlarms = 1u << 2; });
    ASSERT_TRUE(PumpUntil([&] { return tile->IsErrorInfoShown(); }));
    EXPECT_NE(tile->ErrorInfo().ShownText().find("The following alarm is active:"), std::string::npos)
        << tile->ErrorInfo().ShownText();
    EXPECT_EQ(alarms(), kCellBlank);
    Screenshot("unit_tile_alarm_information");

    // HIDE: the lines are back, and ALARMS with them.
    QTest::mouseClick(tile->ErrorInfo().Button(), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return !tile->IsErrorInfoShown(); }));
    EXPECT_EQ(alarms(), kCellActive);
    EXPECT_TRUE(tile->Grid().GetCellToolTip("BtnAlarms").empty());
    Screenshot("unit_tile_alarms_button");
    // A further change of the unit keeps it hidden.
    health.Change([](unitsim::HealthValues& v) { v.temperature = 45; });
    platform::PumpFor(std::chrono::milliseconds(300), [] { return false; });
    EXPECT_FALSE(tile->IsErrorInfoShown());

    Click("BtnAlarms");
    ASSERT_TRUE(PumpUntil([&] { return tile->IsErrorInfoShown(); }));
    EXPECT_EQ(alarms(), kCellBlank);
    EXPECT_NE(tile->ErrorInfo().ShownText().find("The following alarm is active:"), std::string::npos);

    // The alarm goes: so does the information, and ALARMS is greyed again.
    health.Change([](unitsim::HealthValues& v) { v.systemAlarms = 0; });
    ASSERT_TRUE(PumpUntil([&] { return !tile->IsErrorInfoShown() && alarms() == kCellInactive; }));
}

// The line identification: a VoIP line names its SIP account, or says that
// it has no usable one (and takes no calls); an ISDN line its MSN, or its DN
// when the unit's ISDN access says so.
TEST_F(UnitTile, LineIdentificationNamesTheAccountOrNumber)
{
    for (const bool dn : {false, true}) {
        SCOPED_TRACE(dn);
        StartSim({.tcp = false});
        syncFiles->EditConfiguration([dn](CQx4ConfigBase& c) {
            c.voipMarksValid.SetWord(1);
            c.voipLineMarks.SetWord(0x03); // lines 1 and 2
            c.sipUsers.GetValue().SetPart(0, "studio1");
            c.sipUsers.GetValue().SetPart(1, "studio2");
            c.lineMsns.GetValue().SetPart(2, "5551003");
            c.isdnProtocol.SetWord((c.isdnProtocol.GetWord() & ~0x0Fu) | (dn ? 1u : 2u));
        });
        syncFiles->EditInformation([](CQx4InfoBase& info) { info.voipAccountUsable.GetValue()[0] = 1; });
        tile = MakeTile(CCommInterface::kUdp, sim->UdpPort());
        ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
        tile->show();
        // Until the unit's settings are read its lines count as ISDN lines without a number.
        ASSERT_TRUE(PumpUntil([&] {
            return tile->GetUnit()->IsConnectedAndSynchronised() && Text("LineId0") == "SIP: studio1";
        })) << Text("LineId0");
        EXPECT_EQ(Text("LineId1"), "SIP: <invalid>");
        EXPECT_EQ(Text("LineId2"), dn ? "DN: 5551003" : "MSN: 5551003");
        EXPECT_EQ(tile->Grid().FindCell("BtnConn0")->state, kCellActive);
        EXPECT_EQ(tile->Grid().FindCell("BtnConn1")->state, kCellInactive);
        EXPECT_EQ(tile->Grid().FindCell("BtnDrop1")->state, kCellInactive);
        if (!dn)
            Screenshot("unit_tile_line_ids");
        StopTileAndSim();
    }
}

// With HD chosen, a free ISDN line takes CALL only when the unit allows HD calls.
TEST_F(UnitTile, HdCallNeedsTheUnitsHdFlag)
{
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        StartSim({.tcp = false});
        syncFiles->EditConfiguration([allowed](CQx4ConfigBase& c) {
            c.isdnProtocol.SetWord(allowed ? (c.isdnProtocol.GetWord() | 0x40u) : (c.isdnProtocol.GetWord() & ~0x40u));
        });
        tile = MakeTile(CCommInterface::kUdp, sim->UdpPort());
        tile->SetHdSource([] { return true; });
        tile->SetNumberSource([] { return std::string("0301112233"); });
        ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
        tile->show();
        ASSERT_TRUE(
            PumpUntil([&] { return tile->GetUnit()->IsConnectedAndSynchronised() && Text("SysName") == " STUDIO 1"; }));
        ASSERT_TRUE(PumpUntil([&] { return (tile->Grid().FindCell("BtnConn0")->state == kCellActive) == allowed; }));
        EXPECT_EQ(tile->Grid().GetCellToolTip("BtnConn0").empty(), allowed);
        Click("BtnConn0");
        if (allowed) {
            const auto dial = UnitSees(163); // a dial with its kind
            ASSERT_TRUE(dial.has_value());
            EXPECT_EQ(dial->bytes.at(4), 2); // HD
        } else {
            platform::PumpFor(std::chrono::milliseconds(200), [] { return false; });
            EXPECT_TRUE(lines->Commands().empty());
        }
        StopTileAndSim();
    }
}

// A line whose audio line no channel carries cannot take calls here: its
// label is italic and its CALL greyed; the other lines keep bold labels.
TEST_F(UnitTile, LineWithoutAudioLineHasAnItalicLabel)
{
    StartSim({.tcp = false});
    syncFiles->EditConfiguration([](CQx4ConfigBase& c) { c.audioInterface.GetValue()[5] = 255; });
    tile = MakeTile(CCommInterface::kUdp, sim->UdpPort());
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    tile->resize(660, 267);
    tile->show();
    ASSERT_TRUE(
        PumpUntil([&] { return tile->GetUnit()->IsConnectedAndSynchronised() && Text("SysName") == " STUDIO 1"; }));
    ASSERT_TRUE(PumpUntil([&] { return CellFont("Label5").italic(); }));
    EXPECT_FALSE(CellFont("Label5").bold());
    EXPECT_FALSE(CellFont("Label4").italic());
    EXPECT_TRUE(CellFont("Label4").bold());
    EXPECT_EQ(tile->Grid().FindCell("BtnConn5")->state, kCellInactive);
    EXPECT_EQ(tile->Grid().FindCell("BtnConn4")->state, kCellActive);
    Screenshot("unit_tile_unused_audio_line");
}

// A TCP unit whose host does not answer: the probe takes long, the window does
// not wait for it. The probe lasts until the test releases it (at most 20 s),
// so "at once" is told by order, not by the clock: the window says so while
// the probe still waits, and its event loop turns meanwhile.
TEST_F(UnitTile, TcpUnitThatDoesNotAnswerNeverHoldsTheWindow)
{
    tile = MakeTile(CCommInterface::kTcp, 10000);
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto returned = std::make_shared<std::atomic<bool>>(false);
    tile->SetTcpUnitProbe([release, returned](const std::string&, int) {
        // A host that is down: the ping and the connect take their time.
        for (int i = 0; i < 2000 && !*release; ++i)
            std::this_thread::sleep_for(10ms);
        *returned = true;
        return false;
    });
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    tile->show();
    // The first attempt starts on the next turn of the event loop, and says so
    // before the probe is done.
    ASSERT_TRUE(PumpUntil([&] { return tile->IsNoConnectionInfoShown(); }));
    EXPECT_FALSE(*returned) << "the window waited for the probe";
    EXPECT_NE(tile->NoConnectionInfo().Text().find("127.0.0.1:10000"), std::string::npos);

    // The event loop keeps running while the probe waits. The bound is for a
    // loaded machine: a window that waited would stand still until the probe's
    // end, twice as long.
    const qint64 longest = testsupport::LongestEventLoopGap([] { platform::PumpFor(1500ms, [] { return false; }); });
    EXPECT_LT(longest, 10000);
    EXPECT_FALSE(*returned);
    EXPECT_EQ(tile->GetUnit()->GetConnectionState(), CKplBase::kStateNoConnection);
    *release = true;
}

// A unit on a serial port that is not there: the tile says so at once. "At
// once" is told by order, not by the clock: the first attempt is made on the
// next turn of the event loop, and the information is shown when a call
// queued right after the tile's creation runs, before any timer of the tile or
// of the unit comes.
TEST_F(UnitTile, MissingSerialPortShowsTheNoConnectionInformationAtOnce)
{
    tile = MakeTile(CCommInterface::kRs232, 0);
    WriteInterfaceProfileString("0\\RS232", "Port", "COM77", false, &store);
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    tile->show();
    EXPECT_FALSE(tile->IsNoConnectionInfoShown()) << "shown before the first attempt";
    std::optional<bool> shownOnTheNextTurn;
    QTimer::singleShot(0, tile.get(), [&] { shownOnTheNextTurn = tile->IsNoConnectionInfoShown(); });
    ASSERT_TRUE(PumpUntil([&] { return shownOnTheNextTurn.has_value(); }));
    EXPECT_TRUE(*shownOnTheNextTurn) << "shown only later";
    EXPECT_TRUE(tile->IsNoConnectionInfoShown());
    EXPECT_NE(tile->NoConnectionInfo().Text().find("COM77"), std::string::npos);
    EXPECT_EQ(tile->GetUnit()->GetConnectionState(), CKplBase::kStateNoConnection);
}

// A TCP unit that answers the probe is connected and comes online.
TEST_F(UnitTile, TcpUnitThatAnswersComesOnline)
{
    StartSim({.udp = false, .tcp = true});
    tile = MakeTile(CCommInterface::kTcp, sim->TcpPort());
    // The unit answers (the link's own ping and connect then follow on loopback).
    tile->SetTcpUnitProbe([](const std::string&, int) { return true; });
    ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
    tile->show();
    ASSERT_TRUE(PumpUntil([&] { return tile->GetUnit()->GetConnectionState() == CKplBase::kStateOnline; }));
    EXPECT_FALSE(tile->IsNoConnectionInfoShown());
}

} // namespace
