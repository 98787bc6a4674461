// The single-unit main window: its placement rules as tables, and the real
// window whose unit talks to a simulated unit on UDP loopback, used with real
// mouse events on its command bar and line panels. Screenshots go to
// screenshots/single_unit_*.png.
#include "scripted_streaming_control.h"
#include "unit_tile_fixture.h"

#include "app/settings_paths.h"
#include "app/ui/about_dlg.h"
#include "app/ui/button_menu_dlg.h"
#include "app/ui/local_settings_sheet.h"
#include "app/ui/message_box_types.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "app/unsaved_settings.h"
#include "callerdb/caller_db_store.h"
#include "callerdb/callerdb_unit_adapter.h"
#include "callerdb/database_holder.h"
#include "callerdb/sqlite_connection.h"
#include "platform/date_time.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/dialog_units.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "registers/caller_state_view.h"
#include "registers/qx4_info_base.h"
#include "service/ui/system_monitor_dlg.h"
#include "support/kept_settings_file.h"
#include "support/message_box_hands.h"
#include "support/operator_hands.h"
#include "support/temp_dir.h"
#include "ui/operator/call_dlg.h"
#include "ui/operator/dtmf_settings_dlg.h"
#include "ui/operator/dynamic_pre_talk_rules.h"
#include "ui/operator/ember_dial_info_dlg.h"
#include "ui/operator/global_commands_dlg.h"
#include "ui/operator/global_commands_rules.h"
#include "ui/operator/last_calls_dlg.h"
#include "ui/operator/line_dlg.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/modify_level_dlg.h"
#include "ui/operator/mt2_menu_dlg.h"
#include "ui/operator/num_pad_rules.h"
#include "ui/operator/qx4_main_dlg.h"
#include "ui/operator/recordings_dlg.h"
#include "ui/operator/select_caller_dlg.h"
#include "ui/operator/side_bar_dlg.h"
#include "ui/operator/single_unit_layout.h"
#include "ui/operator/single_unit_streaming_rules.h"
#include "unit/line_call_state.h"
#include "unit/line_key_state.h"
#include "unit/own_station.h"
#include "unit/qx4.h"
#include "unit/ttl_processing_container.h"
#include "unitsim/ember_dial_requests.h"
#include "unitsim/level_stream.h"
#include "unitsim/stream_occupation.h"

#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyle>
#include <QTimer>

#include <fstream>
#include <set>

namespace {

using namespace std::chrono_literals;
using tiletest::PumpUntil;

const QRect kWorkArea(0, 0, 1900, 1040);
const QRect kPrimary(0, 0, 1920, 1080);

// ---- rules ----

TEST(SingleUnitLayout, ClientSizeForEveryLayoutMode)
{
    const SingleUnitFrame frame{.border = 2, .caption = 20, .paddedBorder = 3};
    // The usable work area: 1900 - 10 wide, 1040 - 10 - 20 high.
    struct Case {
        int mode;
        QSize custom;
        QRect expected;
    };
    const Case cases[] = {
        {-1, {1024, 768}, QRect(0, 0, 1890, 1010)}, // the work area less the frame, at its origin
        {0, {1024, 768}, QRect(0, 0, 1024, 768)},   // custom
        {0, {2500, 1400}, QRect(0, 0, 2500, 1400)}, // custom, even beyond the work area
        {0, {2000000000, 100}, QRect(0, 0, 8000, 520)}, // a hand-edited size: what Local Settings accepts
        {1, {}, QRect(0, 0, 800, 600)},
        {2, {}, QRect(0, 0, 1024, 600)},
        {3, {}, QRect(0, 0, 1024, 768)},
        {4, {}, QRect(0, 0, 1280, 768)},
        {5, {}, QRect(0, 0, 1280, 1010)}, // 1024 high: cut to the work area
        {6, {}, QRect(0, 0, 1600, 900)},
        {7, {}, QRect(0, 0, 1600, 1010)},
        {8, {}, QRect(0, 0, 1680, 1010)},
        {9, {}, QRect(0, 0, 1890, 1010)},
        {10, {}, QRect(0, 0, 1920, 1080)}, // any other mode: the primary screen
        {-2, {}, QRect(0, 0, 1920, 1080)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleUnitClientRect(c.mode, c.custom, kWorkArea, kPrimary, frame), c.expected) << c.mode;
    // The work area of a second monitor: mode -1 starts at its origin.
    EXPECT_EQ(SingleUnitClientRect(-1, {}, QRect(1920, 40, 1280, 984), kPrimary, {}), QRect(1920, 40, 1280, 984));
}

TEST(SingleUnitLayout, BarTemplatePanelsAndCentring)
{
    EXPECT_EQ(CommandBarTemplate(true, 3, 1024), 907u);
    EXPECT_EQ(CommandBarTemplate(false, 3, 1024), 917u);
    EXPECT_EQ(CommandBarTemplate(false, 0, 969), 918u);
    EXPECT_EQ(CommandBarTemplate(false, 0, 970), 917u);

    const std::vector<QRect> stacked = StackLinePanels(224, 50, 800, 700, 6, 0);
    ASSERT_EQ(stacked.size(), 6u);
    EXPECT_EQ(stacked[0], QRect(224, 50, 800, 116));
    EXPECT_EQ(stacked[5], QRect(224, 50 + 5 * 116, 800, 116));
    EXPECT_EQ(StackLinePanels(0, 0, 800, 700, 2, 160)[1], QRect(0, 160, 800, 160)); // the small panels' limit
    EXPECT_TRUE(StackLinePanels(0, 0, 800, 700, 0, 0).empty());

    EXPECT_FALSE(CentresAfterResize({1024, 768}, {1280, 768}, true, false, 4));
    EXPECT_FALSE(CentresAfterResize({1024, 768}, {1280, 768}, false, true, 4));
    EXPECT_FALSE(CentresAfterResize({1024, 768}, {1280, 768}, false, false, -1));
    EXPECT_FALSE(CentresAfterResize({1024, 768}, {1074, 818}, false, false, 3));
    EXPECT_TRUE(CentresAfterResize({1024, 768}, {1024, 819}, false, false, 3));

    EXPECT_EQ(ParseCentrePoint("640;-20"), QPoint(640, -20));
    EXPECT_FALSE(ParseCentrePoint("640").has_value());
    EXPECT_FALSE(ParseCentrePoint(";x").has_value());
    EXPECT_EQ(RememberedPositionKeys(1).x, "PosX");
    EXPECT_EQ(RememberedPositionKeys(2).y, "PosY-2");
}

TEST(SingleUnitLayout, LineRangeOfTheOwnStudio)
{
    StationFacts facts;
    facts.studio1 = {0, 3};
    facts.studio2 = {3, 3};
    const auto range = [](StudioRange r) {
        return std::pair<int, int>(r.firstLine, r.lineCount);
    };
    EXPECT_EQ(range(SingleUnitLineRange(false, facts)), std::pair(0, 6)); // not synchronised yet
    EXPECT_EQ(range(SingleUnitLineRange(true, facts)), std::pair(0, 3));
    facts.operationMode = 2; // two studios; client 2 works in studio 2
    facts.clientIndex = 2;
    if (IsOwnClientInStudio2(facts)) {
        EXPECT_EQ(range(SingleUnitLineRange(true, facts)), std::pair(3, 3));
    }
    // A range without lines or beyond the six would leave no panel (and divide by zero).
    facts = {};
    facts.studio1 = {0, 0};
    EXPECT_EQ(range(SingleUnitLineRange(true, facts)), std::pair(0, 6));
    facts.studio1 = {4, 5};
    EXPECT_EQ(range(SingleUnitLineRange(true, facts)), std::pair(4, 2));
    facts.studio1 = {7, 2};
    EXPECT_EQ(range(SingleUnitLineRange(true, facts)), std::pair(0, 6));
}

TEST(SingleUnitLayout, DynamicPreTalkChannelIsRecordedAndReleased)
{
    struct Case {
        int found, recorded;
        bool restartPending, requestPending;
        bool changed, timerRuns;
        std::optional<int> record;
    };
    const Case cases[] = {
        {2, -1, false, false, true, true, 2},            // a channel won: recorded, watched
        {2, 2, false, false, false, true, std::nullopt}, // unchanged
        {2, -1, true, false, true, true, std::nullopt},  // a restart pending records nothing yet
        {3, 2, false, false, true, true, std::nullopt},  // another channel: the record stays until released
        {-1, 2, false, false, true, false, -1},          // lost: the record goes, the timer stops
        {-1, 2, false, true, true, false, std::nullopt}, // a request pending keeps it
        {-1, -1, false, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.found << " " << c.recorded);
        const DynamicPreTalkPlan plan = PlanDynamicPreTalk(c.found, c.recorded, c.restartPending, c.requestPending);
        EXPECT_EQ(plan.changed, c.changed);
        EXPECT_EQ(plan.timerRuns, c.timerRuns);
        EXPECT_EQ(plan.record, c.record);
    }
}

TEST(SingleUnitStreaming, WhatThePcsPreTalkWantsAndWhatTimer41Does)
{
    StationFacts facts;
    facts.audioTable.fill(kNoSource);
    EXPECT_FALSE(WishedStreaming(facts).hasAudioLines) << "PRE TALK 18 on no stream";
    facts.audioTable[6] = 18;
    EXPECT_FALSE(WishedStreaming(facts).hasAudioLines) << "an audio interface, not a stream";
    facts.audioTable[9] = 18;
    EXPECT_TRUE(WishedStreaming(facts).mapped);
    EXPECT_TRUE(WishedStreaming(facts).wanted);
    facts.audioTable[9] = kNoSource;
    facts.dynamicPreTalkMask = 1u << (18 - 16);
    const SingleUnitStreamingWish waiting = WishedStreaming(facts);
    EXPECT_TRUE(waiting.hasAudioLines && waiting.wanted && !waiting.mapped) << "waiting for a dynamic channel";

    struct Case {
        int stream, preTalk;
        std::vector<bool> talking;
        std::vector<int> refreshed;
        bool restart;
    };
    const Case cases[] = {
        {11, 11, {false, true, false, false, false, false}, {}, false}, // the stream follows
        {8, 11, {false, false, false, false, false, false}, {}, true},  // nobody talks: start again
        {8, 11, {false, true, false, true, false, false}, {1, 3}, false},
    };
    for (const Case& c : cases) {
        const PreTalkStreamCheck check = CheckPreTalkStream(c.stream, c.preTalk, c.talking);
        EXPECT_EQ(check.linesToRefresh, c.refreshed);
        EXPECT_EQ(check.restart, c.restart);
    }
}

TEST(GlobalCommandsRules, CellsFollowTheUnit)
{
    GlobalCommandsInput in;
    GlobalCommandsView v = MakeGlobalCommandsView(in);
    EXPECT_EQ(v.lockAll, kBarCellShown);
    EXPECT_EQ(v.dropAll, kBarCellShown);
    EXPECT_EQ(v.nightService, kBarCellHidden);
    EXPECT_EQ(v.dtmf, kBarCellHidden); // DTMF mode 0
    EXPECT_EQ(v.phoneBook, kBarCellBlank);
    EXPECT_EQ(v.showList, kBarCellBlank);
    EXPECT_EQ(v.nightServiceText, "Night Service");

    in.lockingDisabled = true;
    in.allSixMarked = true;
    in.nightServiceEnabled = true;
    in.nightServiceText = "NIGHT";
    in.ownLinesLocked = true;
    in.dtmfMode = 2;
    in.hasDatabase = true;
    in.databaseConnected = true;
    v = MakeGlobalCommandsView(in);
    EXPECT_EQ(v.lockAll, kBarCellHidden);
    EXPECT_FALSE(v.lockAllActive);
    EXPECT_EQ(v.nightService, kBarCellShown);
    EXPECT_TRUE(v.nightServiceActive);
    EXPECT_EQ(v.nightServiceText, "NIGHT");
    EXPECT_EQ(v.dtmf, kBarCellShown);
    EXPECT_EQ(v.phoneBook, kBarCellShown);
    EXPECT_TRUE(v.phoneBookEnabled);
    EXPECT_EQ(v.showList, kBarCellShown);

    // The automation PC: no DROP ALL, no DTMF, no phone book use.
    in.automationStation = true;
    v = MakeGlobalCommandsView(in);
    EXPECT_EQ(v.dropAll, kBarCellHidden);
    EXPECT_EQ(v.dtmf, kBarCellHidden);
    EXPECT_FALSE(v.phoneBookEnabled);
}

// ---- the window against the simulated unit ----

class SingleUnitWindow : public tiletest::UnitTile {
protected:
    void TearDown() override
    {
        if (tile)
            tile->SetMainWindow(nullptr);
        window.reset();
        // The lines let go of the caller database before it goes, and it before the unit.
        if (holder && unit != nullptr)
            unit->GetLines().SetDatabase(nullptr);
        holder.reset();
        UnitTile::TearDown();
    }

    // An online unit (held by a tile, which drains its link and passes its
    // changes on) with PRE TALK for this PC, and the window for it.
    // The unit's files are laid down before its configuration (presets: "A:NAME.CFG").
    void StartWindow(const std::function<void(CQx4ConfigBase&)>& configure = {},
                     const std::vector<std::string>& presets = {})
    {
        StartSim({.tcp = false});
        for (const std::string& preset : presets)
            syncFiles->PutPreset(preset);
        syncFiles->EditConfiguration([&](CQx4ConfigBase& c) {
            c.audioInterface.GetValue()[6] = 18; // this PC's PRE TALK
            c.lineAssignment.SetRange(0, 0, 6);  // the six lines are this PC's studio's
            auto& permission = c.audioLineBits53.GetValue();
            permission = static_cast<std::decay_t<decltype(permission)>>(0xFFFF);
            if (configure)
                configure(c);
        });
        // With a caller database the lines keep full caller records, as in the program.
        tile = MakeTile(CCommInterface::kUdp, sim->UdpPort(), {660, 267}, [this](UnitServices& services) {
            if (holder)
                AddCallerDatabaseServices(services);
            if (containers)
                services.makeProcessingContainer = containers;
        });
        ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
        // Online, and its data read: what the panels show follows the unit's data.
        ASSERT_TRUE(PumpUntil([&] {
            return tile->GetUnit()->GetConnectionState() == CKplBase::kStateOnline &&
                   tile->GetUnit()->IsConnectedAndSynchronised();
        }));
        unit = tile->GetQx4();
        ASSERT_NE(unit, nullptr);
        unit->GetLog().SetSink([this](const std::string& text, int) { logged.push_back(text); });
        window = std::make_unique<CQX4MainDlg>(gui);
        window->SetCallerDatabase(holder.get());
        window->SetStreamingControlFactory(streamingControl);
        window->SetScreenSource([](QPoint) { return CQX4MainDlg::Screens{kWorkArea, kPrimary}; });
        ASSERT_TRUE(window->SetUnit(unit));
        ASSERT_TRUE(window->Create(CQX4MainDlg::kTemplateId, nullptr));
        // The unit and its link report to this window, as to the front end the
        // program shows. Attaching the link starts the unit's data afresh: wait
        // for them to be read again.
        unit->SetNotifyTarget(window->Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
        ASSERT_TRUE(unit->AttachLinkToWindow());
        unit->Resynchronise();
        ASSERT_TRUE(PumpUntil([&] { return unit->IsConnectedAndSynchronised(); }));
        window->show();
        tile->SetMainWindow(window.get());
        tile->SetSelected(true);
        QCoreApplication::processEvents();
    }

    // The window's caller database: the "Database" settings name this file.
    void UseCallerDatabaseFile(const std::string& file)
    {
        store.SetString("Database", "CallerDb", file);
        {
            // An existing file: a new one would be announced in a box while the unit's data are read.
            CallerDbStore made;
            ASSERT_EQ(made.Open(file, false), CallerDbOpenStatus::Opened);
        }
        holder = std::make_unique<CDatabaseHolder>();
    }
    CGlobalCommandsDlg& Bar() { return *window->CommandBar(); }
    static void ClickGridCell(CVexGrid& grid, const char* cell)
    {
        const CColumnDescriber* found = grid.FindCell(cell);
        ASSERT_NE(found, nullptr) << cell;
        const QPoint at = found->WholeRect().center();
        QTest::mousePress(&grid, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, at);
    }
    void ClickBar(const char* cell) { ClickGridCell(Bar().Grid(), cell); }
    void ClickPanel(int line, const char* cell) { ClickGridCell(window->Panel(line)->Grid(), cell); }
    // Runs act once a modal box is up and clicks its button `id` there.
    void AnswerNextBox(int id, const std::function<void()>& act)
    {
        auto done = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CVexTcxMsgBox>(
            [id](CVexTcxMsgBox& box) {
                if (testsupport::ClickBoxButton(box, id))
                    return;
                ADD_FAILURE() << "no button " << id;
                static_cast<QDialog&>(box).reject();
            },
            done);
        act();
        EXPECT_TRUE(PumpUntil([&] { return *done; }));
    }
    int LineState(int line) { return unit->GetLines().GetLine(line).GetConnectionState(); }
    bool Until(const std::function<bool()>& done) { return PumpUntil(done); }
    // The unit's commands of that number from `from` on.
    std::vector<unitsim::UnitCommand> CommandsOf(std::uint8_t command, std::size_t from = 0)
    {
        std::vector<unitsim::UnitCommand> found;
        const auto all = lines->Commands();
        for (std::size_t k = from; k < all.size(); ++k) {
            if (all[k].Command() == command)
                found.push_back(all[k]);
        }
        return found;
    }
    std::uint32_t Marks() { return unit->GetQx4InfoBase()->lineMarks.GetValue() & 0x3Fu; }
    void Save(const QPixmap& picture, const char* name)
    {
        const std::string path = windowtest::ScreenshotPath(std::string(name) + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    }
    // The window with a pop-up over it, where it is on the screen.
    void SaveWithPopUp(QWidget& popUp, const char* name)
    {
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        painter.drawPixmap(window->mapFromGlobal(popUp.mapToGlobal(QPoint(0, 0))), popUp.grab());
        painter.end();
        Save(picture, name);
    }

    CQx4* unit = nullptr;
    std::unique_ptr<CDatabaseHolder> holder; // set before StartWindow: the window's caller database
    ProcessingContainerFactory containers;   // set before StartWindow: the unit's GPIO containers
    CAudioStreamingDlg::ControlFactory streamingControl; // set before StartWindow: the streaming client's control
    std::vector<std::string> streamingCalls;             // what a scripted control was told (outlives the window)
    std::vector<std::string> logged;                     // the unit's log
    bool Logged(const std::string& text) const { return std::find(logged.begin(), logged.end(), text) != logged.end(); }
    std::unique_ptr<CQX4MainDlg> window;
};

// The client size, the bar and the panels follow "Resolution" as the operator's
// local settings change it.
TEST_F(SingleUnitWindow, GeometryFollowsTheLayoutMode)
{
    store.SetInt("GUI", "CustomWidth", 900);
    store.SetInt("GUI", "CustomHeight", 700);
    StartWindow();
    const int caption = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize workArea(kWorkArea.width(), kWorkArea.height() - caption);
    struct Case {
        int mode;
        QSize client;
        unsigned barTemplate;
    };
    const Case cases[] = {
        {3, {1024, 768}, 917},
        {1, {800, 600}, 917},
        {2, {1024, 600}, 917},
        {4, {1280, 768}, 917},
        {5, {1280, std::min(1024, workArea.height())}, 917},
        {6, {1600, 900}, 917},
        {7, {1600, std::min(1200, workArea.height())}, 917},
        {8, {1680, std::min(1050, workArea.height())}, 917},
        {9, {std::min(1920, workArea.width()), std::min(1080, workArea.height())}, 917},
        {0, {900, 700}, 918},
        {-1, workArea, 917},
    };
    for (const Case& c : cases) {
        store.SetInt("GUI", "Resolution", c.mode);
        window->ApplyWindowLayout();
        QCoreApplication::processEvents();
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(window->LayoutMode(), c.mode);
        EXPECT_EQ(window->size(), c.client);
        const int left = window->LeftColumnWidth();
        EXPECT_EQ(Bar().GetTemplateId(), c.barTemplate);
        EXPECT_EQ(Bar().geometry(), QRect(left, 0, c.client.width() - left, Bar().height()));
        // Six panels from the bar's bottom down, as high as the rest allows.
        const int free = c.client.height() - Bar().height();
        int expectedHeight = free / 6;
        if (c.mode == 1)
            expectedHeight = std::min(expectedHeight, platform::gui::BaseUnitsOf(window->font()).ToPixelsY(107));
        for (int line = 0; line < 6; ++line) {
            const CLineDlg* panel = window->Panel(line);
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->isVisible());
            EXPECT_EQ(panel->GetTemplateId(), c.mode == 1 ? 920u : 330u);
            EXPECT_EQ(panel->geometry(),
                      QRect(left, Bar().height() + line * expectedHeight, c.client.width() - left, expectedHeight));
        }
        if (c.mode == -1) {
            EXPECT_EQ(window->pos(), kWorkArea.topLeft());
        }
    }
}

// A PC of a studio with three lines sees only those three panels, sharing the height.
TEST_F(SingleUnitWindow, PanelsOfTheOwnStudioOnly)
{
    StartWindow([](CQx4ConfigBase& c) { c.lineAssignment.SetRange(0, 0, 3); });
    ASSERT_TRUE(PumpUntil([&] { return window->ShownLineCount() == 3; }));
    EXPECT_EQ(window->FirstShownLine(), 0);
    const int free = window->ClientSize().height() - Bar().height();
    for (int line = 0; line < 6; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(window->Panel(line)->isVisible(), line < 3);
        if (line < 3) {
            EXPECT_EQ(window->Panel(line)->geometry(),
                      QRect(0, Bar().height() + line * (free / 3), window->ClientSize().width(), free / 3));
        }
    }
}

// PHONE BOOK of the bar with the caller database open: the dial dialog shows
// the phone book, the first key replaces its "*", and a free line of this PC
// dials the keyed number.
TEST_F(SingleUnitWindow, ThePhoneBookOfTheBarDialsWithTheCallerDatabaseBeside)
{
    StartWindow();
    CallerDbConfig config;
    config.SetKind(caller_db_kind::kLocal);
    config.SetActive(true);
    config.SetCreatesAutomatically(true);
    config.path = (folders.Root() / "callers.db").string();
    CDatabaseHolder holder;
    holder.LinkToUnit(*unit, config, {});
    ASSERT_NE(holder.GetFirstDatabase(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return holder.GetFirstDatabase()->IsOpen(); }));
    Bar().SetCallerDatabase(&holder);
    ASSERT_TRUE(Until([&] {
        Bar().Refresh();
        return Bar().Grid().FindCell("BtnPhoneBook")->state == kCellActive;
    }));
    bool phoneBook = false;
    std::string opened;
    auto done = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CCallDlg>(
        [&](CCallDlg& dialog) {
            phoneBook = dialog.HasPhoneBook();
            opened = dialog.GetNumber();
            for (const char digit : std::string("0409"))
                QTest::mouseClick(&dialog.Key(numpad::kKeyDigit0 + (digit - '0')), Qt::LeftButton);
            QTest::mouseClick(&dialog.SelectButton(), Qt::LeftButton);
            if (dialog.isVisible())
                dialog.done(CCallDlg::kResultClosed);
        },
        done);
    ClickBar("BtnPhoneBook");
    ASSERT_TRUE(PumpUntil([&] { return *done; }));
    EXPECT_TRUE(phoneBook);
    EXPECT_EQ(opened, "*");
    ASSERT_TRUE(Until([&] { return !CommandsOf(164).empty(); }));
    EXPECT_EQ(CommandsOf(164).front().TextFrom(4), "0409");
    Bar().SetCallerDatabase(nullptr);
    unit->GetLines().SetDatabase(nullptr);
    holder.StopDatabase();
}

// A ringing, a connected and a free line as the window shows them; LOCK ALL,
// Reset DTMF and DROP ALL reach the unit.
TEST_F(SingleUnitWindow, GlobalCommandsThroughTheBarReachTheUnit)
{
    StartWindow();
    ASSERT_TRUE(lines->IncomingCall(1, "0301234567"));
    ASSERT_TRUE(Until([&] { return LineState(1) == 3; }));
    ClickPanel(1, "BtnHold");
    ASSERT_TRUE(Until([&] { return LineState(1) == 4; }));
    ASSERT_TRUE(lines->IncomingCall(3, "0401112222"));
    ASSERT_TRUE(Until([&] { return LineState(3) == 3; }));
    // The window shows the ringing line once the unit's change reached it.
    ASSERT_TRUE(Until([&] {
        const auto& blinking = window->Panel(3)->Grid().BlinkList();
        return std::find(blinking.begin(), blinking.end(), "BtnPreTalk") != blinking.end();
    }));
    EXPECT_EQ(Bar().Grid().FindCell("BtnDropAll")->state, kCellActive);
    EXPECT_EQ(Bar().Grid().FindCell("BtnLockAll")->state, kCellActive);
    EXPECT_EQ(Bar().Grid().FindCell("BtnNightMode")->state, kCellHidden); // no Night Service configured
    // The lit half of the blink phase: the ringing line's buttons show it.
    phase = 1;
    platform::PumpFor(700ms, [] { return false; });
    Save(window->grab(), "single_unit_window");
    phase = 0;

    // LOCK ALL marks all own lines, then unmarks them.
    ClickBar("BtnLockAll");
    ASSERT_TRUE(Until([&] { return Marks() == 0x3Fu; }));
    ASSERT_TRUE(Until([&] { return Bar().Grid().FindCell("BtnLockAll")->textColour != 0x1E1E1E; }));
    ClickBar("BtnLockAll");
    ASSERT_TRUE(Until([&] { return Marks() == 0; }));

    // DROP ALL asked and answered No drops nothing; Yes drops the busy lines.
    const std::size_t before = lines->Commands().size();
    AnswerNextBox(7, [&] { ClickBar("BtnDropAll"); });
    platform::PumpFor(200ms, [] { return false; });
    EXPECT_TRUE(CommandsOf(166, before).empty());
    AnswerNextBox(6, [&] { ClickBar("BtnDropAll"); });
    ASSERT_TRUE(Until([&] { return LineState(1) == 0 && LineState(3) == 0; }));
    std::set<int> dropped;
    for (const unitsim::UnitCommand& c : CommandsOf(166, before))
        dropped.insert(c.bytes.at(1));
    EXPECT_TRUE(dropped.count(1) == 1 && dropped.count(3) == 1) << dropped.size();
}

// Night Service with two destinations asks which one; Cancel locks nothing,
// a destination locks every own line with it; pressed again it unlocks.
TEST_F(SingleUnitWindow, NightServiceAsksForTheDestinationAndCancelLocksNothing)
{
    StartWindow([](CQx4ConfigBase& c) {
        c.lineAssignment.SetRange(0, 0, 6);
        c.nightMode.GetValue()[0] = 1;
        const std::string names = std::string("Desk A\0Desk B", 13);
        c.nightServiceAliases.GetValue().AssignText(names, names.size(), '\0');
        const std::string numbers = std::string("555-0100\0"
                                                "555-0101",
                                                17);
        c.nightServiceNumbers.GetValue().AssignText(numbers, numbers.size(), '\0');
    });
    ASSERT_TRUE(Until([&] { return Bar().Grid().FindCell("BtnNightMode")->state == kCellActive; }));
    const auto locked = [&] {
        return AreOwnLinesLocked(unit->GetStationFacts());
    };
    const std::size_t before = lines->Commands().size();
    AnswerNextBox(2, [&] { ClickBar("BtnNightMode"); });
    platform::PumpFor(300ms, [] { return false; });
    EXPECT_FALSE(locked());
    EXPECT_TRUE(CommandsOf(9, before).empty() || !locked());

    AnswerNextBox(11, [&] { ClickBar("BtnNightMode"); }); // the second destination
    ASSERT_TRUE(Until(locked));
    EXPECT_EQ(GetOwnLockParameter(unit->GetStationFacts()), 1);
    ASSERT_TRUE(Until([&] { return Bar().Grid().FindCell("BtnNightMode")->textColour != 0x1E1E1E; }));

    ClickBar("BtnNightMode"); // unlocking asks nothing
    ASSERT_TRUE(Until([&] { return !locked(); }));
}

// The start could not read the data file and keeps it. A new DTMF mode asks
// whether to replace the file; kept in memory only, the mode is in force for
// the session and closing the window says which settings were not saved and
// where the file is.
TEST_F(SingleUnitWindow, DtmfModeOnADataFileKeptUnreadAsksAndTheExitSaysItWasNotSaved)
{
    const std::filesystem::path dataFile = folders.Root() / "kept.data";
    ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, dataFile));
    StartWindow();
    auto chosen = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CDtmfSettingsDlg>(
        [](CDtmfSettingsDlg& dialog) {
            CEasyComboBox& mode = dialog.ModeCombo();
            mode.setFocus();
            for (int k = 0; k < mode.count() && mode.currentText() != "Game Show"; ++k)
                QTest::keyClick(&mode, Qt::Key_Down);
            EXPECT_EQ(mode.currentText().toStdString(), "Game Show");
            QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
        },
        chosen);
    auto asked = std::make_shared<bool>(false);
    std::string question;
    testsupport::AnswerNextMessageBox(IDNO, asked, &question);
    window->Handle().PostCommand(CQX4MainDlg::kDtmfSettingsCommand);
    ASSERT_TRUE(PumpUntil([&] { return *chosen && *asked; }));
    EXPECT_EQ(question, store.KeptFileQuestion());
    EXPECT_EQ(store.GetInt("DTMF", "Mode", 0), 2);
    EXPECT_EQ(std::filesystem::file_size(dataFile), testsupport::kOversizedDataFileBytes);

    auto told = std::make_shared<bool>(false);
    std::string warning;
    testsupport::ActOnNextModal<CVexTcxMsgBox>(
        [&](CVexTcxMsgBox& box) {
            warning = box.TextControl()->toPlainText().trimmed().toStdString();
            Save(box.grab(), "single_unit_exit_unsaved_settings");
            EXPECT_TRUE(testsupport::ClickBoxButton(box, IDOK));
        },
        told);
    window->close();
    ASSERT_TRUE(PumpUntil([&] { return *told; }));
    EXPECT_EQ(warning, UnsavedSettingsWarning(store));
    EXPECT_NE(warning.find("DTMF"), std::string::npos) << warning;
    EXPECT_NE(warning.find("\"" + dataFile.string() + "\""), std::string::npos) << warning;
}

// MENU slides the menu bar in; a click on a connected line's level group opens
// the level pop-up beside the panel.
TEST_F(SingleUnitWindow, MenuBarAndLevelPopUp)
{
    StartWindow();
    ASSERT_TRUE(lines->IncomingCall(2, "0309876543"));
    ASSERT_TRUE(Until([&] { return LineState(2) == 3; }));
    ClickPanel(2, "BtnHold");
    ASSERT_TRUE(Until([&] { return LineState(2) == 4; }));

    auto menuSeen = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CMt2MenuDlg>(
        [&](CMt2MenuDlg& bar) {
            EXPECT_EQ(Bar().OpenMenuBar(), &bar);
            EXPECT_NE(bar.Grid().FindCell("BtnSelCtrlIf"), nullptr);
            PumpUntil([&] { return bar.windowOpacity() >= 1.0; }, 2000ms);
            SaveWithPopUp(bar, "single_unit_menu_bar");
            static_cast<QDialog&>(bar).reject();
        },
        menuSeen);
    ClickBar("BtnMenu");
    ASSERT_TRUE(PumpUntil([&] { return *menuSeen; }));
    ASSERT_TRUE(PumpUntil([&] { return Bar().OpenMenuBar() == nullptr; }));

    // The free line's level group opens nothing.
    ClickPanel(0, "AgcState");
    platform::PumpFor(200ms, [] { return false; });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    auto levelSeen = std::make_shared<bool>(false);
    const std::size_t before = lines->Commands().size();
    testsupport::ActOnNextModal<CModifyLevelDlg>(
        [&](CModifyLevelDlg& popUp) {
            EXPECT_EQ(window->Panel(2)->OpenLevelPopUp(), &popUp);
            // At the panel's right edge.
            const QRect panel(window->Panel(2)->mapToGlobal(QPoint(0, 0)), window->Panel(2)->size());
            EXPECT_NEAR(popUp.frameGeometry().right(), panel.right(), 8);
            QTest::mouseClick(popUp.LevelControlButton(), Qt::LeftButton);
            // Another station sets the line's level: the open pop-up follows the unit.
            EXPECT_TRUE(lines->SetLevel(2, 7, 0));
            EXPECT_TRUE(PumpUntil([&] { return popUp.ValueText() == "7 dB"; }));
            SaveWithPopUp(popUp, "single_unit_level_popup");
            static_cast<QDialog&>(popUp).reject();
        },
        levelSeen);
    ClickPanel(2, "AgcState");
    ASSERT_TRUE(PumpUntil([&] { return *levelSeen; }));
    EXPECT_EQ(window->Panel(2)->OpenLevelPopUp(), nullptr);
    // The AGC switch went to the unit (information write, command 9).
    EXPECT_FALSE(CommandsOf(9, before).empty());
}

// The studio's lines change (flag 34) while a panel's own dialog or menu is up:
// that panel stays until its handler returned, then the panels follow the new
// range. Each handler turns the event loop in its own way.
TEST_F(SingleUnitWindow, AStudioChangeWaitsForThePanelsOwnDialog)
{
    testsupport::TempDir dir;
    UseCallerDatabaseFile(dir / "callers.db");
    StartWindow();
    ASSERT_TRUE(Until([&] { return unit->GetLines().GetLine(2).IsDatabaseUsable(); }));
    ASSERT_TRUE(lines->IncomingCall(2, "0309876543"));
    ASSERT_TRUE(Until([&] { return LineState(2) == 3; }));
    ClickPanel(2, "BtnHold");
    ASSERT_TRUE(Until([&] { return LineState(2) == 4; }));
    struct Case {
        const char* what;
        int line;
        const char* cell;
    };
    const Case cases[] = {
        {"dial dialog of a free line", 1, "BtnPreTalk"},
        {"SELECT", 1, "BtnSelectCaller"},
        {"ASSIGN", 2, "BtnAssignCaller"},
        {"gender menu", 2, "CiGender"},
        {"mood menu", 2, "CiMood"},
        {"level pop-up", 2, "AgcState"},
    };
    int lineCount = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lineCount = lineCount == 6 ? 3 : 6;
        CLineDlg* const panel = window->Panel(c.line);
        if (std::string(c.cell) == "BtnAssignCaller")
            ASSERT_TRUE(Until([&] { return panel->Grid().FindCell(c.cell)->state == kCellActive; }));
        auto done = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<QDialog>(
            [&](QDialog& up) {
                const QPointer<QDialog> dialog(&up);
                // The studio's range as a configuration read from the unit brings it (flag 34).
                unit->GetQx4ConfigBase()->lineAssignment.SetRange(0, 0, static_cast<std::uint8_t>(lineCount));
                unit->GetUpdateObject().SetFlag(34, true);
                unit->NotifyWindow();
                EXPECT_TRUE(Until([&] { return !unit->GetUpdateObject().IsFlagSet(34); }));
                EXPECT_EQ(window->Panel(c.line), panel) << "the panel stays while its dialog is up";
                if (dialog)
                    dialog->reject();
            },
            done);
        ClickPanel(c.line, c.cell);
        ASSERT_TRUE(PumpUntil([&] { return *done; }));
        EXPECT_TRUE(Until([&] { return window->ShownLineCount() == lineCount; }));
        EXPECT_EQ(window->Panel(c.line)->isVisible(), true);
    }
}

// This PC's PRE TALK has an audio line: the window makes its streaming window,
// which the unit knows as its streaming client. Without a client control it
// stays unloaded and the recordings page is not offered.
TEST_F(SingleUnitWindow, APcWithAudioLinesHasAStreamingWindow)
{
    StartWindow([](CQx4ConfigBase& c) { c.audioInterface.GetValue()[8] = 18; }); // stream 0 carries its PRE TALK
    ASSERT_FALSE(Logged("Streaming client creation failed!\n"));
    ASSERT_NE(window->StreamingWindow(), nullptr);
    EXPECT_EQ(unit->GetAudioStreamingClient(), window->StreamingWindow());
    EXPECT_FALSE(window->StreamingWindow()->IsLoaded());
    EXPECT_TRUE(Logged("Initialise streaming client\n"));
    EXPECT_FALSE(window->SideBar()->GetAvailability().recordings);
    EXPECT_EQ(FindMenuItem(window->ContextMenuItems(), CQX4MainDlg::kShowRecordingsCommand), nullptr);
    tile->SetMainWindow(nullptr);
    window.reset();
    EXPECT_EQ(unit->GetAudioStreamingClient(), nullptr) << "the unit forgets the window before it goes";
}

// With a client control the streaming window loads, points the client at this
// PC's stream of the unit and offers the recordings page, which "Recordings"
// (40121) shows with the recording folder's files of this computer.
TEST_F(SingleUnitWindow, ALoadedStreamingClientStreamsAndOffersTheRecordings)
{
    testsupport::TempDir dir;
    const std::filesystem::path folder = dir / "Recordings";
    std::filesystem::create_directories(folder);
    store.SetString("AudioStreaming", "RecPath", folder.string());
    streamingControl = [this] {
        return std::make_unique<testsupport::NotingControl>(streamingCalls);
    };
    const std::vector<std::string>& calls = streamingCalls;
    StartWindow([](CQx4ConfigBase& c) { c.audioInterface.GetValue()[8] = 18; });
    ASSERT_NE(window->StreamingWindow(), nullptr);
    ASSERT_TRUE(window->StreamingWindow()->IsLoaded());
    EXPECT_TRUE(Logged("Set IP address & start streaming\n"));
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("13:", 0) == 0; }))
        << "the client is told where the stream comes from";
    ASSERT_TRUE(window->SideBar()->GetAvailability().recordings);
    EXPECT_NE(FindMenuItem(window->ContextMenuItems(), CQX4MainDlg::kShowRecordingsCommand), nullptr);

    window->Handle().PostCommand(CQX4MainDlg::kShowRecordingsCommand);
    ASSERT_TRUE(Until([&] { return window->SideBar()->isVisible(); }));
    EXPECT_EQ(window->SideBar()->GetCurrentPane(), sidebar::kPaneRecordings);
    // A recording the client stopped: the page reads the folder again and lists it.
    window->SideBar()->Recordings().SetComputerName("PC7");
    const std::string name = "PC7 - 2024-03-05 14-07-09 - Studio Guest - 17 - 5550 - 2 - HD.wav";
    std::ofstream(folder / name, std::ios::binary) << std::string(64, '\0');
    window->StreamingWindow()->StopRecording(false, true);
    ASSERT_TRUE(Until([&] { return window->SideBar()->Recordings().GetEntries().size() == 1; }));
    Save(window->SideBar()->grab(), "single_unit_recordings");
}

// With "MaximizeWndOnIncomingCall" a ringing line brings the window to the
// front; the caller's keys while it rings leave the focus where the operator put it.
TEST_F(SingleUnitWindow, KeysOfARingingCallerLeaveTheFocusElsewhere)
{
    store.SetInt("GUI", "MaximizeWndOnIncomingCall", 1);
    StartWindow();
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("another program"));
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(Until([&] { return elsewhere.isActiveWindow(); }));
    ASSERT_TRUE(lines->IncomingCall(2, "0309876543"));
    ASSERT_TRUE(Until([&] { return LineState(2) == 3 && window->isActiveWindow(); })) << "the ringing line comes up";

    elsewhere.activateWindow();
    ASSERT_TRUE(Until([&] { return elsewhere.isActiveWindow(); }));
    // A key state as the unit's telegrams leave it: flags 60 and 2.
    unit->GetUpdateObject().SetFlag(60, true);
    unit->GetUpdateObject().SetFlag(2, true);
    unit->NotifyWindow();
    ASSERT_TRUE(Until([&] { return !unit->GetUpdateObject().IsFlagSet(60); }));
    platform::PumpFor(300ms, [] { return false; });
    EXPECT_TRUE(elsewhere.isActiveWindow());
    EXPECT_FALSE(window->isActiveWindow());
}

// A call on air moves both meters of its panel with the unit's level refresh;
// the event mode shows the caller's key as the configured event, green while fresh.
TEST_F(SingleUnitWindow, CallOnAirShowsItsLevelsAndDtmfEvents)
{
    StartWindow([](CQx4ConfigBase& c) {
        const std::string events = std::string("Vote A\0Vote B\0Vote C\0Vote D\0Vote E\0Vote F", 41);
        c.textList119.GetValue().AssignText(events, events.size(), '\0');
    });
    ASSERT_TRUE(lines->IncomingCall(2, "0309876543"));
    ASSERT_TRUE(Until([&] { return LineState(2) == 3; }));
    ClickPanel(2, "BtnOnAir");
    const int onAir = GetFirstOnAirSource(unit->GetStationFacts(), 2);
    ASSERT_TRUE(Until([&] { return unit->GetLines().GetLine(2).GetAudioTarget() == onAir; }));
    CLineDlg& panel = *window->Panel(2);
    // The unit streams its levels while the call is up.
    unitsim::LevelStream stream(std::chrono::steady_clock::now());
    const auto speaking = [](const CBmpLevelIndicator& meter) {
        return meter.Levels().Level() >= -24 && meter.Levels().Level() <= -8;
    };
    ASSERT_TRUE(Until([&] {
        stream.Step(std::chrono::steady_clock::now(), *lines, unitsim::StudioAudioInterfaces());
        return speaking(panel.RxMeter()) && speaking(panel.TxMeter());
    }));
    // An idle line's meters stay dark.
    EXPECT_EQ(window->Panel(0)->RxMeter().Levels().Level(), -48);
    EXPECT_EQ(panel.RxMeter().size(), panel.TxMeter().size());
    EXPECT_TRUE(panel.Grid().FindCell("MeterRx")->WholeRect().contains(
        panel.RxMeter().geometry().translated(-panel.Grid().pos())));

    unit->ResetAllLineStates(LineKeyState::kModeEvent);
    ASSERT_TRUE(lines->SendKey(2, '5'));
    ASSERT_TRUE(Until([&] {
        stream.Step(std::chrono::steady_clock::now(), *lines, unitsim::StudioAudioInterfaces());
        return panel.Grid().FindCell("DtmfEvent")->text == "Vote F" && speaking(panel.RxMeter());
    }));
    EXPECT_EQ(panel.Grid().FindCell("DtmfEvent")->textColour, 0x00C800u);
    EXPECT_EQ(panel.Grid().FindCell("RxDtmfCode")->text, " 5");
    EXPECT_EQ(panel.Grid().FindCell("DtmfLabel")->text, "DTMF");
    Save(window->grab(), "single_unit_call_on_air");
    // A click on the meters opens the level pop-up, as anywhere on the level group.
    auto levelSeen = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CModifyLevelDlg>([](CModifyLevelDlg& popUp) { static_cast<QDialog&>(popUp).reject(); },
                                                 levelSeen);
    const QPoint meter = panel.RxMeter().geometry().center();
    QTest::mouseClick(panel.childAt(meter), Qt::LeftButton, {}, panel.childAt(meter)->mapFrom(&panel, meter));
    ASSERT_TRUE(PumpUntil([&] { return *levelSeen; }));
}

// An Ember+ controller's dial request shows in large letters over the window
// until the unit withdraws it.
TEST_F(SingleUnitWindow, EmberDialRequestPopsUpUntilWithdrawn)
{
    StartWindow();
    EXPECT_EQ(window->EmberDialInfo(), nullptr);
    ASSERT_TRUE(unitsim::SendEmberDialRequest(*sim, 2, "Call the traffic desk"));
    ASSERT_TRUE(Until([&] { return window->EmberDialInfo() != nullptr && window->EmberDialInfo()->isVisible(); }));
    CEmberPDialInfoDlg& popUp = *window->EmberDialInfo();
    EXPECT_EQ(popUp.Label().text().toStdString(), "Call the traffic desk");
    EXPECT_NEAR(popUp.frameGeometry().center().x(), window->frameGeometry().center().x(), 2);
    SaveWithPopUp(popUp, "single_unit_ember_dial_info");
    ASSERT_TRUE(unitsim::SendEmberDialRequest(*sim, 2, ""));
    ASSERT_TRUE(Until([&] { return !popUp.isVisible(); }));
}

// The context menu lists the unit's presets; choosing one and answering Yes
// has the unit load it. About and Close do what they do in the overview's window.
TEST_F(SingleUnitWindow, ContextMenuSelectsAPresetAndSharedCommandsWork)
{
    StartWindow({}, {"A:MORNING.CFG", "A:NIGHT.CFG"});
    ASSERT_TRUE(Until([&] { return FindMenuItem(window->ContextMenuItems(), maincmd::kPresetFirst + 1) != nullptr; }));
    EXPECT_EQ(FindMenuItem(window->ContextMenuItems(), maincmd::kPresetFirst)->text, "MORNING");
    EXPECT_NE(FindMenuItem(window->ContextMenuItems(), CQX4MainDlg::kDtmfSettingsCommand), nullptr);

    // The menu runs its own loop: the operator's hand acts on it from there.
    const std::size_t before = lines->Commands().size();
    bool chosen = false;
    QTimer hand;
    hand.setInterval(20);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        QMenu* menu = window->ContextMenu();
        if (chosen || menu == nullptr || !menu->isVisible())
            return;
        chosen = true;
        hand.stop();
        QAction* presets = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->menu() != nullptr && action->text() == "Presets")
                presets = action;
        }
        ASSERT_NE(presets, nullptr);
        menu->setActiveAction(presets);
        presets->menu()->popup(menu->mapToGlobal(menu->actionGeometry(presets).topRight()));
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        painter.drawPixmap(window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
        painter.drawPixmap(window->mapFromGlobal(presets->menu()->mapToGlobal(QPoint(0, 0))), presets->menu()->grab());
        painter.end();
        Save(picture, "single_unit_context_menu");
        QAction* morning = presets->menu()->actions().at(3);
        EXPECT_EQ(morning->text(), "MORNING");
        morning->trigger();
        presets->menu()->close();
        menu->close();
    });
    hand.start();
    AnswerNextBox(6, [&] { window->Handle().PostCommand(maincmd::kTileContextMenu); }); // Yes
    EXPECT_TRUE(chosen);
    ASSERT_TRUE(Until([&] {
        const auto all = lines->Commands();
        for (std::size_t k = before; k < all.size(); ++k) {
            if (std::string(all[k].bytes.begin(), all[k].bytes.end()).find("MORNING") != std::string::npos)
                return true;
        }
        return false;
    }));

    auto aboutSeen = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CAboutDlg>([](CAboutDlg& about) { static_cast<QDialog&>(about).reject(); }, aboutSeen);
    window->Handle().PostCommand(maincmd::kAbout);
    ASSERT_TRUE(PumpUntil([&] { return *aboutSeen; }));

    window->Handle().PostCommand(maincmd::kControlInterface); // no overview here: nothing opens
    platform::PumpFor(200ms, [] { return false; });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    window->Handle().PostCommand(maincmd::kExit);
    ASSERT_TRUE(Until([&] { return !window->isVisible(); }));
}

// The command bar's top-right corner opens the system monitor of the window's unit.
TEST_F(SingleUnitWindow, TheBarsCornerOpensTheSystemMonitor)
{
    StartWindow();
    EXPECT_EQ(window->SystemMonitor(), nullptr);
    const int frame = Bar().style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QPoint corner(Bar().width() - frame - CGlobalCommandsDlg::kMonitorStripWidth / 2, 4);
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, corner);
    ASSERT_TRUE(Until([&] { return window->SystemMonitor() != nullptr && window->SystemMonitor()->isVisible(); }));
    EXPECT_EQ(window->SystemMonitor()->GetUnit(), unit);
    EXPECT_EQ(window->SystemMonitor()->windowTitle().toStdString(), "System Monitor - STUDIO 1");
}

// Local Settings of this window: the operator picks another window size and
// OK resizes the window; with "RememberLastWndPos" the position is written at
// once, with "FixedWndPos" the window goes to the fixed position. The overview's
// values mean nothing here and are greyed out.
TEST_F(SingleUnitWindow, LocalSettingsResizeAndPlaceTheWindow)
{
    testsupport::TempDir program;
    testsupport::ScopedEnv programDir("QX4_PROGRAM_DIR", program.Path().string());
    const std::string iniPath = (program.Path() / "app-settings.ini").string();
    platform::WriteProfileString(iniPath, "Global", "Global", std::to_string(store.mode));
    platform::WriteProfileString(iniPath, "Global", "Crypted", store.enciphered ? "1" : "0");
    gui.settingsIniPath = &iniPath;
    store.SetInt("GUI", "RememberLastWndPos", 1);
    StartWindow();
    ASSERT_EQ(window->size(), QSize(1024, 768));
    window->move(210, 130);
    QCoreApplication::processEvents();

    // Runs the sheet from the menu command, picks the size and clicks OK.
    const auto runSheet = [&](const char* size, const char* screenshot) {
        auto done = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CpsLocalSettings>(
            [&](CpsLocalSettings& sheet) {
                EXPECT_EQ(sheet.StreamingPage(), nullptr);
                EXPECT_EQ(sheet.DatabasePage(), nullptr);
                EXPECT_EQ(sheet.QuickDialsPage(), nullptr);
                QWidget* columns = platform::gui::FindControl(sheet.windowSize, CppWindowSize::kColumns);
                ASSERT_NE(columns, nullptr);
                EXPECT_FALSE(columns->isEnabled());
                auto* combo =
                    dynamic_cast<QComboBox*>(platform::gui::FindControl(sheet.windowSize, CppWindowSize::kResolution));
                ASSERT_NE(combo, nullptr);
                const int wanted = combo->findText(size);
                ASSERT_GE(wanted, 0) << size;
                combo->setFocus();
                while (combo->currentIndex() != wanted)
                    QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
                if (screenshot != nullptr)
                    Save(sheet.grab(), screenshot);
                QWidget* ok = sheet.GetDlgItem(IDOK);
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
            },
            done);
        window->Handle().PostCommand(maincmd::kLocalSettings);
        EXPECT_TRUE(PumpUntil([&] { return *done && QApplication::activeModalWidget() == nullptr; }));
    };

    runSheet("1280*768", "single_unit_local_settings");
    ASSERT_TRUE(Until([&] { return window->size() == QSize(1280, 768); }));
    EXPECT_EQ(store.GetInt("GUI", "Resolution", 0), 4);
    // The remembered position goes to the program's registry file at once.
    const platform::Registry registry(kCompanyFolderName, kApplicationName);
    EXPECT_EQ(registry.GetInt("GUI", "PosX", 0), 210);
    EXPECT_EQ(registry.GetInt("GUI", "PosY", 0), 130);
    EXPECT_EQ(StoredWindowPosition(store, registry), QPoint(210, 130)) << "where the next start puts the window";
    EXPECT_EQ(Bar().width(), 1280 - window->LeftColumnWidth());

    store.SetInt("GUI", "RememberLastWndPos", 0);
    store.SetInt("GUI", "FixedWndPos", 1);
    store.SetInt("GUI", "FixedWndPosX", 40);
    store.SetInt("GUI", "FixedWndPosY", 30);
    runSheet("1024*768", nullptr);
    ASSERT_TRUE(Until([&] { return window->size() == QSize(1024, 768); }));
    EXPECT_EQ(window->pos(), QPoint(40, 30));
    EXPECT_EQ(store.GetInt("GUI", "FixedWndPos", 0), 1) << "kept as stored";
    gui.settingsIniPath = nullptr;
}

// The unit reports this PC as the owner of a dynamic PRE TALK channel: the unit
// object records the channel and timer 41 watches it; released, both go.
TEST_F(SingleUnitWindow, DynamicPreTalkChannelOfThisPcIsRecorded)
{
    StartWindow();
    ASSERT_EQ(unit->GetDynamicPreTalkIndex(), -1);
    EXPECT_FALSE(window->IsDynamicPreTalkTimerRunning());
    const auto own = static_cast<std::uint8_t>(unit->GetOwnStation());
    ASSERT_TRUE(unitsim::SendStreamOccupation(*sim, {1, 0, 0, own, 0, 0}));
    ASSERT_TRUE(Until([&] { return unit->GetDynamicPreTalkIndex() == 3; }))
        << unit->GetDynamicPreTalkIndex() << " " << int(own) << " "
        << int(unit->GetQx4InfoBase()->ipStreamOccupation.GetValue()[3]);
    EXPECT_TRUE(window->IsDynamicPreTalkTimerRunning());
    ASSERT_TRUE(unitsim::SendStreamOccupation(*sim, {1, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(Until([&] { return unit->GetDynamicPreTalkIndex() == -1; }));
    EXPECT_FALSE(window->IsDynamicPreTalkTimerRunning());
}

// A PC on a dynamic PRE TALK channel with a streaming window: when the unit
// gives the channel to nobody, the caller talking on it waits on HOLD.
TEST_F(SingleUnitWindow, ALostDynamicPreTalkChannelPutsItsCallerOnHold)
{
    constexpr std::uint8_t kDynamicSource = 30;
    StartWindow([](CQx4ConfigBase& c) {
        c.switches244.SetWord(1u << (18 - 16));              // this PC's PRE TALK is a dynamic one
        c.audioInterface.GetValue()[8 + 3] = kDynamicSource; // channel 3's source
    });
    ASSERT_NE(window->StreamingWindow(), nullptr);
    const auto own = static_cast<std::uint8_t>(unit->GetOwnStation());
    ASSERT_TRUE(unitsim::SendStreamOccupation(*sim, {0, 0, 0, own, 0, 0}));
    ASSERT_TRUE(Until([&] { return unit->GetDynamicPreTalkIndex() == 3; }));
    ASSERT_EQ(GetOwnPreTalkSource(unit->GetStationFacts()), kDynamicSource);
    ASSERT_TRUE(lines->IncomingCall(2, "0309876543"));
    ASSERT_TRUE(Until([&] { return LineState(2) == 3; }));
    ASSERT_TRUE(unit->AcceptCall(2, kDynamicSource, unit->GetOwnStation(), true));
    ASSERT_TRUE(Until([&] { return unit->GetLines().GetLine(2).GetAudioTarget() == kDynamicSource; }));

    ASSERT_TRUE(unitsim::SendStreamOccupation(*sim, {0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Until([&] { return unit->GetLines().GetLine(2).GetAudioTarget() == 0; }));
    EXPECT_TRUE(Until([&] { return unit->GetDynamicPreTalkIndex() == -1; }));
}

// The side bar keeps its place in the registry and offers the caller
// database's last calls: "Last Calls" shows that pane, which asks the database.
TEST_F(SingleUnitWindow, LastCallsShowTheCallerDatabasesHistory)
{
    testsupport::TempDir dir;
    UseCallerDatabaseFile(dir / "callers.db");
    StartWindow();
    ASSERT_NE(window->SideBar(), nullptr);
    ASSERT_NE(window->LastCalls(), nullptr);
    ASSERT_TRUE(Until([&] { return holder->GetFirstDatabase() != nullptr && holder->GetFirstDatabase()->IsOpen(); }));
    const int before = window->LastCalls()->RequestCount();
    // "Last Calls" of the slide-in menu bar.
    auto menuSeen = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CMt2MenuDlg>(
        [&](CMt2MenuDlg& bar) {
            const CColumnDescriber* item = bar.Grid().FindCell("BtnLastCalls");
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->state, kCellActive) << "offered with the database open";
            ClickGridCell(bar.Grid(), "BtnLastCalls");
        },
        menuSeen);
    ClickBar("BtnMenu");
    ASSERT_TRUE(PumpUntil([&] { return *menuSeen; }));
    ASSERT_TRUE(Until([&] { return window->SideBar()->isVisible(); }));
    EXPECT_EQ(window->SideBar()->GetCurrentPane(), sidebar::kPaneLastCalls);
    EXPECT_TRUE(Until([&] { return window->LastCalls()->RequestCount() > before; }));
    EXPECT_EQ(window->LastCalls()->parentWidget(), window->SideBar());

    // A call this PC ends is written to the history, and the list shows it.
    ASSERT_TRUE(Until([&] { return unit->GetLines().GetLine(2).IsDatabaseUsable(); }));
    ASSERT_TRUE(lines->IncomingCall(2, "0301234567"));
    ASSERT_TRUE(Until([&] { return LineState(2) == 3; }));
    ClickPanel(2, "BtnHold");
    ASSERT_TRUE(Until([&] { return LineState(2) == 4; }));
    ASSERT_TRUE(lines->RemoteHangsUp(2));
    ASSERT_TRUE(Until([&] { return window->LastCalls()->List().count() == 1; }));
    EXPECT_NE(window->LastCalls()->RowTitle(0).find("0301234567"), std::string::npos)
        << window->LastCalls()->RowTitle(0);
    Save(window->SideBar()->grab(), "single_unit_last_calls");

    // Closed, the side bar keeps where the operator left it.
    window->SideBar()->move(321, 111);
    QTest::mouseClick(&window->SideBar()->CloseButton(), Qt::LeftButton);
    ASSERT_TRUE(Until([&] { return !window->SideBar()->isVisible(); }));
    EXPECT_EQ(platform::Registry(kCompanyFolderName, kApplicationName).GetInt("GUI", "SbX", -1),
              window->SideBar()->frameGeometry().x());
    EXPECT_EQ(platform::Registry(kCompanyFolderName, kApplicationName).GetInt("GUI", "SbY", -1),
              window->SideBar()->frameGeometry().y());
    // Shown again after it was left off every screen: it fades in, back on a monitor.
    window->SideBar()->move(5000, 5000);
    window->Handle().PostCommand(CQX4MainDlg::kShowLastCallsCommand);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->SideBar()->isVisible());
    const auto* fade = window->SideBar()->findChild<QPropertyAnimation*>();
    ASSERT_NE(fade, nullptr) << "a hidden side bar fades in";
    EXPECT_EQ(fade->propertyName(), "windowOpacity");
    EXPECT_EQ(fade->duration(), 200);
    EXPECT_EQ(window->SideBar()->pos(), QPoint(0, 0));
    EXPECT_TRUE(Until([&] { return window->SideBar()->windowOpacity() >= 1.0; }));
    window->close();
    EXPECT_FALSE(unit->GetLines().GetLine(0).IsDatabaseUsable()) << "the lines let go of the database at closing";
    EXPECT_TRUE(Until([&] { return holder->GetFirstDatabase() == nullptr || !holder->GetFirstDatabase()->IsOpen(); }))
        << "then it stops";
}

// What the window asks of the unit's three GPIO containers.
struct GpioOutputCalls {
    int refreshes = 0;
    std::vector<int> recordingStations;
};
class CountingContainer : public CTtlProcessingContainer {
public:
    explicit CountingContainer(GpioOutputCalls& calls) : m_calls(calls) {}
    void RefreshOutputs(CKplBase&) override { ++m_calls.refreshes; }
    void UpdateRecordingOutputs(CKplBase&, int station) override { m_calls.recordingStations.push_back(station); }

private:
    GpioOutputCalls& m_calls;
};

// The unit reports new values of its recorded hold signal (flag 47): this PC,
// the master client while no other PC is listed, has the three containers
// refresh their outputs. A recording that starts or stops (flags 53..55, raised
// by a streaming client) updates their recording outputs for this PC's station.
TEST_F(SingleUnitWindow, GpioContainersRefreshTheirOutputs)
{
    GpioOutputCalls calls;
    containers = [&calls](ProcessingContainerKind) {
        return std::make_unique<CountingContainer>(calls);
    };
    StartWindow();
    ASSERT_TRUE(IsMasterClient(unit->GetStationFacts()));
    calls = {};
    // Information section 0, index 68: the recorded hold signal's length.
    ASSERT_TRUE(sim->SendUnitTelegram({9, 0, 68, 0, 0x40, 0x1F, 0, 0}));
    ASSERT_TRUE(Until([&] { return calls.refreshes == 3; })) << calls.refreshes;
    EXPECT_TRUE(calls.recordingStations.empty());

    for (const int flag : {53, 54, 55}) {
        SCOPED_TRACE(flag);
        calls = {};
        unit->GetUpdateObject().SetFlag(flag, true);
        window->Handle().PostCommand(CKplBase::kChangedCommand);
        const int own = unit->GetOwnStation();
        ASSERT_TRUE(Until([&] { return calls.recordingStations.size() == 3; }));
        EXPECT_EQ(calls.recordingStations, std::vector<int>(3, own));
        EXPECT_EQ(calls.refreshes, 0);
    }
}

} // namespace

// The window's caller database (the "Database" settings' file, linked to the
// unit through the holder): the dial dialogs of a line panel and of the bar
// show its phone book, and a caller the operator screens, blocks and unblocks
// on a line panel lands in the file.
TEST_F(SingleUnitWindow, ScreenedAndBlockedCallerReachTheCallerDatabaseFile)
{
    testsupport::TempDir dir;
    const std::string file = dir / "callers.db";
    UseCallerDatabaseFile(file);
    StartWindow();
    CLineCallState& line = unit->GetLines().GetLine(2);
    ASSERT_TRUE(Until([&] { return line.IsDatabaseUsable(); })) << "the window links the database to the lines";

    // A free line without a preselection, and the bar's dial cell, ask for the number beside the phone book.
    const auto dialDialogHasPhoneBook = [&](const std::function<void()>& act) {
        auto done = std::make_shared<bool>(false);
        auto phoneBook = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CCallDlg>(
            [phoneBook](CCallDlg& dialog) {
                *phoneBook = dialog.HasPhoneBook() && dialog.PhoneBook().HasDatabase();
                QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
                if (dialog.isVisible())
                    dialog.done(CCallDlg::kResultClosed);
            },
            done);
        act();
        EXPECT_TRUE(PumpUntil([&] { return *done; }));
        return *phoneBook;
    };
    EXPECT_TRUE(dialDialogHasPhoneBook([&] { ClickPanel(1, "BtnPreTalk"); }));
    EXPECT_TRUE(dialDialogHasPhoneBook([&] { ClickBar("BtnPhoneBook"); }));

    ASSERT_TRUE(lines->IncomingCall(2, "0309876543"));
    ASSERT_TRUE(Until([&] { return LineState(2) == 3; }));
    ClickPanel(2, "BtnHold");
    ASSERT_TRUE(Until([&] { return LineState(2) == 4; }));
    CLineDlg& panel = *window->Panel(2);
    QTest::mouseClick(&panel.NameField(), Qt::LeftButton);
    ASSERT_FALSE(panel.NameField().isReadOnly());
    panel.NameField().selectAll();
    QTest::keyClicks(&panel.NameField(), "Anna Berg");
    QTest::keyClick(&panel.NameField(), Qt::Key_Return);

    // What the file holds: "first name name|number|blocked".
    const auto callers = [&file] {
        SqliteConnection sql;
        EXPECT_TRUE(sql.Open(file, false));
        std::vector<std::string> rows;
        SqliteStatement statement = sql.Prepare(
            "SELECT Vorname || ' ' || Name || '|' || Telefon || '|' || Gesperrt FROM QX4_Anrufer ORDER BY AnruferID");
        while (statement.Step())
            rows.push_back(statement.Text(0));
        return rows;
    };
    EXPECT_EQ(callers(), std::vector<std::string>{"Anna Berg|0309876543|0"});
    const CCallerInfo* caller = GetLineCallerInfo(line.GetCallerRecord());
    ASSERT_NE(caller, nullptr);
    const std::int32_t annaId = caller->m_callerId;
    EXPECT_GT(annaId, 0);
    EXPECT_EQ(CCallerStateView(&unit->GetQx4InfoBase()->GetPcDatabaseEntry(2)->GetRecord()).GetCallerId(), annaId)
        << "the unit learns the caller's id in the database";

    // The mood menu's block item (7), then the menu of a blocked caller: its one unblock item (6).
    const auto chooseMood = [&](int command, int expectedItems) {
        auto done = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CButtonMenuDlg>(
            [command, expectedItems](CButtonMenuDlg& menu) {
                EXPECT_EQ(menu.GetItemCount(), expectedItems);
                for (int k = 0; k < menu.GetItemCount(); ++k) {
                    if (menu.GetItemCommand(k) == command) {
                        menu.ItemButton(k).click();
                        return;
                    }
                }
                ADD_FAILURE() << "no item " << command;
                static_cast<QDialog&>(menu).reject();
            },
            done);
        ClickPanel(2, "CiMood");
        EXPECT_TRUE(PumpUntil([&] { return *done; }));
    };
    chooseMood(7, 6); // four moods, the separator, block
    ASSERT_TRUE(Until([&] { return callers() == std::vector<std::string>{"Anna Berg|0309876543|1"}; }))
        << callers().front();
    caller = GetLineCallerInfo(line.GetCallerRecord());
    ASSERT_NE(caller, nullptr);
    const platform::DateTime now = platform::DateTime::Now();
    EXPECT_TRUE(caller->IsBlocked());
    EXPECT_TRUE(now.PlusDays(29) < caller->m_blockedUntil && caller->m_blockedUntil <= now.PlusDays(30))
        << "blocked for 30 days";
    Save(window->grab(), "single_unit_caller_blocked");

    chooseMood(6, 1);
    ASSERT_TRUE(Until([&] { return callers() == std::vector<std::string>{"Anna Berg|0309876543|0"}; }))
        << callers().front();

    // ASSIGN on a call from an unknown number: the operator searches "Berg" and selects her.
    ASSERT_TRUE(lines->IncomingCall(3, "0405555"));
    ASSERT_TRUE(Until([&] { return LineState(3) == 3; }));
    ASSERT_TRUE(Until([&] { return window->Panel(3)->Grid().FindCell("BtnAssignCaller")->state == kCellActive; }))
        << window->Panel(3)->Grid().FindCell("BtnAssignCaller")->state;
    auto done = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CSelectCallerDlg>(
        [this](CSelectCallerDlg& dialog) {
            EXPECT_EQ(dialog.SearchEdit().text().toStdString(), "0405555");
            EXPECT_FALSE(dialog.SelectButton().isEnabled());
            dialog.SearchEdit().selectAll();
            QTest::keyClicks(&dialog.SearchEdit(), "Berg");
            if (!Until([&] { return dialog.SelectButton().isEnabled(); })) {
                ADD_FAILURE() << "the search did not load her: " << dialog.SearchBar().List().count() << " rows, state "
                              << dialog.Record().m_state << " id " << dialog.Record().m_callerId << " detail "
                              << dialog.IsDetailView() << " edit '"
                              << dialog.SearchBar().SearchEdit().text().toStdString() << "'";
                static_cast<QDialog&>(dialog).reject();
                return;
            }
            SaveWithPopUp(dialog, "single_unit_select_caller");
            QTest::mouseClick(&dialog.SelectButton(), Qt::LeftButton);
        },
        done);
    ClickPanel(3, "BtnAssignCaller");
    ASSERT_TRUE(PumpUntil([&] { return *done; }));
    const CCallerStateView assigned(&unit->GetQx4InfoBase()->GetPcDatabaseEntry(3)->GetRecord());
    EXPECT_EQ(assigned.GetCallerId(), annaId);
    EXPECT_EQ(assigned.GetName(), "Berg");
    EXPECT_EQ(assigned.GetState() & 0x0F, 4);
    ASSERT_TRUE(Until([&] { return window->Panel(3)->NameField().text().contains("Berg"); }))
        << window->Panel(3)->NameField().text().toStdString();
}
