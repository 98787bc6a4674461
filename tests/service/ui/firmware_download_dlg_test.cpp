// The firmware download as a service engineer uses it, against a simulated
// unit: over UDP and over a pseudo-terminal the file is written to drive C,
// the unit restarts into the new version and the console sees it; a unit
// behind its boot loader on a pseudo-terminal is recovered through the boot
// path. Screenshot: screenshots/firmware_download.png (during a download).
#include "service/ui/firmware_download_dlg.h"

#include "registers/basic_information_base.h"
#include "support/udp_unit_console.h"
#include "unit/kpl_base.h"
#include "unitsim/firmware_loader.h"
#include "unitsim/pty_adapter.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/text_console.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace {

using namespace std::chrono_literals;
// Google Test fixtures that work the firmware window through key presses and mouse clicks while a
// simulated unit answers behind it. A test starts the simulator, connects the console to it, opens
// the window and enters a file path. It then compares what the window lists with what reached the
// unit's file store and with the version the console reads back. Waiting goes through
// platform::PumpFor, which ends as soon as its condition holds. The serial fixtures reuse the same
// helpers over a pseudo-terminal, and the last one starts the unit with its boot status set.
constexpr auto kBound = 60000ms; // a bound for a loaded machine, never an expected time
constexpr const char* kTitle = "ROVAN QX4 Riredovo";

// The console's units as the main window hands them to the window: one unit in slot 0.
class OneUnitDirectory : public FirmwareUnitDirectory {
public:
    CKplBase* GetUnitInSlot(int slot) const override { return slot == 0 ? unit : nullptr; }
    std::string GetSlotCaption(int) const override { return caption; }
    void SelectSlot(int slot) override { selected.push_back(slot); }
    // Borrowed from the fixture. It is set before OpenWindow, because the tests look at the filled
    // units tree directly after that call.
    CKplBase* unit = nullptr;
    std::string caption = "Studio-Desk 1";
    // Keeps each SelectSlot call in order, so a test can tell one selection from a repeated one.
    std::vector<int> selected;
};

// One simulated unit with its files, console and firmware, and the console's unit object.
class FirmwareDownloadTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    // Exactly one network link is enabled: udp = true gives UDP without TCP, and false gives the
    // reverse. The settings are only kept here; StartUnit applies them when it builds the sync
    // files.
    explicit FirmwareDownloadTest(unitsim::UnitSyncSettings settings = {}, bool udp = true)
        : sim(unitsim::UnitOptions{.udp = udp, .tcp = !udp}), syncSettings(std::move(settings))
    {
    }

    // A fatal failure in SetUp skips the test body, so no test compares window texts without the
    // language resources they come from.
    void SetUp() override { ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText(); }
    void TearDown() override
    {
        // The window holds the raw unit pointer that OpenWindow gave it, so it has to go before
        // the console side is closed. Destroying it also joins a worker that is still waiting for
        // the unit.
        dialog.reset();
        Close();
    }

    // Builds the unit's services in dependency order: the file server on the simulator, the sync
    // files on the file server, the console on the simulator, and the firmware loader on all three
    // services. If the simulator does not start, the four pointers stay null, so callers must
    // check the result before they use them.
    bool StartUnit()
    {
        if (!sim.Start())
            return false;
        files = std::make_unique<unitsim::UnitFileServer>(sim);
        sync = std::make_unique<unitsim::UnitSyncFiles>(*files, syncSettings);
        console = std::make_unique<unitsim::TextConsole>(sim);
        firmware = std::make_unique<unitsim::FirmwareLoader>(*console, *files, *sync);
        return true;
    }
    // The && order matters: the port is asked for only once the unit has started, and the wait
    // begins only after the connection was opened.
    bool ConnectOverUdp() { return StartUnit() && ConnectUnit(sim.UdpPort()) && WaitForState(CKplBase::kStateOnline); }
    bool WaitForState(int state)
    {
        return platform::PumpFor(kBound, [&] { return unit->GetConnectionState() == state; });
    }
    // Reads the console's copy of the version, not the simulator's own value. A changed number
    // therefore shows that the console has read the unit again.
    std::uint32_t UnitVersion() const { return unit->GetInfoBase()->softwareVersion.GetValue(); }

    std::string WriteFirmware(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        auto path = folders.Root() / name;
        // Binary mode keeps the image bytes unaltered. The stream is a temporary that closes at
        // the end of this statement, so the whole file is on disk before the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // Without a directory the window gets only the unit and slot -1. With one it gets slot 0, the
    // only slot for which OneUnitDirectory returns a unit. A test that passes its own clock
    // decides how much time the window believes has passed.
    void OpenWindow(TransferWatchdog::Clock clock = {}, FirmwareUnitDirectory* units = nullptr)
    {
        CFirmwareDownloadDlg::Context context;
        context.unit = unit.get();
        context.units = units;
        context.slot = units != nullptr ? 0 : -1;
        context.programFolder = folders.Root();
        context.clock = std::move(clock);
        dialog = std::make_unique<CFirmwareDownloadDlg>(std::move(context));
        dialog->show();
    }
    void StartWith(const std::string& path)
    {
        QLineEdit& edit = dialog->GetFileEdit();
        edit.setFocus();
        // The field may already offer a name such as "qx4.ssw". Selecting everything first makes
        // the typed path replace it instead of being added to it.
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&edit, QString::fromStdString(path));
        QTest::mouseClick(dialog->GetButton(CFirmwareDownloadDlg::kStartId), Qt::LeftButton);
    }
    // Compares whole lines, not parts of them: "Download complete" is not satisfied by "Downloads
    // completed", nor "Start downloading" by "Start downloading QX4 SIM".
    bool Listed(const std::string& text) const
    {
        const auto lines = dialog->Messages();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    bool WaitListed(const std::string& text) const
    {
        return platform::PumpFor(kBound, [&] { return Listed(text); });
    }
    // Joins the list for failure output, so that a missed line is reported together with what the
    // window did say.
    std::string ListText() const
    {
        std::string all;
        for (const auto& line : dialog->Messages())
            all += line + "\n";
        return all;
    }
    // Searches the messages gathered by the console base class, which are separate from the
    // window's own list read by Listed.
    bool WasShown(const std::string& text) const
    {
        return std::any_of(messages.begin(), messages.end(), [&](const UnitMessage& m) { return m.text == text; });
    }

    windowtest::LanguageResources resources;
    unitsim::SimulatedUnit sim;
    unitsim::UnitSyncSettings syncSettings;
    // These four refer to one another and to sim. Members are destroyed in reverse order of
    // declaration, so each goes before the objects it was built on; keep this order the same as in
    // StartUnit.
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
    std::unique_ptr<unitsim::TextConsole> console;
    std::unique_ptr<unitsim::FirmwareLoader> firmware;
    std::unique_ptr<CFirmwareDownloadDlg> dialog;
};

TEST_F(FirmwareDownloadTest, OverUdpTheUnitRestartsIntoTheNewVersion)
{
    ASSERT_TRUE(ConnectOverUdp());
    // Fixes the starting point: the later wait for 2425 proves a change only because the unit
    // reported 2420 before.
    ASSERT_EQ(UnitVersion(), 2420u);
    const auto image = unitsim::FirmwareImageBytes(50, 2425, 400000);
    const std::string path = WriteFirmware("qx4_V2_425.ssw", image);
    OneUnitDirectory directory;
    directory.unit = unit.get();
    OpenWindow({}, &directory);
    EXPECT_EQ(dialog->GetFileEdit().text().toStdString(), "qx4.ssw") << "a POTS unit is offered its firmware";
    // The unit's slot is ticked in the tree, under the first word of its caption.
    QTreeWidget& tree = dialog->GetUnitTree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0).toStdString(), "Studio");
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    // The caption "Studio-Desk 1" is split at the hyphen: "Studio" becomes the group and "Desk 1"
    // the entry below it.
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0).toStdString(), "Desk 1");
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
    StartWith(path);
    ASSERT_TRUE(WaitListed("Start downloading QX4 SIM")) << ListText();
    // Comparing the whole vector checks that slot 0 was selected exactly once and no other slot
    // was.
    EXPECT_EQ(directory.selected, std::vector<int>{0});
    EXPECT_EQ(dialog->GetControlState(), CFirmwareDownloadDlg::ControlState::Downloading);
    EXPECT_FALSE(dialog->GetButton(CFirmwareDownloadDlg::kCloseId)->isEnabled());
    EXPECT_TRUE(dialog->GetButton(CFirmwareDownloadDlg::kAbortId)->isEnabled());

    // Half way: the window as the engineer sees it.
    platform::PumpFor(kBound, [&] { return dialog->GetProgressBar().value() >= 30 || Listed("Download complete"); });
    // The wait above also ends on the completion line and its result is not asserted, so missing
    // the half-way point does not by itself fail the test.
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString(windowtest::ScreenshotPath("firmware_download.png"))));

    ASSERT_TRUE(WaitListed("Download complete")) << ListText();
    // The name on the unit does not follow the local file: qx4_V2_425.ssw arrives as QX4.SSW on
    // drive C.
    EXPECT_EQ(files->Store().Get("C:QX4.SSW"), image) << "the file is written unchanged and whole";
    ASSERT_TRUE(WaitListed("Downloads completed")) << ListText();
    EXPECT_TRUE(WasShown("Downloads completed"));
    // The tick is checked only after "Downloads completed", the closing line that follows the
    // "Download complete" of the transfer.
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked) << "the unit served is unticked";
    EXPECT_EQ(dialog->GetControlState(), CFirmwareDownloadDlg::ControlState::Idle);
    EXPECT_EQ(dialog->GetProgressBar().value(), 100);

    // "reset" restarts the unit; the console reads it again and sees the new version.
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return firmware->Restarts() == 1; }));
    // Both conditions are needed. The state alone could still be that of the connection before the
    // restart, and the version alone would not show that the unit is back online.
    ASSERT_TRUE(platform::PumpFor(kBound, [&] {
        return unit->GetConnectionState() == CKplBase::kStateOnline && UnitVersion() == 2425;
    }));
    EXPECT_EQ(console->Received().back(), "reset");
}

TEST_F(FirmwareDownloadTest, FilesThatAreNoFirmwareForTheUnitAreRefusedBeforeAnyTransfer)
{
    ASSERT_TRUE(ConnectOverUdp());
    OpenWindow();
    // Earlier traffic may already have opened files, so the test compares with this count instead
    // of with zero.
    const int opensBefore = files->Stats().opens;
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* name;
        const char* line;
    };
    // Each row isolates one reason. The third has a good name but basis 54 where the accepted
    // images use 50. The last three carry the same acceptable image, so only their extension can
    // cause the refusal.
    const Case cases[] = {
        {{0x11, 0, 50, 0, 0x7A, 0x09}, "qx4_V2_426.ssw", "Invalid file type"},
        {{0x10, 0}, "qx4_V2_427.ssw", "Invalid file type"},
        {unitsim::FirmwareImageBytes(54, 2425, 100), "qx4_V2_428.ssw", "Invalid file - incompatible hardware basis"},
        {unitsim::FirmwareImageBytes(50, 2425, 100), "qx4_V2_429.bin", "File extension has to be SSW"},
        {unitsim::FirmwareImageBytes(50, 2425, 100), "zrd_top.XSW", "File extension has to be SSW"},
        {unitsim::FirmwareImageBytes(50, 2425, 100), "qx4_V2_429.txt", "File extension has to be SSW"},
    };
    for (const Case& c : cases) {
        // Several rows expect the same text, and a line left from the row before would satisfy the
        // check, so the list starts empty each time.
        dialog->GetMessageList().clear();
        StartWith(WriteFirmware(c.name, c.bytes));
        // Checked without waiting: the refusal has to be listed by the time the click on Start
        // returns.
        EXPECT_TRUE(Listed(c.line)) << c.name << ": " << ListText();
        EXPECT_EQ(dialog->GetControlState(), CFirmwareDownloadDlg::ControlState::Idle);
    }
    const std::string missing = (folders.Root() / "missing.ssw").string();
    StartWith(missing);
    EXPECT_TRUE(Listed("Can't open file"));
    EXPECT_TRUE(Listed(missing)) << "the file is named: " << ListText();
    // The condition never holds, so this runs the full 200 ms and gives a late file request time
    // to reach the server before the count is compared.
    platform::PumpFor(200ms, [] { return false; });
    EXPECT_EQ(files->Stats().opens, opensBefore) << "nothing was sent";
}

TEST_F(FirmwareDownloadTest, ATransferWithoutProgressForTenSecondsFails)
{
    ASSERT_TRUE(ConnectOverUdp());
    auto now = std::chrono::steady_clock::now();
    // The window reads this variable by reference as its clock. Time stands still for the watchdog
    // until the test moves it, however long the machine really takes.
    OpenWindow([&] { return now; });
    // Set only after the connection is up, so the console reaches the online state normally and
    // just the transfer goes unanswered.
    files->Faults([](unitsim::FileServerFaults& f) { f.silent = true; });
    StartWith(WriteFirmware("qx4_V2_425.ssw", unitsim::FirmwareImageBytes(50, 2425, 5000)));
    ASSERT_TRUE(Listed("Start downloading")) << ListText();
    // Just under the limit nothing happens; at the limit the transfer is given up.
    now += 9999ms;
    // Real time passes here while the window's clock stays at 9999 ms, so its periodic check can
    // run and must still not give up.
    platform::PumpFor(1500ms, [] { return false; });
    EXPECT_FALSE(Listed("File transfer failed!"));
    // 9999 + 1 makes exactly 10000 ms. The clock then stays there during the wait, so the limit
    // itself must trigger the failure, not a value beyond it.
    now += 1ms;
    ASSERT_TRUE(WaitListed("File transfer failed!")) << ListText();
    EXPECT_EQ(dialog->GetControlState(), CFirmwareDownloadDlg::ControlState::Idle);
    EXPECT_TRUE(dialog->GetButton(CFirmwareDownloadDlg::kCloseId)->isEnabled());
}

// A unit's name wider than the units tree shows whole; the tree scrolls to it.
TEST_F(FirmwareDownloadTest, ALongUnitNameStaysWholeInTheUnitsTree)
{
    ASSERT_TRUE(ConnectOverUdp());
    OneUnitDirectory directory;
    directory.unit = unit.get();
    directory.caption = "Studio-Outside broadcast van, second desk";
    OpenWindow({}, &directory);
    QTreeWidget& tree = dialog->GetUnitTree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    QTreeWidgetItem* desk = tree.topLevelItem(0)->child(0);
    const QString name = desk->text(0);
    EXPECT_EQ(name.toStdString(), "Outside broadcast van, second desk");
    // Lets pending layout work finish, since the widths measured below depend on it.
    QCoreApplication::processEvents();
    // A precondition, not the result: in a tree wide enough for the name, the checks below would
    // prove nothing about scrolling.
    ASSERT_LT(tree.viewport()->width(), tree.fontMetrics().horizontalAdvance(name) + 80) << "a name the tree cuts";
    // Its check box, icon and text are drawn within the item's cell.
    EXPECT_GE(tree.visualItemRect(desk).width(), tree.fontMetrics().horizontalAdvance(name) + 40);
    // A maximum above zero means that the content is wider than the viewport and can be scrolled.
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(tree.grab().save(QString::fromStdString(windowtest::ScreenshotPath("firmware_long_unit_name.png"))));
}

TEST_F(FirmwareDownloadTest, AnUnconnectedUnitOnAnotherLinkCannotBeServed)
{
    ASSERT_TRUE(sim.Start());
    // The port is read while the unit still runs. After Stop the console connects to a port where
    // nothing answers, and ConnectUnit still succeeds because opening the link needs no reply.
    const std::uint16_t port = sim.UdpPort();
    sim.Stop(); // the unit is off
    ASSERT_TRUE(ConnectUnit(port));
    OpenWindow();
    StartWith(WriteFirmware("qx4_V2_425.ssw", unitsim::FirmwareImageBytes(50, 2425, 100)));
    EXPECT_TRUE(Listed(std::string("No communication to ") + kTitle + ". Download cannot start!")) << ListText();
    EXPECT_TRUE(
        Listed(std::string("Only RS232 interface supports starting download while switching ") + kTitle + " on."));
    // Over UDP the attempt ends with the two messages. On the serial link the same situation
    // starts a worker that waits for the unit.
    EXPECT_FALSE(dialog->IsWaitingForBootLoader());
}

// The unit on a pseudo-terminal, as on a serial line.
class FirmwareDownloadSerialTest : public FirmwareDownloadTest {
protected:
    explicit FirmwareDownloadSerialTest(unitsim::UnitSyncSettings settings = {})
        : FirmwareDownloadTest(std::move(settings), false)
    {
    }
    // The boot mode is set before the adapter starts, so it never runs in the wrong mode. The
    // device path is stored after the start and before ConnectSlot, which needs the port setting.
    // True means only that the slot was opened; callers wait for the online state themselves, and
    // behind the boot loader it does not come.
    bool ConnectOverPty(bool bootLoader)
    {
        if (!StartUnit())
            return false;
        pty.SetBootLoaderMode(bootLoader);
        if (!pty.Start())
            return false;
        store.SetString("Interfaces\\1\\RS232", "Port", pty.DevicePath());
        store.SetInt("Interfaces\\1\\RS232", "BaudRate", 115200);
        return ConnectSlot(CCommInterface::kRs232);
    }
    // Declared in the derived fixture, so it is destroyed before the simulator in the base class
    // that it refers to.
    unitsim::PtyAdapter pty{sim};
};

TEST_F(FirmwareDownloadSerialTest, OverAPseudoTerminalTheUnitRestartsIntoTheNewVersion)
{
    ASSERT_TRUE(ConnectOverPty(false));
    ASSERT_TRUE(WaitForState(CKplBase::kStateOnline));
    const auto image = unitsim::FirmwareImageBytes(50, 2426, 30000);
    OpenWindow();
    StartWith(WriteFirmware("qx4_V2_426.ssw", image));
    ASSERT_TRUE(WaitListed("Download complete")) << ListText();
    EXPECT_EQ(files->Store().Get("C:QX4.SSW"), image);
    // The unit is already online with its old version when the transfer ends, so the version check
    // is what makes this wait for the restart.
    ASSERT_TRUE(platform::PumpFor(kBound, [&] {
        return unit->GetConnectionState() == CKplBase::kStateOnline && UnitVersion() == 2426;
    }));
}

class FirmwareDownloadBootTest : public FirmwareDownloadSerialTest {
protected:
    // Boot status 1 is the starting value; the recovery test ends only when the console reads 0.
    FirmwareDownloadBootTest() : FirmwareDownloadSerialTest(unitsim::UnitSyncSettings{.bootStatus = 1}) {}
};

TEST_F(FirmwareDownloadBootTest, AUnitInItsBootLoaderIsRecoveredThroughTheBootPath)
{
    ASSERT_TRUE(ConnectOverPty(true));
    // Runs the full 500 ms, giving the console a fair chance to connect before the test asserts
    // that it has not.
    platform::PumpFor(500ms, [] { return false; });
    ASSERT_EQ(unit->GetConnectionState(), CKplBase::kStateNoConnection) << "the boot loader holds the line";
    const auto image = unitsim::FirmwareImageBytes(50, 2427, 20000);
    OpenWindow();
    StartWith(WriteFirmware("qx4_V2_427.ssw", image));
    EXPECT_TRUE(Listed(std::string(kTitle) + " has to be switched on now")) << ListText();
    EXPECT_EQ(dialog->GetControlState(), CFirmwareDownloadDlg::ControlState::WaitingForSwitchOn);
    // The port went to 38400 8N1 and the zero bytes woke the boot loader; the PC answered its 0x42.
    EXPECT_TRUE(pty.WaitForBytesFromPc(
        [](const std::vector<std::uint8_t>& bytes) {
            // Searched for as an unbroken run anywhere in the stream, because the zero bytes sent
            // to wake the boot loader come before it.
            const std::uint8_t answer[] = {0x42, 0x2E, 0x4B, 0x87};
            return std::search(bytes.begin(), bytes.end(), std::begin(answer), std::end(answer)) != bytes.end();
        },
        kBound));
    ASSERT_TRUE(WaitListed(std::string("Connected to ") + kTitle)) << ListText();
    ASSERT_TRUE(WaitListed("Download complete")) << ListText();
    EXPECT_FALSE(dialog->IsWaitingForBootLoader()) << "the worker has ended";
    EXPECT_EQ(files->Store().Get("C:QX4.SSW"), image);
    // The unit restarts out of its boot software into the new version.
    ASSERT_TRUE(platform::PumpFor(kBound, [&] {
        // All three must hold at once: the link is back, the version is that of the written image,
        // and the boot status has changed from 1 to 0.
        return unit->GetConnectionState() == CKplBase::kStateOnline && UnitVersion() == 2427 &&
               unit->GetInfoBase()->bootStatus.GetValue() == 0;
    })) << unit->GetConnectionState();
}

TEST_F(FirmwareDownloadSerialTest, TheWindowCanCloseWhileItsWorkerWaitsForTheUnit)
{
    ASSERT_TRUE(ConnectOverPty(false));
    sim.Stop(); // switched off, and it stays off
    // The console needs time to notice that the unit is gone. The window takes the boot path only
    // for a unit without a connection.
    platform::PumpFor(kBound, [&] { return unit->GetConnectionState() == CKplBase::kStateNoConnection; });
    OpenWindow();
    StartWith(WriteFirmware("qx4_V2_425.ssw", unitsim::FirmwareImageBytes(50, 2425, 100)));
    ASSERT_TRUE(dialog->IsWaitingForBootLoader()) << ListText();
    const auto before = std::chrono::steady_clock::now();
    dialog.reset(); // joins the worker, which would otherwise wait 20 s
    // 10 s is half of the worker's own 20 s wait, so passing shows that closing the window ended
    // the wait early.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    // Closing the window must also end the download on the unit object, which outlives the window.
    EXPECT_FALSE(unit->IsFirmwareDownloadOpen());
}

} // namespace
