// "Local Settings" in the running console, against simulated units: the quick
// dials' page shows its HD boxes while a unit online offers HD calls, and a
// changed page label re-labels the tabs without touching any unit.
#include "console_fixture.h"

#include "app/ui/local_settings_sheet.h"
#include "platform/gui/dialog_controls.h"
#include "ui/operator/pp_local_quick_dials.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

using namespace consoletest;
using testsupport::Click;

class LocalSettingsConsole : public ConsoleTest {
protected:
    void RunSheet(const std::function<void(CpsLocalSettings&)>& script)
    {
        RunFromMenu<CpsLocalSettings>("Local Settings", [&](CpsLocalSettings& sheet) {
            // The offscreen platform leaves activation to the program.
            QApplication::setActiveWindow(&sheet);
            script(sheet);
        });
    }
    static void ClickTab(CpsLocalSettings& sheet, int index)
    {
        QTabBar* tabs = sheet.GetTabControl();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
};

TEST_F(LocalSettingsConsole, QuickDialsShowHdWhileAUnitOnlineOffersHdCalls)
{
    SimUnit& unit = StartUnitFor(0, "STUDIO 1");
    // An ISDN unit whose configuration allows HD calls.
    unit.sync->EditConfiguration([](CQx4ConfigBase& c) { c.isdnProtocol.SetWord(c.isdnProtocol.GetWord() | 0x40); });
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Overview().IsHdCallAvailable(); }));

    RunSheet([&](CpsLocalSettings& sheet) {
        auto* page = dynamic_cast<CppLocalQuickDials*>(sheet.QuickDialsPage());
        ASSERT_NE(page, nullptr);
        ClickTab(sheet, sheet.GetPageIndex(page));
        ASSERT_TRUE(page->isVisible());
        EXPECT_TRUE(page->GetShowHd());
        EXPECT_TRUE(page->HdCheck(0)->isVisible());
        QTest::keyClicks(page->NumberEdit(0), "0301234");
        Click(page->HdCheck(0));
        EXPECT_TRUE(page->HdCheck(0)->isChecked());
        Screenshot(sheet, "local_settings_quick_dials_hd");
        Click(sheet.GetDlgItem(IDOK));
    });
    EXPECT_EQ(store.GetString("Settings\\QuickDials", "QdNumber0", ""), "0301234");
    EXPECT_EQ(store.GetInt("Settings\\QuickDials", "QdHd0", 0), 1);
}

// Pages of two tiles, as a grid the window size offers (one column of two
// lines) or as one it would not (two columns of one line, stored by hand):
// three units take two tabs, and a new page label alone re-labels them.
class LocalSettingsConsoleGrid : public LocalSettingsConsole,
                                 public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LocalSettingsConsoleGrid, APageLabelAloneRelabelsTheTabsAndReconnectsNothing)
{
    store.SetInt("GUI", "ColumnCount", GetParam().first);
    store.SetInt("GUI", "LineCount", GetParam().second);
    for (const int slot : {0, 1, 2})
        StartUnitFor(slot, "STUDIO " + std::to_string(slot + 1));
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Online(1) && Online(2); }));
    ASSERT_EQ(Overview().Tabs().GetItemCount(), 2);
    const std::vector<CVavezevuSystemDlg*> tiles = Overview().Tiles();
    int opens = 0;
    for (const auto& sim : sims)
        opens += sim->files->Stats().opens;

    RunSheet([&](CpsLocalSettings& sheet) {
        auto* label =
            qobject_cast<QLineEdit*>(platform::gui::FindControl(sheet.windowSize, CppWindowSize::kFirstPageLabel + 1));
        ASSERT_NE(label, nullptr);
        Click(label);
        QTest::keyClicks(label, "SPORT");
        Click(sheet.GetDlgItem(IDOK));
    });
    EXPECT_EQ(store.GetString("GUI", "LabelPage2", ""), "SPORT");
    EXPECT_EQ(store.GetInt("GUI", "ColumnCount", 0), GetParam().first);
    EXPECT_EQ(store.GetInt("GUI", "LineCount", 0), GetParam().second);
    EXPECT_EQ(Overview().Tabs().GetItemText(1), "SPORT");
    EXPECT_EQ(Overview().Tabs().GetItemText(0), "Page 1");
    EXPECT_EQ(Overview().Tiles(), tiles);
    platform::PumpFor(500ms, [] { return false; });
    int opensAfter = 0;
    for (const auto& sim : sims)
        opensAfter += sim->files->Stats().opens;
    EXPECT_EQ(opensAfter, opens);
    EXPECT_TRUE(Online(0) && Online(1) && Online(2));
}

INSTANTIATE_TEST_SUITE_P(Grids, LocalSettingsConsoleGrid, ::testing::Values(std::pair{1, 2}, std::pair{2, 1}));

} // namespace
