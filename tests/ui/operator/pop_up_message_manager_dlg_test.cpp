// A unit's pop-up message history: every message is listed with its time;
// the box pops up only while the unit's tile is selected, otherwise the box
// type's default answer comes back at once; closing the window hides it.
#include "ui/operator/pop_up_message_manager_dlg.h"

#include "app/ui/tcx_msg_box.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "unit/qx4.h"
#include "unit/unit_services.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <vector>

namespace {

// Messages go into a CPopUpMessageManagerDlg whose box runner is replaced by a recorder, so no
// modal box blocks the test. Two records result: `shown` holds the messages that reached the
// runner, while the history's own entries and tree rows hold all of them. Suppression changes the
// first record and the answer, never the second. One test leaves the runner out and answers the
// real box from a timer, and another reaches the history through a CQx4 that created it from its
// services.
class MessageHistory : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no window is built without its
    // resources.
    void SetUp() override { ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText(); }

    // The history whose boxes are recorded here and answered with `answer`.
    std::unique_ptr<CPopUpMessageManagerDlg> MakeHistory(int answer = 1)
    {
        // The answer is captured by value because the parameter is gone by the time a box is
        // asked. The fixture is captured by pointer, so the history must not outlive it.
        return std::make_unique<CPopUpMessageManagerDlg>(nullptr, [this, answer](const UnitMessage& m, QWidget*) {
            shown.push_back(m);
            return answer;
        });
    }
    static std::vector<std::string> Row(const QTreeWidget& list, int row)
    {
        // A row that does not exist gives an empty vector, so a caller that indexes the result
        // needs the row to be there.
        const QTreeWidgetItem* item = list.topLevelItem(row);
        if (item == nullptr)
            return {};
        // The columns are time, caption and text, in this order.
        return {item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString()};
    }

    windowtest::LanguageResources resources;
    std::vector<UnitMessage> shown;
};

TEST_F(MessageHistory, SuppressedBoxesAnswerWithTheirDefaultAtOnce)
{
    // Only the low four bits choose the answer: 0x24 and 0x114 both end in 4 and give 7, and 0x31
    // ends in 1 and gives 2. A value without an entry of its own, such as 0x0F, falls back to 1.
    const std::pair<unsigned, int> cases[] = {
        {0x00, 1}, {0x01, 2}, {0x02, 3}, {0x03, 7}, {0x04, 7}, {0x05, 2},  {0x06, 1},
        {0x24, 7}, {0x30, 1}, {0x31, 2}, {0x40, 1}, {0x0F, 1}, {0x114, 7}, // icons and higher bits do not count
    };
    // No default answer is 99, so a message that reached the runner by mistake would show up in
    // the comparison.
    auto history = MakeHistory(99);
    history->SetPopUpsSuppressed(true);
    for (const auto& [type, answer] : cases) {
        EXPECT_EQ(history->ShowMessageWithCaption("Drop the call?", "Line 1", type, nullptr, 0xFFFFFF, 0x0000FF),
                  answer)
            << type;
        EXPECT_EQ(history->ShowMessage("Drop the call?", type, nullptr, 0xFFFFFF, 0x0000FF), answer) << type;
    }
    EXPECT_TRUE(shown.empty());
    // Each case sends two messages, one with a caption and one without, so 13 cases leave 26
    // entries.
    EXPECT_EQ(history->GetEntries().size(), 2 * std::size(cases));
    EXPECT_EQ(history->GetList().topLevelItemCount(), static_cast<int>(2 * std::size(cases)));
    EXPECT_FALSE(history->isVisible()); // nothing covers the operator's screen
}

TEST_F(MessageHistory, PopsUpWhileSelectedAndRecordsEitherWay)
{
    // The default for 0x24 is 7, so an answer of 6 can only come from the runner and tells which
    // path was taken.
    auto history = MakeHistory(6);
    EXPECT_EQ(history->ShowMessageWithCaption("Download now?", "Firmware", 0x24, nullptr, 0xFFFFFF, 0x0000FF), 6);
    history->SetPopUpsSuppressed(true);
    EXPECT_EQ(history->ShowMessageWithCaption("Download now?", "Firmware", 0x24, nullptr, 0xFFFFFF, 0x0000FF), 7);
    history->SetPopUpsSuppressed(false);
    EXPECT_EQ(history->ShowMessage("Phone Book successfully exported!", 0, nullptr, 0xFFFFFF, 0x00D200), 6);

    // Three messages were sent and the middle one was suppressed. The count is asserted because
    // the lines below index the vector.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Download now?");
    EXPECT_EQ(shown[0].caption, "Firmware");
    EXPECT_EQ(shown[0].boxType, 0x24u);
    // The last argument of the call arrives as the background colour.
    EXPECT_EQ(shown[0].backgroundColour, 0x0000FFu);
    EXPECT_EQ(shown[1].caption, ""); // the application title on the box
    EXPECT_EQ(shown[1].backgroundColour, 0x00D200u);

    const QTreeWidget& list = history->GetList();
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(Row(list, 0)[1], "Firmware");
    EXPECT_EQ(Row(list, 1)[2], "Download now?");
    EXPECT_EQ(Row(list, 2)[1], " "); // no caption: a blank
    // Each row carries its own index in the user data of column 0, counted from 0 in order of
    // arrival.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list.topLevelItem(row)->data(0, Qt::UserRole).toInt(), row);
}

TEST_F(MessageHistory, RowsCarryTheLocalTimeOfTheMessage)
{
    auto history = MakeHistory();
    // The exact time cannot be predicted, so the entry's time is bracketed between two readings of
    // the same clock.
    const auto before = std::chrono::system_clock::now();
    history->AddMessage("Unit not responding", "Unit 3", 0x30);
    const auto after = std::chrono::system_clock::now();
    ASSERT_EQ(history->GetEntries().size(), 1u);
    const auto time = history->GetEntries()[0].time;
    EXPECT_LE(before, time);
    EXPECT_LE(time, after);

    // The expected text is built from the entry's own time, not from `before`, so a second that
    // ticks over in between cannot break the comparison.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char expected[128] = {};
    // %c follows the C locale of the process, so the row matches as long as it is formatted in the
    // same locale.
    std::strftime(expected, sizeof expected, "%c", &local);
    EXPECT_EQ(Row(history->GetList(), 0), (std::vector<std::string>{expected, "Unit 3", "Unit not responding"}));
}

TEST_F(MessageHistory, ClosingHidesAndShowBringsTheSameRowsBack)
{
    auto history = MakeHistory();
    history->AddMessage("First", "A", 0);
    history->Show();
    // The window must be on screen before it is clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history.get()));
    auto* close = dynamic_cast<QAbstractButton*>(history->GetDlgItem(IDCANCEL));
    // The cast gives null when the control is missing or is not a button, and the click below
    // needs a real one.
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(history->isVisible());

    // Added while the window is hidden: the row must be there when it is shown again.
    history->AddMessage("Second", "B", 0);
    static_cast<UnitMessageHistory&>(*history).ShowHistoryWindow(); // as the main window's "Extras" does
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(history->GetList().topLevelItemCount(), 2);
    QTest::keyClick(history.get(), Qt::Key_Escape);
    EXPECT_FALSE(history->isVisible());
    history->Show();
    // The first row survived two closings, so closing neither destroys the window nor clears its
    // list.
    EXPECT_EQ(Row(history->GetList(), 0)[2], "First");
}

TEST_F(MessageHistory, WithoutARunnerTheStyledBoxAsks)
{
    CPopUpMessageManagerDlg history;
    QTimer poll;
    std::string seen;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The timer also fires before the box is up and while it closes. A set `seen` marks the
        // box as answered, so it is clicked just once.
        auto* box = dynamic_cast<CVexTcxMsgBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || !seen.empty())
            return;
        seen = box->windowTitle().toStdString();
        // The button is looked up by the answer it gives, and clicking it ends the modal call with
        // 6.
        box->ButtonWindow(6)->click();
    });
    // Must start before the message is shown: that call does not return until the box is answered,
    // and its event loop drives the timer.
    poll.start(5);
    EXPECT_EQ(history.ShowMessageWithCaption("Download firmware now?", "Firmware", 0x24, nullptr, 0xFFFFFF, 0x0000FF),
              6);
    EXPECT_EQ(seen, "Firmware");
}

TEST_F(MessageHistory, UnitMessagesGoThroughTheHistoryItsServicesMake)
{
    // Only a view of the history; ownership passes to the unit with the returned pointer.
    CPopUpMessageManagerDlg* made = nullptr;
    UnitServices services;
    services.makeMessageHistory = [&] {
        auto history = MakeHistory();
        made = history.get();
        return history;
    };
    CQx4 unit(std::move(services));
    // Already set here, so the unit's constructor calls the factory and the history exists from
    // the start.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&unit.GetMessageHistory(), made);
    made->SetPopUpsSuppressed(true);
    UnitMessage message;
    message.text = "There is an old XILINX file available (C:OLD.XSW).";
    message.boxType = 0x24;
    // Suppressed, so the answer is the default 7 for type 0x24, yet the message is still listed.
    EXPECT_EQ(unit.GetMessageHistory().ShowMessage(message), 7);
    EXPECT_EQ(made->GetList().topLevelItemCount(), 1);
}

TEST_F(MessageHistory, Screenshot)
{
    auto history = MakeHistory();
    // Keeps the runner out of it; the rows for the picture are listed all the same.
    history->SetPopUpsSuppressed(true);
    history->ShowMessageWithCaption("Connection to unit lost!", "Unit 3 - Studio A", 0x30, nullptr, 0xFFFFFF, 0x0000FF);
    history->ShowMessageWithCaption("You are using an incompatible firmware on the ROVAN QX4 Riredovo !\n\n"
                                    "Do you want to download firmware version 2.424 now?",
                                    "ROVAN QX4 Riredovo", 0x24, nullptr, 0xFFFFFF, 0x0000FF);
    history->ShowMessage("Phone Book successfully imported!", 0, nullptr, 0xFFFFFF, 0x00D200);
    history->ShowMessageWithCaption("Configuration dialog is already open on Studio 1/PC 2!\n\n"
                                    "It is not allowed to open the configuration dialog on more than one place!",
                                    "Unit 1 - News", 0x30, nullptr, 0xFFFFFF, 0x0000FF);
    history->ShowMessageWithCaption("Error : File not found", "Unit 7 - Sport", 0x30, nullptr, 0xFFFFFF, 0x0000FF);
    history->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history.get()));
    history->GetList().setCurrentItem(history->GetList().topLevelItem(1));
    history->GetList().topLevelItem(1)->setSelected(true);
    // Saving returns false when the picture cannot be written, which fails the test.
    EXPECT_TRUE(history->grab().save(QString::fromStdString(windowtest::ScreenshotPath("pop_up_message_history.png"))));
}

} // namespace
