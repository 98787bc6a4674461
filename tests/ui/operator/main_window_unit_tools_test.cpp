// The main window's maintenance commands as the operator uses them, against
// a simulated unit: Set Factory Settings from the menu bar and the tile's
// context menu, the FPGA file download, deleting the FPGA files, the unit's
// screenshot, the phone book's import and export, and the link's description.
#include "console_fixture.h"

#include "app/ui/message_box_types.h"
#include "app/ui/tcx_msg_box.h"
#include "callerdb/callerdb_unit_adapter.h"
#include "link/interface_entry.h"
#include "platform/file_io.h"
#include "service/ui/unit_file_dialogs.h"
#include "ui/operator/main_window_commands.h"
#include "unit/file_system_info.h"
#include "unit/line_call_state.h"
#include "unitsim/factory_settings.h"
#include "unitsim/line_information.h"
#include "unitsim/pty_adapter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using namespace consoletest;

// The operator at the screen: answers each file dialog with a path (empty:
// cancels it), each message box with the button `box` picks for its text, and
// walks down a context menu by the item texts given. A poll on the event
// loop, which every modal run keeps turning.
class Operator {
public:
    Operator()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Look(); });
        m_poll.start(5);
    }

    std::string file;
    std::function<int(const std::string& text)> box = [](const std::string&) {
        return IDOK;
    };
    std::vector<QString> menuPath;
    // A box whose text holds this is saved as a screenshot under screenshotName.
    std::string screenshotOf;
    std::string screenshotName;

    std::vector<std::string> boxes;
    std::vector<QString> filters;

private:
    static std::string TextOf(CTcxMsgBox& box) { return box.TextControl()->toPlainText().trimmed().toStdString(); }
    void Look()
    {
        TakeScreenshot();
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            WalkMenu(*menu);
            return;
        }
        QWidget* const modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == m_answered)
            return;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            m_answered = dialog;
            filters.push_back(dialog->nameFilters().join(QStringLiteral(";;")));
            if (file.empty()) {
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            } else {
                dialog->selectFile(QString::fromStdString(file));
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        } else if (auto* message = dynamic_cast<CTcxMsgBox*>(modal)) {
            if (!screenshotOf.empty() && TextOf(*message).find(screenshotOf) != std::string::npos)
                return; // answered once its picture is taken
            m_answered = message;
            boxes.push_back(TextOf(*message));
            if (QAbstractButton* button = message->ButtonWindow(box(boxes.back())))
                QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        }
    }
    // The first box showing screenshotOf, modal or not (a status box).
    void TakeScreenshot()
    {
        if (screenshotOf.empty())
            return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* shown = dynamic_cast<CTcxMsgBox*>(top);
            if (shown == nullptr || !shown->isVisible() || TextOf(*shown).find(screenshotOf) == std::string::npos)
                continue;
            if (++m_sightings < 5)
                return; // a few ticks for the box to settle
            const std::string path = windowtest::ScreenshotPath(screenshotName + ".png");
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            EXPECT_TRUE(shown->grab().save(QString::fromStdString(path)));
            screenshotOf.clear();
            return;
        }
    }
    // Keys as the operator presses them: the item made current, Right opens
    // its submenu, Return chooses it.
    void WalkMenu(QMenu& menu)
    {
        if (menuPath.empty() || &menu == m_walked)
            return;
        for (QAction* action : menu.actions()) {
            if (action->text() != menuPath.front())
                continue;
            m_walked = &menu;
            menuPath.erase(menuPath.begin());
            menu.setActiveAction(action);
            // Later: a command chosen here may open a box of its own, which this poll answers.
            const Qt::Key key = action->menu() != nullptr ? Qt::Key_Right : Qt::Key_Return;
            QTimer::singleShot(0, &menu, [target = &menu, key] { QTest::keyClick(target, key); });
            return;
        }
    }

    QTimer m_poll;
    QPointer<QWidget> m_answered;
    QPointer<QMenu> m_walked;
    int m_sightings = 0;
};

int YesTo(const std::string& text, const std::string& question)
{
    return text.find(question) != std::string::npos ? IDYES : (text.find('?') != std::string::npos ? IDNO : IDOK);
}

class UnitToolsTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        AddUnitFileDialogs(units.dialogs, &store);
        AddCallerDatabaseServices(units);
    }
    // The unit of slot 0, online in the open window.
    SimUnit& OnlineUnit(const std::function<void(SimUnit&)>& before = {})
    {
        SimUnit& unit = StartUnitFor(0, "Studio A");
        if (before)
            before(unit);
        OpenWindow();
        EXPECT_TRUE(PumpUntil([&] { return Online(0); }));
        return unit;
    }
    CKplBase& PcUnit() { return *Overview().GetUnit(0); }
    std::string PcUnitName() { return PcUnit().GetConfigBase()->unitName.GetValue(); }
    static std::string UnitName(SimUnit& unit)
    {
        std::string name;
        unit.sync->InspectConfiguration([&](CQx4ConfigBase& config) { name = config.unitName.GetValue(); });
        return name;
    }
    // Every text command the unit received until one equals `text`.
    static bool UnitGetsText(SimUnit& unit, const std::string& text)
    {
        while (const std::optional<unitsim::ReceivedTelegram> got = unit.sim->WaitForTelegram(0x70, kBound)) {
            const std::vector<std::uint8_t>& bytes = got->parameters;
            if (std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0)) == text)
                return true;
        }
        return false;
    }
    static int CommandCount(SimUnit& unit, std::uint8_t command)
    {
        int count = 0;
        for (const unitsim::UnitCommand& received : unit.lines->Commands())
            count += received.Command() == command ? 1 : 0;
        return count;
    }
    // Every "C:" file of the names is in the PC's listing of the unit.
    bool ListedOnPc(const std::vector<std::string>& names)
    {
        std::set<std::string> listed;
        if (const CDriveSection* const drive = PcUnit().GetFileSystemInfo().FindDrive(u'C')) {
            for (const auto& file : drive->Files())
                listed.insert("C:" + file->GetFileName());
        }
        return std::all_of(names.begin(), names.end(),
                           [&](const std::string& name) { return !name.starts_with("C:") || listed.contains(name); });
    }
    std::string Path(const char* name) const { return (program.Path() / name).string(); }
    void Send(int command) { ASSERT_TRUE(window->Handle().SendCommand(static_cast<std::uint32_t>(command))); }
};

TEST_F(UnitToolsTest, SetFactorySettingsRestoresTheUnitsDefaultsAndReadsThemAgain)
{
    std::unique_ptr<unitsim::FactorySettings> factory;
    SimUnit& unit = OnlineUnit([&](SimUnit& sim) {
        factory = std::make_unique<unitsim::FactorySettings>(*sim.sync);
        sim.lines->Options([&](unitsim::LineModelOptions& options) { options.otherCommands = factory->Handler(); });
        sim.sync->EditConfiguration([](CQx4ConfigBase& config) { config.unitName.GetValue() = "Changed"; });
    });
    ASSERT_TRUE(PumpUntil([&] { return PcUnitName() == "Changed"; }));
    const std::string question = "Do you really want to load factory settings?";

    // From the tile's context menu, answered No: nothing reaches the unit.
    {
        Operator hands;
        hands.menuPath = {"Administration", "Set Factor&y Settings"};
        hands.box = [](const std::string&) {
            return IDNO;
        };
        window->Handle().PostCommand(maincmd::kTileContextMenu);
        ASSERT_TRUE(PumpUntil([&] { return !hands.boxes.empty() && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(hands.boxes, std::vector<std::string>{question});
    }
    EXPECT_EQ(CommandCount(unit, unitsim::kFactorySettingsCommand), 0);

    // From the menu bar, answered Yes.
    Operator hands;
    hands.box = [&](const std::string& text) {
        return YesTo(text, question);
    };
    hands.screenshotOf = question;
    hands.screenshotName = "factory_settings_question";
    QAction* item = MenuAction("Administration", "Set Factor&y Settings");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(hands.boxes, std::vector<std::string>{question});
    ASSERT_TRUE(UnitSees(unit, unitsim::kFactorySettingsCommand));
    EXPECT_EQ(factory->Restores(), 1);
    EXPECT_EQ(UnitName(unit), "Studio A");
    EXPECT_TRUE(UnitGetsText(unit, "ver"));
    // Read again from the unit.
    EXPECT_TRUE(PumpUntil([&] { return PcUnitName() == "Studio A"; }));
    EXPECT_TRUE(notices.empty());
}

// A call that stays up at the unit through the reset stays a call on its tile,
// and the title no longer names the preset that was loaded before.
TEST_F(UnitToolsTest, SetFactorySettingsKeepsARunningCallAndDropsThePresetFromTheTitle)
{
    constexpr int kLine = 1;
    std::unique_ptr<unitsim::FactorySettings> factory;
    SimUnit& unit = OnlineUnit([&](SimUnit& sim) {
        factory = std::make_unique<unitsim::FactorySettings>(*sim.sync);
        sim.lines->Options([&](unitsim::LineModelOptions& options) {
            options.otherCommands = factory->Handler();
            options.keepLines = unitsim::LineInformationKeeper(*sim.sync);
        });
        ASSERT_TRUE(sim.sync->PutPreset("A:MORNING.CFG"));
        ASSERT_EQ(sim.sync->LoadConfigurationFile("A:MORNING.CFG"), 0);
    });
    ASSERT_TRUE(PumpUntil([&] { return window->windowTitle().contains(QStringLiteral("(MORNING)")); }))
        << window->windowTitle().toStdString();
    CLineCallState& line = Overview().GetUnit(0)->GetLines().GetLine(kLine);
    ASSERT_TRUE(unit.lines->IncomingCall(kLine, "0897654321"));
    ASSERT_TRUE(unit.lines->SetLineState(kLine, kLineConnected));
    ASSERT_TRUE(PumpUntil([&] { return line.GetConnectionState() == kLineConnected; }));

    Operator hands;
    hands.box = [&](const std::string& text) {
        return YesTo(text, "Do you really want to load factory settings?");
    };
    MenuAction("Administration", "Set Factor&y Settings")->trigger();
    ASSERT_TRUE(UnitSees(unit, unitsim::kFactorySettingsCommand));
    ASSERT_TRUE(UnitGetsText(unit, "ver"));
    // Read again from the unit: its name, the call and no preset.
    ASSERT_TRUE(PumpUntil([&] { return PcUnitName() == "Studio A" && PcUnit().IsConnectedAndSynchronised(); }));
    ASSERT_TRUE(PumpUntil([&] { return !window->windowTitle().contains(QStringLiteral("MORNING")); }))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(PumpUntil([&] { return line.GetConnectionState() == kLineConnected; }))
        << static_cast<int>(line.GetConnectionState());
    EXPECT_EQ(unit.lines->Line(kLine).state, kLineConnected);
    Screenshot(*window, "factory_settings_call_kept");
    EXPECT_TRUE(notices.empty());
}

// A unit on a serial line talks at its default speed after the reset: the
// link follows it there and keeps that speed.
TEST_F(UnitToolsTest, SetFactorySettingsOnASerialLineKeepsTheDefaultSpeed)
{
    SimUnit& unit = StartUnitFor(0, "Studio A", true);
    unitsim::PtyAdapter pty(*unit.sim);
    ASSERT_TRUE(pty.Start());
    WriteInterfaceProfileInt("0", "InterfaceType", CCommInterface::kRs232, false, &store);
    WriteInterfaceProfileString("0\\RS232", "Port", pty.DevicePath(), false, &store);
    WriteInterfaceProfileInt("0\\RS232", "BaudRate", 115200, false, &store);
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    ASSERT_EQ(PcUnit().GetLink()->GetInterfaceType(), CCommInterface::kRs232);

    Operator hands;
    hands.box = [](const std::string& text) {
        return YesTo(text, "load factory settings");
    };
    QAction* item = MenuAction("Administration", "Set Factor&y Settings");
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(UnitSees(unit, unitsim::kFactorySettingsCommand));
    EXPECT_EQ(GetInterfaceProfileInt("0\\RS232", "BaudRate", 0, &store), 38400);
    EXPECT_TRUE(UnitGetsText(unit, "ver"));
    EXPECT_TRUE(PumpUntil([&] { return Online(0); }));
}

TEST_F(UnitToolsTest, FpgaDownloadSendsTheChosenOrConvertedFileToDriveC)
{
    // The converter as the unit's tools have it: "32 <title>.XSW 0C<image>" in the image's folder.
    const std::string converter = Path("convert.sh");
    {
        std::ofstream script(converter);
        script << "#!/bin/sh\n{ printf 'XSW:'; cat \"${3#0C}\"; } > \"$2\"\n";
    }
    std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
    store.SetString("Download", "Converter", converter);
    struct Case {
        const char* chosen;
        const char* unitFile;
        std::string sent;
    };
    const Case cases[] = {
        {"zrd_top.bin", "C:ZRD_TOP.XSW", "XSW:image"},
        {"Other.bIn", "C:OTHER.XSW", "XSW:image"},
        {"ready.XSW", "C:READY.XSW", "image"},
    };
    SimUnit& unit = OnlineUnit([](SimUnit& sim) { sim.files->Store().Put("C:OLD.XSW", {1, 2, 3}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const std::string path = Path(c.chosen);
        std::ofstream(path) << "image";
        // The operator starts once the PC lists what the last download left on the unit.
        ASSERT_TRUE(PumpUntil([&] { return ListedOnPc(unit.files->Store().Names()); }));
        Operator hands;
        hands.file = path;
        hands.screenshotOf = "Converting File";
        hands.screenshotName = "fpga_converting_status";
        hands.box = [](const std::string& text) {
            return YesTo(text, "There is an old XILINX file available");
        };
        Send(maincmd::kFpgaDownload);
        ASSERT_EQ(hands.filters.size(), 1u);
        EXPECT_EQ(hands.filters[0], "Xilinx BIN Files (*.bin);;XILINX Files (*.XSW)");
        const std::optional<unitsim::FileBytes> received = unit.files->Store().Get(c.unitFile);
        ASSERT_TRUE(received);
        EXPECT_EQ(std::string(received->begin(), received->end()), c.sent);
        // Every older FPGA file was offered for deletion and is gone.
        for (const std::string& name : unit.files->Store().Names()) {
            if (name.starts_with("C:") && name.ends_with(".XSW")) {
                EXPECT_EQ(name, c.unitFile);
            }
        }
        EXPECT_EQ(store.GetString("Download", "LastXPath", ""), path);
        ASSERT_FALSE(hands.boxes.empty());
        EXPECT_NE(hands.boxes.back().find("File transfer successful!"), std::string::npos);
    }
}

TEST_F(UnitToolsTest, FpgaDownloadWithoutAConverterKeepsTheReadyFileBesideTheImageAndSendsNothing)
{
    // No converter is set up (the default), and the operator keeps a ready
    // XSW file beside the image the dialog offers first.
    SimUnit& unit = OnlineUnit();
    const std::string image = Path("zrd_top.bin");
    const std::string ready = Path("zrd_top.XSW");
    std::ofstream(image) << "image";
    std::ofstream(ready) << "ready";
    Operator hands;
    hands.file = image;
    hands.screenshotOf = "No converter";
    hands.screenshotName = "fpga_no_converter";
    Send(maincmd::kFpgaDownload);
    ASSERT_TRUE(std::filesystem::exists(ready));
    std::ifstream kept(ready);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "ready");
    EXPECT_FALSE(unit.files->Store().Get("C:ZRD_TOP.XSW")) << "nothing converted, nothing sent";
    ASSERT_EQ(hands.boxes.size(), 1u);
    EXPECT_NE(hands.boxes[0].find("No converter for Xilinx BIN files is set up!"), std::string::npos);
}

TEST_F(UnitToolsTest, DeleteXilinxFilesErasesOnlyTheFpgaFilesOfDriveC)
{
    SimUnit& unit = OnlineUnit([](SimUnit& sim) {
        for (const char* name : {"C:ONE.XSW", "C:TWO.xsw", "C:FIRM.SSW", "A:KEEP.XSW"})
            sim.files->Store().Put(name, {1});
    });
    const std::string question = "Do you really want to delete all XILINX files ?";
    {
        Operator hands;
        hands.box = [](const std::string&) {
            return IDNO;
        };
        Send(maincmd::kDeleteXilinxFiles);
        EXPECT_EQ(hands.boxes, std::vector<std::string>{question});
    }
    EXPECT_TRUE(unit.files->Store().Exists("C:ONE.XSW"));
    Operator hands;
    hands.box = [&](const std::string& text) {
        return YesTo(text, question);
    };
    Send(maincmd::kDeleteXilinxFiles);
    EXPECT_TRUE(PumpUntil(
        [&] { return !unit.files->Store().Exists("C:ONE.XSW") && !unit.files->Store().Exists("C:TWO.xsw"); }));
    EXPECT_TRUE(unit.files->Store().Exists("C:FIRM.SSW"));
    EXPECT_TRUE(unit.files->Store().Exists("A:KEEP.XSW"));
}

TEST_F(UnitToolsTest, ScreenshotCopiesTheUnitsScreenImageToTheChosenFile)
{
    OnlineUnit([](SimUnit& sim) { sim.files->Store().Put("R:SCRNSHT.BMP", {'B', 'M', 7, 8}); });
    Operator hands;
    hands.file = Path("shot.bmp");
    Send(maincmd::kScreenshot);
    ASSERT_EQ(hands.filters.size(), 1u);
    EXPECT_EQ(hands.filters[0], "BMP Files (*.bmp)");
    std::string saved;
    ASSERT_TRUE(PumpUntil([&] { return platform::ReadWholeFile(hands.file, saved) == platform::ReadStatus::Ok; }));
    EXPECT_EQ(saved, std::string("BM\x07\x08"));
}

TEST_F(UnitToolsTest, PhoneBookCommandsReachTheUnitWindow)
{
    SimUnit& unit = OnlineUnit();
    Operator hands;
    hands.file = Path("TelBook.csv");
    Send(maincmd::kPhoneBookExport);
    EXPECT_TRUE(std::filesystem::exists(hands.file));
    Send(maincmd::kPhoneBookImport);
    const unitsim::FileServerStats stats = unit.files->Stats();
    bool written = false;
    for (std::size_t k = 0; k < stats.openNames.size(); ++k)
        written =
            written || (stats.openNames[k] == "A:CONTACTS.DAT" && (stats.openModes[k] & unitsim::ftp::kModeWrite) != 0);
    EXPECT_TRUE(written);
    EXPECT_EQ(hands.boxes,
              (std::vector<std::string>{"Phone Book successfully exported!", "Phone Book successfully imported!"}));
}

TEST_F(UnitToolsTest, InterfaceDescriptionNamesTheListEntryOfTheSameLink)
{
    OnlineUnit();
    const int port = sims[0]->sim->UdpPort();
    std::string text;
    ASSERT_TRUE(PcUnit().GetInterfaceDescription(text));
    EXPECT_EQ(text, platform::Format("|UDP: 127.0.0.1; %d", port));
    SaveInterfaceList(kInterfaceListSection,
                      {"Other|UDP: 127.0.0.1; 1", platform::Format("Desk|UDP:  127.0.0.1; %d ", port)}, &store);
    ASSERT_TRUE(PcUnit().GetInterfaceDescription(text));
    EXPECT_EQ(text, platform::Format("Desk|UDP: 127.0.0.1; %d", port));
}

} // namespace
