// The operator main window as the operator meets it: keys, menus, closing.
#include "caller_db_test_records.h"
#include "console_fixture.h"
#include "menu_actions.h"
#include "support/kept_settings_file.h"
#include "support/operator_hands.h"

#include "app/settings_saver.h"
#include "app/unsaved_settings.h"
#include "controls/lists/easy_list_ctrl.h"
#include "link/ui/multi_control_port_config.h"
#include "ui/operator/caller_db_notifications.h"
#include "ui/operator/main_window_commands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTest>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using menutest::FindAction;

// One slot on UDP to a port where nobody answers.
class MainWindowTest : public consoletest::ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        UseUdpSlot(0, 9);
        OpenWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    COperatorMainWindow& Window() { return *window; }
};

TEST_F(MainWindowTest, EnterAndEscapeLeaveTheWindowOpen)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(window.get(), key);
        QApplication::processEvents();
        EXPECT_TRUE(Window().isVisible()) << key;
    }
}

// The keys reach the tile under the operator's hands first: it stays too.
TEST_F(MainWindowTest, EnterAndEscapeInATileLeaveTileAndWindowOpen)
{
    CVavezevuSystemDlg& tile = Tile(0);
    ASSERT_TRUE(tile.isVisible());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(&tile, key);
        QTest::keyClick(&tile.Grid(), key);
        QApplication::processEvents();
        EXPECT_TRUE(tile.isVisible()) << key;
        EXPECT_TRUE(Window().isVisible()) << key;
    }
}

TEST_F(MainWindowTest, ExitClosesTheWindow)
{
    QAction* exit = FindAction(Window().MenuBar()->actions(), "&Exit");
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->isEnabled());
    exit->trigger();
    // A bound for a loaded machine: the close is posted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window().isVisible(); }, 5000));
    EXPECT_EQ(Window().result(), IDCANCEL);
    EXPECT_TRUE(notices.empty()); // every setting of the session is saved
}

// The start could not read the data file and the operator chose to keep
// working without saving: File > Exit says which settings end with the
// program and where the file is.
using MainWindowOnAKeptDataFile = consoletest::ConsoleTest;
TEST_F(MainWindowOnAKeptDataFile, ExitNamesTheSettingsThatWereNotSaved)
{
    const std::filesystem::path dataFile = folders.Root() / "kept.data";
    ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, dataFile));
    UseUdpSlot(0, 9);
    OpenWindow();
    SettingsSaver keptInMemory(&store, [](const std::string&) { return false; });
    store.SetInt("DTMF", "Mode", 2);
    ASSERT_TRUE(keptInMemory.Save());

    QAction* exit = FindAction(window->MenuBar()->actions(), "&Exit");
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], UnsavedSettingsWarning(store));
    EXPECT_NE(notices[0].find("DTMF"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("\"" + dataFile.string() + "\""), std::string::npos) << notices[0];
}

TEST_F(MainWindowTest, MenusOfferEveryCommandAndGreyLastCallsWithoutADatabase)
{
    const QList<QAction*> bar = Window().MenuBar()->actions();
    QStringList titles;
    for (QAction* action : bar)
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"File", "Configuration", "Administration", "Extras", "Help"}));
    for (const char* enabled : {"&About ROVAN QX4 Riredovo", "&System Monitor", "Set Factor&y Settings"}) {
        SCOPED_TRACE(enabled);
        QAction* action = FindAction(bar, enabled);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
    }
    QAction* lastCalls = FindAction(bar, "Last &Calls");
    ASSERT_NE(lastCalls, nullptr);
    EXPECT_FALSE(lastCalls->isEnabled());
    // A command that does nothing by design says nothing either.
    Window().OnCommand(maincmd::kNothing);
    EXPECT_TRUE(notices.empty());
    // Enabled: the selected tile's unit is asked to show itself.
    QAction* localise = FindAction(bar, "&Localise Unit");
    ASSERT_NE(localise, nullptr);
    localise->trigger();
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(Window().isVisible());
}

// "Firmware Download" opens the download for the selected unit, with the
// console's units to tick.
class MainWindowFirmwareTest : public consoletest::ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        UseUdpSlot(0, 9);
        units.dialogs.runFirmwareDownload = [this](CKplBase& unit, const FirmwareDownloadRequest& request) {
            opened = &unit;
            slot = request.slot;
            fileName = request.fileName;
            if (request.units != nullptr) {
                unitInSlot = request.units->GetUnitInSlot(0);
                caption = request.units->GetSlotCaption(0);
                noUnit = request.units->GetUnitInSlot(1);
            }
        };
        OpenWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    CKplBase* opened = nullptr;
    CKplBase* unitInSlot = nullptr;
    CKplBase* noUnit = nullptr;
    int slot = -2;
    std::string fileName = "unset";
    std::string caption;
};

TEST_F(MainWindowFirmwareTest, TheCommandOpensTheDownloadForTheSelectedUnit)
{
    QAction* command = FindAction(window->MenuBar()->actions(), "Firmware &Download");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, Tile(0).GetUnit());
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(fileName, "");
    EXPECT_EQ(unitInSlot, opened);
    EXPECT_EQ(noUnit, nullptr);
    EXPECT_EQ(caption.rfind("01 : ", 0), 0u) << caption;
    EXPECT_TRUE(notices.empty());
}

TEST_F(MainWindowTest, ControlInterfaceOpensTheListAndHandsOnTheSlotsItChanged)
{
    std::vector<int> changed;
    Window().SetControlInterfaceListener([&](const std::vector<int>& changedSlots) { changed = changedSlots; });

    QAction* command = FindAction(Window().MenuBar()->actions(), "&Control Interface");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    auto done = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CMultiControlPortConfig>(
        [](CMultiControlPortConfig& dialog) {
            // Slot 1 moves down to slot 2, then OK.
            CEasyListCtrl& list = *dialog.ListCtrl();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.GetCellRect(0, 3).center());
            QWidget* down = dialog.GetDlgItem(CMultiControlPortConfig::kMoveDownId);
            QTest::mouseClick(down, Qt::LeftButton, {}, down->rect().center());
            QWidget* ok = dialog.GetDlgItem(1);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        },
        done);
    command->trigger();
    ASSERT_TRUE(*done);
    EXPECT_EQ(changed, (std::vector<int>{0, 1}));
    EXPECT_EQ(store.GetInt("Interfaces\\0", "Used", 1), 0);
    EXPECT_EQ(store.GetInt("Interfaces\\1", "InterfaceType", 0), 4);
    EXPECT_EQ(store.GetString("Interfaces\\1\\UDP", "Address", ""), "127.0.0.1");
    // The tiles follow the new slots at once.
    ASSERT_NE(Overview().Tile(1), nullptr);
    EXPECT_EQ(Overview().Tile(0), nullptr);
}

TEST_F(MainWindowTest, FollowsTheResolutionSetting)
{
    store.SetInt("GUI", "Resolution", 0);
    store.SetInt("GUI", "CustomWidth", 900);
    store.SetInt("GUI", "CustomHeight", 540);
    Window().RelayoutTiles();
    const int caption = Window().style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_EQ(Window().size(), QSize(900, 540 - caption));
    store.SetInt("GUI", "Resolution", 1);
    Window().RelayoutTiles();
    EXPECT_EQ(Window().size(), QSize(800, 600 - caption)); // the offscreen screen is larger
}

// The window has the layout's size: maximising it leaves no room the tiles and
// panels do not fill.
TEST_F(MainWindowTest, MaximisingKeepsTheLayoutsSize)
{
    // The size hints a window manager keeps the window within.
    const QSize laidOut = Window().size();
    EXPECT_EQ(Window().minimumSize(), laidOut);
    EXPECT_EQ(Window().maximumSize(), laidOut);
    // Only a window manager maximises (the X11 entries of the test command).
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        GTEST_SKIP() << "no window manager on the offscreen platform";
    Window().showMaximized();
    QApplication::processEvents();
    platform::PumpFor(std::chrono::milliseconds(100), [] { return false; });
    EXPECT_EQ(Window().size(), laidOut);
    EXPECT_EQ(Window().minimumSize(), Window().maximumSize());
}

TEST_F(MainWindowTest, Screenshot)
{
    Screenshot(Window(), "operator_main_window");
}

// The caller database's notices reach the main window as 40095: every record
// goes with its payload; a fatal failure is shown and the database restarted.
using testsupport::CountedPayload;

class FakeCallerDatabase : public testsupport::NotificationList<IMainWindowCallerDatabase> {
public:
    int restarts = 0;
    bool IsOpen() const override { return restarts > 0; }
    bool IsConfigured() const override { return true; }
    void Restart() override { ++restarts; }
};

TEST_F(MainWindowTest, CallerDatabaseNoticesAreFreedAndAFatalFailureRestartsTheDatabase)
{
    FakeCallerDatabase database;
    Window().SetCallerDatabase(&database);
    int alive = 0;
    for (const int type : {19, 20, 19}) {
        CallerDbNotification record;
        record.type = type;
        record.text = "the database file cannot be read";
        record.payload = std::make_unique<CountedPayload>(alive);
        database.records.push_back(std::move(record));
    }
    ASSERT_EQ(alive, 3);
    Window().Handle().PostCommand(maincmd::kCallerDbNotification);
    ASSERT_TRUE(QTest::qWaitFor([&] { return database.records.empty(); }, 5000));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(database.restarts, 1);
    EXPECT_EQ(notices, (std::vector<std::string>{"Database Disaster! the database file cannot be read"}));
    Window().SetCallerDatabase(nullptr);
}

} // namespace
