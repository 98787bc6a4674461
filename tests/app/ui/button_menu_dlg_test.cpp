/*
 * Runs the button menu with real images and checks its result codes, the command and slot chosen,
 * the placement of its buttons and the way it closes. Items are added and the layout and anchor
 * set before the window is made. Tests of geometry then call Create and measure the hidden window,
 * while tests of behaviour run the menu modally with a script that clicks or types inside its
 * event loop. The choice is read from the menu after the run has ended.
 */
#include "app/ui/button_menu_dlg.h"

#include "app/ui/message_box_types.h"
#include "controls/buttons/image_list.h"
#include "modal_script.h"
#include "platform/window.h"
#include "support/key_press.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::PressKey;

constexpr int kStrip = 9301; // four 96 x 36 cells: item, item pushed, close, close pushed
constexpr int kStripMask = 9302;
constexpr platform::gui::COLORREF kMenuBack = 0x403028;

// A window that receives the commands a menu reports to its parent.
class CommandSink : public QWidget, public platform::Window {
public:
    std::vector<std::uint32_t> commands;

protected:
    // Keeps the commands in the order they arrive, so a test can also see one that should not have
    // come.
    void OnCommand(std::uint32_t id, std::intptr_t) override { commands.push_back(id); }
};

class ButtonMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.IsLoaded()) << m_resources.ErrorText();
        // The available geometry leaves out panels and task bars, and the menu is expected to stay
        // within it.
        m_screen = QApplication::primaryScreen()->availableGeometry();
    }

    // Three actions, a separator and one more, horizontally, on an anchor in the
    // upper left part of the screen.
    static void Fill(CButtonMenuDlg& menu)
    {
        menu.ResetItems(kStrip, kStripMask, 96, 36, kMenuBack);
        menu.AddItem(31, "Play");
        menu.AddItem(32, "Stop");
        // The last argument disables the item; it keeps its slot and its place in the row.
        menu.AddItem(33, "Delete", 0, 1, false);
        // Command -1 makes a separator. It takes slot 3, so "Export" is slot 4.
        menu.AddItem(-1, "");
        // Its own image pair (appended as images 4..7) and a yellow caption.
        menu.AddItemEx(34, 4, 5, "Export", 0x00FFFF, ButtonMenuFont{}, true, kStrip, kStripMask);
        // The closing button uses the third and fourth cell of the strip, images 2 and 3.
        menu.SetCancelButton(kStrip, kStripMask, 2, 3, true, "Close", 0xFFFFFF);
        menu.SetLayout(true, false, true, true, false, false, false);
        menu.SetAnchorRect(QRect(40, 60, 80, 36));
    }

    int Run(CButtonMenuDlg& menu, const std::function<void()>& script)
    {
        // DoModal blocks until the menu ends, so the script has to run from inside it.
        return windowtest::RunModalScript(
            menu, [&] { return menu.DoModal(); }, script);
    }

    // Runs the filled menu with the activation and the pointer on another
    // window in the lower right corner of the screen, then `act` on that window.
    int RunActiveWithPointerAway(CButtonMenuDlg& menu, const std::function<void(QWidget& other)>& act)
    {
        // Lives in this function and so outlasts the run. It is not shown here; a script that
        // needs it visible shows it.
        QWidget other;
        other.setGeometry(m_screen.right() - 60, m_screen.bottom() - 60, 50, 50);
        Fill(menu);
        return Run(menu, [&] {
            // The menu must hold the activation first, since the tests are about losing it. The
            // pointer is moved afterwards, so that it lies outside the menu when the script acts.
            QApplication::setActiveWindow(&menu);
            ASSERT_TRUE(menu.isActiveWindow());
            QCursor::setPos(other.geometry().center());
            act(other);
        });
    }

    windowtest::LanguageResources m_resources;
    QRect m_screen;
};

TEST_F(ButtonMenu, ClickingAnItemEndsWithItsCommand)
{
    CButtonMenuDlg menu;
    Fill(menu);
    QRect itemOnScreen;
    const int result = Run(menu, [&] {
        CVexButton& stop = menu.ItemButton(1);
        // Taken in screen coordinates while the menu is open, to compare with the rectangle the
        // menu remembers for its caller.
        itemOnScreen = QRect(stop.mapToGlobal(QPoint(0, 0)), stop.size());
        // Disabled items and Enter choose nothing.
        menu.ItemButton(2).click();
        PressKey(menu, Qt::Key_Return);
        EXPECT_TRUE(menu.isVisible());
        stop.click();
    });
    EXPECT_EQ(result, IDOK);
    // The command and the slot are separate numbers: slots count from 0, so "Stop" is slot 1 with
    // command 32.
    EXPECT_EQ(menu.GetChosenCommand(), 32);
    EXPECT_EQ(menu.GetChosenItem(), 1);
    EXPECT_EQ(menu.GetChosenRect(), itemOnScreen);
}

TEST_F(ButtonMenu, ButtonsAreStackedFromTheAnchor)
{
    CButtonMenuDlg menu;
    Fill(menu);
    ASSERT_TRUE(menu.Create(kButtonMenuTemplate));
    CVexButton& close = menu.CloseButton();
    // The menu is created but not shown, so isVisible would be false for all its buttons;
    // isVisibleTo tells whether the button would show together with the menu.
    EXPECT_TRUE(close.isVisibleTo(&menu));
    EXPECT_EQ(close.mapToGlobal(QPoint(0, 0)), QPoint(40, 60)) << "the closing button lies on the anchor";
    const QSize size = close.size();
    EXPECT_EQ(size, QSize(80, 36)) << "the anchor's size rules where the captions fit";
    // Slot 3 is left out because it is the separator.
    for (int slot : {0, 1, 2, 4})
        EXPECT_EQ(menu.ItemButton(slot).size(), size) << slot;
    EXPECT_FALSE(menu.ItemButton(3).isVisibleTo(&menu)) << "a separator shows no button";
    ASSERT_TRUE(menu.ItemButton(0).ImageList() && menu.ItemButton(4).ImageList());
    EXPECT_EQ(menu.ItemButton(0).ImageList()->Count(), 4);
    // The four shared images come first and the item's own strip adds four more, so its normal
    // image has index 4.
    EXPECT_EQ(menu.ItemButton(4).ImageList()->Count(), 8) << "the item's own pair is appended";
    EXPECT_EQ(menu.ItemButton(4).CurrentImageIndex(), 4);
    EXPECT_EQ(close.CurrentImageIndex(), 2);
    EXPECT_FALSE(menu.ItemButton(5).isVisibleTo(&menu)) << "empty slots are hidden";

    // With 80 pixel buttons the spacing is 1.4 x 80 = 112 and the gap 0.67 x 32 = 21.44, rounded
    // to 21. The first item thus starts 133 pixels right of the closing button, and slot 4 starts
    // 3 x 112 + 21 = 357 pixels after the first item.
    const int spacing = static_cast<int>(std::lround(1.4 * size.width()));
    const int gap = static_cast<int>(std::lround(0.67 * (spacing - size.width())));
    const int first = menu.ItemButton(0).x();
    EXPECT_EQ(first, close.x() + spacing + gap);
    EXPECT_EQ(menu.ItemButton(1).x(), first + spacing);
    EXPECT_EQ(menu.ItemButton(2).x(), first + 2 * spacing);
    EXPECT_EQ(menu.ItemButton(4).x(), first + 3 * spacing + gap) << "the separator leaves a gap";
    EXPECT_EQ(menu.ItemButton(0).y(), close.y());
    EXPECT_TRUE(m_screen.contains(menu.frameGeometry()));
}

TEST_F(ButtonMenu, LongCaptionsWidenAllButtonsAndTheMenuStaysOnScreen)
{
    CButtonMenuDlg menu;
    menu.ResetItems(kStrip, kStripMask, 40, 36, kMenuBack);
    menu.AddItem(1, "Short");
    menu.AddItem(2, "A considerably longer caption");
    menu.SetLayout(true, false, false, true, false, false, false);
    // Anchored near the right edge of the screen: stacked leftwards instead.
    const QPoint anchor(m_screen.right() - 250, m_screen.top() + 100);
    menu.SetAnchorRect(QRect(anchor, QSize(40, 36)));
    ASSERT_TRUE(menu.Create(kButtonMenuTemplate));
    const QSize caption = menu.ItemButton(1).GetTextExtent();
    // The longest caption plus 6 pixels sets the width of both buttons, in place of the anchor's
    // 40.
    EXPECT_EQ(menu.ItemButton(0).width(), caption.width() + 6);
    EXPECT_EQ(menu.ItemButton(1).width(), caption.width() + 6);
    EXPECT_TRUE(m_screen.contains(menu.frameGeometry()));
    // The first button stays on the anchor even though the row grows to the left, so the window
    // itself begins further left than the anchor.
    EXPECT_EQ(menu.ItemButton(0).mapToGlobal(QPoint(0, 0)), anchor);
    EXPECT_LT(menu.ItemButton(1).x(), menu.ItemButton(0).x());
}

TEST_F(ButtonMenu, CloseEscapeAndReportsToTheParent)
{
    {
        CButtonMenuDlg menu;
        Fill(menu);
        EXPECT_EQ(Run(menu, [&] { menu.CloseButton().click(); }), IDCANCEL);
    }
    {
        CButtonMenuDlg menu;
        Fill(menu);
        EXPECT_EQ(Run(menu, [&] { PressKey(menu, Qt::Key_Escape); }), IDCANCEL);
    }
    // Declared outside the blocks, because it has to outlive both menus and still take commands
    // after they are gone.
    CommandSink owner;
    {
        CButtonMenuDlg menu(&owner);
        Fill(menu);
        // Differs from the layout in Fill by the second switch alone.
        menu.SetLayout(true, true, true, true, false, false, false);
        EXPECT_EQ(Run(menu, [&] { menu.ItemButton(4).click(); }), IDOK);
    }
    {
        CButtonMenuDlg menu(&owner);
        menu.ResetItems(kStrip, kStripMask, 96, 36, kMenuBack);
        // Choosing command 2 ends the menu like a cancel, and the list checked below shows that it
        // is not reported to the owner.
        menu.AddItem(2, "Cancel");
        menu.SetLayout(true, true, false, true, false, false, false);
        EXPECT_EQ(Run(menu, [&] { menu.ItemButton(0).click(); }), IDCANCEL);
    }
    // Reports may still be queued when the menus have ended, so events are pumped for a short
    // while.
    platform::PumpFor(std::chrono::milliseconds(50), [&] { return !owner.commands.empty(); });
    EXPECT_EQ(owner.commands, std::vector<std::uint32_t>{34});
}

TEST_F(ButtonMenu, TimeOutAndClickElsewhereEndWithThree)
{
    {
        CButtonMenuDlg menu;
        Fill(menu);
        // With false the time is in milliseconds, with true in seconds: 2 becomes 2000.
        menu.SetAutoClose(20, false);
        EXPECT_EQ(menu.GetAutoCloseTime(), 20);
        // The script does nothing, so the time limit has to end the run.
        EXPECT_EQ(Run(menu, [] {}), kClosedByDeactivation);
        menu.SetAutoClose(2, true);
        EXPECT_EQ(menu.GetAutoCloseTime(), 2000);
    }
    CButtonMenuDlg menu;
    const int result = RunActiveWithPointerAway(menu, [](QWidget& other) {
        // The user clicks another window.
        other.show();
        QApplication::setActiveWindow(&other);
    });
    EXPECT_EQ(result, kClosedByDeactivation);
}

// The menu had the activation; choosing an item hides it, which takes the
// activation away too: the choice stands, wherever the pointer is.
TEST_F(ButtonMenu, AnItemChosenInTheActiveMenuKeepsItsCommand)
{
    CButtonMenuDlg menu;
    const int result =
        RunActiveWithPointerAway(menu, [&](QWidget&) { QTest::mouseClick(&menu.ItemButton(1), Qt::LeftButton); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(menu.GetChosenItem(), 1);
    EXPECT_EQ(menu.GetChosenCommand(), 32);
}

TEST_F(ButtonMenu, SlotsSortRightClicksAndTheTwentyItemLimit)
{
    CButtonMenuDlg menu;
    menu.ResetItems(kStrip, kStripMask, 96, 36, kMenuBack);
    for (int command : {7, 3, 9, 1})
        EXPECT_TRUE(menu.AddItem(command, "Item " + std::to_string(command)));
    menu.SortItems();
    // Sorted by command in ascending order. Slot 4 is still empty and answers -1, the same value
    // that marks a separator.
    EXPECT_EQ(std::vector<int>({menu.GetItemCommand(0), menu.GetItemCommand(1), menu.GetItemCommand(2),
                                menu.GetItemCommand(3), menu.GetItemCommand(4)}),
              std::vector<int>({1, 3, 7, 9, -1}));
    // Four items and sixteen more fill the twenty slots, so the next one is refused and the count
    // stays.
    for (int more = 0; more < 16; ++more)
        EXPECT_TRUE(menu.AddItem(100 + more, "More"));
    EXPECT_FALSE(menu.AddItem(200, "Too many"));
    EXPECT_EQ(menu.GetItemCount(), 20);

    std::vector<std::pair<int, int>> rightClicks;
    std::intptr_t seenValue = 0;
    menu.SetRightClickCallback(
        [&](int index, int command, const QRect&, CButtonMenuDlg&, std::intptr_t value) {
            rightClicks.emplace_back(index, command);
            seenValue = value;
        },
        77);
    menu.SetLayout(false, false, false, true, false, false, true);
    ASSERT_TRUE(menu.Create(kButtonMenuTemplate));
    CVexButton& second = menu.ItemButton(1);
    const QPointF inside(5, 5);
    // A release without a press before it is enough to trigger the callback.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, second.mapToGlobal(inside), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&second, &release);
    // Slot 1 holds command 3 after sorting, so the callback gets the sorted position and not the
    // order of adding. The 77 given at registration comes back unchanged.
    EXPECT_EQ(rightClicks, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(seenValue, 77);
    EXPECT_TRUE(m_screen.contains(menu.frameGeometry())) << "twenty items shrink to fit the screen";
}

TEST_F(ButtonMenu, Screenshot)
{
    CButtonMenuDlg menu;
    Fill(menu);
    menu.SetItemFont({-13, 700, -10, 400, "Tahoma", 0xFFFFFF, 1});
    ASSERT_TRUE(menu.Create(kButtonMenuTemplate));
    menu.show();
    const QImage shot = menu.grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(windowtest::ScreenshotPath("button_menu.png"))));

    CButtonMenuDlg column;
    Fill(column);
    column.SetItemFont({-13, 700, -10, 400, "Tahoma", 0xFFFFFF, 1});
    // The first switch is off here, which stacks the buttons in a column instead of a row.
    column.SetLayout(false, true, true, true, false, false, false);
    ASSERT_TRUE(column.Create(kButtonMenuTemplate));
    column.show();
    EXPECT_TRUE(
        column.grab().toImage().save(QString::fromStdString(windowtest::ScreenshotPath("button_menu_vertical.png"))));
}

} // namespace
