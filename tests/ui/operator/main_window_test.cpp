// The operator main window as the operator meets it: keys, menus, closing.
#include "menu_actions.h"
#include "support/operator_hands.h"
#include "support/temp_dir.h"

#include "app/profile_storage.h"
#include "app/ui/gui_services.h"
#include "controls/lists/easy_list_ctrl.h"
#include "link/ui/multi_control_port_config.h"
#include "window_test_support.h"
#include "ui/operator/main_window.h"
#include "ui/operator/main_window_commands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using menutest::FindAction;

class MainWindowTest : public ::testing::Test {
protected:
    std::uint8_t blinkPhase = 0;
    std::vector<std::string> notices;
    GuiServices services = [this] {
        GuiServices s;
        s.blinkPhase = &blinkPhase;
        return s;
    }();
    COperatorMainWindow window{services, [this](const std::string& text) {
                                   notices.push_back(text);
                               }};

    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST_F(MainWindowTest, EnterAndEscapeLeaveTheWindowOpen)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&window, key);
        QApplication::processEvents();
        EXPECT_TRUE(window.isVisible()) << key;
    }
}

TEST_F(MainWindowTest, ExitClosesTheWindow)
{
    QAction* exit = FindAction(window.MenuBar()->actions(), "&Exit");
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->isEnabled());
    exit->trigger();
    // A bound for a loaded machine: the close is posted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(MainWindowTest, MenusGreyWhatHasNoWindowYetAndSayWhySuchACommandDoesNothing)
{
    const QList<QAction*> bar = window.MenuBar()->actions();
    QStringList titles;
    for (QAction* action : bar)
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"File", "Configuration", "Administration", "Extras", "Help"}));
    EXPECT_TRUE(FindAction(bar, "&About ROVAN QX4 Riredovo")->isEnabled());
    for (const char* greyed : {"Firmware &Download", "&System Monitor", "System", "Last &Calls"}) {
        SCOPED_TRACE(greyed);
        QAction* action = FindAction(bar, greyed);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
    }
    // A posted command arrives whatever the menu shows.
    window.OnCommand(maincmd::kFirmwareDownload);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("not available"), std::string::npos);
    window.OnCommand(maincmd::kNothing);
    EXPECT_EQ(notices.size(), 1u);
    // Enabled, but there is no unit to localise while no tile is selected.
    QAction* localise = FindAction(bar, "&Localise Unit");
    ASSERT_NE(localise, nullptr);
    localise->trigger();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], "No unit is selected.");
    EXPECT_TRUE(window.isVisible());
}

TEST(MainWindowControlInterface, OpensTheListAndHandsOnTheSlotsItChanged)
{
    windowtest::LanguageResources resources;
    ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    store.SetLocation((folders.Root() / "settings.dat").string(), 0);
    ASSERT_TRUE(store.Load(true));
    store.SetInt("Interfaces\\0", "Used", 1);
    store.SetInt("Interfaces\\0", "InterfaceType", 4);
    store.SetString("Interfaces\\0\\UDP", "Address", "10.0.0.6");
    std::uint8_t blinkPhase = 0;
    GuiServices services;
    services.settings = &store;
    services.blinkPhase = &blinkPhase;
    COperatorMainWindow window{services, [](const std::string&) {}};
    window.show();
    std::vector<int> changed;
    window.SetControlInterfaceListener([&](const std::vector<int>& changedSlots) { changed = changedSlots; });

    QAction* command = FindAction(window.MenuBar()->actions(), "&Control Interface");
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
    EXPECT_EQ(store.GetString("Interfaces\\1\\UDP", "Address", ""), "10.0.0.6");
}

TEST(MainWindowSize, FollowsTheResolutionSetting)
{
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    store.SetLocation((folders.Root() / "settings.data").string(), 0);
    std::uint8_t phase = 0;
    GuiServices services;
    services.settings = &store;
    services.blinkPhase = &phase;
    store.SetInt("GUI", "Resolution", 0);
    store.SetInt("GUI", "CustomWidth", 900);
    store.SetInt("GUI", "CustomHeight", 500);
    COperatorMainWindow custom(services, [](const std::string&) {});
    EXPECT_EQ(custom.size(), QSize(900, 500));
    store.SetInt("GUI", "Resolution", 1);
    COperatorMainWindow small(services, [](const std::string&) {});
    EXPECT_EQ(small.size(), QSize(800, 600)); // the offscreen screen is larger
}

TEST_F(MainWindowTest, Screenshot)
{
    window.resize(640, 240);
    std::filesystem::create_directories("screenshots");
    EXPECT_TRUE(window.grab().save("screenshots/operator_main_window.png"));
}

} // namespace
