// The single-unit window's slide-in menu bar: its rules as tables, then the
// bar as the operator uses it with real clicks: a button's command reaches
// the owner and closes the bar, a pop-up's choice does the same, Cancel in a
// pop-up keeps the bar, and the bar closes itself (with its pop-up) when left
// alone. The hardware / software selector at the end. Screenshot:
// screenshots/menu_bar.png.
#include "app/ui/button_menu_dlg.h"
#include "callerdb/sqlite_caller_database.h"
#include "modal_script.h"
#include "owner_window.h"
#include "support/operator_hands.h"
#include "support/temp_dir.h"
#include "ui/operator/hw_sw_data_dlg.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/mt2_menu_dlg.h"
#include "ui/operator/mt2_menu_model.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace mt2menu;
using namespace std::chrono_literals;

namespace {

// Longest a wait on a condition may take. Running out makes the ASSERT_TRUE or EXPECT_TRUE around
// the wait fail, so a test neither hangs nor passes without the condition.
constexpr auto kBound = 20000ms;

TEST(MenuBarRules, CommandsTheBarKeepsAndThoseItHandsOn)
{
    // True means the bar deals with the command and stays up; false means the command is meant for
    // the owner and the bar ends with it. SystemMonitorGoesToTheOwnerAndClosesTheBar plays the
    // false case through with a click.
    const struct {
        int command;
        bool keeps;
    } cases[] = {
        {kCancel, true},
        {kSelectPreset, true},
        {kFile, true},
        {kConfiguration, true},
        {kGrid, true},
        {kPresetsPopUp, true},
        {kAdministration, true},
        {kSystemSettings, true},
        {kSelectControlInterface, true},
        {1745, false},
        {1750, false},
        {maincmd::kSystemMonitor, false},
        {maincmd::kExit, false},
        {maincmd::kSystem, false},
        {1, false},
    };
    // The streamed command names the failing row, since each row reports from the same line.
    for (const auto& c : cases)
        EXPECT_EQ(KeepsBarOpen(c.command), c.keeps) << c.command;
}

TEST(MenuBarRules, WhatAPopUpsResultDoes)
{
    // Result 1 posts the choice and 2 keeps the bar, wherever the pointer is. For 3 the pointer
    // decides: over the bar it stays open, elsewhere it closes. The row for -1 is checked with the
    // pointer away from the bar.
    const struct {
        int result;
        bool pointerOverBar;
        AfterPopUp after;
    } cases[] = {
        {1, false, AfterPopUp::PostChoice}, {1, true, AfterPopUp::PostChoice}, {2, false, AfterPopUp::StayOpen},
        {2, true, AfterPopUp::StayOpen},    {3, false, AfterPopUp::Close},     {3, true, AfterPopUp::StayOpen},
        {-1, false, AfterPopUp::Close},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfterPopUpResult(c.result, c.pointerOverBar), c.after) << c.result << " " << c.pointerOverBar;
}

TEST(MenuBarRules, PlaceOfTheBarAndOfItsPopUps)
{
    // Stands in for the bar's place when no work area is given: the empty QRect() makes the anchor
    // irrelevant. In the second case the top is 200 - 1 = 199 and the work area ends at 150 + 600
    // = 750, so the height is 750 - 199 = 551. With the anchor at 900 the same sum would be 750 -
    // 899 = -149, which is raised to 1.
    const QRect templateRect(5, 6, 120, 450);
    EXPECT_EQ(BarRect(QRect(100, 200, 90, 40), QRect(), templateRect), templateRect);
    // From one pixel above the anchor to the work area's bottom, as wide as the anchor.
    EXPECT_EQ(BarRect(QRect(100, 200, 90, 40), QRect(0, 150, 1000, 600), templateRect), QRect(100, 199, 90, 551));
    // An anchor below the work area never gives a negative height.
    EXPECT_EQ(BarRect(QRect(100, 900, 90, 40), QRect(0, 150, 1000, 600), templateRect).height(), 1);
    // Widening moves neither the left edge nor the top and keeps the height; 60 becomes 90.
    EXPECT_EQ(WidenedAnchor(QRect(10, 20, 60, 30)), QRect(10, 20, 90, 30));
    // The factor shifts the anchor right by that many of its own widths and leaves its size alone:
    // 10 + 100 * 1.0 = 110 here, 10 + 100 * 2.15 = 225 below.
    EXPECT_EQ(PopUpAnchor(QRect(10, 20, 100, 33), 1.0), QRect(110, 20, 100, 33));
    EXPECT_EQ(PopUpAnchor(QRect(10, 20, 100, 33), 2.15), QRect(225, 20, 100, 33));
}

TEST(MenuBarRules, RowsShrinkUntilTheyFit)
{
    // Nine rows plus 44 fixed pixels need 9 * 33 + 44 = 341. At 340 available, one step of 2 gives
    // 9 * 31 + 44 = 323, which fits. At 100 even the smallest row needs 9 * 16 + 44 = 188, so the
    // floor of 16 wins over fitting and a caller can't take the result as proof that the rows fit.
    const struct {
        int available;
        int expected;
    } cases[] = {
        {9 * 33 + 44, 33},     // fits as designed
        {9 * 33 + 44 - 1, 31}, // one pixel over: at least 2 pixels less
        {9 * 25 + 44, 25},     // 72 over: 4, 2, 2 pixels less
        {100, 16},             // never below the smallest row
        {0, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittingRowHeight(c.available, 9, 44, 33, 16), c.expected) << c.available;
}

TEST(MenuBarRules, PopUpsCarryTheMainWindowsCommands)
{
    const std::vector<PopUpItem> configuration = PopUpItems(kConfiguration);
    // Fatal on purpose of the indexes below: with a shorter list, configuration[6] would read past
    // its end. The checks go by position, so an item added or moved in the menu has to be followed
    // here.
    ASSERT_EQ(configuration.size(), 8u);
    EXPECT_EQ(configuration[0].command, maincmd::kControlInterface);
    EXPECT_EQ(configuration[2].command, -1);
    EXPECT_EQ(configuration[6].command, kDtmfSettings);
    EXPECT_EQ(PopUpItems(kFile).front().command, kSystemSettings);
    EXPECT_EQ(PopUpItems(kSystemSettings).back().command, maincmd::kSystemSettingsExport);
    EXPECT_EQ(PopUpItems(kPresetsPopUp).front().caption, "Save As ...");
    // A command that has no pop-up yields an empty list, not an error.
    EXPECT_TRUE(PopUpItems(maincmd::kSystemMonitor).empty());
}

using windowtest::OwnerWindow;

// Puts a bar over an emptied owner window that records the commands it receives. Each test runs
// the bar modally with a script that clicks in it, then looks at the modal result and at
// owner.commands.
class MenuBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with
        // missing resources or without an owner window.
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        ASSERT_TRUE(owner.Create(9101, nullptr));
        owner.SetBackgroundColor(0x2D2D2D);
        owner.setGeometry(40, 40, 800, 560);
        for (QWidget* child : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->hide(); // an empty main window behind the bar
        owner.show();
        bar.SetOwner(&owner);
        // Both rectangles are in screen coordinates, hence mapToGlobal. The anchor starts 60
        // pixels below the owner's top and is 80 by 44.
        bar.SetAnchorRect(QRect(owner.mapToGlobal(QPoint(0, 60)), QSize(80, 44)));
        // The work area is the owner's own area, not the screen, so the bar has to end at the
        // owner's bottom edge.
        bar.SetWorkRect(QRect(owner.mapToGlobal(QPoint(0, 0)), owner.size()));
    }

    // The cells are painted parts of one grid widget, so the click goes to the grid at the centre
    // of the cell's rectangle. The assertion leaves just this helper: with an unknown name the
    // calling script goes on without a click.
    void ClickCell(const char* name)
    {
        const CColumnDescriber* cell = bar.Grid().FindCell(name);
        ASSERT_NE(cell, nullptr) << name;
        const QPoint at = cell->WholeRect().center();
        QTest::mousePress(&bar.Grid(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(&bar.Grid(), Qt::LeftButton, {}, at);
    }
    // Pumps events until the command turns up, since it may arrive after the bar's modal run has
    // returned. Other commands in the list don't matter here; a test that cares about them checks
    // the list itself.
    bool OwnerReceives(std::uint32_t command)
    {
        return platform::PumpFor(kBound, [&] {
            return std::find(owner.commands.begin(), owner.commands.end(), command) != owner.commands.end();
        });
    }
    // Clicks the pop-up item with that caption once the pop-up is up.
    static void ClickItem(CButtonMenuDlg& menu, const std::string& caption)
    {
        // Takes the first item whose caption matches exactly.
        for (int slot = 0; slot < menu.GetItemCount(); ++slot) {
            if (menu.ItemButton(slot).GetWindowText() == caption) {
                // The operator's pointer is over the item it clicks.
                QCursor::setPos(menu.ItemButton(slot).mapToGlobal(menu.ItemButton(slot).rect().center()));
                QTest::mouseClick(&menu.ItemButton(slot), Qt::LeftButton);
                // Leaves at once, because the click may already have ended the pop-up.
                return;
            }
        }
        ADD_FAILURE() << "no item " << caption;
        // Ends the pop-up with the Cancel result, so that a missing caption gives a failure and
        // not a modal loop waiting for a click.
        menu.done(2);
    }

    // Members are destroyed in reverse order: the bar goes before the owner it points to, and both
    // windows go before the resources.
    windowtest::LanguageResources resources;
    OwnerWindow owner{9101};
    CMt2MenuDlg bar{nullptr};
};

TEST_F(MenuBar, SystemMonitorGoesToTheOwnerAndClosesTheBar)
{
    const int result = windowtest::RunModalScript(
        bar, [&] { return bar.RunSlidIn(); },
        [&] {
            // Full opacity marks the end of the slide-in; the geometry checked below is the final
            // one from then on.
            ASSERT_TRUE(platform::PumpFor(kBound, [&] { return bar.windowOpacity() >= 1.0; }));
            // Beside the owner's MENU cell, down to the bottom of the main window.
            EXPECT_EQ(bar.geometry().left(), owner.mapToGlobal(QPoint(0, 0)).x());
            EXPECT_EQ(bar.geometry().top(), owner.mapToGlobal(QPoint(0, 60)).y() - 1);
            // QRect::bottom() is top + height - 1, so the last pixel row of the owner is height()
            // - 1.
            EXPECT_EQ(bar.geometry().bottom(), owner.mapToGlobal(QPoint(0, owner.height() - 1)).y());
            // The anchor is 80 wide and the bar 120, the same ratio as the 60 to 90 checked for
            // WidenedAnchor.
            EXPECT_EQ(bar.width(), 120);
            EXPECT_EQ(bar.RowHeight(), 33);
            EXPECT_TRUE(bar.AutoCloseTimer().IsRunning());
            // Without an open caller database Last Calls cannot be had.
            EXPECT_EQ(bar.Grid().FindCell("BtnLastCalls")->state, kCellInactive);
            const std::string path = windowtest::ScreenshotPath("menu_bar.png");
            // QPixmap::save doesn't create folders.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            // The bar is a window of its own and isn't part of the owner's grab, so it is painted
            // on top afterwards.
            QPixmap shot = owner.grab();
            {
                // The inner block ends the painter before the pixmap is saved.
                QPainter painter(&shot);
                // Subtracting the owner's screen origin turns the bar's screen position into a
                // position in the picture.
                painter.drawPixmap(bar.geometry().topLeft() - owner.mapToGlobal(QPoint(0, 0)), bar.grab());
            }
            EXPECT_TRUE(shot.save(QString::fromStdString(path)));
            // A click on an inactive cell must have no effect; the events are processed first so
            // that a wrong close or command would show.
            ClickCell("BtnLastCalls");
            QApplication::processEvents();
            EXPECT_TRUE(bar.isVisible());
            ClickCell("BtnSysMonitor");
        });
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(OwnerReceives(maincmd::kSystemMonitor));
    // Exactly one command: the click on the inactive cell sent nothing, and System Monitor wasn't
    // sent twice.
    EXPECT_EQ(owner.commands.size(), 1u);
}

// The caller database's folder is away: Last Calls can still be had (its
// panel says what waits), and goes to the owner.
TEST_F(MenuBar, LastCallsCanBeHadWhileTheCallerDatabaseIsAway)
{
    const testsupport::TempDir dir;
    CQx4SqliteDatabase database;
    // The folder "share" is not created, so the database has a path it can't open.
    database.SetPath((dir.Path() / "share" / "caller.mdb").string(), 0);
    ASSERT_TRUE(database.Start());
    // Start() succeeds even so, and the loss shows up later; the bar must not run before it is
    // known.
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return database.IsConnectionLost(); }));
    bar.SetCallerDatabase(&database);
    const int result = windowtest::RunModalScript(
        bar, [&] { return bar.DoModal(); },
        [&] {
            // A database that is set but has lost its connection leaves the cell active, unlike
            // having no database at all.
            EXPECT_EQ(bar.Grid().FindCell("BtnLastCalls")->state, kCellActive);
            ClickCell("BtnLastCalls");
        });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(OwnerReceives(maincmd::kLastCalls));
    database.Stop();
}

TEST_F(MenuBar, ConfigurationChoiceGoesToTheOwner)
{
    const int result = windowtest::RunModalScript(
        bar, [&] { return bar.DoModal(); },
        [&] {
            // Shared, so that the flag outlives whichever of the script and the pending action
            // ends first.
            auto done = std::make_shared<bool>(false);
            // Set up before the click, so that the action is already waiting when the pop-up
            // opens.
            testsupport::ActOnNextModal<CButtonMenuDlg>(
                [&](CButtonMenuDlg& menu) {
                    EXPECT_EQ(bar.OpenPopUp(), &menu);
                    // Beside the bar.
                    EXPECT_GT(menu.geometry().center().x(), bar.geometry().right());
                    // Ends the pop-up with a choice, which the bar passes to the owner before
                    // closing with result 1.
                    ClickItem(menu, "System");
                },
                done);
            ClickCell("BtnConfig");
            ASSERT_TRUE(platform::PumpFor(kBound, [&] { return *done; }));
        });
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(OwnerReceives(maincmd::kSystem));
    EXPECT_EQ(bar.OpenPopUp(), nullptr);
}

TEST_F(MenuBar, FileOpensSystemSettingsAndItsExportGoesToTheOwner)
{
    const int result = windowtest::RunModalScript(
        bar, [&] { return bar.DoModal(); },
        [&] {
            auto first = std::make_shared<bool>(false);
            auto second = std::make_shared<bool>(false);
            // The action for the second pop-up is set up from within the first one, because each
            // call serves a single modal window.
            testsupport::ActOnNextModal<CButtonMenuDlg>(
                [&, second](CButtonMenuDlg& file) {
                    ClickItem(file, "System Settings");
                    // The next pop-up opens once this one has ended.
                    testsupport::ActOnNextModal<CButtonMenuDlg>(
                        [&](CButtonMenuDlg& settings) { ClickItem(settings, "Export"); }, second);
                },
                first);
            ClickCell("BtnFile");
            // Waiting for the second flag is enough: its action is set up by the first.
            ASSERT_TRUE(platform::PumpFor(kBound, [&] { return *second; }));
        });
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(OwnerReceives(maincmd::kSystemSettingsExport));
}

TEST_F(MenuBar, CancelInAPopUpKeepsTheBarOpen)
{
    const int result = windowtest::RunModalScript(
        bar, [&] { return bar.DoModal(); },
        [&] {
            auto done = std::make_shared<bool>(false);
            testsupport::ActOnNextModal<CButtonMenuDlg>(
                [&](CButtonMenuDlg& menu) {
                    QCursor::setPos(menu.CloseButton().mapToGlobal(menu.CloseButton().rect().center()));
                    QTest::mouseClick(&menu.CloseButton(), Qt::LeftButton);
                },
                done);
            ClickCell("BtnAdminExt");
            // The flag alone says that Cancel was clicked; OpenPopUp() being null says that the
            // bar has also finished with the pop-up.
            ASSERT_TRUE(platform::PumpFor(kBound, [&] { return *done && bar.OpenPopUp() == nullptr; }));
            QApplication::processEvents();
            EXPECT_TRUE(bar.isVisible());
            EXPECT_TRUE(bar.AutoCloseTimer().IsRunning());
            EXPECT_TRUE(owner.commands.empty());
            // Shows that the bar still takes commands after the Cancel, and ends its modal run.
            ClickCell("BtnAbout");
        });
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(OwnerReceives(maincmd::kAbout));
}

// Left alone with Configuration open, the bar closes the pop-up and itself.
TEST_F(MenuBar, LeftAloneTheBarClosesWithItsPopUp)
{
    // Set before the run, and short so that the test needn't sit through the normal time.
    bar.SetAutoCloseTime(300);
    bool popUpSeen = false;
    const int result = windowtest::RunModalScript(
        bar, [&] { return bar.DoModal(); },
        [&] {
            auto done = std::make_shared<bool>(false);
            // Notes the pop-up but leaves it open, so that ending it is left to the bar.
            testsupport::ActOnNextModal<CButtonMenuDlg>([&](CButtonMenuDlg&) { popUpSeen = true; }, done);
            ClickCell("BtnConfig");
        });
    EXPECT_TRUE(popUpSeen);
    // Closing by itself gives 2, not the 1 of a choice, and nothing reaches the owner.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(bar.OpenPopUp(), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(owner.commands.empty());
}

} // namespace

namespace {

// The hardware / software selector: -1 until OK, then the chosen items' data
// (0 for a list left without a choice); Cancel keeps -1.
TEST(HardwareSoftwareSelector, OkTakesTheChosenItemsData)
{
    windowtest::LanguageResources resources;
    ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
    CHwSwDataDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create(CHwSwDataDlg::kTemplateId, nullptr));
    EXPECT_EQ(dialog.HardwareResult(), -1);
    EXPECT_EQ(dialog.SoftwareResult(), -1);
    // Data differs from position: index 1 is "QX2" with data 2, so the result 2 below can't be the
    // index.
    dialog.Hardware().AddItems({{"QX4", 4}, {"QX2", 2}});
    dialog.Hardware().setCurrentIndex(1);
    dialog.Software().AddItems({{"Studio", 7}});
    // Clears the choice in a list that does have an item, which must read as 0 and not as the 7 of
    // that item.
    dialog.Software().setCurrentIndex(-1);
    const int result = windowtest::RunModalScript(
        dialog, [&] { return dialog.exec(); },
        [&] { testsupport::Click(qobject_cast<QWidget*>(dialog.GetDlgItem(1))); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.HardwareResult(), 2);
    EXPECT_EQ(dialog.SoftwareResult(), 0);

    // A fresh dialog, since the first one already holds results and couldn't show that Cancel
    // leaves -1.
    CHwSwDataDlg cancelled(nullptr);
    ASSERT_TRUE(cancelled.Create(CHwSwDataDlg::kTemplateId, nullptr));
    cancelled.Hardware().AddItems({{"QX4", 4}});
    windowtest::RunModalScript(
        cancelled, [&] { return cancelled.exec(); },
        [&] { testsupport::Click(qobject_cast<QWidget*>(cancelled.GetDlgItem(2))); });
    EXPECT_EQ(cancelled.HardwareResult(), -1);
}

} // namespace
