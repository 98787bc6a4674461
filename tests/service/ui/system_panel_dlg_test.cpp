// The System Panel as a service engineer uses it, against a simulated unit on
// UDP loopback whose text console answers: a typed command reaches the unit and
// its answer shows; the console's own words are answered by the panel; the
// list chooses which of the unit log's texts show. Screenshot:
// screenshots/system_panel.png.
#include "service/ui/system_panel_dlg.h"

#include "controls/lists/history_combo.h"
#include "support/udp_unit_console.h"
#include "unit/unit_command_telegrams.h"
#include "unit/unit_log.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/text_console.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

class SystemPanelDlgTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    static constexpr auto kBound = 30000ms; // the simulated unit answers at once; a bound for a loaded machine

    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return unit->GetConnectionState() == CKplBase::kStateOnline; }));
        panel = std::make_unique<CSystemPanelDlg>(CSystemPanelDlg::Context{"/tmp/settings.dat", 1});
        panel->Attach(unit.get());
        panel->ShowPanel();
    }
    void TearDown() override
    {
        panel.reset();
        Close();
    }

    void Type(const char* text)
    {
        QWidget* edit = panel->GetCommandCombo().lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); // over whatever the line holds
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    bool Shows(const char* text) const { return panel->GetOutput().toPlainText().contains(QString::fromLatin1(text)); }
    bool WaitShows(const char* text) const
    {
        return platform::PumpFor(kBound, [&] { return Shows(text); });
    }
    void ClickSource(int row)
    {
        QListWidget& list = panel->GetSourceList();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }

    windowtest::LanguageResources resources;
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    unitsim::UnitFileServer files{sim};
    unitsim::UnitSyncFiles syncFiles{files};
    unitsim::TextConsole textConsole{sim};
    std::unique_ptr<CSystemPanelDlg> panel;
};

TEST_F(SystemPanelDlgTest, ATypedCommandReachesTheUnitAndItsAnswerShows)
{
    Type("ver");
    ASSERT_TRUE(WaitShows("QX4 firmware 2.420")) << panel->GetOutput().toPlainText().toStdString();
    EXPECT_EQ(textConsole.Received(), std::vector<std::string>{"ver"});
    // "reset" is no console word: it goes to the unit unchanged.
    Type("reset");
    ASSERT_TRUE(WaitShows("Unknown command: reset"));
    EXPECT_EQ(textConsole.Received().back(), "reset");
    // The history keeps the commands, newest first, and the text stays selected for the next one.
    CHistoryCombo& combo = panel->GetCommandCombo();
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0).toStdString(), "reset");
    EXPECT_EQ(combo.lineEdit()->selectedText().toStdString(), "reset");

    Type("help");
    ASSERT_TRUE(WaitShows("uptime  seconds since start"));
    EXPECT_TRUE(panel->GetOutput().grab().save(QString::fromStdString(windowtest::ScreenshotPath("system_panel.png"))));
    EXPECT_TRUE(panel->grab().save(QString::fromStdString(windowtest::ScreenshotPath("system_panel_window.png"))));
}

// A command longer than a telegram carries is not cut and sent: the panel says
// so and the unit gets nothing; one of exactly 120 characters goes whole.
TEST_F(SystemPanelDlgTest, ACommandLongerThanATelegramCarriesIsRefusedNotCut)
{
    const std::string longest = "echo " + std::string(115, 'x');
    Type(longest.c_str());
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return textConsole.Received().size() == 1; }));
    EXPECT_EQ(textConsole.Received().back(), longest);

    Type(("echo " + std::string(295, 'y')).c_str());
    ASSERT_TRUE(WaitShows("The command is longer than 120 characters and was not sent."));
    platform::PumpFor(200ms, [] { return false; });
    EXPECT_EQ(textConsole.Received().size(), 1u);
}

TEST_F(SystemPanelDlgTest, TheConsoleWordsAreAnsweredByThePanel)
{
    const auto sentBefore = textConsole.Received().size();
    Type("SHOWIPSTATISTIC");
    EXPECT_TRUE(Shows("IP Statistic activated."));
    EXPECT_TRUE(IsIpStatisticLogging());
    Type("hideipstatistic");
    EXPECT_TRUE(Shows("IP Statistic deactivated."));
    EXPECT_FALSE(IsIpStatisticLogging());
    Type("showprofilepath");
    EXPECT_TRUE(Shows("/tmp/settings.dat"));
    Type("streamtest");
    EXPECT_TRUE(Shows("StreamingClient not loaded"));
    Type("shellexecute notepad.exe|x.txt");
    EXPECT_TRUE(Shows("shellexecute \"notepad.exe\" x.txt"));
    Type("showinterfacestatistic");
    EXPECT_GT(panel->GetOutput().toPlainText().count(QLatin1Char('\n')), 10);
    // None of them went to the unit's console.
    platform::PumpFor(200ms, [] { return false; });
    EXPECT_EQ(textConsole.Received().size(), sentBefore);
}

TEST_F(SystemPanelDlgTest, WithBothSourcesDeselectedOnlyTheAnswersShow)
{
    QListWidget& list = panel->GetSourceList();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text().toStdString(), "KPL");
    EXPECT_EQ(list.item(1)->text().toStdString(), "PC");
    EXPECT_TRUE(list.item(0)->isSelected() && list.item(1)->isSelected());

    ClickSource(0);
    ClickSource(1);
    EXPECT_EQ(unit->GetLog().GetMask(), 0);
    Type("ver");
    EXPECT_TRUE(platform::PumpFor(kBound, [&] { return textConsole.Received().size() == 1; }));
    Type("showprofilepath"); // the panel answers it at once
    EXPECT_TRUE(Shows("/tmp/settings.dat"));
    // The unit's answer is on its way: a shown one ends the wait (and fails);
    // correct code passes however slowly the machine delivers it.
    EXPECT_FALSE(platform::PumpFor(2000ms, [&] { return Shows("QX4 firmware"); })) << "the unit's text is not chosen";

    ClickSource(0); // "KPL" again
    EXPECT_EQ(unit->GetLog().GetMask(), 1);
    Type("ver");
    EXPECT_TRUE(WaitShows("QX4 firmware"));
}

TEST_F(SystemPanelDlgTest, ClosingHidesThePanelAndTellsTheUnitWindow)
{
    unit->GetUpdateObject().SetFlag(CSystemPanelDlg::kPanelClosedFlag, false);
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(unit->GetUpdateObject().IsFlagSet(CSystemPanelDlg::kPanelClosedFlag));
    // A detached panel sends nothing.
    panel->Attach(nullptr);
    panel->RunCommand("ver");
    platform::PumpFor(300ms, [] { return false; });
    EXPECT_TRUE(textConsole.Received().empty());
}

TEST(SystemPanelCaption, ASecondInstanceSaysSo)
{
    windowtest::LanguageResources resources;
    ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
    for (const auto& [instance, caption] : {std::pair{1, "System Panel"}, std::pair{2, "System Panel - 2. Instance"}}) {
        CSystemPanelDlg panel(CSystemPanelDlg::Context{"", instance});
        EXPECT_EQ(panel.windowTitle().toStdString(), caption);
    }
}

} // namespace
