// "Record SIP Logfile" as a service engineer uses it, against a simulated unit
// on UDP loopback whose console runs a SIP debug log: the window opens from the
// System Panel, the log is switched on with a user filter, the unit registers
// again, the log is switched off, saved and viewed on the PC, and closing stops
// it. Screenshot: screenshots/record_sip_logfile.png.
#include "service/ui/record_logfile_dlg.h"

#include "app/ui/rtf_message_box.h"
#include "app/ui/vex_tcx_msg_box.h"

#include "controls/lists/history_combo.h"
#include "modal_script.h"
#include "registers/qx4_info_base.h"
#include "service/sip_log_recording.h"
#include "service/ui/file_system_explorer_dlg.h"
#include "service/ui/system_panel_dlg.h"
#include "support/fake_desktop_opener.h"
#include "support/udp_unit_console.h"
#include "unit/file_system_info.h"
#include "unit/ftp_manager.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/sip_debug_log.h"
#include "unitsim/text_console.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// While it lives, reads the next styled message box: its texts, a screenshot
// when one is named, then closes it as its OK button would.
class NextMessageBox {
public:
    explicit NextMessageBox(std::string screenshot = {}) : m_screenshot(std::move(screenshot))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = dynamic_cast<CVexTcxMsgBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || m_seen)
                return;
            m_seen = true;
            m_red = box->DialogBackColour() == kErrorBackColour;
            if (!m_screenshot.empty())
                EXPECT_TRUE(box->grab().save(QString::fromStdString(windowtest::ScreenshotPath(m_screenshot))));
            for (const QLabel* label : box->findChildren<QLabel*>())
                m_text += label->text().toStdString();
            for (const QTextEdit* view : box->findChildren<QTextEdit*>())
                m_text += view->toPlainText().toStdString();
            box->done(IDOK);
        });
        m_poll.start(10);
    }
    bool Seen() const { return m_seen; }
    // Whether it was the red error box.
    bool Red() const { return m_red; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_screenshot;
    QTimer m_poll;
    bool m_seen = false;
    bool m_red = false;
    std::string m_text;
};

class RecordLogfileDlgTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    static constexpr auto kBound = 30000ms; // the simulated unit answers at once; a bound for a loaded machine

    void SetUp() override { ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText(); }
    void TearDown() override { Close(); }

    // Connects the console to the simulated unit with the window's dialogs.
    void Connect()
    {
        configureServices = [](UnitServices& services) {
            services.dialogs.createRecordLogfileWindow = CreateRecordLogfileWindow;
            services.dialogs.runFileSystemExplorer = [](CKplBase& unit, const platform::WindowHandle&,
                                                        const std::string& unitFile, const std::string& pcPath) {
                CFileSystemExplorerDlg explorer(unit);
                explorer.SetPendingCopy(unitFile, pcPath);
                return explorer.Run();
            };
        };
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return unit->GetConnectionState() == CKplBase::kStateOnline; }));
        ASSERT_TRUE(
            platform::PumpFor(kBound, [&] { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }));
    }
    CRecordLogfileDlg* Window() const
    {
        auto* holder = dynamic_cast<RecordLogfileWindowHolder*>(unit->GetRecordLogfileWindow());
        return holder != nullptr ? &holder->Dialog() : nullptr;
    }
    void Click(int id)
    {
        QPushButton* button = Window()->Button(id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    bool WaitState(const char* text)
    {
        return platform::PumpFor(kBound, [&] { return Window()->StateText().text() == QString::fromUtf8(text); });
    }
    bool WaitReceived(std::vector<std::string> lastCommands)
    {
        return platform::PumpFor(kBound, [&] {
            const std::vector<std::string> received = textConsole.Received();
            return received.size() >= lastCommands.size() &&
                   std::equal(lastCommands.rbegin(), lastCommands.rend(), received.rbegin());
        });
    }
    bool Enabled(int id) const { return Window()->Button(id)->isEnabled(); }

    windowtest::LanguageResources resources;
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    unitsim::UnitFileServer files{sim};
    unitsim::UnitSyncFiles syncFiles{files, {.unitName = "Studio 7"}};
    unitsim::TextConsole textConsole{sim};
    unitsim::SipDebugLog sipLog{textConsole, files, syncFiles};
};

TEST_F(RecordLogfileDlgTest, ALogIsRecordedFetchedAndSavedOnThePc)
{
    Connect();
    CSystemPanelDlg panel(CSystemPanelDlg::Context{});
    panel.Attach(unit.get());
    panel.RunCommand("showsiplogdlg");
    ASSERT_NE(Window(), nullptr);
    CRecordLogfileDlg& window = *Window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), "Record SIP Logfile - Studio 7");
    EXPECT_EQ(window.FilterEdit().placeholderText().toStdString(), "No SIP User filter active");
    // Opening sends the service command alone, the unit's status bit being clear.
    ASSERT_TRUE(WaitReceived({"ngij ulwwz"}));
    EXPECT_EQ(window.StateText().text().toStdString(), "Logfile stopped");
    EXPECT_FALSE(Enabled(CRecordLogfileDlg::kSaveLogfileId)) << "no log file on the unit yet";
    EXPECT_FALSE(Enabled(CRecordLogfileDlg::kViewLogfileId));
    EXPECT_FALSE(Enabled(CRecordLogfileDlg::kStopLoggingId));

    QTest::mouseClick(&window.FilterEdit(), Qt::LeftButton);
    QTest::keyClicks(&window.FilterEdit(), QStringLiteral("  1001 "));
    Click(CRecordLogfileDlg::kStartLoggingId);
    ASSERT_TRUE(WaitReceived({"ngij ulwwz", "sip d1"}));
    EXPECT_EQ(unit->GetInfoBase()->sipText.GetValue(), "1001");
    ASSERT_TRUE(WaitState("Logfile started"));
    EXPECT_TRUE(sipLog.IsLogging());
    EXPECT_FALSE(Enabled(CRecordLogfileDlg::kStartLoggingId));
    EXPECT_TRUE(Enabled(CRecordLogfileDlg::kStopLoggingId));
    EXPECT_FALSE(window.FilterEdit().isEnabled());
    EXPECT_FALSE(Enabled(CRecordLogfileDlg::kSaveLogfileId)) << "not while the log runs";

    Click(CRecordLogfileDlg::kStartRegisteringId);
    ASSERT_TRUE(WaitReceived({"ngij ulwwz", "sip r"}));
    EXPECT_TRUE(sipLog.Append("INVITE sip:1002@registrar.example SIP/2.0"));
    EXPECT_TRUE(window.grab().save(QString::fromStdString(windowtest::ScreenshotPath("record_sip_logfile.png"))));

    Click(CRecordLogfileDlg::kStopLoggingId);
    ASSERT_TRUE(WaitReceived({"ngij ulwwz", "sip d0"}));
    ASSERT_TRUE(WaitState("Logfile stopped"));
    // The unit announces its log file; the console reads its own listing (the
    // name carries the unit's UDP port), which now has the file.
    ASSERT_NE(unit->GetFileSystemInfoName(), "R:FILESYS.FSI");
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return Enabled(CRecordLogfileDlg::kSaveLogfileId); }));
    EXPECT_TRUE(unit->GetFileSystemInfo().FileExists(siplog::kUnitLogFile));
    EXPECT_TRUE(Enabled(CRecordLogfileDlg::kViewLogfileId));
    EXPECT_TRUE(Enabled(CRecordLogfileDlg::kStartLoggingId));
    EXPECT_TRUE(window.FilterEdit().isEnabled());
    EXPECT_TRUE(
        window.grab().save(QString::fromStdString(windowtest::ScreenshotPath("record_sip_logfile_stopped.png"))));

    const std::filesystem::path saved = folders.Root() / "studio.LOG";
    std::string offeredName;
    window.SetSaveFileChooser([&](const std::string& name, const std::string& filter, const std::string& extension) {
        offeredName = name;
        EXPECT_EQ(filter, "SIP Log Files (*.LOG)|*.LOG||");
        EXPECT_EQ(extension, "LOG");
        return std::optional<std::string>(saved.string());
    });
    {
        // The Save says where the log went.
        const NextMessageBox box("record_sip_logfile_saved.png");
        Click(CRecordLogfileDlg::kSaveLogfileId);
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return box.Seen(); }));
        EXPECT_NE(box.Text().find("The SIP log was saved as"), std::string::npos) << box.Text();
        EXPECT_NE(box.Text().find(saved.string()), std::string::npos) << box.Text();
    }
    EXPECT_EQ(offeredName.rfind("SIPLOG - Studio 7 - ", 0), 0u) << offeredName;
    const auto unitLog = files.Store().Get(siplog::kUnitLogFile);
    ASSERT_TRUE(unitLog.has_value());
    EXPECT_EQ(ReadFile(saved), *unitLog);
    const std::string text(unitLog->begin(), unitLog->end());
    EXPECT_NE(text.find("REGISTER sip:"), std::string::npos);
    EXPECT_NE(text.find("INVITE sip:1002"), std::string::npos);

    // View copies into the temporary folder and opens the copy.
    const std::filesystem::path temporary = folders.Root() / "temp";
    std::filesystem::create_directories(temporary);
    window.SetTemporaryFolder(temporary.string() + "/");
    std::string opened;
    window.SetFileOpener([&](const std::string& path) {
        opened = path;
        return true;
    });
    Click(CRecordLogfileDlg::kViewLogfileId);
    ASSERT_FALSE(opened.empty());
    const std::filesystem::path viewed(opened);
    EXPECT_EQ(viewed.parent_path(), temporary);
    EXPECT_EQ(viewed.filename().string().rfind("SIPLOG - Studio 7 - ", 0), 0u);
    EXPECT_EQ(viewed.extension(), ".txt");
    EXPECT_EQ(ReadFile(viewed), *unitLog);

    // A unit that keeps its name in its 8-bit character set: the name is offered with its letters.
    syncFiles.EditConfiguration([](CQx4ConfigBase& config) { config.unitName.GetValue() = "K\xF6ln Studio"; });
    unit->ReadConfigBase();
    ASSERT_TRUE(platform::PumpFor(kBound, [&] {
        return std::string(unit->GetConfigBase()->unitName.GetValue()) == "K\u00f6ln Studio";
    })) << unit->GetConfigBase()->unitName.GetValue();
    {
        const NextMessageBox box("");
        Click(CRecordLogfileDlg::kSaveLogfileId);
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return box.Seen(); }));
    }
    EXPECT_EQ(offeredName.rfind("SIPLOG - K\u00f6ln Studio - ", 0), 0u) << offeredName;

    // Close stops the log whether or not it runs, and the unit lets the window go.
    Click(IDCANCEL);
    ASSERT_TRUE(WaitReceived({"ngij ulwwz", "sip d0"}));
    EXPECT_EQ(unit->GetRecordLogfileWindow(), nullptr);
    EXPECT_TRUE(unit->GetUpdateObject().IsFlagSet(CKplBase::kRecordLogfileFlag));
}

TEST_F(RecordLogfileDlgTest, WithTheStatusBitSetOnlySipCommandsGoAndClosingStopsARunningLog)
{
    // A name that would lead a temporary file out of its folder.
    syncFiles.EditConfiguration([](CQx4ConfigBase& config) { config.unitName.GetValue() = "../x/.."; });
    syncFiles.EditInformation([](CQx4InfoBase& info) { info.logInStatus.GetValue() = 1; });
    Connect();
    ASSERT_TRUE(unit->ShowRecordLogfileDlg());
    ASSERT_NE(Window(), nullptr);
    Window()->FilterEdit().setText(QStringLiteral("   "));
    Click(CRecordLogfileDlg::kStartLoggingId);
    ASSERT_TRUE(WaitReceived({"sip d1"}));
    EXPECT_EQ(unit->GetInfoBase()->sipText.GetValue(), "") << "a filter of blanks is stored empty";
    ASSERT_TRUE(WaitState("Logfile started"));

    // View while the log runs stops it first; the file stays inside the temporary folder.
    const std::filesystem::path temporary = folders.Root() / "temp";
    std::filesystem::create_directories(temporary);
    Window()->SetTemporaryFolder(temporary.string() + "/");
    std::string opened;
    Window()->SetFileOpener([&](const std::string& path) {
        opened = path;
        return true;
    });
    Click(CRecordLogfileDlg::kViewLogfileId); // disabled while the log runs: nothing happens
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(sipLog.IsLogging());

    const auto sent = textConsole.Received();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "ngij ulwwz"), 0);

    Click(IDOK);
    ASSERT_TRUE(WaitReceived({"sip d1", "sip d0"}));
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return !sipLog.IsLogging(); }));
    EXPECT_EQ(unit->GetRecordLogfileWindow(), nullptr);

    // Reopened: the unit's listing has the file; View stays in the temporary folder.
    ASSERT_TRUE(unit->ShowRecordLogfileDlg());
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return Enabled(CRecordLogfileDlg::kViewLogfileId); }));
    Window()->SetTemporaryFolder(temporary.string() + "/");
    Window()->SetFileOpener([&](const std::string& path) {
        opened = path;
        return true;
    });
    EXPECT_EQ(Window()->windowTitle().toStdString(), "Record SIP Logfile - ../x/..");
    Click(CRecordLogfileDlg::kViewLogfileId);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(std::filesystem::path(opened).parent_path(), temporary);
    EXPECT_TRUE(std::filesystem::exists(opened));
    EXPECT_EQ(std::filesystem::path(opened).filename().string().rfind("SIPLOG - _._x__. - ", 0), 0u) << opened;
}

// When nothing opens the copy View made (no opener installed, or an opener that
// finds no program for the file and ends with a complaint), View says so in a
// red box and names the copy, which stays. Screenshots:
// record_sip_logfile_nothing_opens_*.png.
TEST_F(RecordLogfileDlgTest, ViewThatOpensNothingSaysSoAndNamesTheCopy)
{
    Connect();
    ASSERT_TRUE(unit->ShowRecordLogfileDlg());
    ASSERT_NE(Window(), nullptr);
    CRecordLogfileDlg& window = *Window();
    Click(CRecordLogfileDlg::kStartLoggingId);
    ASSERT_TRUE(WaitState("Logfile started"));
    Click(CRecordLogfileDlg::kStopLoggingId);
    ASSERT_TRUE(WaitState("Logfile stopped"));
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return Enabled(CRecordLogfileDlg::kViewLogfileId); }));

    struct Case {
        const char* name;
        std::optional<int> exitStatus; // none: no opener installed
    };
    for (const Case& c : {Case{"missing", std::nullopt}, Case{"failing", 3}}) {
        SCOPED_TRACE(c.name);
        const testsupport::FakeDesktopOpener opener(c.exitStatus);
        const std::filesystem::path temporary = folders.Root() / "temp" / c.name;
        std::filesystem::create_directories(temporary);
        window.SetTemporaryFolder(temporary.string() + "/");

        const NextMessageBox box(std::string("record_sip_logfile_nothing_opens_") + c.name + ".png");
        Click(CRecordLogfileDlg::kViewLogfileId);
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return box.Seen(); })) << "View said nothing";
        EXPECT_TRUE(box.Red());
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(temporary))
            copies.push_back(entry.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(box.Text().find("Nothing was opened"), std::string::npos) << box.Text();
        EXPECT_NE(box.Text().find(copies[0].filename().string()), std::string::npos) << box.Text();
        if (c.exitStatus)
            EXPECT_EQ(opener.Opened(), std::vector<std::string>{copies[0].string()});
        EXPECT_TRUE(window.isVisible());
    }
}

// A unit whose console knows no SIP debug log answers "Unknown command": the
// window says so beside the log state, and the next command starts afresh.
TEST_F(RecordLogfileDlgTest, AUnitThatRefusesTheCommandsIsShownRefusing)
{
    textConsole.SetCommandHandler({}); // the console's own words only
    Connect();
    ASSERT_TRUE(unit->ShowRecordLogfileDlg());
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(WaitReceived({"ngij ulwwz"}));
    ASSERT_TRUE(WaitState("Logfile stopped - the unit refused: Unknown command: ngij ulwwz"));

    Click(CRecordLogfileDlg::kStartLoggingId);
    ASSERT_TRUE(WaitReceived({"ngij ulwwz", "sip d1"}));
    ASSERT_TRUE(WaitState("Logfile stopped - the unit refused: Unknown command: sip d1"));
    EXPECT_TRUE(Enabled(CRecordLogfileDlg::kStartLoggingId));
    EXPECT_TRUE(
        Window()->grab().save(QString::fromStdString(windowtest::ScreenshotPath("record_sip_logfile_refused.png"))));

    // Once the console runs the log, the refusal goes with the next command.
    unitsim::SipDebugLog running{textConsole, files, syncFiles};
    Click(CRecordLogfileDlg::kStartLoggingId);
    ASSERT_TRUE(WaitState("Logfile started"));
    EXPECT_TRUE(running.IsLogging());
    Click(IDOK);
    ASSERT_TRUE(WaitReceived({"ngij ulwwz", "sip d0"}));
}

// The window hears the answers to its own commands only: the System Panel's
// commands and their answers, going out and coming in meanwhile, are none of
// the window's, and an answer in several text telegrams is read whole.
TEST_F(RecordLogfileDlgTest, RefusalsAreReadFromTheAnswersToTheWindowsOwnCommands)
{
    Connect();
    CSystemPanelDlg panel(CSystemPanelDlg::Context{});
    panel.Attach(unit.get());
    panel.ShowPanel();
    const auto typeInPanel = [&](const char* text) {
        QWidget* edit = panel.GetCommandCombo().lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    };
    // Every answer to a command sent before the panel's "ver" has been heard once that one shows.
    qsizetype versionsAsked = 0;
    const auto heardAllAnswers = [&] {
        typeInPanel("ver");
        ++versionsAsked;
        return platform::PumpFor(kBound, [&] {
            return panel.GetOutput().toPlainText().count(QStringLiteral("QX4 firmware")) == versionsAsked;
        });
    };
    ASSERT_TRUE(unit->ShowRecordLogfileDlg());
    ASSERT_NE(Window(), nullptr);

    // The panel's command goes out first and is refused; the window's are taken.
    typeInPanel("xyz");
    Click(CRecordLogfileDlg::kStartLoggingId);
    ASSERT_TRUE(WaitReceived({"xyz", "ngij ulwwz", "sip d1"}));
    ASSERT_TRUE(heardAllAnswers());
    EXPECT_TRUE(panel.GetOutput().toPlainText().contains(QStringLiteral("Unknown command: xyz")));
    // The unit's state comes with its status, on a way of its own: waited for.
    EXPECT_TRUE(WaitState("Logfile started")) << Window()->StateText().text().toStdString();
    Click(CRecordLogfileDlg::kStopLoggingId);
    ASSERT_TRUE(WaitState("Logfile stopped"));

    // A SIP stack that takes service access but no debug command, on a console
    // that sends its text in short pieces.
    textConsole.SetTextBytesPerTelegram(7);
    textConsole.SetCommandHandler([](const std::string& line) -> std::optional<std::string> {
        if (line == siplog::kServiceCommand)
            return "> " + line + "\r\nService access\r\n";
        if (line.rfind("sip", 0) == 0)
            return "> " + line + "\r\nSIP stack busy, access denied\r\n";
        return std::nullopt;
    });
    Click(CRecordLogfileDlg::kStartLoggingId);
    ASSERT_TRUE(WaitReceived({"ngij ulwwz", "sip d1"}));
    ASSERT_TRUE(heardAllAnswers());
    EXPECT_TRUE(WaitState("Logfile stopped - the unit refused: SIP stack busy, access denied"))
        << Window()->StateText().text().toStdString();
    EXPECT_TRUE(
        Window()->grab().save(QString::fromStdString(windowtest::ScreenshotPath("record_sip_logfile_busy.png"))));
}

} // namespace
