// The line panel of the single-unit window: its button rules as tables, and
// real panels whose unit talks to a simulated unit on UDP loopback, clicked
// with real mouse events. Screenshots go to screenshots/line_panel_*.png.
#include "unit_tile_fixture.h"

#include "app/ui/button_menu_dlg.h"
#include "callerdb/caller_form.h"
#include "callerdb/caller_info.h"
#include "callerdb/callerdb_unit_adapter.h"
#include "callerdb/sqlite_caller_database.h"
#include "platform/gui/font_utils.h"
#include "registers/caller_state_view.h"
#include "registers/line_info_entries.h"
#include "registers/qx4_info_base.h"
#include "support/operator_hands.h"
#include "ui/operator/call_dlg.h"
#include "ui/operator/caller_db_notifications.h"
#include "ui/operator/dtmf_pad.h"
#include "ui/operator/line_dlg.h"
#include "ui/operator/line_panel_display.h"
#include "ui/operator/line_panel_marks.h"
#include "ui/operator/line_panel_rules.h"
#include "ui/operator/num_pad_rules.h"
#include "ui/operator/operator_look.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;
using tiletest::PumpUntil;

// ---- rules ----

TEST(LinePanelRules, ButtonLooksFollowTheDisplayState)
{
    LinePanelInput ringing{.displayState = 3, .free = false};
    const LinePanelButtons r = MakeLinePanelButtons(ringing);
    for (const PanelButtonLook* b : {&r.preTalk, &r.hold, &r.onAir, &r.drop, &r.recall})
        EXPECT_TRUE(b->blinks);
    EXPECT_TRUE(r.preTalk.enabled);
    EXPECT_TRUE(r.recall.enabled);

    LinePanelInput onAir{
        .displayState = 4, .free = false, .connected = true, .target = 3, .preTalk = 18, .onAir1 = 3, .onAir2 = 4};
    const LinePanelButtons a = MakeLinePanelButtons(onAir);
    EXPECT_EQ(a.onAir.images, kPanelImagesOnAir);
    EXPECT_TRUE(a.onAir.bright);
    EXPECT_EQ(a.hold.images, kPanelImagesHold);
    EXPECT_FALSE(a.drop.blinks);
    // The network holding the call: nothing routed, DROP and R blink.
    onAir.networkStatus = 1;
    const LinePanelButtons n = MakeLinePanelButtons(onAir);
    EXPECT_EQ(n.onAir.images, kPanelImagesNormal);
    EXPECT_TRUE(n.drop.blinks && n.recall.blinks);

    LinePanelInput marked{.displayState = 0, .marked = true};
    const LinePanelButtons m = MakeLinePanelButtons(marked);
    EXPECT_EQ(m.dropCaption, "LOCK");
    EXPECT_EQ(m.drop.images, kPanelImagesMarked);
    EXPECT_FALSE(m.recall.enabled);

    LinePanelInput calling{.displayState = 2, .free = false};
    const LinePanelButtons c = MakeLinePanelButtons(calling);
    EXPECT_EQ(c.preTalk.images, kPanelImagesBusy);
    EXPECT_TRUE(c.drop.blinks);

    // Another station's line: nothing but what the line is on.
    LinePanelInput other{.displayState = 0, .preTalk = 18, .own = false};
    const LinePanelButtons o = MakeLinePanelButtons(other);
    EXPECT_FALSE(o.preTalk.enabled || o.drop.enabled || o.selectEnabled);
}

TEST(LinePanelRules, TwoOnAirButtonsOnlyInModesOneAndFour)
{
    for (unsigned mode = 0; mode <= 5; ++mode)
        EXPECT_EQ(MakeLinePanelButtons({.mode = mode}).twoOnAir, mode == 1 || mode == 4) << mode;
}

// Station 0 is no station: it names no PRE TALK source and has no ON AIR bit.
TEST(LinePanelRules, StationZeroIsNoStation)
{
    EXPECT_EQ(PanelPreTalkLabelSource(0, 19), 19);
    EXPECT_EQ(PanelPreTalkLabelSource(3, 19), 18);
    EXPECT_EQ(PanelPreTalkLabelSource(11, 19), 19);
    EXPECT_FALSE(IsPanelOnAirAllowed(0, 0, 0xFFFFFFFFu));
    EXPECT_TRUE(IsPanelOnAirAllowed(5, 0, 0));
    EXPECT_TRUE(IsPanelOnAirAllowed(0, 3, 0x4));
    EXPECT_FALSE(IsPanelOnAirAllowed(0, 3, 0x8));
    EXPECT_EQ(PanelCommandStation(5, 3), 0);
    EXPECT_EQ(PanelCommandStation(0, 3), 3);
}

TEST(LinePanelRules, CommandChoices)
{
    using R = PanelRouteAction;
    EXPECT_EQ(ChoosePanelRoute(true, true, 0, 0, 18, true), R::Refused);
    EXPECT_EQ(ChoosePanelRoute(false, true, 0, 0, 18, true), R::DialPreselection);
    EXPECT_EQ(ChoosePanelRoute(false, true, 0, 0, 18, false), R::AskNumber);
    EXPECT_EQ(ChoosePanelRoute(false, false, 3, 0, 18, false), R::Accept);
    EXPECT_EQ(ChoosePanelRoute(false, false, 4, 18, 18, false), R::DtmfPad);
    EXPECT_EQ(ChoosePanelRoute(false, false, 4, 0, 18, false), R::SetTarget);

    EXPECT_EQ(ChoosePanelDrop(true, false, 0), PanelDropAction::ToggleMark);
    EXPECT_EQ(ChoosePanelDrop(true, true, 0), PanelDropAction::None);
    EXPECT_EQ(ChoosePanelDrop(false, true, 1), PanelDropAction::NetworkRelease);
    EXPECT_EQ(ChoosePanelDrop(false, false, 0), PanelDropAction::Drop);

    EXPECT_EQ(ChoosePanelRecall(1, 1), PanelRecallAction::AskNumber);
    EXPECT_EQ(ChoosePanelRecall(0, 0), PanelRecallAction::AskNumber);
    EXPECT_EQ(ChoosePanelRecall(0, 2), PanelRecallAction::Flash);

    EXPECT_EQ(PanelOnAirTarget(2, 1, 3), 4);
    EXPECT_EQ(PanelOnAirTarget(5, 1, 3), 4);
    EXPECT_EQ(PanelOnAirTarget(5 | 0x20, 1, 3), 3);
    EXPECT_EQ(PanelOnAirTarget(0, 1, 5), 5);
}

// The other studio's faders, the audio-mode indicator and the DTMF display.
TEST(LinePanelRules, MirroredIndicatorAndDtmfDisplay)
{
    EXPECT_TRUE(IsPanelMirrored(true, 0, 5, 3, 4));
    EXPECT_TRUE(IsPanelMirrored(true, 1, 4, 6, 5));
    EXPECT_FALSE(IsPanelMirrored(true, 0, 3, 3, 4)); // its own fader
    EXPECT_FALSE(IsPanelMirrored(true, 2, 5, 3, 4)); // mode 2 has no counterparts
    EXPECT_FALSE(IsPanelMirrored(false, 0, 5, 3, 4));

    // A free line tells its preselection's mode, a line in a call its stream.
    EXPECT_EQ(PanelIndicatorValue(0, true, false), kIndicatorHd);
    EXPECT_EQ(PanelIndicatorValue(0, false, true), kIndicatorNormal);
    EXPECT_EQ(PanelIndicatorValue(4, true, false), kIndicatorNormal);
    EXPECT_EQ(PanelIndicatorValue(4, false, true), kIndicatorHd);

    struct Case {
        PanelDtmfInput in;
        bool on, green, eventLine, highlighted;
        const char* code;
        const char* event;
    };
    const Case cases[] = {
        {{.mode = 0, .received = "5"}, false, false, false, false, "", ""},
        {{.mode = 1, .supported = false, .received = "5"}, false, false, false, false, "", ""},
        {{.mode = 1, .received = "12"}, true, false, false, false, " 12", ""},
        {{.mode = 2, .received = "7", .selected = true}, true, true, false, false, " 7", ""},
        {{.mode = 2, .received = "7", .selected = false}, true, false, false, false, " 7", ""},
        {{.mode = 3, .received = "3", .eventText = "Vote B", .msSinceKey = 100},
         true,
         false,
         true,
         true,
         " 3",
         "Vote B"},
        {{.mode = 3, .received = "3", .eventText = "Vote B", .msSinceKey = 4600},
         true,
         false,
         true,
         false,
         " 3",
         "Vote B"},
        {{.mode = 3}, true, false, true, false, "", ""},
    };
    for (const Case& c : cases) {
        const PanelDtmfView v = MakePanelDtmf(c.in);
        SCOPED_TRACE(c.in.mode);
        EXPECT_EQ(v.on, c.on);
        EXPECT_EQ(v.frameGreen, c.green);
        EXPECT_EQ(v.eventLineShown, c.eventLine);
        EXPECT_EQ(v.eventHighlighted, c.highlighted);
        EXPECT_EQ(v.code, c.code);
        EXPECT_EQ(v.label, *c.code != 0 ? "DTMF" : "");
        EXPECT_EQ(v.event, c.event);
    }
}

// Event mode forgets a code on an ON AIR line in a call 5000 ms after its
// digit; any other line, mode or age keeps it.
TEST(LinePanelRules, StaleDtmfCodeOnAnOnAirLine)
{
    struct Case {
        int state, network, mode;
        bool shown, onAir;
        std::int64_t since;
        bool stale;
    };
    const Case cases[] = {
        {4, 0, 3, true, true, 5001, true},   {4, 0, 3, true, true, 4999, false}, {4, 0, 3, true, false, 9000, false},
        {4, 0, 1, true, true, 9000, false},  {4, 1, 3, true, true, 9000, false}, {5, 0, 3, true, true, 9000, false},
        {4, 0, 3, false, true, 9000, false}, {4, 0, 3, true, true, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPanelDtmfCodeStale(c.state, c.network, c.mode, c.shown, c.onAir, c.since), c.stale)
            << c.state << " " << c.network << " " << c.mode << " " << c.shown << " " << c.onAir << " " << c.since;
    // ON AIR 2 counts only outside mode 2.
    LinePanelInput in{.connected = true, .target = 4, .onAir1 = 3, .onAir2 = 4};
    EXPECT_TRUE(IsPanelLineOnAir(in));
    in.mode = 2;
    EXPECT_FALSE(IsPanelLineOnAir(in));
    in.target = 3;
    EXPECT_TRUE(IsPanelLineOnAir(in));
    in.connected = false;
    EXPECT_FALSE(IsPanelLineOnAir(in));
}

// The caller marks: "?" in its own face, symbols in the symbol font or their
// look-alikes, the moods' colours; R and the small buttons as caption records.
TEST(LinePanelRules, MarkAndButtonCaptions)
{
    struct Case {
        bool mood;
        int value;
        bool symbolFont;
        const char* caption;
        int menuHeight;
    };
    const Case cases[] = {
        {false, 0, true, "0\t\tArial Black\t-28\t900\tffffff\v", -28},
        {false, 1, false, "0\t?\tArial Black\t-32\t900\tffffff\v", -28},
        {false, 2, true, "0\t\uF222\tFontAwesome\t-26\t900\tffffff\v", -26},
        {false, 3, false, "0\t\u2640\tTahoma\t-26\t900\tffffff\v", -26},
        {true, 2, true, "0\t\uF118\tFontAwesome\t-26\t900\tc000\v", -28},
        {true, 3, false, "0\t\u25CF\tTahoma\t-26\t900\t17fff\v", -28},
        {true, 4, true, "0\t\uF119\tFontAwesome\t-26\t900\tc0\v", -28},
        {true, kPanelMoodBlocked, true, "0\t\tArial Black\t-28\t900\tffffff\v", -28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mood << " " << c.value);
        const PanelMarkLook look =
            c.mood ? PanelMoodLook(c.value, c.symbolFont, "Tahoma") : PanelGenderLook(c.value, c.symbolFont, "Tahoma");
        EXPECT_EQ(PanelMarkCellCaption(look), c.caption);
        EXPECT_EQ(PanelMarkMenuItemHeights(c.mood, look).normal, c.menuHeight);
    }
    EXPECT_EQ(PanelRecallCaption(true, "Tahoma"),
              "0\tT\tFontAwesome\t-20\t900\t1e1e1e\v0\tT\tFontAwesome\t-18\t700\t1e1e1e\v");
    EXPECT_EQ(PanelRecallCaption(false, "Tahoma"), "0\tR\tTahoma\t-20\t900\t1e1e1e\v0\tR\tTahoma\t-18\t700\t1e1e1e\v");
    EXPECT_EQ(PanelSmallButtonCaption("ASSIGN", "Tahoma"),
              "0\tASSIGN\tTahoma\t-24\t600\t1e1e1e\v0\tASSIGN\tTahoma\t-22\t600\t1e1e1e\v");
}

// ---- panels against the simulated unit ----

class LinePanel : public tiletest::UnitTile {
protected:
    void TearDown() override
    {
        panels.clear();
        host.reset();
        pad.reset();
        UnitTile::TearDown();
    }

    // An online unit (held by a tile, which drains its link) with PRE TALK and
    // ON AIR usable for this PC, and three panels for lines 0..2.
    void StartPanels()
    {
        StartSim({.tcp = false});
        syncFiles->EditConfiguration([](CQx4ConfigBase& c) {
            c.audioInterface.GetValue()[6] = 18; // this PC's PRE TALK
            auto& permission = c.audioLineBits53.GetValue();
            permission = static_cast<std::decay_t<decltype(permission)>>(0xFFFF);
        });
        // The unit's lines keep the caller database's full records, as in the program.
        WriteInterfaceProfileInt("0", "InterfaceType", CCommInterface::kUdp, false, &store);
        WriteInterfaceProfileString("0\\UDP", "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt("0\\UDP", "RemotePort", sim->UdpPort(), false, &store);
        UnitServices services;
        services.settings = &store;
        AddCallerDatabaseServices(services);
        tile = std::make_unique<CVavezevuSystemDlg>(nullptr, gui, std::move(services));
        tile->SetSlot(0);
        tile->resize(660, 267);
        ASSERT_TRUE(tile->Create(CVavezevuSystemDlg::kTemplateId, nullptr));
        ASSERT_TRUE(PumpUntil([&] { return tile->GetUnit()->GetConnectionState() == CKplBase::kStateOnline; }));
        unit = tile->GetQx4();
        ASSERT_NE(unit, nullptr);
        pad = std::make_unique<CDtmfPad>(nullptr, gui);
        ASSERT_TRUE(pad->CreateModeless(unit, nullptr));
        host = std::make_unique<QWidget>();
        host->resize(1024, 3 * 115);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int line = 0; line < 3; ++line) {
            panels.push_back(std::make_unique<CLineDlg>(host.get(), gui));
            ASSERT_TRUE(panels.back()->Assign(unit, line, 0, pad.get()));
            panels.back()->setMinimumHeight(115);
            layout->addWidget(panels.back().get());
        }
        host->show();
        QCoreApplication::processEvents();
    }

    CLineDlg& Panel(int line) { return *panels.at(static_cast<std::size_t>(line)); }
    // An empty caller database file, open.
    void OpenDatabase(CQx4SqliteDatabase& db)
    {
        db.SetPath((folders.Root() / "callers.db").string(), 0);
        db.ApplyNumberTypes(CallerDbConfig{}, 0, 0);
        ASSERT_TRUE(db.Start());
        ASSERT_TRUE(PumpUntil([&] { return db.IsOpen(); }));
    }
    // Keys the number on the dial dialog's keypad and confirms it with SELECT.
    static void KeyAndSelect(CCallDlg& dialog, const std::string& number)
    {
        for (const char digit : number)
            QTest::mouseClick(&dialog.Key(numpad::kKeyDigit0 + (digit - '0')), Qt::LeftButton);
        QTest::mouseClick(&dialog.SelectButton(), Qt::LeftButton);
        if (dialog.isVisible())
            dialog.done(CCallDlg::kResultClosed);
    }
    // The number of the unit's first dial command (164); empty when none came.
    std::string Dialled()
    {
        if (!PumpUntil([&] { return IndexOf(164) >= 0; }))
            return {};
        return lines->Commands().at(static_cast<std::size_t>(IndexOf(164))).TextFrom(4);
    }
    // Refreshes the panels (the window's job on a change) until done holds.
    bool Until(const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            for (auto& p : panels)
                p->Refresh();
            return done();
        });
    }
    void ClickCell(int line, const char* cell)
    {
        const CColumnDescriber* found = Panel(line).Grid().FindCell(cell);
        ASSERT_NE(found, nullptr) << cell;
        const QPoint at = found->WholeRect().center();
        QTest::mousePress(&Panel(line).Grid(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(&Panel(line).Grid(), Qt::LeftButton, {}, at);
    }
    // Index of the first command of that number from `from` on, or -1.
    int IndexOf(std::uint8_t command, std::size_t from = 0)
    {
        const auto all = lines->Commands();
        for (std::size_t i = from; i < all.size(); ++i) {
            if (all[i].Command() == command)
                return static_cast<int>(i);
        }
        return -1;
    }
    // The cell's four image indices (without its alignment).
    std::uint32_t Images(int line, const char* cell) { return Panel(line).Grid().FindCell(cell)->format & 0xFFFFFF; }
    int LineState(int line) { return unit->GetLines().GetLine(line).GetConnectionState(); }
    int LineTarget(int line) { return unit->GetLines().GetLine(line).GetAudioTarget(); }
    // Runs `act` with the given script run as soon as a modal window of type T is up for clicks.
    template <class T>
    void WithModal(const std::function<void(T&)>& script, const std::function<void()>& act)
    {
        bool ran = false;
        testsupport::UpForClicks up;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* active = QApplication::activeModalWidget();
            if (ran || active == nullptr || !up(*active))
                return;
            ran = true;
            poll.stop();
            if (auto* modal = dynamic_cast<T*>(active)) {
                script(*modal);
                return;
            }
            // Another window than the one expected: the test fails instead of hanging.
            ADD_FAILURE() << "unexpected modal window " << active->metaObject()->className();
            if (auto* dialog = qobject_cast<QDialog*>(active))
                dialog->reject();
        });
        poll.start();
        act(); // the click's command arrives through the event loop
        EXPECT_TRUE(PumpUntil([&] { return ran; }));
        poll.stop();
    }
    void SaveScreenshot(const char* name)
    {
        const std::string path = windowtest::ScreenshotPath(std::string(name) + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(host->grab().save(QString::fromStdString(path)));
    }

    CQx4* unit = nullptr;
    std::unique_ptr<CDtmfPad> pad;
    std::unique_ptr<QWidget> host;
    std::vector<std::unique_ptr<CLineDlg>> panels;
};

TEST_F(LinePanel, RingingLineToPreTalkIsAcceptedThenRoutedOnAirHoldAndDropped)
{
    StartPanels();
    const int preTalk = GetOwnPreTalkSource(unit->GetStationFacts());
    ASSERT_EQ(preTalk, 18);
    ASSERT_TRUE(lines->IncomingCall(1, "0301234567"));
    ASSERT_TRUE(Until([&] { return LineState(1) == 3; }));
    ASSERT_TRUE(lines->IncomingCall(2, "0309876543"));
    ASSERT_TRUE(Until([&] { return LineState(2) == 3; }));
    EXPECT_EQ(Panel(1).Grid().FindCell("BtnPreTalk")->state, kCellActive);

    // PRE TALK on the ringing line: the unit sees the accept (169), then the target (170).
    const std::size_t before = lines->Commands().size();
    ClickCell(1, "BtnPreTalk");
    ASSERT_TRUE(Until([&] { return LineState(1) == 4 && LineTarget(1) == preTalk; }));
    const int accept = IndexOf(169, before);
    const int target = IndexOf(170, before);
    ASSERT_GE(accept, 0);
    ASSERT_GT(target, accept);
    const auto routed = lines->Commands().at(static_cast<std::size_t>(target));
    EXPECT_EQ(routed.bytes.at(1), 1);       // line
    EXPECT_EQ(routed.bytes.at(2), preTalk); // target
    EXPECT_EQ(routed.bytes.at(3), unit->GetOwnStation());
    EXPECT_EQ(lines->Line(1).holder, unit->GetOwnStation());

    // The third line is connected by the unit: the screenshot shows a free, a
    // connected and a ringing line.
    ClickCell(2, "BtnHold");
    ASSERT_TRUE(Until([&] { return LineState(2) == 4; }));
    ASSERT_TRUE(Until([&] { return Images(1, "BtnPreTalk") == (kPanelImagesPreTalk & 0xFFFFFF); }));
    ASSERT_TRUE(lines->IncomingCall(0, "0401112222"));
    ASSERT_TRUE(Until([&] { return LineState(0) == 3; }));
    SaveScreenshot("line_panel_ringing_connected");

    // ON AIR: the line's first fader.
    const int onAir = GetFirstOnAirSource(unit->GetStationFacts(), 1);
    ClickCell(1, "BtnOnAir");
    ASSERT_TRUE(Until([&] { return LineTarget(1) == onAir; }));
    EXPECT_EQ(Images(1, "BtnOnAir"), kPanelImagesOnAir & 0xFFFFFF);

    // ON AIR again: the line is already there, so the DTMF pad opens instead.
    const std::size_t beforePad = lines->Commands().size();
    ClickCell(1, "BtnOnAir");
    EXPECT_TRUE(PumpUntil([&] { return pad->isVisible(); }));
    platform::PumpFor(200ms, [] { return false; });
    EXPECT_EQ(IndexOf(170, beforePad), -1);
    pad->ShowPad(false);

    // HOLD: target 0.
    ClickCell(1, "BtnHold");
    ASSERT_TRUE(Until([&] { return LineTarget(1) == 0; }));

    // DROP: the unit frees the line.
    const std::size_t beforeDrop = lines->Commands().size();
    ClickCell(1, "BtnDrop");
    ASSERT_TRUE(Until([&] { return LineState(1) == 0; }));
    EXPECT_GE(IndexOf(166, beforeDrop), 0);
}

// DROP on a free line marks it (the unit's line marks, information 0/64) and
// drops nothing.
TEST_F(LinePanel, DropOnAFreeLineMarksIt)
{
    StartPanels();
    ClickCell(2, "BtnDrop");
    std::optional<unitsim::UnitCommand> mark;
    ASSERT_TRUE(PumpUntil([&] {
        for (const unitsim::UnitCommand& c : lines->Commands()) {
            if (c.Command() == 9 && c.bytes.size() >= 8 && c.bytes[1] == 4 && c.bytes[2] == 64)
                mark = c;
        }
        return mark.has_value();
    }));
    EXPECT_EQ(mark->bytes.at(4), 1u << 2); // line 2's bit
    EXPECT_EQ(IndexOf(166), -1);
}

TEST_F(LinePanel, RecallAsksForANumberAndSendsIt)
{
    StartPanels();
    ASSERT_TRUE(lines->IncomingCall(1, "0301234567"));
    ASSERT_TRUE(Until([&] { return LineState(1) == 3; }));
    ClickCell(1, "BtnHold");
    ASSERT_TRUE(Until([&] { return LineState(1) == 4; }));
    const bool pots = unit->GetLines().GetLine(1).IsPotsLine();
    const std::size_t before = lines->Commands().size();
    WithModal<CCallDlg>(
        [](CCallDlg& dialog) {
            dialog.SetNumber("123");
            QTest::mouseClick(&dialog.SelectButton(), Qt::LeftButton);
            if (dialog.isVisible())
                dialog.done(CCallDlg::kResultSelected);
        },
        [&] { ClickCell(1, "BtnR"); });
    ASSERT_TRUE(PumpUntil([&] { return IndexOf(pots ? 167 : 159, before) >= 0; }));
    const auto sent = lines->Commands().at(static_cast<std::size_t>(IndexOf(pots ? 167 : 159, before)));
    EXPECT_NE(std::string(sent.bytes.begin(), sent.bytes.end()).find("123"), std::string::npos);
}

// With the caller database open, the number of a free line is chosen in the
// dial dialog with its phone book; the first key replaces the "*" of the whole
// book and the unit dials the keyed number.
TEST_F(LinePanel, AFreeLinesDialDialogShowsThePhoneBookOfTheLinesDatabase)
{
    StartPanels();
    CQx4SqliteDatabase db;
    ASSERT_NO_FATAL_FAILURE(OpenDatabase(db));
    unit->GetLines().SetDatabase(&db);
    bool phoneBook = false;
    std::string opened;
    WithModal<CCallDlg>(
        [&](CCallDlg& dialog) {
            phoneBook = dialog.HasPhoneBook();
            opened = dialog.GetNumber();
            KeyAndSelect(dialog, "0301");
        },
        [&] { ClickCell(0, "BtnPreTalk"); });
    EXPECT_TRUE(phoneBook);
    EXPECT_EQ(opened, "*");
    EXPECT_EQ(Dialled(), "0301");
    unit->GetLines().SetDatabase(nullptr);
    db.Stop();
}

// While the lines' caller database is away (its folder is not there), the dial
// dialog of a free line says in its phone book's place that the phone book is
// away, and the keyed number is dialled as ever.
TEST_F(LinePanel, AFreeLinesDialDialogSaysWhileThePhoneBookIsAway)
{
    StartPanels();
    CQx4SqliteDatabase db;
    db.SetPath((folders.Root() / "share" / "callers.db").string(), 0);
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(PumpUntil([&] { return db.IsConnectionLost(); }));
    unit->GetLines().SetDatabase(&db);
    unsigned templateId = 0;
    std::string awayText;
    WithModal<CCallDlg>(
        [&](CCallDlg& dialog) {
            templateId = dialog.GetTemplateId();
            EXPECT_FALSE(dialog.HasPhoneBook());
            if (const QLabel* const away = dialog.PhoneBookAwayLine(); away != nullptr && away->isVisible())
                awayText = away->text().toStdString();
            KeyAndSelect(dialog, "0301");
        },
        [&] { ClickCell(0, "BtnPreTalk"); });
    EXPECT_NE(templateId, CCallDlg::kTemplateWithoutPhoneBook);
    EXPECT_EQ(awayText.rfind("Phone book away: the caller database \"", 0), 0U) << awayText;
    EXPECT_EQ(Dialled(), "0301");
    unit->GetLines().SetDatabase(nullptr);
    db.Stop();
}

// The caller database's answers reach the lines as the main window hands them on.
class AnswersToLines : public ICallerDbNotificationTarget {
public:
    explicit AnswersToLines(CKplBase& unit) : m_unit(unit) {}
    void RequestCallerLookupOnAllLines() override {}
    void MergeCallerRecord(std::uint32_t requestId, int kind, const CCallerInfo& record) override
    {
        MergeCallerAnswer(m_unit, requestId, kind, record);
    }
    void ShowDatabaseMessage(const std::string&) override {}
    void RestartDatabase() override {}

private:
    CKplBase& m_unit;
};

// SELECT on a free line with the caller database: the dialog of its own
// template with the phone book and CLEAR; the caller picked there becomes the
// line's preselection at the unit, and the line finds that caller. CLEAR
// forgets the number and the caller again.
TEST_F(LinePanel, SelectPicksACallerFromThePhoneBookForAFreeLine)
{
    StartPanels();
    CQx4SqliteDatabase db;
    ASSERT_NO_FATAL_FAILURE(OpenDatabase(db));
    CCallerInfo carla;
    carla.m_name = "Schulz";
    carla.m_firstName = "Carla";
    SetCallerNumbers(carla, {{"0303555", "Private", number_type_id::kPrivate, 0}});
    carla.m_number = "0303555";
    carla.m_state = caller_record::kEdited;
    ASSERT_TRUE(db.WriteCallerSync(carla));
    // The answers are noticed by a window (the main window in the program; the test takes them itself).
    db.SetNotifyTarget(Panel(0).Handle(), 40095, 0);
    unit->GetLines().SetDatabase(&db);
    ASSERT_TRUE(Until([&] { return Panel(0).Grid().FindCell("BtnSelectCaller")->state == kCellActive; }));

    unsigned templateId = 0;
    WithModal<CCallDlg>(
        [&](CCallDlg& dialog) {
            templateId = dialog.GetTemplateId();
            EXPECT_TRUE(dialog.HasPhoneBook());
            EXPECT_TRUE(dialog.ClearButton().isVisible());
            CTelBookDlg& book = dialog.PhoneBook();
            book.SearchBar().SearchEdit().clear();
            QTest::keyClicks(&book.SearchBar().SearchEdit(), "Schulz");
            ASSERT_TRUE(PumpUntil([&] { return book.IsDetailView(); }));
            const std::string path = windowtest::ScreenshotPath("line_panel_select_dialog.png");
            EXPECT_TRUE(dialog.grab().save(QString::fromStdString(path)));
            QTest::mouseClick(&book.Button(CTelBookDlg::kCallId), Qt::LeftButton);
            // The pane's CALL reaches the dialog through the event loop.
            if (!PumpUntil([&] { return !dialog.isVisible(); })) {
                ADD_FAILURE() << "CALL did not end the dialog";
                dialog.done(CCallDlg::kResultClosed);
            }
        },
        [&] { ClickCell(0, "BtnSelectCaller"); });
    EXPECT_EQ(templateId, CCallDlg::kSelectTemplateWithPhoneBook);
    EXPECT_EQ(unit->GetQx4InfoBase()->GetPreselectionEntry(0).GetValue(), "0303555");
    const auto unitGot = [&](const std::string& text) {
        for (const unitsim::UnitCommand& command : lines->Commands()) {
            if (command.Command() == 9 && std::search(command.bytes.begin(), command.bytes.end(), text.begin(),
                                                      text.end()) != command.bytes.end())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(PumpUntil([&] { return unitGot("0303555"); })) << "the preselection register reaches the unit";

    // The line looks the number up and takes the caller, record and caller state.
    AnswersToLines answers(*tile->GetUnit());
    CLineCallState& line = unit->GetLines().GetLine(0);
    ASSERT_TRUE(Until([&] {
        HandleCallerDbNotifications(db, answers);
        const CCallerInfo* caller = GetLineCallerInfo(line.GetCallerRecord());
        return caller != nullptr && caller->m_callerId == carla.m_callerId;
    }));
    ASSERT_TRUE(Until([&] {
        return CCallerStateView(&unit->GetQx4InfoBase()->GetPcDatabaseEntry(0)->GetRecord()).GetCallerId() ==
               carla.m_callerId;
    }));
    EXPECT_EQ(CCallerStateView(&unit->GetQx4InfoBase()->GetPcDatabaseEntry(0)->GetRecord()).GetName(), "Schulz");
    SaveScreenshot("line_panel_preselected_caller");

    // CLEAR: no preselection, no caller.
    WithModal<CCallDlg>([](CCallDlg& dialog) { QTest::mouseClick(&dialog.ClearButton(), Qt::LeftButton); },
                        [&] { ClickCell(0, "BtnSelectCaller"); });
    EXPECT_EQ(unit->GetQx4InfoBase()->GetPreselectionEntry(0).GetValue(), "");
    EXPECT_EQ(CCallerStateView(&unit->GetQx4InfoBase()->GetPcDatabaseEntry(0)->GetRecord()).GetCallerId(), 0);
    unit->GetLines().SetDatabase(nullptr);
    db.Stop();
}

TEST_F(LinePanel, ScreeningFieldsGenderAndMoodReachTheCallerRecord)
{
    StartPanels();
    ASSERT_TRUE(lines->IncomingCall(2, "0309876543"));
    ASSERT_TRUE(Until([&] { return LineState(2) == 3; }));
    ClickCell(2, "BtnHold");
    ASSERT_TRUE(Until([&] { return LineState(2) == 4; }));
    CLineDlg& panel = Panel(2);
    CLineCallState& line = unit->GetLines().GetLine(2);
    auto block = [&] {
        return CCallerStateView(&unit->GetQx4InfoBase()->GetPcDatabaseEntry(2)->GetRecord()).GetName();
    };
    (void)block;

    // The operator types the caller's name and town.
    QTest::mouseClick(&panel.NameField(), Qt::LeftButton);
    ASSERT_FALSE(panel.NameField().isReadOnly());
    panel.NameField().selectAll();
    QTest::keyClicks(&panel.NameField(), "Anna Berg");
    QTest::keyClick(&panel.NameField(), Qt::Key_Return);
    EXPECT_TRUE(panel.NameField().isReadOnly());
    QTest::mouseClick(&panel.TownField(), Qt::LeftButton);
    QTest::keyClicks(&panel.TownField(), "Leeds");
    QTest::keyClick(&panel.TownField(), Qt::Key_Return);
    QTest::mouseClick(&panel.InformationField(), Qt::LeftButton);
    QTest::keyClicks(&panel.InformationField(), "Traffic jam on the A1");
    QTest::keyClick(&panel.InformationField(), Qt::Key_Return);

    EXPECT_EQ(line.GetCallerRecord().GetName(), "Berg");
    EXPECT_EQ(line.GetCallerRecord().GetState(), line_caller::kFound);
    {
        CCallerStateView view(&unit->GetQx4InfoBase()->GetPcDatabaseEntry(2)->GetRecord());
        EXPECT_EQ(view.GetName(), "Berg");
        EXPECT_EQ(view.GetFirstName(), "Anna");
        EXPECT_EQ(view.GetTown(), "Leeds");
        EXPECT_EQ(view.GetTopic(), "Traffic jam on the A1");
        EXPECT_EQ(view.GetState() & 0x0F, 4);
    }
    EXPECT_EQ(panel.GetScreeningStatus(), line_caller::kEdited);

    // Gender: the third item (female); mood: the second (happy). Without a
    // caller database the mood menu has no block item; both have a closing button.
    const auto pick = [&](int slot, int items, const char* shot) {
        return [=](CButtonMenuDlg& menu) {
            EXPECT_EQ(menu.GetItemCount(), items);
            EXPECT_TRUE(menu.CloseButton().isVisible());
            EXPECT_LT(menu.ItemButton(0).x(), menu.ItemButton(1).x()); // left to right
            const std::string path = windowtest::ScreenshotPath(std::string(shot) + ".png");
            EXPECT_TRUE(menu.grab().save(QString::fromStdString(path)));
            QTest::mouseClick(&menu.ItemButton(slot), Qt::LeftButton);
        };
    };
    WithModal<CButtonMenuDlg>(pick(2, 3, "line_panel_gender_menu"), [&] { ClickCell(2, "CiGender"); });
    WithModal<CButtonMenuDlg>(pick(1, 4, "line_panel_mood_menu"), [&] { ClickCell(2, "CiMood"); });
    {
        CCallerStateView view(&unit->GetQx4InfoBase()->GetPcDatabaseEntry(2)->GetRecord());
        EXPECT_EQ(view.GetGender(), 2);
        EXPECT_EQ(view.GetMood(), 1);
        EXPECT_EQ(view.GetName(), "Berg");
    }
    const CCallerInfo* caller = GetLineCallerInfo(line.GetCallerRecord());
    ASSERT_NE(caller, nullptr);
    EXPECT_EQ(caller->m_name, "Berg");
    EXPECT_EQ(caller->m_firstName, "Anna");
    EXPECT_EQ(caller->m_town, "Leeds");
    EXPECT_EQ(caller->m_topic, "Traffic jam on the A1");
    EXPECT_EQ(caller->m_gender, 2);
    EXPECT_EQ(caller->m_mood, 1);
    // The cells show the caller's marks: picture and symbol of the value (gender + 1, mood + 1).
    const bool symbols = IsSymbolFontInstalled("FontAwesome");
    ASSERT_TRUE(Until([&] { return panel.Grid().FindCell("CiMood")->Field(0) == 2; }));
    EXPECT_EQ(panel.Grid().FindCell("CiGender")->Field(0), 3);
    EXPECT_EQ(panel.Grid().FindCell("CiMood")->text, PanelMarkCellCaption(PanelMoodLook(2, symbols, KeypadFace(gui))));
    EXPECT_EQ(panel.Grid().FindCell("CiGender")->text,
              PanelMarkCellCaption(PanelGenderLook(3, symbols, KeypadFace(gui))));
    SaveScreenshot("line_panel_screened");

    // With "RtlLayout" the menu runs right to left, its first item on the right.
    store.SetInt("GUI", "RtlLayout", 1);
    WithModal<CButtonMenuDlg>(
        [](CButtonMenuDlg& menu) {
            EXPECT_GT(menu.ItemButton(0).x(), menu.ItemButton(1).x());
            QTest::mouseClick(&menu.CloseButton(), Qt::LeftButton);
        },
        [&] { ClickCell(2, "CiGender"); });
    EXPECT_EQ(CCallerStateView(&unit->GetQx4InfoBase()->GetPcDatabaseEntry(2)->GetRecord()).GetGender(), 2);
}

// A panel made for a line whose caller the unit already holds (a full record
// in the line's caller state) starts with that caller in the line's record.
TEST_F(LinePanel, ANewPanelTakesTheCallerTheUnitHoldsForTheLine)
{
    StartPanels();
    CCallerStateView block(&unit->GetQx4InfoBase()->GetPcDatabaseEntry(1)->GetRecord());
    block.SetTexts("0301234", "Berg", "Anna", "Leeds", "");
    block.SetState(line_caller::kFound);
    LineCallerRecord& record = unit->GetLines().GetLine(1).GetCallerRecord();
    record.Reset();
    CLineDlg panel(host.get(), gui);
    ASSERT_TRUE(panel.Assign(unit, 1, 0, pad.get()));
    EXPECT_EQ(record.GetState(), line_caller::kFound);
    EXPECT_EQ(record.GetName(), "Berg");
}

// A name field left empty on a busy line says "Unknown".
TEST_F(LinePanel, EmptyNameOnABusyLineBecomesUnknown)
{
    StartPanels();
    ASSERT_TRUE(lines->IncomingCall(1, "0301234567"));
    ASSERT_TRUE(Until([&] { return LineState(1) == 3; }));
    CLineDlg& panel = Panel(1);
    QTest::mouseClick(&panel.NameField(), Qt::LeftButton);
    ASSERT_FALSE(panel.NameField().isReadOnly());
    panel.NameField().clear();
    QTest::keyClick(&panel.NameField(), Qt::Key_Return);
    EXPECT_EQ(panel.NameField().text().toStdString(), "Unknown");
    // A free line's name field cannot be opened.
    QTest::mouseClick(&Panel(0).NameField(), Qt::LeftButton);
    EXPECT_TRUE(Panel(0).NameField().isReadOnly());
}

} // namespace
