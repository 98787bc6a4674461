// The level panel, the level pop-up, the unit status window and the audio-line
// label editor as the operator uses them, against the simulated unit over UDP:
// levels the unit reports reach the meters, a fader moved with the mouse
// changes the line's level on the unit, the status window tells the unit's
// state and hands SWITCH OFF to its owner, and an edited label reaches the
// unit's configuration. Screenshots go to screenshots/line_tools_*.png.
#include "unit_window_fixture.h"

#include "owner_window.h"

#include "controls/buttons/led_slider.h"
#include "controls/buttons/vex_button.h"
#include "controls/lists/easy_combo_box.h"
#include "link/telegram.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "ui/config/audio_line_label_edit_dlg.h"
#include "ui/operator/line_level_meters.h"
#include "ui/operator/line_level_register.h"
#include "ui/operator/modify_level_dlg.h"
#include "ui/operator/mt2_level_dlg.h"
#include "ui/operator/qx4_error_info_dlg.h"
#include "ui/operator/vavezevu_system_dlg.h"
#include "unit/qx4.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <filesystem>

using namespace unitwindowtest;

namespace {


using windowtest::OwnerWindow;

void Save(QWidget& widget, const std::string& name)
{
    const std::string path = windowtest::ScreenshotPath("line_tools_" + name + ".png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(path))) << path;
}

std::string ButtonText(const CQx4ErrorInfoDlg& info)
{
    const auto& records = info.Button()->CaptionRecords();
    return records.empty() ? std::string() : records[0].mainText;
}

class LineToolsTest : public UnitWindowTest {
protected:
    // An online unit whose lines all belong to this PC's studio; the
    // configuration's Night Service texts and destinations are set.
    CQx4& OnlineUnit()
    {
        StartUnit();
        sync->EditConfiguration([](CQx4ConfigBase& c) {
            c.lineAssignment.SetRange(0, 0, 6);
            const std::string texts = std::string("x\0Calls go to {name}\n{number}", 29);
            c.nightServiceTexts.GetValue().AssignText(texts, texts.size(), '\0');
            const std::string names = std::string("Desk A\0Desk B\0News {desk}", 25);
            c.nightServiceAliases.GetValue().AssignText(names, names.size(), '\0');
            const std::string numbers = std::string("555-0100\0"
                                                    "555-0101\0"
                                                    "555-0102",
                                                    26);
            c.nightServiceNumbers.GetValue().AssignText(numbers, numbers.size(), '\0');
        });
        TestUnitWindow& window = MakeOwningWindow();
        EXPECT_TRUE(ConnectAndSync(window));
        auto* unit = dynamic_cast<CQx4*>(window.GetUnit());
        EXPECT_NE(unit, nullptr);
        return *unit;
    }

    // The unit reports levels: set A entry k = a0 - k, set B entry k = b0 - k.
    bool UnitReportsLevels(CQx4& unit, int a0, int b0)
    {
        return lines->SendLevelRamps(a0, b0) &&
               PumpUntil([&] { return unit.GetLevelSetA()[19] == a0 - 19 && unit.GetLevelSetB()[19] == b0 - 19; });
    }
};

TEST_F(LineToolsTest, LevelPanelsShowTheLevelsTheUnitReports)
{
    CQx4& unit = OnlineUnit();
    QWidget host;
    host.setStyleSheet(QStringLiteral("background: #2D2D2D;"));
    host.resize(260, 216);
    CMt2LevelDlg scaled(nullptr);
    ASSERT_TRUE(scaled.Create(CMt2LevelDlg::kTemplateId, &host));
    scaled.setGeometry(10, 6, 240, 44);
    std::vector<std::unique_ptr<CMt2LevelDlg>> rows;
    for (int line = 0; line < 6; ++line) {
        rows.push_back(std::make_unique<CMt2LevelDlg>(nullptr));
        ASSERT_TRUE(rows.back()->Create(CMt2LevelDlg::kTileTemplateId, &host));
        rows.back()->setGeometry(10 + 12, 56 + 26 * line, 216, 24);
    }
    host.show();
    EXPECT_TRUE(scaled.DrawsScale());
    EXPECT_FALSE(rows[0]->DrawsScale());
    // The meters span four steps of the label spacing, with or without a scale drawn.
    ASSERT_GT(rows[0]->ScaleImageWidth(), 0);
    for (CMt2LevelDlg* panel : {&scaled, rows[0].get()}) {
        const int expected = LevelMeterWidth(panel->width(), panel->ScaleImageWidth(), panel->ScreenDpi().DpiX());
        // The meter fits its pictures to the width it is given, to a pixel.
        EXPECT_NEAR(panel->MeterA().width(), expected, 1);
        EXPECT_NEAR(panel->MeterB().width(), expected, 1);
    }

    ASSERT_TRUE(UnitReportsLevels(unit, -4, -20));
    scaled.UpdateLevels(&unit, 2);
    EXPECT_EQ(scaled.MeterB().Levels().Level(), -6);  // set A of the line
    EXPECT_EQ(scaled.MeterA().Levels().Level(), -22); // set B of the line
    for (int line = 0; line < 6; ++line)
        rows[static_cast<std::size_t>(line)]->UpdateLevels(&unit, line);
    EXPECT_EQ(rows[5]->MeterB().Levels().Level(), -9);

    // The unit's level control switch of line 2 (index 30): meter B's symbol.
    ASSERT_TRUE(ToggleLineLevelControl(unit, 2));
    ASSERT_TRUE(PumpUntil([&] { return lines->Line(2).levelControl != 0; }));
    ASSERT_TRUE(PumpUntil([&] { return IsLineLevelControlOn(unit, 2); }));
    const int repaints = rows[2]->RepaintsForBackground();
    rows[2]->UpdateState(&unit, 2, 0x3A3A3A);
    rows[2]->UpdateState(&unit, 2, 0x3A3A3A);
    EXPECT_EQ(rows[2]->RepaintsForBackground(), repaints + 1); // the same colour twice repaints once
    EXPECT_EQ(rows[2]->MeterB().SymbolImage(), 2);
    rows[1]->UpdateState(&unit, 1, 0x3A3A3A);
    EXPECT_EQ(rows[1]->MeterB().SymbolImage(), 0);

    QApplication::processEvents();
    host.grab();
    EXPECT_EQ(scaled.DrawnScaleImages(), (std::vector<int>{0, 1, 2, 3, 4}));
    Save(host, "level_panels");
    // Narrow: three labels, each under its own mark.
    scaled.resize(90, 44);
    scaled.grab();
    EXPECT_EQ(scaled.DrawnScaleImages(), (std::vector<int>{0, 2, 4}));
}

TEST_F(LineToolsTest, FaderMovedWithTheMouseSetsTheLinesLevelOnTheUnit)
{
    CQx4& unit = OnlineUnit();
    ASSERT_TRUE(UnitReportsLevels(unit, -8, -30));
    CModifyLevelDlg popUp(nullptr);
    popUp.SetUnit(&unit, 3);
    ASSERT_TRUE(popUp.Create(CModifyLevelDlg::kTemplateId, nullptr));
    popUp.show();
    CLedSliderCtrl& fader = *popUp.Fader();
    EXPECT_EQ(fader.GetValue(), 0);
    EXPECT_EQ(popUp.ValueText(), "0 dB");

    // Drag the knob from its place up to the top: the unit's line 3 goes to +16 dB.
    const QPoint knob = fader.ThumbRect().center();
    QTest::mousePress(&fader, Qt::LeftButton, {}, knob);
    QTest::mouseMove(&fader, QPoint(knob.x(), knob.y() - 40));
    QTest::mouseMove(&fader, QPoint(knob.x(), 0));
    QTest::mouseRelease(&fader, Qt::LeftButton, {}, QPoint(knob.x(), 0));
    ASSERT_TRUE(PumpUntil([&] { return lines->Line(3).level == 16; }));
    EXPECT_EQ(popUp.ValueText(), "16 dB");
    EXPECT_EQ(lines->Line(2).level, 0); // the other lines stay
    ASSERT_TRUE(PumpUntil([&] { return GetLineLevel(unit, 3) == 16; }));

    // A click low on the bar jumps there; the level follows.
    const QRect bar = fader.rect();
    QTest::mouseClick(&fader, Qt::LeftButton, {}, QPoint(bar.center().x(), bar.bottom() - 60));
    ASSERT_TRUE(PumpUntil([&] { return lines->Line(3).level < 0; }));
    const int low = lines->Line(3).level;
    EXPECT_EQ(popUp.ValueText(), std::to_string(low) + " dB");

    // Nothing is sent for the value the unit already has (once its report is in).
    ASSERT_TRUE(PumpUntil([&] { return GetLineLevel(unit, 3) == low; }));
    const std::size_t sent = lines->Commands().size();
    EXPECT_FALSE(SetLineLevel(unit, 3, low));
    EXPECT_EQ(lines->Commands().size(), sent);

    // The unit reports every change it takes; a report that was still on its
    // way would set the switch back on the PC before the clicks below. The
    // unit's own change of the level, once the PC has it, comes after them all.
    const int reported = low - 1;
    ASSERT_TRUE(lines->SetLevel(3, static_cast<std::int8_t>(reported), 0));
    ASSERT_TRUE(PumpUntil([&] { return GetLineLevel(unit, 3) == reported; }));

    // The level control on: the fader ignores the mouse, the unit has the switch.
    QTest::mouseClick(popUp.LevelControlButton(), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return lines->Line(3).levelControl != 0; }));
    QTest::mouseClick(&fader, Qt::LeftButton, {}, QPoint(bar.center().x(), 10));
    QApplication::processEvents();
    EXPECT_EQ(lines->Line(3).level, reported);
    popUp.RefreshMeter();
    EXPECT_NEAR(fader.Level(), (48 - 11) * fader.SegmentsPerUnit(), 1.0); // set A, line 3: -11 dB
    Save(popUp, "level_popup");
    QTest::mouseClick(popUp.LevelControlButton(), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return lines->Line(3).levelControl == 0; }));
}

// Opened beside its line panel, the pop-up switches the line's level control
// on the unit with a click and shows the level and switch the unit reports,
// also when another station changed them.
TEST_F(LineToolsTest, LevelPopUpBesideItsPanelShowsWhatTheUnitReports)
{
    CQx4& unit = OnlineUnit();
    const QRect panel(300, 200, 400, 150);
    const QRect main(0, 100, 1000, 700);
    CModifyLevelDlg popUp(nullptr);
    popUp.SetUnit(&unit, 1);
    popUp.SetOwnerRects(panel, main);
    ASSERT_TRUE(popUp.Create(CModifyLevelDlg::kTemplateId, nullptr));
    popUp.show();
    // Right edge 3 pixels past the panel's, bottom 2 pixels below it, never above the main window.
    EXPECT_EQ(popUp.x(), panel.right() + 1 - popUp.width() + 3);
    EXPECT_EQ(popUp.y(), std::max(main.top(), panel.bottom() + 1 - popUp.height() + 2));

    // AGC on with a click: the unit has it and reports it back.
    QTest::mouseClick(popUp.LevelControlButton(), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return lines->Line(1).levelControl != 0; }));
    ASSERT_TRUE(PumpUntil([&] { return IsLineLevelControlOn(unit, 1); }));
    CLedSliderCtrl& fader = *popUp.Fader();
    const std::size_t sent = lines->Commands().size();
    QTest::mouseClick(&fader, Qt::LeftButton, {}, QPoint(fader.rect().center().x(), 10));
    QApplication::processEvents();
    EXPECT_EQ(lines->Commands().size(), sent); // the fader ignores the mouse while AGC is on

    // Another station sets -7 dB and switches AGC off: the pop-up follows the unit's report.
    ASSERT_TRUE(lines->SetLevel(1, -7, 0));
    ASSERT_TRUE(PumpUntil([&] { return GetLineLevel(unit, 1) == -7 && !IsLineLevelControlOn(unit, 1); }));
    popUp.Refresh();
    EXPECT_EQ(popUp.ValueText(), "-7 dB");
    EXPECT_EQ(fader.GetValue(), -7);
    // Movable again: a click high on the bar raises the level on the unit.
    QTest::mouseClick(&fader, Qt::LeftButton, {}, QPoint(fader.rect().center().x(), 10));
    ASSERT_TRUE(PumpUntil([&] { return lines->Line(1).level > -7; }));
    ASSERT_TRUE(PumpUntil([&] { return GetLineLevel(unit, 1) == lines->Line(1).level; }));
    EXPECT_EQ(lines->Line(0).level, 0);
}

TEST_F(LineToolsTest, FaderWithoutAUnitStillShowsItsValue)
{
    CModifyLevelDlg popUp(nullptr);
    ASSERT_TRUE(popUp.Create(CModifyLevelDlg::kTemplateId, nullptr));
    popUp.show();
    popUp.Refresh();
    popUp.RefreshMeter();
    CLedSliderCtrl& fader = *popUp.Fader();
    QTest::mouseClick(&fader, Qt::LeftButton, {}, QPoint(fader.rect().center().x(), 4));
    ASSERT_TRUE(PumpUntil([&] { return popUp.ValueText() == "16 dB"; })); // the fader's top is one beyond 16
}

TEST_F(LineToolsTest, StatusWindowTellsTheUnitsStateAndSwitchesNightServiceOff)
{
    CQx4& unit = OnlineUnit();
    OwnerWindow owner(9101);
    ASSERT_TRUE(owner.Create(9101, nullptr));
    owner.SetBackgroundColor(0x2D2D2D); // the tile's
    owner.resize(660, 267);
    owner.show();
    CQx4ErrorInfoDlg info(nullptr);
    ASSERT_TRUE(info.Create(CQx4ErrorInfoDlg::kTemplateId, &owner));
    info.SetUnit(&unit);
    info.Layout(640, 250);
    info.move(10, 10);

    // Synchronised, no alarm, no lock: nothing to say.
    EXPECT_FALSE(info.UpdateInfo(true));
    EXPECT_FALSE(info.IsInformationPending());

    // Every own line locked to destination 1: Night Service with its message.
    ASSERT_TRUE(unit.SetLineLocks(0x3F, true, 1, 1));
    ASSERT_TRUE(PumpUntil([&] { return lines->Line(5).lock == 0x11; }));
    ASSERT_TRUE(PumpUntil([&] { return info.UpdateInfo(true); }));
    EXPECT_EQ(info.ShownText(), "Calls go to Desk B\n555-0101");
    EXPECT_EQ(ButtonText(info), "SWITCH OFF");
    Save(owner, "status_night_service");

    // SWITCH OFF hides the window and asks the owner once; the next update shows it again.
    QTest::mouseClick(info.Button(), Qt::LeftButton);
    EXPECT_FALSE(info.isVisible());
    ASSERT_TRUE(PumpUntil([&] { return !owner.commands.empty(); }));
    QApplication::processEvents();
    EXPECT_EQ(std::count(owner.commands.begin(), owner.commands.end(), 40120u), 1);
    EXPECT_TRUE(info.UpdateInfo(true));

    // A destination the table does not hold (15) shows "?", never what lies past it.
    ASSERT_TRUE(unit.SetLineLocks(0x3F, true, 1, 15));
    ASSERT_TRUE(PumpUntil([&] {
        info.UpdateInfo(true);
        return info.ShownText() == "Calls go to ?\n?";
    }));

    // Unlocked: HIDE hides it until the unit is lost.
    ASSERT_TRUE(unit.SetLineLocks(0x3F, false, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return !info.UpdateInfo(true); }));

    // The unit goes away: no connection, and the LAN hint of a UDP link.
    sim->Stop();
    unit.UpdateConnectionState(0);
    EXPECT_TRUE(info.UpdateInfo(true));
    EXPECT_NE(info.ShownText().find("Please check the LAN connection."), std::string::npos);
    EXPECT_EQ(ButtonText(info), "HIDE");
    Save(owner, "status_no_connection");
    QTest::mouseClick(info.Button(), Qt::LeftButton);
    EXPECT_FALSE(info.isVisible());
    EXPECT_TRUE(info.IsHiddenByOperator());
    EXPECT_EQ(std::count(owner.commands.begin(), owner.commands.end(), 40120u), 1);
}

// A window made before its owner is shown says "Synchronising" while the data
// are read and is gone once they are: the owner, shown then, shows nothing of it.
TEST_F(LineToolsTest, StatusWindowOfAnOwnerNotShownYetHidesAfterTheSynchronisation)
{
    OwnerWindow owner(9101);
    ASSERT_TRUE(owner.Create(9101, nullptr));
    owner.resize(660, 267);
    CQx4ErrorInfoDlg info(nullptr);
    ASSERT_TRUE(info.Create(CQx4ErrorInfoDlg::kTemplateId, &owner));
    UnitStatusFacts facts;
    facts.connectionState = CKplBase::kStateOnline;
    EXPECT_TRUE(info.UpdateInfo(facts, true));
    EXPECT_FALSE(info.isHidden());
    facts.infoBaseRead = facts.allPhasesDone = facts.infoAndListingRead = true;
    EXPECT_FALSE(info.UpdateInfo(facts, true));
    owner.show();
    EXPECT_FALSE(info.isVisible());
}

TEST_F(LineToolsTest, EditedLabelReachesTheUnitsConfiguration)
{
    CQx4& unit = OnlineUnit();
    OwnerWindow owner(9101);
    ASSERT_TRUE(owner.Create(9101, nullptr));
    CAudioLineLabelEditDlg editor(nullptr);
    ASSERT_TRUE(editor.Create(CAudioLineLabelEditDlg::kTemplateId, &owner));
    AudioLineLabel start;
    start.SetText("ON AIR");
    editor.SetLabelText(start.GetLabelText());
    editor.show();
    QApplication::processEvents();
    EXPECT_EQ(editor.TextEdit()->toPlainText(), "ON AIR");
    EXPECT_EQ(editor.SizeCombo()->currentText(), "13");

    // The operator types two lines and size 20, picks a face, and presses OK.
    QPlainTextEdit& text = *editor.TextEdit();
    text.setFocus();
    text.selectAll();
    QTest::keyClicks(&text, "STUDIO");
    QTest::keyClick(&text, Qt::Key_Return);
    QTest::keyClicks(&text, "GUEST");
    QLineEdit& size = *editor.SizeCombo()->lineEdit();
    size.selectAll();
    QTest::keyClicks(&size, "20");
    CEasyComboBox& faces = *editor.FaceCombo();
    ASSERT_GT(faces.count(), 0);
    const int dejaVu = std::max(0, faces.findText(QStringLiteral("DejaVu Sans")));
    faces.setCurrentIndex(dejaVu);
    Q_EMIT faces.activated(dejaVu);
    Save(editor, "label_editor");
    QTest::mouseClick(qobject_cast<QAbstractButton*>(editor.GetDlgItem(IDOK)), Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    ASSERT_TRUE(PumpUntil([&] { return !owner.commands.empty(); }));
    EXPECT_EQ(owner.commands.back(), CAudioLineLabelEditDlg::kClosedCommand);
    EXPECT_FALSE(editor.IsCancelled());

    const std::string label = editor.GetLabelText();
    std::vector<CCaptionDescriber> records(2);
    const std::size_t split = label.find(CCaptionDescriber::kRecordEnd);
    ASSERT_TRUE(records[0].Parse(label.substr(0, split + 1)));
    ASSERT_TRUE(records[1].Parse(label.substr(split + 1)));
    EXPECT_EQ(records[0].mainText, "STUDIO\nGUEST");
    EXPECT_EQ(records[0].mainHeight, -20);
    EXPECT_EQ(records[1].mainHeight, -18);
    EXPECT_EQ(records[0].mainFace, faces.itemText(dejaVu).toStdString());

    // The owner stores it as channel 4's custom label and writes it to the unit.
    CQx4ConfigBase& config = *unit.GetQx4ConfigBase();
    std::string list(4, '\0');
    list += label;
    config.textList54.GetValue().AssignText(list, list.size(), '\0');
    ASSERT_EQ(config.textList54.GetValue().GetPart(4), label);
    ASSERT_EQ(unit.SendConfiguration(config, "R:TMPCFGB.CFG", 3, 0, 0), 0);
    // The unit loads the file it received (and uses it up): its configuration holds the label.
    CQx4ConfigBase received;
    ASSERT_TRUE(PumpUntil([&] {
        sync->InspectConfiguration([&](CQx4ConfigBase& held) { received = held; });
        return received.textList54.GetValue().GetPart(4) == label;
    }));

    // Opened again with the stored label it shows the two lines; Cancel says so.
    editor.SetLabelText(received.textList54.GetValue().GetPart(4));
    editor.show();
    EXPECT_EQ(editor.TextEdit()->toPlainText(), "STUDIO\nGUEST");
    EXPECT_EQ(editor.SizeCombo()->currentText(), "20");
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_TRUE(editor.IsCancelled());
}

TEST_F(LineToolsTest, BesideAndOverTheTile)
{
    // A tile of slot 0 online with the simulated unit, each line's panel under its column.
    StartUnit();
    sync->EditConfiguration([](CQx4ConfigBase& c) { c.lineAssignment.SetRange(0, 0, 6); });
    WriteInterfaceProfileInt("0", "InterfaceType", CCommInterface::kUdp, false, &store);
    WriteInterfaceProfileString("0\\UDP", "Address", "127.0.0.1", false, &store);
    WriteInterfaceProfileInt("0\\UDP", "RemotePort", sim->UdpPort(), false, &store);
    std::uint8_t phase = 0;
    gui.settings = &store;
    gui.blinkPhase = &phase;
    UnitServices services;
    services.settings = &store;
    QWidget host;
    host.setStyleSheet(QStringLiteral("background: #1E1E1E;"));
    host.resize(660, 267 + 32);
    CVavezevuSystemDlg tile(nullptr, gui, std::move(services));
    tile.SetSlot(0);
    ASSERT_TRUE(tile.Create(CVavezevuSystemDlg::kTemplateId, &host));
    tile.setWindowFlags(Qt::Widget);
    tile.setParent(&host);
    tile.setGeometry(0, 0, 660, 267);
    host.show();
    tile.show();
    auto* unit = dynamic_cast<CQx4*>(tile.GetUnit());
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return unit->GetConnectionState() == CKplBase::kStateOnline &&
               unit->GetFileTransfers().Manager().GetTransferCount() == 0;
    }));
    ASSERT_TRUE(UnitReportsLevels(*unit, -3, -15));
    std::vector<std::unique_ptr<CMt2LevelDlg>> panels;
    for (int line = 0; line < 6; ++line) {
        panels.push_back(std::make_unique<CMt2LevelDlg>(nullptr));
        ASSERT_TRUE(panels.back()->Create(CMt2LevelDlg::kTileTemplateId, &host));
        const QRect column = tile.Grid().FindCell(("BtnDrop" + std::to_string(line)).c_str())->WholeRect();
        panels.back()->setGeometry(column.x() + tile.Grid().x(), 267 + 3, column.width(), 26);
        panels.back()->UpdateLevels(unit, line);
        panels.back()->UpdateState(unit, line, line % 2 == 0 ? 0x2D2D2D : 0x3A3A3A);
        panels.back()->show();
    }
    QApplication::processEvents();
    Save(host, "beside_the_tile");

    // Night Service over the tile, below its title line.
    ASSERT_TRUE(unit->SetLineLocks(0x3F, true, 1, 0));
    ASSERT_TRUE(PumpUntil([&] { return lines->Line(0).lock == 0x01; }));
    CQx4ErrorInfoDlg info(nullptr);
    ASSERT_TRUE(info.Create(CQx4ErrorInfoDlg::kTemplateId, &tile));
    info.SetUnit(unit);
    info.move(20, 24);
    info.Layout(620, 236);
    ASSERT_TRUE(PumpUntil([&] { return info.UpdateInfo(true); }));
    EXPECT_NE(info.ShownText().find("Night Service is active!"), std::string::npos);
    QApplication::processEvents();
    Save(tile, "status_over_the_tile");
}

} // namespace
