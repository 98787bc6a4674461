// The operator console with its caller database: the real main window over a
// settings tree whose "Database\CallerDb" names an SQLite file in a temporary
// folder that holds one caller. A simulated unit rings with that caller's
// number: the tile names the caller, and the ended call is one history row in
// the file. Screenshot: screenshots/operator_console_caller_named.png.
#include "../../callerdb/caller_db_test_support.h"
#include "console_fixture.h"

#include "callerdb/caller_db_path.h"
#include "callerdb/caller_db_store.h"
#include "callerdb/sqlite_caller_database.h"
#include "support/operator_hands.h"
#include "ui/operator/call_dlg.h"
#include "ui/operator/last_calls_dlg.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/main_window_panels.h"
#include "ui/operator/mode_selector_dlg.h"
#include "ui/operator/side_bar_dlg.h"
#include "unit/line_call_state.h"
#include "unitsim/line_information.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

using namespace consoletest;

constexpr int kLine = 2;
constexpr const char* kKnownNumber = "0301234";

class ConsoleCallerDb : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // The file holds one caller before the console starts.
        CQx4SqliteDatabase db;
        db.SetPath(File(), 0);
        db.ApplyNumberTypes(CallerDbConfig{}, 0, 0);
        ASSERT_TRUE(db.Start());
        ASSERT_TRUE(PumpUntil([&] { return db.IsOpen(); }));
        callerId = caller_db_test::WriteKnownCaller(db, kKnownNumber);
        ASSERT_NE(callerId, 0);
        db.Stop();
        store.SetString(std::string(kCallerDbSection), std::string(kCallerDbKey), File());
    }

    std::string File() const { return dbDir / "callers.db"; }
    std::string Partner() { return Tile(0).Grid().FindCell("Partner2")->text; }

    std::vector<std::string> HistoryRows() const
    {
        return caller_db_test::HistoryRows(File(), "PhoneNumber || '|' || AnruferID");
    }

    testsupport::TempDir dbDir;
    std::int32_t callerId = 0;
};

TEST_F(ConsoleCallerDb, RingingCallerIsNamedOnTheTileAndTheCallWrittenToTheHistory)
{
    SimUnit& unit = StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    CLineCallState& line = Overview().GetUnit(0)->GetLines().GetLine(kLine);
    ASSERT_TRUE(PumpUntil([&] { return line.IsDatabaseUsable(); }))
        << "the main window hands its database to the lines";

    // The last-calls panel follows the history this PC writes.
    CLastCallsDlg* const lastCalls = window->LastCalls();
    ASSERT_NE(lastCalls, nullptr);

    ASSERT_TRUE(unit.lines->IncomingCall(kLine, kKnownNumber));
    ASSERT_TRUE(PumpUntil([&] { return line.GetCallerRecord().GetDisplayName(false, "", "") == "Meier"; }))
        << line.GetCallerRecord().GetState() << " " << line.GetRequestId();
    ASSERT_TRUE(PumpUntil([&] { return Partner().find("Meier") != std::string::npos; })) << Partner();
    EXPECT_EQ(line.GetCallerRecord().GetCallerId(), callerId);
    Screenshot(*window, "operator_console_caller_named");

    ASSERT_TRUE(unit.lines->SetLineState(kLine, 4));
    ASSERT_TRUE(PumpUntil([&] { return line.GetConnectionState() == 4; }));
    ASSERT_TRUE(unit.lines->RemoteHangsUp(kLine));
    ASSERT_TRUE(PumpUntil([&] { return HistoryRows().size() == 1; }));
    EXPECT_EQ(HistoryRows(), std::vector<std::string>{std::string(kKnownNumber) + "|" + std::to_string(callerId)});
    ASSERT_TRUE(PumpUntil([&] { return lastCalls->List().count() == 1; }));
    EXPECT_NE(lastCalls->RowTitle(0).find("Meier"), std::string::npos) << lastCalls->RowTitle(0);
    // "Last Calls" shows it in the side bar.
    window->OnCommand(maincmd::kLastCalls);
    CSideBarDlg* const sideBar = window->Panels().SideBar();
    ASSERT_NE(sideBar, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return sideBar->isVisible() && lastCalls->isVisible(); }));
    EXPECT_EQ(lastCalls->parentWidget(), sideBar);
    EXPECT_FALSE(lastCalls->AwayNote().isVisible());
    Screenshot(*sideBar, "operator_console_last_calls");
    EXPECT_TRUE(notices.empty());
}

TEST_F(ConsoleCallerDb, DoubleClickedLastCallLandsInTheDialPanel)
{
    SimUnit& unit = StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    CLineCallState& line = Overview().GetUnit(0)->GetLines().GetLine(kLine);
    ASSERT_TRUE(PumpUntil([&] { return line.IsDatabaseUsable(); }));
    ASSERT_TRUE(unit.lines->IncomingCall(kLine, kKnownNumber));
    ASSERT_TRUE(unit.lines->SetLineState(kLine, 4));
    ASSERT_TRUE(PumpUntil([&] { return line.GetConnectionState() == 4; }));
    ASSERT_TRUE(unit.lines->RemoteHangsUp(kLine));
    ASSERT_TRUE(PumpUntil([&] { return HistoryRows().size() == 1; }));

    CModeSelectorDlg* const dialPanel = window->Panels().DialPanel();
    ASSERT_NE(dialPanel, nullptr);
    QTest::mouseClick(&dialPanel->NumberEdit(), Qt::LeftButton);
    QTest::keyClicks(&dialPanel->NumberEdit(), "555");
    ASSERT_EQ(dialPanel->GetNumber(), "555");

    window->OnCommand(maincmd::kLastCalls);
    CLastCallsDlg* const lastCalls = window->LastCalls();
    ASSERT_TRUE(PumpUntil([&] { return lastCalls->isVisible() && lastCalls->List().count() == 1; }));
    QListWidget& list = lastCalls->List();
    const QRect row = list.visualItemRect(list.item(0));
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialPanel->NumberEdit().text().toStdString(), kKnownNumber) << list.currentRow();
    EXPECT_EQ(dialPanel->GetNumber(), kKnownNumber) << list.item(0)->text().toStdString();
    EXPECT_FALSE(dialPanel->IsHdOn());
    EXPECT_TRUE(notices.empty());
}

// The caller database's folder is away (a share not mounted): Extras > Last
// Calls still opens, and its panel says that the file is away and that the
// call taken meanwhile waits; the Dial window says in its phone book's place
// that the phone book is away, and its keypad dials as ever.
TEST_F(ConsoleCallerDb, WhileTheFileIsAwayLastCallsAndTheDialWindowSaySo)
{
    const std::filesystem::path away = dbDir.Path() / "share" / "callers.db";
    store.SetString(std::string(kCallerDbSection), std::string(kCallerDbKey), away.string());
    SimUnit& unit = StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    CLineCallState& line = Overview().GetUnit(0)->GetLines().GetLine(kLine);
    ASSERT_TRUE(PumpUntil([&] { return line.GetDatabase() != nullptr; }));
    EXPECT_FALSE(line.IsDatabaseUsable());
    ASSERT_TRUE(unit.lines->IncomingCall(kLine, kKnownNumber));
    ASSERT_TRUE(unit.lines->SetLineState(kLine, 4));
    ASSERT_TRUE(PumpUntil([&] { return line.GetConnectionState() == 4; }));
    ASSERT_TRUE(unit.lines->RemoteHangsUp(kLine));
    ASSERT_TRUE(PumpUntil([&] { return line.GetConnectionState() != 4; }));

    QAction* const lastCallsItem = MenuAction("Extras", "Last &Calls");
    ASSERT_NE(lastCallsItem, nullptr);
    ASSERT_TRUE(lastCallsItem->isEnabled());
    lastCallsItem->trigger();
    CLastCallsDlg* const lastCalls = window->LastCalls();
    ASSERT_TRUE(PumpUntil([&] { return lastCalls->isVisible(); }));
    const auto label = [&] {
        return lastCalls->FilterLabel().text().toStdString();
    };
    ASSERT_TRUE(PumpUntil([&] { return label() == "Caller database file away: 1 call waits"; })) << label();
    EXPECT_EQ(lastCalls->List().count(), 0);
    EXPECT_TRUE(lastCalls->AwayNote().isVisible());
    EXPECT_EQ(lastCalls->AwayNote().text().toStdString(), kCallHistoryAway);
    Screenshot(*window->Panels().SideBar(), "operator_console_last_calls_file_away");

    CModeSelectorDlg* const dialPanel = window->Panels().DialPanel();
    ASSERT_NE(dialPanel, nullptr);
    std::string awayText;
    std::string dialled;
    auto done = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CCallDlg>(
        [&](CCallDlg& dialog) {
            const QLabel* const awayLine = dialog.PhoneBookAwayLine();
            if (awayLine != nullptr && awayLine->isVisible())
                awayText = awayLine->text().toStdString();
            EXPECT_FALSE(dialog.HasPhoneBook());
            Screenshot(dialog, "dial_dialog_phone_book_away");
            QTest::keyClicks(nullptr, "0301");
            QTest::mouseClick(&dialog.SelectButton(), Qt::LeftButton);
            dialled = dialog.GetNumber();
        },
        done);
    QTest::mouseClick(&dialPanel->DialButton(), Qt::LeftButton);
    ASSERT_TRUE(*done);
    EXPECT_EQ(awayText, "Phone book away: the caller database \"" + away.string() +
                            "\" cannot be opened. Numbers can still be dialled on the keypad.");
    EXPECT_EQ(dialled, "0301");
    EXPECT_EQ(dialPanel->GetNumber(), "0301");
}

// Last Calls opened while the file's folder is away lists the file's calls
// once the folder is back, though no call waited to be written meanwhile.
TEST_F(ConsoleCallerDb, LastCallsOpenedWhileTheFileIsAwayListsItOnceItIsBack)
{
    {
        CallerDbStore file;
        ASSERT_EQ(file.Open(File(), false), CallerDbOpenStatus::Opened) << file.GetLastError();
        ASSERT_TRUE(file.WriteCallHistory(std::string(kKnownNumber) +
                                          "|0|0|0|1|0|2024/05/15 10:00:00|2024/05/15 10:03:20|0|0|0|0|Meier|"));
    }
    const std::filesystem::path share = dbDir.Path() / "share";
    store.SetString(std::string(kCallerDbSection), std::string(kCallerDbKey), (share / "callers.db").string());
    OpenWindow();
    QAction* const lastCallsItem = MenuAction("Extras", "Last &Calls");
    ASSERT_NE(lastCallsItem, nullptr);
    ASSERT_TRUE(lastCallsItem->isEnabled());
    lastCallsItem->trigger();
    CLastCallsDlg* const lastCalls = window->LastCalls();
    ASSERT_TRUE(PumpUntil([&] { return lastCalls->AwayNote().isVisible(); }));
    EXPECT_EQ(lastCalls->FilterLabel().text().toStdString(), "Caller database file away");
    EXPECT_EQ(lastCalls->List().count(), 0);

    std::filesystem::create_directories(share);
    std::filesystem::rename(File(), share / "callers.db");
    ASSERT_TRUE(PumpUntil([&] { return lastCalls->List().count() == 1; }, CWorkerDatabase::kReopenWait + kBound));
    EXPECT_NE(lastCalls->RowTitle(0).find("Meier"), std::string::npos) << lastCalls->RowTitle(0);
    EXPECT_FALSE(lastCalls->AwayNote().isVisible());
    EXPECT_EQ(lastCalls->FilterLabel().text().toStdString(), "");
}

// DIAL with the phone book beside the keypad: the operator types at once, and
// the keys replace the "*" the number starts with.
TEST_F(ConsoleCallerDb, DialDialogTakesTypingRightAfterItOpens)
{
    StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    CModeSelectorDlg* const dialPanel = window->Panels().DialPanel();
    ASSERT_TRUE(PumpUntil([&] { return dialPanel->HasPhoneBook(); }));
    std::string typed;
    QWidget* focused = nullptr;
    auto done = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CCallDlg>(
        [&](CCallDlg& dialog) {
            focused = QApplication::focusWidget();
            QTest::keyClicks(nullptr, "0301"); // where the keyboard's focus is
            QCoreApplication::processEvents();
            typed = dialog.GetNumber();
            Screenshot(dialog, "dial_dialog_typed_at_once");
            dialog.done(CCallDlg::kResultClosed);
        },
        done);
    QTest::mouseClick(&dialPanel->DialButton(), Qt::LeftButton);
    ASSERT_TRUE(*done);
    EXPECT_NE(focused, nullptr);
    EXPECT_EQ(typed, "0301");
}

// Typing once the dialog is up and the phone book has opened its only caller
// (its look-up turned the main window's input off for a while): an empty dial
// panel gives the dialog "*", which the first key replaces. On an X server
// (the X11 entries of the test command) xdotool types with the X keyboard into
// the focused window; elsewhere the keys go where Qt's focus is.
TEST_F(ConsoleCallerDb, DialDialogTakesTheKeysOnceItsPhoneBookOpenedTheCaller)
{
    const bool onX = QGuiApplication::platformName() == QStringLiteral("xcb");
    if (onX && QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    CModeSelectorDlg* const dialPanel = window->Panels().DialPanel();
    ASSERT_TRUE(PumpUntil([&] { return dialPanel->HasPhoneBook(); }));
    ASSERT_EQ(dialPanel->GetNumber(), "");
    std::string shown;
    std::string typed;
    bool selectable = false;
    auto done = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CCallDlg>(
        [&](CCallDlg& dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, 20000));
            EXPECT_TRUE(PumpUntil([&] { return !dialog.PhoneBook().SearchBar().isVisible(); }))
                << "the phone book opens its only caller";
            shown = dialog.GetNumber();
            if (onX) {
                QProcess keyboard;
                keyboard.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                           QStringLiteral("50"), QStringLiteral("0301")});
                EXPECT_TRUE(PumpUntil([&] { return keyboard.state() == QProcess::NotRunning; }));
                EXPECT_EQ(keyboard.exitCode(), 0) << keyboard.readAllStandardError().toStdString();
            } else {
                QTest::keyClicks(nullptr, "0301");
            }
            PumpUntil([&] { return dialog.GetNumber().size() >= 4; }, 10000ms);
            typed = dialog.GetNumber();
            selectable = dialog.SelectButton().isEnabled();
            Screenshot(dialog, "dial_dialog_typed_on_x");
            dialog.done(CCallDlg::kResultClosed);
        },
        done);
    QTest::mouseClick(&dialPanel->DialButton(), Qt::LeftButton);
    ASSERT_TRUE(*done);
    EXPECT_EQ(shown, "*");
    EXPECT_EQ(typed, "0301");
    EXPECT_TRUE(selectable);
}

// A new window size rebuilds every tile and its unit while a call is up: the
// rebuilt tile names the caller the old one named.
TEST_F(ConsoleCallerDb, ARebuiltTileNamesTheRunningCallsCaller)
{
    SimUnit& unit = StartUnitFor(0, "STUDIO 1");
    // The unit reports its running calls to a console that connects anew.
    unit.lines->Options(
        [&](unitsim::LineModelOptions& options) { options.keepLines = unitsim::LineInformationKeeper(*unit.sync); });
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    ASSERT_TRUE(PumpUntil([&] { return Overview().GetUnit(0)->GetLines().GetLine(kLine).IsDatabaseUsable(); }));
    ASSERT_TRUE(unit.lines->IncomingCall(kLine, kKnownNumber));
    ASSERT_TRUE(unit.lines->SetLineState(kLine, 4));
    ASSERT_TRUE(PumpUntil([&] { return Partner().find("Meier") != std::string::npos; })) << Partner();

    const CKplBase* const before = Overview().GetUnit(0);
    window->RelayoutTiles();
    ASSERT_NE(Overview().GetUnit(0), before);
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    const CLineCallState& line = Overview().GetUnit(0)->GetLines().GetLine(kLine);
    ASSERT_TRUE(PumpUntil([&] { return line.GetConnectionState() == 4; }));
    EXPECT_TRUE(PumpUntil([&] { return Partner().find("Meier") != std::string::npos; })) << Partner();
    Screenshot(Tile(0), "operator_console_rebuilt_tile_caller");
    EXPECT_TRUE(notices.empty());
}

TEST_F(ConsoleCallerDb, ReLayoutHandsTheDatabaseToTheNewTilesUnits)
{
    StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    const CKplBase* const before = Overview().GetUnit(0);
    window->RelayoutTiles();
    CKplBase* const unit = Overview().GetUnit(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(unit, before) << "the re-layout built a new unit object";
    for (int n = 0; n < CVavezevuSystemDlg::kLineCount; ++n)
        EXPECT_NE(unit->GetLines().GetLine(n).GetDatabase(), nullptr) << "line " << n;
}

} // namespace
