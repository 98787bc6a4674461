// The main window's remote-control command opens the remote-control window for
// the selected unit; without a unit it says so.
#include "console_fixture.h"

#include "ui/operator/main_window_commands.h"

#include <QTest>

namespace {

class MainWindowRemoteControlTest : public consoletest::ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        UseUdpSlot(0, 9);
        units.dialogs.runRemoteControlConnect = [this](CKplBase& unit, const platform::WindowHandle&) {
            opened.push_back(&unit);
        };
        OpenWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::vector<CKplBase*> opened;
};

TEST_F(MainWindowRemoteControlTest, TheCommandOpensTheWindowForTheSelectedUnit)
{
    window->OnCommand(maincmd::kRemoteControl);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), Tile(0).GetUnit());
}

} // namespace
