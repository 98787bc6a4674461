// The unit window base against the simulated unit over UDP: the changed
// command (handled, then every change flag cleared), the firmware
// compatibility check, the settle timer 36, the configuration lock with its
// keep-alive timer 40, "Localise Unit", the phone-book commands, and windows
// that outlive the unit they show.
#include "unit_window_fixture.h"

#include "app/ui/progress_dlg.h"
#include "callerdb/callerdb_unit_adapter.h"

#include "registers/qx4_config_base.h"
#include "registers/update_object.h"
#include "unit/firmware_compatibility.h"
#include "unit/ftp_manager.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_observers.h"
#include "unit/unit_phone_book.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace unitwindowtest;

namespace {

// The whole message, blank lines included, that the tests with softwareVersion 3000 expect. The
// unit's number is the version times 1000: 2425 lies between 2.420 and 2.429 and passes, 2410 and
// 3000 do not.
const std::string kLimitsText = "You are using an incompatible firmware on the ROVAN QX4 Riredovo !\n\n"
                                "You have to use a version between 2.420 and 2.429!\n\n";

bool AllFlagsClear(const CKplBase& unit)
{
    // Whole words are compared, so a single bit left standing in one of them is enough to fail.
    for (int word = 0; word < CUpdateObject::kWordCount; ++word) {
        if (unit.GetUpdateObject().GetWord(word) != 0)
            return false;
    }
    return true;
}

void RaiseAllFlags(CKplBase& unit)
{
    // Starts at 1, so flag 0 is not raised; the last one raised is kFlagCount - 1.
    for (int flag = 1; flag < CUpdateObject::kFlagCount; ++flag)
        unit.GetUpdateObject().SetFlag(flag, true);
}

TEST_F(UnitWindowTest, OwningWindowTakesItsUnitAndIsItsNotifyTarget)
{
    StartUnit();
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_NE(window.GetUnit(), nullptr);
    EXPECT_TRUE(window.OwnsUnit());
    EXPECT_NE(window.GetQx4(), nullptr);
    EXPECT_TRUE(window.GetUnit()->GetNotifyWindow() == window.Handle());
    // An owning window refuses to let go of its unit: the call returns false and the unit stays in
    // place, as the next line checks.
    EXPECT_FALSE(window.SetUnit(nullptr));
    EXPECT_NE(window.GetUnit(), nullptr);
    ASSERT_TRUE(ConnectAndSync(window));

    // Without a history of its own the unit keeps its messages in a history window.
    UnitServices plain;
    // Only the settings are filled in. The fixture's recording history is left out on purpose,
    // because the unit falls back to a window of its own only when it is given none.
    plain.settings = &store;
    TestUnitWindow& other = MakeOwningWindow(std::move(plain));
    EXPECT_NE(dynamic_cast<CPopUpMessageManagerDlg*>(&other.GetUnit()->GetMessageHistory()), nullptr);
}

TEST_F(UnitWindowTest, ChangedCommandIsHandledThenEveryFlagCleared)
{
    StartUnit({.softwareVersion = 2425});
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_TRUE(ConnectAndSync(window));
    CKplBase& unit = *window.GetUnit();
    // Raising the flags by hand makes the one command below cover the information data too, so the
    // firmware check runs in the same pass as the clearing.
    RaiseAllFlags(unit);
    // SendCommand returns after the handler has run, so the flags can be checked on the next line
    // without pumping the event loop.
    ASSERT_TRUE(window.Handle().SendCommand(CKplBase::kChangedCommand));
    EXPECT_TRUE(AllFlagsClear(unit));
    // A compatible firmware is not reported, and the check counts as done.
    EXPECT_TRUE(Recorded().empty());
    EXPECT_TRUE(window.IsFirmwareAsked());
}

TEST_F(UnitWindowTest, FirmwareOutsideTheLimitsIsReportedOncePerOnlinePeriod)
{
    StartUnit({.softwareVersion = 3000});
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_TRUE(ConnectAndSync(window));
    // A running unit sends information data all the time.
    ASSERT_TRUE(lines->ReportAll());
    ASSERT_TRUE(PumpUntil([&] { return !Recorded().empty(); }));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{kLimitsText}));
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(popUps[0].boxType, 48u);
    EXPECT_EQ(popUps[0].textColour, 0xFFFFFFu);
    EXPECT_EQ(popUps[0].backgroundColour, 0x0000FFu);
    EXPECT_EQ(popUps[0].caption, "ROVAN QX4 Riredovo");

    // More information in the same online period: not asked again.
    CKplBase& unit = *window.GetUnit();
    // Repeats by hand what a new information report would raise. The unit is still at 3.000, so
    // only the remembered check keeps the count at 1.
    unit.GetUpdateObject().SetFlag(kFlagInfoData, true);
    ASSERT_TRUE(window.Handle().SendCommand(CKplBase::kChangedCommand));
    EXPECT_EQ(Recorded().size(), 1u);

    // The link lost forgets it; the next online period asks again.
    sim->Stop();
    ASSERT_TRUE(PumpUntil([&] { return unit.GetConnectionState() == CKplBase::kStateNoConnection; }));
    // The lost link has reset the information: the software type is no longer known.
    ASSERT_TRUE(PumpUntil([&] { return !RunsQx4Software(unit); }));
    // The wait before this matters: with the old software type still known, the command could
    // judge the firmware of the lost connection. With the type unknown there is nothing to
    // compare, and the count stays at 1.
    unit.GetUpdateObject().SetFlag(kFlagInfoData, true);
    ASSERT_TRUE(window.Handle().SendCommand(CKplBase::kChangedCommand));
    EXPECT_EQ(Recorded().size(), 1u);
    // The same simulated unit comes back with its version 3000. Going online and reporting again
    // starts a new period, which brings the second message.
    ASSERT_TRUE(sim->Resume());
    ASSERT_TRUE(WaitOnline(unit));
    ASSERT_TRUE(lines->ReportAll());
    ASSERT_TRUE(PumpUntil([&] { return Recorded().size() == 2; }));
    EXPECT_EQ(Recorded().back(), kLimitsText);
}

TEST_F(UnitWindowTest, OfferedFirmwareFileIsDownloadedOnlyOnYes)
{
    // The version is taken from the file name: V2_424 becomes the 2.424 of the offer, which lies
    // inside the permitted range. With such a file in the program folder the message turns from a
    // plain report into a question.
    std::ofstream(program.Path() / "qx4_V2_424.ssw") << "firmware";
    const std::string offer = "You are using an incompatible firmware on the ROVAN QX4 Riredovo !\n\n"
                              "Do you want to download firmware version 2.424 now?\n\n";
    struct Case {
        bool suppressed; // the unit's tile is not selected
        int answer;
        bool download;
    };
    // Answer 6 starts the download and 7 does not. The third case also has 6 ready, but with
    // pop-ups suppressed no box is shown, so that answer is not used and nothing is downloaded,
    // though the message is still recorded.
    const Case cases[] = {{false, 6, true}, {false, 7, false}, {true, 6, false}};
    for (const Case& c : cases) {
        // The index of the case, for the failure texts. It works because `c` is a reference into
        // the array; with a copy the pointer difference would be meaningless.
        const std::string where = std::to_string(&c - cases);
        // The window of the previous round goes, and its unit with it, before StartUnit sets up
        // the next simulated unit. The download and pop-up lists are emptied as well, since the
        // checks below count from zero.
        windows.clear();
        downloads.clear();
        popUps.clear();
        StartUnit({.softwareVersion = 2410});
        boxAnswer = c.answer;
        TestUnitWindow& window = MakeOwningWindow();
        // Has to be set before the unit connects, because the check may run as soon as the
        // information data arrives.
        history->SetPopUpsSuppressed(c.suppressed);
        ASSERT_TRUE(ConnectAndSync(window)) << where;
        ASSERT_TRUE(lines->ReportAll()) << where;
        ASSERT_TRUE(PumpUntil([&] { return !Recorded().empty(); })) << where;
        EXPECT_EQ(Recorded(), (std::vector<std::string>{offer})) << where;
        EXPECT_EQ(popUps.size(), c.suppressed ? 0u : 1u) << where;
        // The suppressed case has no pop-up, so there is no first element to look at.
        if (!popUps.empty()) {
            EXPECT_EQ(popUps[0].boxType, 36u) << where;
        }
        // An assertion that ends the test, because the lines below index the first download.
        ASSERT_EQ(downloads.size(), c.download ? 1u : 0u) << where;
        if (c.download) {
            EXPECT_EQ(downloads[0].fileName, (program.Path() / "qx4_V2_424.ssw").string());
            EXPECT_EQ(downloads[0].slot, -1);
            EXPECT_TRUE(downloads[0].parent == window.Handle());
        }
    }
}

TEST_F(UnitWindowTest, NoCheckWhileAFirmwareDownloadIsOpen)
{
    StartUnit({.softwareVersion = 3000});
    TestUnitWindow& window = MakeOwningWindow();
    platform::Window download;
    // A plain window stands in for the download dialog. It is registered before connecting, so
    // that a check set off by the first synchronisation finds it too.
    window.GetUnit()->SetFirmwareDownloadDlg(download.Handle());
    ASSERT_TRUE(ConnectAndSync(window));
    RaiseAllFlags(*window.GetUnit());
    ASSERT_TRUE(window.Handle().SendCommand(CKplBase::kChangedCommand));
    EXPECT_TRUE(Recorded().empty());
    // The skipped check does not count as done, so it is still due later. Without the registered
    // window, version 3000 would be reported here as in the test above.
    EXPECT_FALSE(window.IsFirmwareAsked());
}

TEST_F(UnitWindowTest, MainWindowHandsTheCheckToTheUnitsTile)
{
    StartUnit({.softwareVersion = 3000});
    TestUnitWindow& tile = MakeOwningWindow();
    // With its changed handler replaced, the tile does not run the check by itself, so a message
    // further down can only come from the command sent to the main window.
    tile.replacesChangedHandler = true;
    ASSERT_TRUE(ConnectAndSync(tile));
    EXPECT_TRUE(Recorded().empty()); // the tile alone never checks

    TestUnitWindow& main = MakeViewingWindow();
    EXPECT_FALSE(main.OwnsUnit());
    EXPECT_EQ(main.GetUnit(), nullptr);
    ASSERT_TRUE(main.SetUnit(tile.GetUnit()));
    // Raised again, so that the command sent to the main window has changes to handle and to
    // clear.
    RaiseAllFlags(*tile.GetUnit());
    ASSERT_TRUE(main.Handle().SendCommand(CKplBase::kChangedCommand));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{kLimitsText}));
    EXPECT_TRUE(main.IsFirmwareAsked());
    // The check is remembered for the tile as well as for the main window, so either of them
    // reports it as done.
    EXPECT_TRUE(tile.IsFirmwareAsked());
    EXPECT_TRUE(AllFlagsClear(*tile.GetUnit()));
}

TEST_F(UnitWindowTest, SettleTimerFiresOnceThenTheStatusIsRefreshed)
{
    StartUnit();
    TestUnitWindow& window = MakeOwningWindow();
    CKplBase& unit = *window.GetUnit();
    // What the unit does when it computes "PC Offline" with only the information base read.
    unit.GetObservers().TellAll(unit.GetLifeToken(), [](UnitObserver& observer) {
        // The request takes the route of the unit's observers instead of calling the window
        // directly, so the window's registration as an observer is tested along with the timer.
        observer.OnStateTimerRequest(CKplBase::kStateTimerId, CKplBase::kStateTimerTime);
    });
    EXPECT_TRUE(window.GetStateTimer().IsRunning());
    EXPECT_TRUE(window.HasTimer(CKplBaseDialog::kStateTimerId));
    ASSERT_TRUE(PumpUntil([&] { return window.statusUpdates == 1; }));
    EXPECT_FALSE(window.GetStateTimer().IsRunning());
    EXPECT_FALSE(window.HasTimer(CKplBaseDialog::kStateTimerId));
    // Other timer ids do not refresh.
    window.Tick(CKplBaseDialog::kStateTimerId);
    // The tick above has the right id but comes after the timer has stopped; this one has an id
    // that is neither 36 nor 40. Neither moves the count from 1.
    window.Tick(37);
    EXPECT_EQ(window.statusUpdates, 1);
}

TEST_F(UnitWindowTest, ConfigLockKeepAliveRunsEvery4000MsWhileHeld)
{
    StartUnit();
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_TRUE(ConnectAndSync(window));
    const int own = window.GetUnit()->GetOwnStation();
    // Starts with a text that cannot be the result, so the empty string below shows that the call
    // has written to it. `writable` starts as false for the same reason.
    std::string holder = "x";
    bool writable = false;
    ASSERT_TRUE(window.AcquireConfigLock(holder, writable));
    EXPECT_EQ(holder, "");
    EXPECT_TRUE(writable);
    EXPECT_TRUE(window.IsKeepAliveRunning());
    EXPECT_TRUE(window.HasTimer(CKplBaseDialog::kKeepAliveTimerId));
    EXPECT_EQ(lines->LockClaims(own), 1);

    // The window's own timer repeats the claim (4000 ms; the bound is the fixture's).
    ASSERT_TRUE(PumpUntil([&] { return lines->LockClaims(own) == 2; }));
    // Id 41 belongs to neither timer; the tick after it, with id 40, is the one that repeats the
    // claim. The check asks for at least 3 claims because the real timer may fire as well while
    // the loop is pumped.
    window.Tick(CKplBaseDialog::kKeepAliveTimerId + 1);
    window.Tick(CKplBaseDialog::kKeepAliveTimerId);
    ASSERT_TRUE(PumpUntil([&] { return lines->LockClaims(own) >= 3; }));

    window.ReleaseConfigLock();
    // The window's side stops at once, but the release still has to reach the unit. Command 23 is
    // therefore awaited before the holder is compared with 0.
    EXPECT_FALSE(window.IsKeepAliveRunning());
    EXPECT_FALSE(window.HasTimer(CKplBaseDialog::kKeepAliveTimerId));
    ASSERT_TRUE(lines->WaitForCommand(23, kBound).has_value());
    EXPECT_EQ(lines->ConfigLockHolder(), 0);
}

TEST_F(UnitWindowTest, ConfigLockHeldElsewhereNamesTheStation)
{
    StartUnit();
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_TRUE(ConnectAndSync(window));
    ASSERT_TRUE(lines->SecondStationHoldsLock(1));
    CQx4& unit = *window.GetQx4();
    // The claim by station 1 has to arrive in the information base first; until then the window
    // would decide on the old holder.
    ASSERT_TRUE(PumpUntil([&] { return unit.GetQx4InfoBase()->configurationLockStation.GetValue() == 1u; }));
    std::string holder;
    bool writable = false;
    EXPECT_FALSE(window.AcquireConfigLock(holder, writable));
    // Being allowed to write and getting the lock are separate results: here the first is true
    // although the lock is refused.
    EXPECT_TRUE(writable);
    // The station's name depends on the operation mode, of which just the low four bits count: a
    // mode of 0x13 would give 3.
    EXPECT_EQ(holder, GetStationName(1, static_cast<int>(unit.GetQx4ConfigBase()->operationMode.GetMode() & 0x0F)));
    EXPECT_FALSE(window.IsKeepAliveRunning());
}

TEST_F(UnitWindowTest, LocaliseUnitCommandSendsUnitCommand48)
{
    StartUnit();
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_TRUE(ConnectAndSync(window));
    // The command is queued, not handled on the spot; it takes effect when PumpUntil runs the
    // event loop.
    ASSERT_TRUE(window.Handle().PostCommand(CKplBaseDialog::kLocaliseUnitCommand));
    bool sent = false;
    // The wait is started from inside the event loop that also delivers the posted command. The
    // lambda holds `sent` by reference, which is what ends PumpUntil.
    QTimer::singleShot(0, [&] { sent = lines->WaitForCommand(48, kBound).has_value(); });
    ASSERT_TRUE(PumpUntil([&] { return sent; }));
}

// A phone book with a text form: it "exports" its marker and takes what it imports.
class TextPhoneBook : public UnitPhoneBook {
public:
    bool ExportTextFile(const std::string& path) const override
    {
        std::ofstream(path) << "Name;Number\n";
        return true;
    }
    bool ImportTextFile(const std::string& path, const platform::WindowHandle&) override
    {
        // The content is not read: an existing file counts as imported, so a test decides the
        // result by whether it has created the file.
        return std::filesystem::exists(path);
    }
};

// Runs `command` on the window while the phone-book file dialog is answered with `path` (empty: cancelled).
void RunWithFileDialog(TestUnitWindow& window, std::uint32_t command, const std::string& path)
{
    // The qualified name reaches the fixture's helper with four arguments, not this function of
    // the same name. The extra argument checks the suffix in each dialog it answers.
    unitwindowtest::RunWithFileDialog(window, command, path, [](QFileDialog& dialog) {
        EXPECT_EQ(dialog.defaultSuffix().toStdString(), "csv");
    });
}

TEST_F(UnitWindowTest, PhoneBookExportAndImport)
{
    StartUnit();
    UnitServices services = Services();
    services.makePhoneBook = [] {
        return std::make_unique<TextPhoneBook>();
    };
    TestUnitWindow& window = MakeOwningWindow(std::move(services));
    ASSERT_TRUE(ConnectAndSync(window));
    const std::string path = (program.Path() / "TelBook.csv").string();

    // An empty path stands for a cancelled dialog: no file is written, and no message appears in
    // the list compared below.
    RunWithFileDialog(window, CKplBaseDialog::kExportPhoneBookCommand, "");
    EXPECT_FALSE(std::filesystem::exists(path));
    RunWithFileDialog(window, CKplBaseDialog::kExportPhoneBookCommand, path);
    EXPECT_TRUE(std::filesystem::exists(path));
    // Taken just before the import, because the first synchronisation has opened the file too. A
    // successful import adds two opens, one for writing and one for reading back.
    const long opens = Opens("A:CONTACTS.DAT");
    RunWithFileDialog(window, CKplBaseDialog::kImportPhoneBookCommand, path);
    EXPECT_EQ(Recorded(),
              (std::vector<std::string>{"Phone Book successfully exported!", "Phone Book successfully imported!"}));
    ASSERT_EQ(popUps.size(), 2u);
    EXPECT_EQ(popUps[0].backgroundColour, 0x00D200u);
    EXPECT_EQ(popUps[1].boxType, 0u);
    // The cancelled export counts as well: two exports and one import make three dialogs, though
    // there are two messages.
    EXPECT_EQ(window.fileChoices, 3);
    // Written to the unit, then read back.
    ASSERT_TRUE(PumpUntil([&] { return Opens("A:CONTACTS.DAT") == opens + 2; }));
}

TEST_F(UnitWindowTest, PhoneBookImportFailsOrIsRefused)
{
    StartUnit();
    // The plain phone book has no text form: the import fails, the export says nothing.
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_TRUE(ConnectAndSync(window));
    const std::string path = (program.Path() / "TelBook.csv").string();
    std::ofstream(path) << "Name;Number\n";
    RunWithFileDialog(window, CKplBaseDialog::kExportPhoneBookCommand, path);
    // The failed import adds one open instead of two: nothing is written, the file is just read
    // back.
    const long opens = Opens("A:CONTACTS.DAT");
    RunWithFileDialog(window, CKplBaseDialog::kImportPhoneBookCommand, path);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Phone Book not imported!"}));
    // The unit's copy is read back all the same.
    ASSERT_TRUE(PumpUntil([&] { return Opens("A:CONTACTS.DAT") == opens + 1; }));
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(popUps[0].boxType, 48u);
    EXPECT_EQ(popUps[0].backgroundColour, 0x0000D2u);

    // A refused login opens no file dialog.
    window.GetQx4()->GetQx4ConfigBase()->adminPassword.GetValue() = "secret";
    // The command still counts as handled when the login is refused. The count of 2 below comes
    // from the export and import above.
    ASSERT_TRUE(window.Handle().SendCommand(CKplBaseDialog::kImportPhoneBookCommand));
    EXPECT_EQ(window.fileChoices, 2);
}

// The import of a large phone-book file reads it behind a progress window
// while the window's thread goes on answering: Cancel, pressed with the mouse
// while the lines are read, is taken at once and nothing is imported.
TEST_F(UnitWindowTest, APhoneBookImportCanBeCancelledWhileItReadsTheFile)
{
    StartUnit();
    UnitServices services = Services();
    std::vector<std::string> asked;
    AddCallerDatabaseServices(
        services,
        [&](const UnitMessage& message) {
            // Questions are noted and answered with yes, so no question stops the import and
            // Cancel is left as the reason for it to end.
            asked.push_back(message.text);
            return CLyTelBookBase::kAnswerYes;
        },
        MakeProgressWindow);
    TestUnitWindow& window = MakeOwningWindow(std::move(services));
    ASSERT_TRUE(ConnectAndSync(window));
    const std::string path = (program.Path() / "Large.csv").string();
    {
        std::ofstream file(path, std::ios::binary);
        file << "LY;1;2\r\nName;Flags;Type;Number\r\n";
        for (int i = 0; i < 200'000; ++i)
            file << "Entry " << i << ";0;1;0301" << i << "\r\n";
    }
    // The phone book may already hold entries from the synchronisation, so the check afterwards
    // compares with this number instead of zero.
    const std::size_t entriesBefore = window.GetQx4()->GetPhoneBook()->GetEntryCount();

    // Looks for the progress window as the operator would, and presses Cancel.
    bool pressed = false;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            auto* const progress = dynamic_cast<CProgressDlg*>(shown);
            // Once Cancel is pressed, later ticks skip the window even if it is still open, so
            // there is one click and one screenshot.
            if (pressed || progress == nullptr || !progress->isVisible())
                continue;
            EXPECT_TRUE(progress->grab().save(
                QString::fromStdString(windowtest::ScreenshotPath("ui_operator_phone_book_import_progress.png"))));
            EXPECT_EQ(progress->windowTitle().toStdString(), "Phone Book Import");
            QTest::mouseClick(&progress->CancelButton(), Qt::LeftButton);
            pressed = true;
        }
    });
    // Has to run before the import starts, because the next call comes back only when the import
    // is over. The ticks get through only if the import keeps the event loop going, which is the
    // point of the test.
    hand.start(10);
    RunWithFileDialog(window, CKplBaseDialog::kImportPhoneBookCommand, path);
    hand.stop();

    EXPECT_TRUE(pressed) << "no progress window was shown while the file was read";
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Phone Book not imported!"}));
    EXPECT_EQ(window.GetQx4()->GetPhoneBook()->GetEntryCount(), entriesBefore);
    // A cancelled reading must not be taken for a file with faulty entries, so the operator is not
    // asked about them.
    EXPECT_THAT(asked, ::testing::Not(::testing::Contains(::testing::HasSubstr("wrong phone book entries"))));
    // The list of top-level widgets also holds hidden ones, so a progress window that was merely
    // hidden would fail here.
    for (QWidget* shown : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<CProgressDlg*>(shown), nullptr) << "the progress window is closed";
}

TEST_F(UnitWindowTest, ViewingWindowOutlivesTheUnitItShows)
{
    StartUnit();
    TestUnitWindow& tile = MakeOwningWindow();
    TestUnitWindow& main = MakeViewingWindow();
    ASSERT_TRUE(main.SetUnit(tile.GetUnit()));
    ASSERT_TRUE(ConnectAndSync(tile));
    std::string holder;
    bool writable = false;
    // The viewing window claims the lock through a unit that belongs to the tile, so its
    // keep-alive is running when that unit disappears.
    ASSERT_TRUE(main.AcquireConfigLock(holder, writable));
    EXPECT_TRUE(main.IsKeepAliveRunning());

    // The tile was made first and is therefore the first element; making the windows in the other
    // order would remove the wrong one. From here on `tile` refers to a destroyed window and must
    // not be used.
    windows.erase(windows.begin()); // the tile goes with its unit
    EXPECT_EQ(main.GetUnit(), nullptr);
    EXPECT_FALSE(main.IsKeepAliveRunning());
    // Nothing of the gone unit is touched any more.
    main.Tick(CKplBaseDialog::kKeepAliveTimerId);
    EXPECT_FALSE(main.HasTimer(CKplBaseDialog::kKeepAliveTimerId)); // stopped at its first tick
    main.Tick(CKplBaseDialog::kStateTimerId);
    // Without a unit the commands still count as handled, but they have nothing to act on.
    EXPECT_TRUE(main.Handle().SendCommand(CKplBase::kChangedCommand));
    EXPECT_TRUE(main.Handle().SendCommand(CKplBaseDialog::kLocaliseUnitCommand));
    main.ReleaseConfigLock();
    EXPECT_FALSE(main.AcquireConfigLock(holder, writable));
    // Unlike a lock held by another station, a missing unit also clears `writable`.
    EXPECT_FALSE(writable);
}

} // namespace
