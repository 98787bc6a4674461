// The system monitor in the operator console: the operator opens it from the
// menu bar; it shows the selected unit, follows that unit's changes as they
// arrive, and follows the selection to another tile.
#include "console_fixture.h"
#include "service/system_monitor_values.h"
#include "service/ui/system_monitor_dlg.h"
#include "unitsim/system_health.h"

#include <QTest>

namespace {

using namespace consoletest;

class SystemMonitorConsole : public ConsoleTest {
protected:
    std::string Text(const char* cell) const
    {
        const CColumnDescriber* found = window->GetSystemMonitor()->Grid().FindCell(cell);
        return found != nullptr ? found->text : "<no cell>";
    }
    bool WaitText(const char* cell, const std::string& text) const
    {
        return PumpUntil([&] { return Text(cell) == text; });
    }
};

TEST_F(SystemMonitorConsole, OpensFromTheMenuAndFollowsTheSelectedUnit)
{
    SimUnit& first = StartUnitFor(0, "STUDIO 1");
    SimUnit& second = StartUnitFor(1, "STUDIO 2");
    unitsim::SystemHealth firstHealth(*first.sim, *first.sync, {.dspLoad = 215, .transmitRate = 999});
    unitsim::SystemHealth secondHealth(*second.sim, *second.sync, {.dspLoad = 780, .temperature = 58});
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0) && Online(1); }));
    ASSERT_EQ(window->GetSystemMonitor(), nullptr) << "made when first opened";

    QAction* item = menutest::FindAction(window->MenuBar()->actions(), "&System Monitor");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    CSystemMonitorDlg2* monitor = window->GetSystemMonitor();
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(monitor->isVisible());
    EXPECT_EQ(monitor->windowTitle().toStdString(), "System Monitor - STUDIO 1");
    EXPECT_EQ(Text("DspLoad"), " 21 %");
    EXPECT_EQ(Text("Lan1AbsTx"), "999 Bit/s");

    // The unit's news arrive through the main window's unit-changed notice.
    ASSERT_TRUE(firstHealth.Change([](unitsim::HealthValues& v) {
        v.dspLoad = 1200;
        v.transmitRate = 1'500'000;
    }));
    ASSERT_TRUE(WaitText("Lan1AbsTx", "1.5 MBit/s"));
    EXPECT_EQ(Text("DspLoad"), "Overload");
    Screenshot(*monitor, "system_monitor_console");

    // Another tile selected: the monitor shows its unit.
    QTest::mouseClick(&Tile(1).Grid(), Qt::LeftButton, {}, Tile(1).Grid().FindCell("SysName")->WholeRect().center());
    ASSERT_TRUE(PumpUntil([&] { return Overview().GetSelectedSlot() == 1; }));
    EXPECT_EQ(monitor->GetUnit(), Overview().GetUnit(1));
    EXPECT_EQ(monitor->windowTitle().toStdString(), "System Monitor - STUDIO 2");
    ASSERT_TRUE(WaitText("DspLoad", " 78 %"));
    EXPECT_EQ(Text("SysTemp"), " 58 °C");
    // The first unit's news no longer show.
    ASSERT_TRUE(firstHealth.Change([](unitsim::HealthValues& v) { v.temperature = 99; }));
    ASSERT_TRUE(secondHealth.Change([](unitsim::HealthValues& v) { v.temperature = 60; }));
    ASSERT_TRUE(WaitText("SysTemp", " 60 °C"));
    EXPECT_TRUE(notices.empty());
}

} // namespace
