// The windows that live beside the console rather than inside it (the "Lists"
// window, the SIP State Monitor's "Record SIP Logfile", a unit's pop-up
// message history) take the operator's
// clicks and keys while the console runs as the program runs it: shown by
// RunAsMainWindow, with its own event loop. Clicks and keys go in through the
// window system's queue (QWindow), where a window blocked by a modal one
// would lose them. The same test runs on an X server with and without a
// window manager (tests/ui/operator/CMakeLists.txt).
// Screenshots: screenshots/beside_console_*.png.
#include "console_fixture.h"

#include "app/ui/main_window_loop.h"
#include "service/ui/record_logfile_dlg.h"
#include "service/ui/sip_state_monitor_dlg.h"
#include "service/ui/system_monitor_dlg.h"
#include "service/ui/system_sub_monitors.h"
#include "ui/operator/call_dlg.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/main_window_panels.h"
#include "ui/operator/mode_selector_dlg.h"
#include "ui/operator/num_pad_rules.h"
#include "ui/operator/pop_up_message_manager_dlg.h"
#include "ui/operator/side_bar_dlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

using namespace consoletest;

constexpr std::uint8_t kDialCommand = 164;

class WindowsBesideConsole : public ConsoleTest {
protected:
    WindowsBesideConsole() { units.dialogs.createRecordLogfileWindow = CreateRecordLogfileWindow; }

    // Runs the console as the program does; `script` acts while it runs, then the console closes.
    void RunConsole(const std::function<void()>& script)
    {
        window = std::make_unique<COperatorMainWindow>(gui, units,
                                                       [this](const std::string& text) { notices.push_back(text); });
        QTimer::singleShot(0, window.get(), [&] {
            script();
            window->done(0);
        });
        RunAsMainWindow(*window);
    }
    // A left click on the widget, through its window as the window system
    // delivers it; the window is active first, as a click makes it.
    static void Click(QWidget& widget) { ClickAt(widget, widget.rect().center()); }
    static void ClickAt(QWidget& widget, const QPoint& at)
    {
        QWidget* const top = widget.window();
        ASSERT_NE(top->windowHandle(), nullptr) << "not shown";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top->windowHandle()));
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top->windowHandle()));
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget.mapTo(top, at));
    }
    static void PressEscape(QWidget& window)
    {
        ASSERT_NE(window.windowHandle(), nullptr) << "not shown";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.windowHandle()));
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    }
    // The shown window of that class, or null.
    template <class Window>
    static Window* Shown()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = dynamic_cast<Window*>(top); found != nullptr && found->isVisible())
                return found;
        }
        return nullptr;
    }
    static CRecordLogfileDlg* ShownLogfileWindow() { return Shown<CRecordLogfileDlg>(); }
    void OpenLists(CSideBarDlg& sideBar)
    {
        QAction* lists = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            lists = MenuAction("Extras", "Last &Calls");
            return lists != nullptr && lists->isEnabled(); // once the caller database is open
        }));
        lists->trigger();
        ASSERT_TRUE(PumpUntil([&] { return sideBar.isVisible(); }));
    }
    CRecordLogfileDlg* OpenLogfileWindow()
    {
        CSipStateMonitorDlg& monitor = window->GetSystemSubMonitors()->SipStateMonitor();
        EXPECT_TRUE(PumpUntil([&] { return monitor.isVisible(); }));
        Click(monitor.RecordSipLogButton());
        CRecordLogfileDlg* logfile = nullptr;
        EXPECT_TRUE(PumpUntil([&] { return (logfile = ShownLogfileWindow()) != nullptr; }));
        return logfile;
    }
};

TEST_F(WindowsBesideConsole, WindowsWithoutParentCloseByClickAndByEscape)
{
    StartUnitFor(0, "STUDIO 1");
    RunConsole([&] {
        ASSERT_FALSE(window->isModal()) << "a modal console blocks every window that is not its child";
        ASSERT_TRUE(PumpUntil([&] { return Online(0); }));

        // Lists: Close, then Escape.
        CSideBarDlg& sideBar = *window->Panels().SideBar();
        ASSERT_NO_FATAL_FAILURE(OpenLists(sideBar));
        Screenshot(sideBar, "beside_console_lists");
        ASSERT_NO_FATAL_FAILURE(Click(sideBar.CloseButton()));
        ASSERT_TRUE(PumpUntil([&] { return sideBar.isHidden(); })) << "Close";
        ASSERT_NO_FATAL_FAILURE(OpenLists(sideBar));
        ASSERT_NO_FATAL_FAILURE(PressEscape(sideBar));
        ASSERT_TRUE(PumpUntil([&] { return sideBar.isHidden(); })) << "Escape";

        // Record SIP Logfile, opened from the SIP State Monitor of the System Monitor.
        QAction* systemMonitor = MenuAction("Extras", "&System Monitor");
        ASSERT_NE(systemMonitor, nullptr);
        systemMonitor->trigger();
        ASSERT_NE(window->GetSystemMonitor(), nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(window->GetSystemMonitor()->SipStateMonitorButton()));
        CRecordLogfileDlg* logfile = OpenLogfileWindow();
        ASSERT_NE(logfile, nullptr);
        Screenshot(*logfile, "beside_console_sip_logfile");
        QPushButton* const close = logfile->Button(IDCANCEL);
        ASSERT_NE(close, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(*close));
        ASSERT_TRUE(PumpUntil([&] { return ShownLogfileWindow() == nullptr; })) << "Close";
        // Opened again, with the monitor itself closed first, Escape closes it.
        logfile = OpenLogfileWindow();
        ASSERT_NE(logfile, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(window->GetSystemSubMonitors()->SipStateMonitor().CloseButton()));
        ASSERT_NO_FATAL_FAILURE(PressEscape(*logfile));
        ASSERT_TRUE(PumpUntil([&] { return ShownLogfileWindow() == nullptr; })) << "Escape";

        // The selected unit's pop-up message history (command 40090), a window without a parent too.
        window->OnCommand(maincmd::kMessageHistory);
        CPopUpMessageManagerDlg* history = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (history = Shown<CPopUpMessageManagerDlg>()) != nullptr; }));
        ASSERT_NE(history->GetDlgItem(IDCANCEL), nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(*history->GetDlgItem(IDCANCEL)));
        ASSERT_TRUE(PumpUntil([&] { return history->isHidden(); })) << "Close";
        window->OnCommand(maincmd::kMessageHistory);
        ASSERT_TRUE(PumpUntil([&] { return history->isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(PressEscape(*history));
        ASSERT_TRUE(PumpUntil([&] { return history->isHidden(); })) << "Escape";
    });
    EXPECT_TRUE(notices.empty());
}

// The dial dialog from DIAL of the dial panel: a click into the phone book's
// search field gives it the focus, and what the operator types goes there.
TEST_F(WindowsBesideConsole, AClickIntoThePhoneBookSearchFieldFocusesIt)
{
    StartUnitFor(0, "STUDIO 1");
    RunConsole([&] {
        ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
        CModeSelectorDlg& dialPanel = *window->Panels().DialPanel();
        // The caller database opens beside the links; the phone book shows once it is open.
        ASSERT_TRUE(PumpUntil([&] { return dialPanel.DialButton().isEnabled() && dialPanel.HasPhoneBook(); }));
        std::string typed;
        bool focused = false;
        auto done = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CCallDlg>(
            [&](CCallDlg& dial) {
                // The dialog closes whatever the checks find.
                [&] {
                    ASSERT_TRUE(dial.HasPhoneBook());
                    CFocusEditExCtrl& search = dial.PhoneBook().SearchBar().SearchEdit();
                    ASSERT_NO_FATAL_FAILURE(Click(search));
                    focused = PumpUntil([&] { return search.hasFocus(); });
                    for (const char c : std::string("Mil"))
                        QTest::keyClick(dial.windowHandle(), c);
                    typed = search.text().toStdString();
                    Screenshot(dial, "beside_console_dial_search");
                }();
                dial.done(CCallDlg::kResultClosed);
            },
            done);
        ASSERT_NO_FATAL_FAILURE(Click(dialPanel.DialButton()));
        ASSERT_TRUE(PumpUntil([&] { return *done; }));
        EXPECT_TRUE(focused);
        EXPECT_NE(typed.find("Mil"), std::string::npos) << typed;
    });
}

// DIAL opens the dial dialog on the whole phone book, its "*" selected in the
// number field; the first key clicked replaces the "*", SELECT takes the
// number, and CALL of a tile's line dials it at the unit.
TEST_F(WindowsBesideConsole, TheFirstDialKeyReplacesTheStarAndTheNumberReachesTheUnit)
{
    SimUnit& unit = StartUnitFor(0, "STUDIO 1");
    RunConsole([&] {
        CModeSelectorDlg& dialPanel = *window->Panels().DialPanel();
        // The caller database opens beside the links; the phone book shows once it is open.
        ASSERT_TRUE(PumpUntil([&] {
            return Online(0) && Overview().GetUnit(0)->IsConnectedAndSynchronised() && dialPanel.HasPhoneBook();
        }));
        std::string opened;
        std::string keyed;
        bool selectable = false;
        auto done = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CCallDlg>(
            [&](CCallDlg& dial) {
                [&] {
                    ASSERT_TRUE(dial.HasPhoneBook());
                    opened = dial.GetNumber();
                    for (const char digit : std::string("0301112233"))
                        ASSERT_NO_FATAL_FAILURE(Click(dial.Key(numpad::kKeyDigit0 + (digit - '0'))));
                    keyed = dial.GetNumber();
                    selectable = dial.SelectButton().isEnabled();
                    Screenshot(dial, "beside_console_dial_keyed");
                    ASSERT_NO_FATAL_FAILURE(Click(dial.SelectButton()));
                }();
                if (dial.isVisible())
                    dial.done(CCallDlg::kResultClosed);
            },
            done);
        ASSERT_NO_FATAL_FAILURE(Click(dialPanel.DialButton()));
        ASSERT_TRUE(PumpUntil([&] { return *done && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(opened, "*");
        EXPECT_EQ(keyed, "0301112233");
        EXPECT_TRUE(selectable);
        ASSERT_EQ(dialPanel.GetNumber(), "0301112233");

        CVexGrid& grid = Tile(0).Grid();
        ASSERT_NO_FATAL_FAILURE(ClickAt(grid, grid.FindCell("BtnConn0")->WholeRect().center()));
        const std::optional<unitsim::UnitCommand> dial = UnitSees(unit, kDialCommand);
        ASSERT_TRUE(dial.has_value());
        EXPECT_EQ(dial->TextFrom(4), "0301112233");
    });
}

} // namespace
