// The remote-control window: what each connection event shows, the rhythm of
// the password exchange, and the window driven with the mouse and keyboard
// against the simulated unit, which is dialled over ISDN through its CAPI
// endpoint and checks the password itself.
#include "app/ui/message_box_types.h"
#include "app/ui/string_edit_dlg.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "link/comm_interface.h"
#include "registers/info_texts.h"
#include "support/kept_settings_file.h"
#include "support/message_box_hands.h"
#include "support/process_capi_endpoint.h"
#include "support/udp_unit_console.h"
#include "ui/config/remote_control_status.h"
#include "ui/config/remote_ctrl_connect_dlg.h"
#include "unitsim/remote_control_gate.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

constexpr auto kBound = 30s; // a bound for a loaded machine, never reached when all is well
constexpr std::uint8_t kCallRejected = 21;
constexpr std::uint8_t kPasswordCheckFailure = 2;

// Runs each row through RemoteControlEvent and compares the status line. Event 183 packs two
// numbers into its data: the high byte is the ISDN cause and the low byte the unit's own reason.
// So 0x2202 is cause 0x22, which is 34, with reason 2, and gives two lines. Causes 0x1F and 0x10
// add no text of their own, and an unlisted reason such as 9 leaves the cause text alone.
TEST(RemoteControlEvents, EachEventGivesItsLine)
{
    // The field call is handed on as the function's third argument. It decides the outcome for
    // event 180, which gives a line when it is true and an empty one when it is false.
    struct Case {
        std::uint32_t code;
        std::uint32_t data;
        bool call;
        std::string line;
    };
    const std::string cause34 = GetIsdnErrorText(34);
    const std::vector<Case> cases = {
        {176, 0, false, "Connect failed"},
        {177, 0, true, "Connection established"},
        {178, 0, false, ""},
        {179, 0, false, "Not Connected"},
        {180, 0, true, "Reading data from ROVAN QX4 Riredovo"},
        {180, 0, false, ""},
        {182, 0, true, "Remote control offline"},
        {183, 0x1F00, false, ""},
        {183, 0x1F02, false, ""},
        {183, 0x2202, false, cause34 + "\nPassword check failure"},
        {183, 0x2201, false, cause34 + "\nRemote control not allowed"},
        {183, 0x2203, false, cause34 + "\nTelephone number check failure"},
        {183, 0x2209, false, cause34},
        {183, 0x1002, false, "Password check failure"},
        {183, 0x1000, false, ""},
        {184, 1, true, "Password OK"},
        {184, 0, true, "Password incorrect"},
        {184, 7, true, "Password incorrect"},
        {99, 0, true, ""},
    };
    for (const Case& c : cases) {
        // RemoteControlEvent takes this flag by reference and may change it, so every row starts
        // from a fresh one and the order of the rows has no influence.
        bool online = true;
        EXPECT_EQ(RemoteControlEvent(c.code, c.data, c.call, online).statusLine, c.line)
            << c.code << " " << std::hex << c.data;
    }
    // The expected lines are built from this text. Were it empty, the row for 0x2209 would pass
    // without showing that the cause is looked up at all.
    ASSERT_FALSE(cause34.empty());
}

// One flag is carried through the whole sequence, so the order of the calls matters. Event 181
// gives its line only while the flag is false and then sets it; 182 and 177 clear it, after which
// 181 speaks again.
TEST(RemoteControlEvents, OnlineIsShownOnceAfterEachConnectionAndThePasswordExchangeFollowsTheCall)
{
    bool online = false;
    EXPECT_EQ(RemoteControlEvent(181, 0, true, online).statusLine, "Remote control online");
    EXPECT_EQ(RemoteControlEvent(181, 0, true, online).statusLine, "");
    EXPECT_EQ(RemoteControlEvent(182, 0, true, online).statusLine, "Remote control offline");
    EXPECT_EQ(RemoteControlEvent(181, 0, true, online).statusLine, "Remote control online");
    // The flag is still true from the call before, so finding it false afterwards shows that event
    // 177 itself clears it.
    const RemoteControlEventOutcome established = RemoteControlEvent(177, 0, true, online);
    EXPECT_TRUE(established.startPasswordExchange);
    EXPECT_FALSE(online);
    EXPECT_EQ(RemoteControlEvent(181, 0, true, online).statusLine, "Remote control online");
    // A refusal stops the repeat timer too, because it is an answer to the password. Event 183
    // leaves the timer alone, even when its reason is the password check.
    EXPECT_TRUE(RemoteControlEvent(184, 0, true, online).stopPasswordTimer);
    EXPECT_FALSE(RemoteControlEvent(183, 0x2202, true, online).stopPasswordTimer);
}

// Counts how often OnTick asks for another sending before it returns something else. The second
// round calls Start on the used object and expects the full count again, so Start has to reset the
// counter.
TEST(RemoteControlEvents, ThePasswordIsRepeatedTenTimesThenTheCallIsGivenUp)
{
    PasswordRepeat repeat;
    for (int round = 0; round < 2; ++round) {
        repeat.Start();
        int again = 0;
        // The assertion inside the loop also bounds it: if OnTick never gave up, the first repeat
        // beyond kMaxRepeats would end the test instead of letting it spin.
        while (repeat.OnTick() == PasswordRepeat::Tick::kSendAgain)
            ASSERT_LE(++again, PasswordRepeat::kMaxRepeats);
        EXPECT_EQ(again, PasswordRepeat::kMaxRepeats) << round;
    }
}

// A unit online over UDP whose ISDN side answers number 891 and checks the
// remote-control password "Studio7".
class RemoteControlWindowTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    // Builds the simulated unit first, then the helpers that work on it, then the console's link,
    // and the window last. The CAPI settings can be stored only once the endpoint exists, because
    // its port is read from it. The window is opened after the unit has synchronised over UDP, so
    // each test starts from a working link that a call can replace and later give back.
    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        // A ".capi20rc" in HOME would win over the console's choice of server.
        const auto home = folders.Root() / "home";
        std::filesystem::create_directories(home);
        emptyHome.emplace("HOME", home.string());

        sim = std::make_unique<unitsim::SimulatedUnit>(unitsim::UnitOptions{});
        ASSERT_TRUE(sim->Start());
        files = std::make_unique<unitsim::UnitFileServer>(*sim);
        sync = std::make_unique<unitsim::UnitSyncFiles>(*files, unitsim::UnitSyncSettings{});
        gate = std::make_unique<unitsim::RemoteControlGate>(*sim, "Studio7");
        endpoint.emplace(*sim, "891");
        ASSERT_TRUE(endpoint->IsServing());
        store.SetString("CAPI", "Driver", "rcapi");
        store.SetString("CAPI", "Host", "127.0.0.1");
        store.SetInt("CAPI", "Port", endpoint->Port());
        ASSERT_TRUE(ConnectUnit(sim->UdpPort()));
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return unit->IsConnectedAndSynchronised(); }));
        dialog = std::make_unique<CRemoteCtrlConnectDlg>(*unit, &store, tile.Handle());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Takes things down against the order of SetUp. The window goes first because it was given the
    // unit and the settings store. The simulator is stopped before its helpers go, and destroyed
    // after them, since gate, sync and files were built on it; sync was also built on files and so
    // precedes it.
    void TearDown() override
    {
        dialog.reset();
        Close();
        endpoint.reset();
        sim->Stop();
        gate.reset();
        sync.reset();
        files.reset();
        sim.reset();
    }

    // Selecting everything first makes the typed text replace what the field already holds, such
    // as a number filled in earlier, rather than add to it.
    void Type(CFocusEditExCtrl* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // A click on a disabled button would simply do nothing, so the state is asserted first. A
    // failed assertion leaves only this helper; the calling test is marked as failed but runs on.
    void Click(int id)
    {
        QPushButton* button = dialog->Button(id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Dial(const QString& number, const QString& password)
    {
        Type(dialog->NumberEdit(), number);
        Type(dialog->PasswordEdit(), password);
        Click(CRemoteCtrlConnectDlg::kConnectId);
    }
    // Pumps events until the line is the current status or stands in the history. The history is
    // needed because a line can be replaced before the next look: "Connection established" is
    // still found after "Password OK" has followed it. A line that came earlier in the test
    // therefore counts as well.
    bool Shown(const std::string& line)
    {
        return platform::PumpFor(kBound, [&] {
            const std::vector<std::string> history = dialog->History();
            return dialog->StatusText() == line || std::find(history.begin(), history.end(), line) != history.end();
        });
    }
    // Types the MSN into the box "Settings" opens and presses Enter; seen tells it was there.
    static void TypeIntoSettingsBox(const char* msn, bool& seen)
    {
        // The timer has to be set before "Settings" is clicked, because the box is modal and the
        // click does not return while it is open; the typing then runs from the box's own event
        // loop. The caller's seen is held by reference and must live until the timer has fired. It
        // stays false when no such box is active.
        QTimer::singleShot(50, [msn, &seen] {
            auto* input = dynamic_cast<CStringEditDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(input, nullptr);
            seen = true;
            QTest::keyClicks(input->GetEdit(0), msn);
            QTest::keyClick(input->GetEdit(0), Qt::Key_Return);
        });
    }
    // Gives 0 when the unit has no link, so a missing link fails the comparison with a message
    // instead of crashing the test.
    int LinkType() const { return unit->GetLink() != nullptr ? unit->GetLink()->GetInterfaceType() : 0; }
    void Screenshot(const std::string& name)
    {
        const std::string path = windowtest::ScreenshotPath("remote_control_" + name + ".png");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString(path))) << path;
    }

    windowtest::LanguageResources resources;
    std::unique_ptr<unitsim::SimulatedUnit> sim;
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
    std::unique_ptr<unitsim::RemoteControlGate> gate;
    std::optional<testsupport::ProcessCapiEndpoint> endpoint;
    // Kept as a member so that the changed HOME lasts for the whole test and not just for SetUp.
    std::optional<testsupport::ScopedEnv> emptyHome;
    std::unique_ptr<CRemoteCtrlConnectDlg> dialog;
};

// Follows a whole call: dial, log in, synchronise over the B-channel, hang up, and synchronise
// again over UDP. The link type is checked on both sides, since the window swaps the unit's link
// for the time of the call.
TEST_F(RemoteControlWindowTest, ConnectDialsTheUnitLogsInAndDisconnectGivesTheUnitItsOwnLinkBack)
{
    EXPECT_EQ(dialog->StatusText(), "Not Connected");
    EXPECT_FALSE(dialog->Button(CRemoteCtrlConnectDlg::kDisconnectId)->isEnabled());
    // The gate was set up with "Studio7", so this spelling shows that the check ignores letter
    // case. The comparison with Received then shows that the text arrives as typed and is sent
    // just once.
    Dial("891", "sTUDIO7");
    ASSERT_TRUE(Shown("Password OK")) << ::testing::PrintToString(dialog->History());
    EXPECT_TRUE(Shown("Connection established"));
    EXPECT_EQ(gate->Received(), std::vector<std::string>{"sTUDIO7"});
    EXPECT_EQ(endpoint->ActiveCalls(), 1);
    // One call, and it carries the password.
    EXPECT_EQ(endpoint->ConnectRequests(), (std::vector<unitsim::CapiEndpoint::ConnectRequest>{{"891", "sTUDIO7"}}));
    EXPECT_EQ(LinkType(), CCommInterface::kIsdn);
    EXPECT_EQ(GetInterfaceProfileString("1\\CAPI", "TelephoneNumber", "", &store), "891");
    EXPECT_TRUE(dialog->Button(CRemoteCtrlConnectDlg::kDisconnectId)->isEnabled());
    EXPECT_FALSE(dialog->Button(CRemoteCtrlConnectDlg::kConnectId)->isEnabled());
    // The unit is read over the B-channel.
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return unit->IsConnectedAndSynchronised(); }));
    Screenshot("online");

    Click(CRemoteCtrlConnectDlg::kDisconnectId);
    EXPECT_TRUE(endpoint->WaitForActiveCalls(0, kBound));
    EXPECT_EQ(LinkType(), CCommInterface::kUdp);
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return unit->IsConnectedAndSynchronised(); }));
    EXPECT_TRUE(dialog->Button(CRemoteCtrlConnectDlg::kConnectId)->isEnabled());
}

TEST_F(RemoteControlWindowTest, AWrongPasswordIsRefusedAndTheUnitEndsTheCallWithItsReason)
{
    Dial("891", "guess");
    // A refusal alone does not end the call, which is why Disconnect is still enabled. The call
    // ends when the endpoint hangs up with a cause and a reason, and the window shows both.
    ASSERT_TRUE(Shown("Password incorrect"));
    EXPECT_TRUE(dialog->Button(CRemoteCtrlConnectDlg::kDisconnectId)->isEnabled());
    endpoint->HangUp(kCallRejected, kPasswordCheckFailure);
    ASSERT_TRUE(Shown(GetIsdnErrorText(kCallRejected) + "\nPassword check failure"));
    ASSERT_TRUE(Shown("Not Connected"));
    // Refused once: the window's call is not dialled again behind the engineer's back.
    platform::PumpFor(1s, [] { return false; });
    EXPECT_EQ(gate->Received(), std::vector<std::string>{"guess"});
    EXPECT_EQ(endpoint->ConnectRequests().size(), 1u);
    EXPECT_EQ(endpoint->ActiveCalls(), 0);
    EXPECT_TRUE(dialog->Button(CRemoteCtrlConnectDlg::kConnectId)->isEnabled());
    Screenshot("refused");

    // Closing gives the unit its own link back.
    Click(CRemoteCtrlConnectDlg::kCloseId);
    EXPECT_EQ(LinkType(), CCommInterface::kUdp);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(RemoteControlWindowTest, AUnitThatDoesNotAnswerTheLoginIsHungUpAfterTenRepeats)
{
    // A silent gate still records what it receives but gives no answer. The eleven entries are the
    // first sending and ten repeats, after which the window ends the call itself.
    gate->SetSilent(true);
    Dial("891", "Studio7");
    ASSERT_TRUE(Shown("No Password Response from Unit")) << ::testing::PrintToString(dialog->History());
    EXPECT_EQ(gate->Received().size(), 11u);
    EXPECT_TRUE(endpoint->WaitForActiveCalls(0, kBound));
    ASSERT_TRUE(Shown("Not Connected"));
    EXPECT_TRUE(dialog->Button(CRemoteCtrlConnectDlg::kConnectId)->isEnabled());
}

TEST_F(RemoteControlWindowTest, ANumberNobodyAnswersFailsAndEnterOrEscapeDoNotCloseTheWindow)
{
    // The endpoint answers only 891, so this call is never set up and no password may reach the
    // gate.
    Dial("555", "Studio7");
    ASSERT_TRUE(Shown("Connect failed"));
    EXPECT_TRUE(gate->Received().empty());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    Screenshot("failed");
}

TEST_F(RemoteControlWindowTest, TheUnitGoneDuringTheCallEndsItAndTheWindowSaysSo)
{
    Dial("891", "Studio7");
    ASSERT_TRUE(Shown("Password OK"));
    // Stops the unit itself instead of hanging up at the endpoint, so the window has to notice the
    // loss. TearDown stops the simulator again, so Stop must bear a second call.
    sim->Stop();
    ASSERT_TRUE(Shown("Not Connected"));
    EXPECT_TRUE(dialog->Button(CRemoteCtrlConnectDlg::kConnectId)->isEnabled());
    EXPECT_FALSE(dialog->Button(CRemoteCtrlConnectDlg::kDisconnectId)->isEnabled());
}

TEST_F(RemoteControlWindowTest, SettingsKeepsThePcsOwnNumberDigitsOnly)
{
    bool seen = false;
    // The hyphen and the space are dropped on the way to the store, so "49-89 123" is kept as
    // "4989123". It goes to the section "CAPI", while the dialled number is kept under "1\\CAPI".
    TypeIntoSettingsBox("49-89 123", seen);
    Click(CRemoteCtrlConnectDlg::kSettingsId);
    EXPECT_TRUE(seen);
    EXPECT_EQ(GetInterfaceProfileString("CAPI", "MSN", "", &store), "4989123");
}

// On a data file the start could not read, a new MSN asks whether to replace
// the file; replacing writes it there.
TEST_F(RemoteControlWindowTest, SettingsOnADataFileKeptUnreadAskToReplaceIt)
{
    const std::filesystem::path file = folders.Root() / "kept.data";
    ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, file));
    bool seen = false;
    TypeIntoSettingsBox("4989123", seen);
    auto asked = std::make_shared<bool>(false);
    std::string question;
    // Both answers are prepared before the click, because the input box and the question after it
    // are dealt with while the click is still running.
    testsupport::AnswerNextMessageBox(IDYES, asked, &question);
    Click(CRemoteCtrlConnectDlg::kSettingsId);
    EXPECT_TRUE(seen);
    ASSERT_TRUE(*asked);
    EXPECT_EQ(question, store.KeptFileQuestion());
    // A second storage object reads the file from disk, so the check does not rest on what the
    // window's store holds in memory.
    CProfileStorage written;
    written.SetLocation(file.string(), 2);
    ASSERT_TRUE(written.Load(true));
    EXPECT_EQ(GetInterfaceProfileString("CAPI", "MSN", "", &written), "4989123");
}

} // namespace
