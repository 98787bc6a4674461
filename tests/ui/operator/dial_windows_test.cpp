// The dialling windows as the operator uses them: real offscreen windows,
// real mouse clicks and key presses. The DTMF pad and the dial panel work
// against a simulated unit on UDP loopback through a real unit tile: the unit
// must see the dial command and one DTMF command per key. Screenshots go to
// screenshots/dial_*.png.
#include "ui/operator/call_dlg.h"
#include "ui/operator/dtmf_pad.h"
#include "ui/operator/dtmf_settings_dlg.h"
#include "ui/operator/mode_selector_dlg.h"
#include "ui/operator/number_bar.h"
#include "unit_tile_fixture.h"

#include "app/profile_storage.h"
#include "app/ui/button_menu_dlg.h"
#include "callerdb/caller_info.h"
#include "link/comm_interface.h"
#include "modal_script.h"
#include "platform/window.h"
#include "registers/qx4_config_base.h"
#include "support/operator_hands.h"
#include "support/temp_dir.h"
#include "unit/kpl_base.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

using tiletest::kBound;
using tiletest::PumpUntil;

// Saving an image does not create missing folders, so they are made first. A failed save is
// reported without ending the test that took the picture.
void Save(const QImage& image, const std::string& name)
{
    const std::string path = windowtest::ScreenshotPath(name + ".png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(image.save(QString::fromStdString(path))) << path;
}

// Runs the script once on the first modal dialog of type T up for clicks; a dialog
// the script leaves open is rejected after the bound, so a test never hangs.
template <typename T>
class WhenModal {
public:
    // Must be constructed before the click that opens the dialog: that click can block in the
    // dialog's own event loop, and the timer started here is what gets the script to run inside
    // it.
    explicit WhenModal(std::function<void(T&)> script) : m_script(std::move(script))
    {
        // The bound is measured from construction, so the time spent waiting for the dialog to
        // appear counts too.
        m_started = std::chrono::steady_clock::now();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }
    // Becomes true as the script starts, not when it has finished. A script that an ASSERT leaves
    // early has therefore run as well.
    bool Ran() const { return m_ran; }

private:
    // Each tick either looks for the dialog and runs the script, or, once that is done, watches
    // for a dialog left open. Both go on ticking until no modal window remains.
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!m_ran) {
            // A modal window of another type, or one not yet ready for clicks, is passed over and
            // looked at again on the next tick.
            if (auto* dialog = dynamic_cast<T*>(modal); dialog != nullptr && m_up(*dialog)) {
                // Set before the call, so the script cannot be started a second time, whatever it
                // does to the dialog or however early it returns.
                m_ran = true;
                m_script(*dialog);
            }
        } else if (modal != nullptr && std::chrono::steady_clock::now() - m_started > kBound) {
            // ADD_FAILURE does not return, so the dialog is still closed after the failure is
            // recorded. An ASSERT here would leave the test blocked in DoModal.
            ADD_FAILURE() << "a dialog stayed open";
            // The cast is unchecked: a modal window met here has to be a QDialog, though it need
            // not be of type T.
            static_cast<QDialog*>(modal)->done(-99);
        }
        // The timer outlives the script on purpose while a modal window is up, because the check
        // for a dialog left open depends on it.
        if (m_ran && modal == nullptr)
            m_timer.stop();
    }

    std::function<void(T&)> m_script;
    // Declared after the script and therefore destroyed before it, so no tick can reach a script
    // that is already gone.
    QTimer m_timer;
    testsupport::UpForClicks m_up;
    bool m_ran = false;
    std::chrono::steady_clock::time_point m_started;
};

void ClickKey(CNumPadDlg& pad, int id)
{
    QTest::mouseClick(&pad.Key(id), Qt::LeftButton);
}

void ClickKeys(CNumPadDlg& pad, std::string_view digits)
{
    for (const char c : digits) {
        // Anything but "*" and "#" is taken for a digit and added to the id of key 0, so '5' gives
        // key 905. The string may hold digits, "*" and "#" and nothing else.
        const int id = c == '*' ? numpad::kKeyStar : c == '#' ? numpad::kKeyHash : numpad::kKeyDigit0 + (c - '0');
        ClickKey(pad, id);
    }
    // Lets events queued by the clicks be handled before the caller reads the number or the
    // display.
    QCoreApplication::processEvents();
}

// A window that receives the commands the dial panel posts to its parent.
class CommandSink : public QWidget, public platform::Window {
public:
    std::vector<std::uint32_t> commands;
    long Count(std::uint32_t id) const { return std::count(commands.begin(), commands.end(), id); }
    // Pumps until every command posted here so far has arrived: posted commands
    // keep their order, so a marker posted now comes after them. What a check
    // counts then no longer depends on how fast a loaded machine pumps.
    bool AllPostedArrived()
    {
        // Earlier markers stay in the list, so the wait is for one more than before. Waiting for a
        // count of one would end at once on the second call.
        const long before = Count(kArrivedMarker);
        if (!Handle().PostCommand(kArrivedMarker))
            return false;
        return platform::PumpFor(kBound, [&] { return Count(kArrivedMarker) > before; });
    }
    // Markers are recorded beside the real commands, so this id must differ from every command id
    // a test counts.
    static constexpr std::uint32_t kArrivedMarker = 49999;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t) override { commands.push_back(id); }
};

class DialWindows : public tiletest::UnitTile {
protected:
    // An online tile whose lines can be called.
    void StartCallableTile()
    {
        StartOnlineTile();
        // Being online is not enough: a click on the line's button means a call only once the
        // button reads CALL.
        ASSERT_TRUE(PumpUntil([&] { return Text("BtnConn0") == "CALL"; }));
    }
    // Returns copies in the order of the unit's list, so front() is the first command of that
    // kind.
    std::vector<unitsim::UnitCommand> CommandsOf(std::uint8_t command) const
    {
        std::vector<unitsim::UnitCommand> found;
        for (const unitsim::UnitCommand& received : lines->Commands()) {
            if (received.Command() == command)
                found.push_back(received);
        }
        return found;
    }
};

// ---- the dial dialog ----

TEST_F(DialWindows, DialDialogKeypadKeyboardAndSelect)
{
    CCallDlg dialog(CCallDlg::kTemplateWithoutPhoneBook, nullptr, gui);
    // Twelve numbers go in; ten stay, the newest first, and it is shown first.
    for (int i = 0; i < 12; ++i)
        dialog.RecentNumbers().Add("0301000" + std::to_string(i));
    ASSERT_EQ(dialog.RecentNumbers().GetCount(), 10);
    EXPECT_EQ(dialog.RecentNumbers().GetAt(0), "030100011");
    // The numbers end in 0 to 11 and the first two have dropped out, so the oldest one left is
    // that of i = 2.
    EXPECT_EQ(dialog.RecentNumbers().GetAt(9), "03010002");

    // The first lambda blocks in DoModal while the second works the open dialog. The checks below
    // therefore see the result and the number as the dialog left them.
    const int result = windowtest::RunModalScript(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            EXPECT_EQ(dialog.GetNumber(), "030100011");
            EXPECT_TRUE(dialog.SelectButton().isEnabled());
            EXPECT_FALSE(dialog.HdCallButton().isVisible()); // no HD without Configure
            EXPECT_FALSE(dialog.ClearButton().isVisible());

            // All-clear empties the number but keeps the dialog open, and with nothing to select
            // the button goes grey.
            ClickKey(dialog, numpad::kKeyAllClear);
            EXPECT_EQ(dialog.GetNumber(), "");
            EXPECT_FALSE(dialog.SelectButton().isEnabled());
            ClickKeys(dialog, "0301");
            // A digit typed while a key has the focus acts as that key.
            QTest::keyClick(&dialog.Key(905), Qt::Key_5, Qt::NoModifier);
            QTest::keyClick(&dialog.Key(905), Qt::Key_NumberSign, Qt::NoModifier);
            QCoreApplication::processEvents();
            EXPECT_EQ(dialog.GetNumber(), "03015#");
            // A letter goes into the number: it cannot be selected, SELECT shows alone.
            QTest::keyClick(&dialog.Key(901), Qt::Key_A, Qt::NoModifier);
            // A letter has no key of its own, so it is not turned into a key press but lands in
            // the number, even though a key has the focus.
            EXPECT_EQ(dialog.GetNumber(), "03015#a");
            EXPECT_FALSE(dialog.SelectButton().isEnabled());
            // The caption drops the number as soon as it cannot be selected, and shows it again
            // once "#a" has been removed.
            EXPECT_EQ(dialog.SelectButton().GetWindowText().find("03015"), std::string::npos);
            // C with the whole number selected takes only the last character.
            dialog.SelectAll();
            ClickKey(dialog, numpad::kKeyClear);
            EXPECT_EQ(dialog.GetNumber(), "03015#");
            ClickKey(dialog, numpad::kKeyClear);
            EXPECT_EQ(dialog.GetNumber(), "03015");
            EXPECT_TRUE(dialog.SelectButton().isEnabled());
            EXPECT_NE(dialog.SelectButton().GetWindowText().find("03015"), std::string::npos);
            // Backspace typed on a key is C; "*" first cannot be selected.
            QTest::keyClick(&dialog.Key(900), Qt::Key_Backspace, Qt::NoModifier);
            QCoreApplication::processEvents();
            EXPECT_EQ(dialog.GetNumber(), "0301");
            // Moves the cursor to the front without selecting, so that "*" is inserted before 0301
            // and does not replace it.
            dialog.NumberEdit().home(false);
            QTest::keyClick(&dialog.NumberEdit(), Qt::Key_Asterisk, Qt::NoModifier);
            EXPECT_EQ(dialog.GetNumber(), "*0301");
            EXPECT_FALSE(dialog.SelectButton().isEnabled());
            // Enter on a number that cannot be selected ends nothing.
            QTest::keyClick(&dialog.NumberEdit(), Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog.isVisible());
            dialog.NumberEdit().home(false);
            // Delete at the front takes the "*" away again. With the cursor then at the end, 99 is
            // appended and the number becomes 030199, which may be selected.
            QTest::keyClick(&dialog.NumberEdit(), Qt::Key_Delete, Qt::NoModifier);
            dialog.NumberEdit().end(false);
            ClickKeys(dialog, "99");
            Save(dialog.grab().toImage(), "dial_dialog");
            QTest::mouseClick(&dialog.SelectButton(), Qt::LeftButton);
        });
    EXPECT_EQ(result, CCallDlg::kResultSelected);
    EXPECT_EQ(dialog.GetNumber(), "030199");
    // Without Configure the call kind stays at its plain value of 0.
    EXPECT_EQ(dialog.GetCallKind(), 0);
}

TEST_F(DialWindows, RecentNumbersMenuOfTheDialDialogSetsTheNumber)
{
    CCallDlg dialog(CCallDlg::kTemplateWithoutPhoneBook, nullptr, gui);
    dialog.RecentNumbers().Add("0301");
    dialog.RecentNumbers().Add("0409");
    const int result = windowtest::RunModalScript(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            WhenModal<CButtonMenuDlg> menu([&](CButtonMenuDlg& recent) {
                // A failed ASSERT leaves just this lambda. The menu would then stay open until
                // WhenModal rejects it at its bound.
                ASSERT_EQ(recent.GetItemCount(), 2);
                EXPECT_EQ(recent.ItemButton(0).GetWindowText(), "0409");
                // Items 1.2 button heights apart, the closing button 1.1 times the space between them further.
                const int height = recent.ItemButton(0).height();
                const int pitch = recent.ItemButton(1).y() - recent.ItemButton(0).y();
                EXPECT_NEAR(pitch, 1.2 * height, 1.0);
                // With buttons 40 high the pitch is 48 and the space 8, so the closing button lies
                // 48 + 8.8 = 56.8 above the first item. The tolerance covers rounding to whole
                // pixels.
                EXPECT_NEAR(recent.ItemButton(0).y() - recent.CloseButton().y(), pitch + 1.1 * (pitch - height), 1.5);
                Save(recent.grab().toImage(), "dial_dialog_recent_menu");
                QTest::mouseClick(&recent.ItemButton(1), Qt::LeftButton);
            });
            // The click returns after the menu has closed, so the script's work can be checked
            // straight away while the dial dialog is still open.
            QTest::mouseClick(&dialog.RecentButton(), Qt::LeftButton);
            EXPECT_TRUE(menu.Ran());
            EXPECT_EQ(dialog.GetNumber(), "0301");
            // The cursor stands behind the last of the four digits, so further typing continues
            // the number.
            EXPECT_EQ(dialog.NumberEdit().cursorPosition(), 4);
            EXPECT_TRUE(dialog.SelectButton().isEnabled());
            // Return ends the dialog here because 0301 may be selected; on "*0301" the same key
            // does nothing.
            QTest::keyClick(&dialog.NumberEdit(), Qt::Key_Return, Qt::NoModifier);
        });
    EXPECT_EQ(result, CCallDlg::kResultSelected);
    EXPECT_EQ(dialog.GetNumber(), "0301");
}

TEST_F(DialWindows, DialDialogEndsWithHdCallCloseAndClear)
{
    {
        CCallDlg dialog(CCallDlg::kTemplateWithoutPhoneBook, nullptr, gui);
        // Both HD flags are set and kind and value are 0, so the call is a plain one until HD CALL
        // is clicked, which makes it kind 2.
        dialog.Configure(true, 0, true, 0);
        dialog.RecentNumbers().Add("0409876");
        const int result = windowtest::RunModalScript(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                EXPECT_TRUE(dialog.HdCallButton().isVisible());
                // SELECT ends where HD CALL begins.
                EXPECT_LE(dialog.SelectButton().geometry().right(), dialog.HdCallButton().geometry().left());
                Save(dialog.grab().toImage(), "dial_dialog_hd");
                QTest::mouseClick(&dialog.HdCallButton(), Qt::LeftButton);
            });
        EXPECT_EQ(result, CCallDlg::kResultSelected);
        EXPECT_EQ(dialog.GetCallKind(), 2);
        EXPECT_EQ(dialog.GetNumber(), "0409876");
    }
    {
        CCallDlg dialog(CCallDlg::kTemplateWithoutPhoneBook, nullptr, gui);
        const int result = windowtest::RunModalScript(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                EXPECT_EQ(dialog.GetNumber(), ""); // no recent number, no database
                QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
            });
        EXPECT_EQ(result, CCallDlg::kResultClosed);
    }
    {
        CCallDlg dialog(CCallDlg::kTemplateWithoutPhoneBook, nullptr, gui);
        // The preset number is shown because of select mode, which also brings up the clear button
        // that is hidden otherwise.
        dialog.SetSelectMode(true);
        dialog.SetNumber("0711");
        const int result = windowtest::RunModalScript(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                EXPECT_EQ(dialog.GetNumber(), "0711");
                ASSERT_TRUE(dialog.ClearButton().isVisible());
                QTest::mouseClick(&dialog.ClearButton(), Qt::LeftButton);
            });
        // This button closes the dialog with a result of its own, unlike the all-clear key, which
        // just empties the number.
        EXPECT_EQ(result, CCallDlg::kResultCleared);
    }
}

// ---- the DTMF pad ----

TEST_F(DialWindows, DtmfPadWithoutUnitOnlyShowsTheDigits)
{
    CDtmfPad pad(nullptr, gui);
    pad.SetUnitAndLine(nullptr, 3);
    windowtest::RunModalScript(
        pad, [&] { return pad.DoModal(); },
        [&] {
            EXPECT_EQ(pad.Title().text().toStdString(), "Send DTMF on line 4");
            ClickKeys(pad, "1234567890123456789012345");
            EXPECT_EQ(pad.DisplayText(), "   67890123456789012345");
            ClickKey(pad, numpad::kKeyAllClear);
            EXPECT_EQ(pad.DisplayText(), "   ");
            ClickKeys(pad, "7");
            ClickKey(pad, numpad::kKeyClear);
            EXPECT_EQ(pad.DisplayText(), "   ");
            // A letter typed on a key is no DTMF digit and goes nowhere.
            QTest::keyClick(&pad.Key(901), Qt::Key_A, Qt::NoModifier);
            QCoreApplication::processEvents();
            EXPECT_EQ(pad.DisplayText(), "   ");
            // Unlike in the dial dialog, a letter typed on a key does not end up in the number
            // field either.
            EXPECT_EQ(pad.NumberEdit().text(), "");
            QTest::mouseClick(&pad.CloseButton(), Qt::LeftButton);
        });

    // The wide pad kept as a window: showing clears it, CLOSE only hides it.
    CDtmfPad wide(nullptr, gui);
    // The mode is set before the window is created because it decides which template the pad is
    // built from.
    wide.SetKeypadMode(CNumPadDlg::kWideKeypadMode);
    ASSERT_TRUE(wide.CreateModeless(nullptr, nullptr));
    EXPECT_EQ(wide.GetTemplateId(), CDtmfPad::kWideTemplateId);
    wide.SetLine(5);
    wide.ShowPad(true);
    ClickKeys(wide, "*31#");
    EXPECT_EQ(wide.DisplayText(), "   *31#");
    Save(wide.grab().toImage(), "dial_dtmf_pad_wide");
    QTest::mouseClick(&wide.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(wide.isVisible());
    wide.ShowPad(true);
    EXPECT_TRUE(wide.isVisible());
    EXPECT_EQ(wide.DisplayText(), "   ");
}

TEST_F(DialWindows, EachDtmfKeyOnAConnectedLineSendsOneCommand160)
{
    StartCallableTile();
    ASSERT_TRUE(lines->IncomingCall(1, "0301234567"));
    ASSERT_TRUE(PumpUntil([&] { return Text("BtnConn1") == "ACCEPT"; }));
    Click("BtnConn1");
    ASSERT_TRUE(PumpUntil([&] { return Text("BtnConn1") == "CONNECT"; }));

    // CALL on the connected line opens the pad for line 2 (index 1).
    WhenModal<CDtmfPad> script([&](CDtmfPad& pad) {
        EXPECT_EQ(pad.Title().text().toStdString(), "Send DTMF on line 2");
        ClickKeys(pad, "12#");
        QTest::keyClick(&pad.Display(), Qt::Key_Asterisk, Qt::NoModifier);
        // "," typed into the display is sent; typed on a key it is not.
        QTest::keyClick(&pad.Display(), Qt::Key_Comma, Qt::NoModifier);
        QTest::keyClick(&pad.Key(901), Qt::Key_Comma, Qt::NoModifier);
        QTest::keyClick(&pad.Key(901), Qt::Key_9, Qt::NoModifier);
        EXPECT_EQ(pad.DisplayText(), "   12#*,9");
        // The commands travel over UDP and arrive after the key presses, so the script waits for
        // them before it closes the pad.
        EXPECT_TRUE(PumpUntil([&] { return lines->Line(1).dtmf == "12#*,9"; }));
        Save(pad.grab().toImage(), "dial_dtmf_pad");
        QTest::mouseClick(&pad.CloseButton(), Qt::LeftButton);
    });
    Click("BtnConn1");
    ASSERT_TRUE(PumpUntil([&] { return script.Ran() && QApplication::activeModalWidget() == nullptr; }));
    const auto sent = CommandsOf(160);
    // Seven characters were entered but six were sent: the comma typed on a key is the one left
    // out.
    ASSERT_EQ(sent.size(), 6u);
    std::string digits;
    for (const unitsim::UnitCommand& command : sent) {
        // Byte 1 carries the line index and the text starts at byte 2, with one character for each
        // command.
        EXPECT_EQ(command.bytes.at(1), 1);
        EXPECT_EQ(command.TextFrom(2).size(), 1u);
        digits += command.TextFrom(2);
    }
    // Joining the texts in the order received also proves that no key overtook another.
    EXPECT_EQ(digits, "12#*,9");
    EXPECT_EQ(lines->Line(0).dtmf, "");
}

// ---- the dial panel ----

TEST_F(DialWindows, NumberFromTheDialDialogIsDialledByTheTilesLine)
{
    StartCallableTile();
    // Declared before the panel so that the panel is destroyed first. A QWidget deletes children
    // it still has, and the panel lives on the stack.
    CommandSink mainWindow;
    mainWindow.resize(240, 140);
    CModeSelectorDlg panel(&mainWindow, gui);
    ASSERT_TRUE(panel.Create(CModeSelectorDlg::kTemplateId, &mainWindow));
    mainWindow.show();
    panel.show();
    // The tile asks the panel for the number when it dials, and reports the dialled number back,
    // which puts it into the panel's recent numbers.
    tile->SetNumberSource([&] { return panel.GetNumber(); });
    tile->SetDialledListener([&](const std::string& number, bool hd) { panel.AddDialledNumber(number, hd); });

    WhenModal<CCallDlg> script([&](CCallDlg& dialog) {
        EXPECT_EQ(dialog.GetNumber(), "");
        ClickKeys(dialog, "0301112233");
        QTest::mouseClick(&dialog.SelectButton(), Qt::LeftButton);
    });
    QTest::mouseClick(&panel.DialButton(), Qt::LeftButton);
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(panel.GetNumber(), "0301112233");
    EXPECT_FALSE(panel.IsHdOn());
    EXPECT_EQ(mainWindow.Count(CModeSelectorDlg::kHdChangedCommand), 0);

    Click("BtnConn0");
    ASSERT_TRUE(PumpUntil([&] { return !CommandsOf(164).empty(); }));
    const unitsim::UnitCommand dial = CommandsOf(164).front();
    // In the dial command the line index is in byte 1 as well, but the number begins at byte 4,
    // not at byte 2 as with DTMF.
    EXPECT_EQ(dial.bytes.at(1), 0);
    EXPECT_EQ(dial.TextFrom(4), "0301112233");
    ASSERT_TRUE(PumpUntil([&] { return Text("BtnConn0") == "CONNECT"; }));
    ASSERT_EQ(panel.RecentNumbers().GetCount(), 1);
    EXPECT_EQ(panel.RecentNumbers().GetAt(0), "0301112233");
    // The dialled number is left selected, so the next digit typed replaces it instead of
    // extending it.
    EXPECT_EQ(panel.NumberEdit().selectedText().toStdString(), "0301112233");

    // The panel beside the tile it feeds.
    panel.NumberEdit().deselect();
    const QImage tileImage = tile->grab().toImage();
    const QImage panelImage = panel.grab().toImage();
    QImage both(tileImage.width() + panelImage.width() + 8, std::max(tileImage.height(), panelImage.height()),
                QImage::Format_RGB32);
    // A new QImage has undefined contents, so the gap and the area below the shorter picture must
    // be filled before drawing.
    both.fill(QColor(0x2D, 0x2D, 0x2D));
    QPainter painter(&both);
    painter.drawImage(0, 0, panelImage);
    painter.drawImage(panelImage.width() + 8, 0, tileImage);
    // Painting has to end before the image is saved, while the painter itself lives on to the end
    // of the test.
    painter.end();
    Save(both, "dial_panel_beside_tile");
}

// The operator opens DIAL and types at once: the keys reach the number, as
// they would after a click into it.
TEST_F(DialWindows, DialDialogTakesTypingRightAfterItOpens)
{
    CommandSink mainWindow;
    mainWindow.resize(240, 140);
    CModeSelectorDlg panel(&mainWindow, gui);
    ASSERT_TRUE(panel.Create(CModeSelectorDlg::kTemplateId, &mainWindow));
    mainWindow.show();
    panel.show();
    QWidget* focused = nullptr;
    WhenModal<CCallDlg> script([&](CCallDlg& dialog) {
        // Read while the dialog is open, because the focus is elsewhere once it has closed.
        focused = QApplication::focusWidget();
        QTest::keyClicks(nullptr, "0301"); // where the keyboard's focus is
        QCoreApplication::processEvents();
        // keyClick has overloads for QWidget and QWindow, so a bare nullptr would be ambiguous.
        // keyClicks above takes widgets only and needs no cast.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
        QCoreApplication::processEvents();
        // If Return has not closed the dialog, SELECT does, so the check of the number below can
        // still tell whether the typing arrived.
        if (dialog.isVisible())
            QTest::mouseClick(&dialog.SelectButton(), Qt::LeftButton);
    });
    QTest::mouseClick(&panel.DialButton(), Qt::LeftButton);
    ASSERT_TRUE(script.Ran());
    EXPECT_NE(focused, nullptr);
    EXPECT_EQ(panel.GetNumber(), "0301");
}

TEST_F(DialWindows, DialPanelHdToggleAndRecentNumbers)
{
    CommandSink mainWindow;
    bool hdAvailable = true;
    CModeSelectorDlg panel(&mainWindow, gui);
    // Given before Create, so the toggle is there from the start. The lambda reads the variable by
    // reference, which lets the test take HD away later.
    panel.SetHdAvailability([&] { return hdAvailable; });
    ASSERT_TRUE(panel.Create(CModeSelectorDlg::kTemplateId, &mainWindow));
    mainWindow.show();
    panel.show();
    EXPECT_TRUE(panel.HdToggle().isVisible());
    EXPECT_LT(panel.NumberEdit().geometry().right(), panel.HdToggle().geometry().left());

    // The panel takes at most 20 typed characters.
    QTest::keyClicks(&panel.NumberEdit(), "0123456789012345678901234");
    // Of 25 characters the first 20 stay, while the DTMF display keeps the last 20.
    EXPECT_EQ(panel.GetNumber(), "01234567890123456789");

    QTest::mouseClick(&panel.HdToggle(), Qt::LeftButton);
    EXPECT_TRUE(panel.IsHdOn());
    EXPECT_EQ(panel.HdToggle().NormalImageIndex(), 5);
    // The command is posted, not sent directly, so counting before the queue is drained could miss
    // it.
    ASSERT_TRUE(mainWindow.AllPostedArrived());
    EXPECT_EQ(mainWindow.Count(CModeSelectorDlg::kHdChangedCommand), 1);
    panel.RecentNumbers().Add("0409");
    panel.RecentNumbers().Add("H0301");
    Save(panel.grab().toImage(), "dial_panel_hd");

    // While HD is shown an HD entry reads "HD 0301"; choosing it keeps HD on.
    WhenModal<CButtonMenuDlg> hdMenu([&](CButtonMenuDlg& menu) {
        EXPECT_EQ(menu.GetItemCount(), 2);
        // The entry added last comes first, so the HD number is item 0 although 0409 was added
        // before it.
        EXPECT_EQ(menu.ItemButton(0).GetWindowText(), "HD 0301");
        EXPECT_EQ(menu.ItemButton(1).GetWindowText(), "0409");
        Save(menu.grab().toImage(), "dial_panel_recent_menu");
        QTest::mouseClick(&menu.ItemButton(0), Qt::LeftButton);
    });
    QTest::mouseClick(&panel.RecentButton(), Qt::LeftButton);
    ASSERT_TRUE(hdMenu.Ran());
    EXPECT_EQ(panel.GetNumber(), "0301");
    EXPECT_TRUE(panel.IsHdOn());
    ASSERT_TRUE(mainWindow.AllPostedArrived());
    EXPECT_EQ(mainWindow.Count(CModeSelectorDlg::kHdChangedCommand), 1); // HD did not change

    // The last HD unit goes: the toggle goes, HD switches off, the main window hears once.
    hdAvailable = false;
    // Called twice on purpose: the second call finds nothing changed and must not post again. The
    // count of 2 below is one for switching on and one for switching off.
    panel.UpdateHdButton();
    panel.UpdateHdButton();
    EXPECT_FALSE(panel.HdToggle().isVisible());
    EXPECT_FALSE(panel.IsHdOn());
    // With the toggle hidden the number field grows to the right edge where the toggle ended.
    EXPECT_EQ(panel.NumberEdit().geometry().right(), panel.HdToggle().geometry().right());
    ASSERT_TRUE(mainWindow.AllPostedArrived());
    EXPECT_EQ(mainWindow.Count(CModeSelectorDlg::kHdChangedCommand), 2);

    // Without HD the entry shows as the number alone and sets HD off.
    WhenModal<CButtonMenuDlg> plainMenu([&](CButtonMenuDlg& menu) {
        EXPECT_EQ(menu.ItemButton(0).GetWindowText(), "0301");
        QTest::mouseClick(&menu.ItemButton(0), Qt::LeftButton);
    });
    QTest::mouseClick(&panel.RecentButton(), Qt::LeftButton);
    ASSERT_TRUE(plainMenu.Ran());
    EXPECT_FALSE(panel.IsHdOn());
    ASSERT_TRUE(mainWindow.AllPostedArrived());
    // HD was already off, so choosing the entry changes nothing and posts no command.
    EXPECT_EQ(mainWindow.Count(CModeSelectorDlg::kHdChangedCommand), 2);
    Save(panel.grab().toImage(), "dial_panel");
}

// ---- the phone book's number bar ----

TEST_F(DialWindows, NumberBarPickTellsTheParentCall)
{
    CCallerInfo caller;
    caller.m_state = caller_record::kFound;
    caller.m_numbers.AppendPart("0301234567");
    caller.m_numberTypes.AppendPart("Office");
    caller.m_numbers.AppendPart("0307777");
    caller.m_numberTypes.AppendPart("HD");
    CommandSink phoneBook;
    phoneBook.resize(200, 220);
    CNumberBar bar(&phoneBook, gui);
    ASSERT_TRUE(bar.Create(CNumberBar::kTemplateId, &phoneBook));
    bar.SetCaller(caller, "0301234567", "HD", {});
    phoneBook.show();
    bar.show();
    ASSERT_EQ(bar.List().count(), 2);
    // The first row is current because its number equals the one passed to SetCaller, and its type
    // "Office" is not the HD type.
    EXPECT_EQ(bar.List().currentRow(), 0);
    EXPECT_FALSE(bar.IsHd());

    // The item's rectangle is in coordinates of the list's viewport, so the click has to go to the
    // viewport and not to the list itself.
    const QRect second = bar.List().visualItemRect(bar.List().item(1));
    QTest::mouseClick(bar.List().viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(bar.GetNumber(), "0307777");
    EXPECT_TRUE(bar.IsHd());
    // The number is already chosen when the click returns, but the command to the parent is posted
    // and has to be waited for.
    ASSERT_TRUE(PumpUntil([&] { return phoneBook.Count(CNumberBar::kCallCommand) == 1; }));
    Save(bar.grab().toImage(), "dial_number_bar");
}

// ---- the settings dialogs ----

TEST_F(DialWindows, DtmfSettingsChooseAModeOrOnlyShowIt)
{
    {
        CDtmfSettingsDlg dialog;
        // The mode goes in and comes out through this field: 1 selects "Standard", and after OK it
        // holds 2 for "Game Show".
        dialog.m_mode = 1;
        dialog.m_useDtmf = 1;
        const int result = windowtest::RunModalScript(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                EXPECT_EQ(dialog.ModeCombo().currentText().toStdString(), "Standard");
                Save(dialog.grab().toImage(), "dial_dtmf_settings");
                dialog.ModeCombo().setCurrentIndex(dialog.ModeCombo().findText("Game Show"));
                QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
            });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.m_mode, 2);
    }
    {
        CDtmfSettingsDlg dialog;
        dialog.m_mode = 3;
        dialog.m_readOnly = true;
        const int result = windowtest::RunModalScript(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                // Read-only mode hides both OK and Cancel, so the separate close button is the way
                // out. It ends the dialog with IDCANCEL and leaves the mode at 3.
                EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isVisible());
                EXPECT_FALSE(dialog.GetDlgItem(IDCANCEL)->isVisible());
                EXPECT_FALSE(dialog.ModeCombo().isEnabled());
                EXPECT_EQ(dialog.ModeCombo().currentText().toStdString(), "Event Mode");
                QWidget* close = dialog.GetDlgItem(CDtmfSettingsDlg::kCloseId);
                ASSERT_TRUE(close->isVisible());
                QTest::mouseClick(close, Qt::LeftButton);
            });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(dialog.m_mode, 3);
    }
}

TEST_F(DialWindows, AgcAndExpanderSwitchTheLinesBitOnly)
{
    CQx4ConfigBase config;
    config.agcEnable.SetOnForLine(2, true);
    config.agcEnable.SetOnForLine(4, true);
    {
        // A line the unit does not have switches nothing.
        CEditAgcEcEnableDlg beyond;
        beyond.SetConfiguration(&config, 34);
        windowtest::RunModalScript(
            beyond, [&] { return beyond.DoModal(); },
            [&] { QTest::mouseClick(beyond.GetDlgItem(IDOK), Qt::LeftButton); });
        EXPECT_TRUE(config.agcEnable.IsOnForLine(2));
    }
    CEditAgcEcEnableDlg dialog;
    dialog.SetConfiguration(&config, 2);
    const int result = windowtest::RunModalScript(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            EXPECT_EQ(dialog.GetDlgItem(CEditAgcEcEnableDlg::kLabelId)->property("text").toString().toStdString(),
                      "Line 2 :");
            EXPECT_EQ(dialog.AgcCombo().currentText().toStdString(), "ON");
            EXPECT_EQ(dialog.ExpanderCombo().currentText().toStdString(), "OFF");
            Save(dialog.grab().toImage(), "dial_agc_expander");
            // The two values are moved in opposite directions, AGC to OFF and the expander to ON.
            // Writing one choice to the other's bit would therefore show in the checks below.
            dialog.AgcCombo().setCurrentIndex(dialog.AgcCombo().findText("OFF"));
            dialog.ExpanderCombo().setCurrentIndex(dialog.ExpanderCombo().findText("ON"));
            QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
        });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(config.agcEnable.IsOnForLine(2));
    EXPECT_TRUE(config.agcEnable.IsOnForLine(4));
    EXPECT_TRUE(config.expanderEnable.IsOnForLine(2));
    EXPECT_FALSE(config.expanderEnable.IsOnForLine(4));
}

} // namespace
