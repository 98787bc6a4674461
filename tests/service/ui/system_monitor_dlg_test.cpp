// The system monitor as an engineer watches it, against a simulated unit on
// UDP loopback whose health changes: its alarms with their counters, DSP load
// and temperature, and LAN 1's link, rates and DHCP state follow the unit.
// Screenshot: screenshots/system_monitor.png.
#include "service/ui/system_monitor_dlg.h"

#include "registers/qx4_config_base.h"
#include "service/system_monitor_values.h"
#include "support/udp_unit_console.h"
#include "unit/kpl_base.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/system_health.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

unitsim::HealthValues Unhealthy()
{
    unitsim::HealthValues values;
    values.systemAlarms = 1u << 4;              // overheated
    values.applicationAlarms = 1u << (46 - 32); // SIP registration
    values.alarmCounters[4] = 3;
    values.alarmCounters[46] = 12;
    values.alarmCounters[1] = 1; // the time keeper failed once, and recovered
    values.dspLoad = 457;
    values.temperature = 67;
    values.transmitRate = 1'500'000;
    values.receiveRate = 999;
    values.linkLostCount = 2;
    values.dhcpState = 0;
    return values;
}

class SystemMonitorDlgTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    static constexpr auto kBound = 30000ms; // the simulated unit answers at once; a bound for a loaded machine

    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        syncFiles.EditConfiguration([](CQx4ConfigBase& config) {
            config.unitName.GetValue() = "Studio 3";
            config.lineInterface.GetValue() = static_cast<LineInterfaceType>(6); // VoIP
            config.ipFlags.GetValue() = 1;                                       // DHCP on LAN 1
        });
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        // Online, with the unit's alarms pending.
        ASSERT_TRUE(platform::PumpFor(kBound, [&] {
            const int state = unit->GetConnectionState();
            return state == CKplBase::kStateOnline || state == CKplBase::kStateOnlineAlarm;
        }));
        // As the main window does on every unit-changed notice.
        tile.afterDrain = [this] {
            if (monitor)
                monitor->RefreshValues();
        };
        monitor = std::make_unique<CSystemMonitorDlg2>();
        monitor->Show(unit.get());
        monitor->Open();
    }
    void TearDown() override
    {
        monitor.reset();
        Close();
    }

    std::string Text(const char* cell) const
    {
        const CColumnDescriber* found = monitor->Grid().FindCell(cell);
        return found != nullptr ? found->text : "<no cell>";
    }
    int Image(const std::string& cell) const
    {
        const CColumnDescriber* found = monitor->Grid().FindCell(cell);
        return found != nullptr ? found->value : -100;
    }
    bool WaitText(const char* cell, const std::string& text) const
    {
        return platform::PumpFor(kBound, [&] { return Text(cell) == text; });
    }

    windowtest::LanguageResources resources;
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    unitsim::UnitFileServer files{sim};
    unitsim::UnitSyncFiles syncFiles{files};
    unitsim::SystemHealth health{sim, syncFiles, Unhealthy()};
    std::unique_ptr<CSystemMonitorDlg2> monitor;
};

TEST_F(SystemMonitorDlgTest, ShowsTheUnitsAlarmsLoadAndLanAsReadAtConnection)
{
    EXPECT_EQ(monitor->windowTitle().toStdString(), "System Monitor - Studio 3");
    EXPECT_TRUE(monitor->isVisible());
    // Alarms: pending ones red with their counters, a cleared but counted one green.
    EXPECT_EQ(Image("4Led"), kMonitorLedRed);
    EXPECT_EQ(Text("4Cnt"), "3");
    EXPECT_EQ(Text("4Txt"), "Overheated");
    EXPECT_EQ(Image("46Led"), kMonitorLedRed);
    EXPECT_EQ(Text("46Cnt"), "12");
    EXPECT_EQ(Text("46Txt"), "SIP Registration");
    EXPECT_EQ(Image("1Led"), kMonitorLedGreen);
    EXPECT_EQ(Text("1Cnt"), "1");
    EXPECT_EQ(Text("0Txt"), "LCA");
    // The empty half of a row.
    EXPECT_EQ(Image("68Led"), -1);
    EXPECT_EQ(Text("68Txt"), "");
    // VoIP: the jitter alarm's row is shown.
    EXPECT_TRUE(monitor->Grid().IsCellVisible("39Led"));

    EXPECT_EQ(Text("DspLoad"), " 45 %");
    EXPECT_EQ(Text("SysTemp"), " 67 °C");

    EXPECT_EQ(Image("Lan1Link"), kMonitorLedGreen);
    EXPECT_EQ(Text("Lan1LinkLostCnt"), "2");
    EXPECT_EQ(Text("Lan1Speed"), "100 MBit/s, full");
    EXPECT_EQ(Text("Lan1AbsTx"), "1.5 MBit/s");
    EXPECT_EQ(Text("Lan1AbsRx"), "999 Bit/s");
    EXPECT_EQ(Text("Lan1DhcpUsedIpAdr"), "192.168.1.40");
    EXPECT_TRUE(monitor->Grid().IsCellVisible("Lan1DhcpState"));

    QTest::qWait(50);
    EXPECT_TRUE(monitor->grab().save(QString::fromStdString(windowtest::ScreenshotPath("system_monitor.png"))));
}

TEST_F(SystemMonitorDlgTest, FollowsTheUnitsChanges)
{
    ASSERT_TRUE(health.Change([](unitsim::HealthValues& v) {
        v.systemAlarms = 0;
        v.applicationAlarms = 0;
        v.alarmCounters[4] = 4;
        v.dspLoad = 123;
        v.temperature = 52;
        v.transmitRate = 1000;
        v.receiveRate = 2'750'000;
        v.linkLostCount = 3;
    }));
    ASSERT_TRUE(WaitText("Lan1AbsTx", "1.0 kBit/s"));
    ASSERT_TRUE(WaitText("4Cnt", "4"));
    EXPECT_EQ(Image("4Led"), kMonitorLedGreen);
    EXPECT_EQ(Image("46Led"), kMonitorLedGreen);
    EXPECT_EQ(Text("DspLoad"), " 12 %");
    EXPECT_EQ(Text("SysTemp"), " 52 °C");
    EXPECT_EQ(Text("Lan1AbsRx"), "2.8 MBit/s");
    EXPECT_EQ(Text("Lan1LinkLostCnt"), "3");

    // The link goes down: no speed and no rates, the LED off.
    ASSERT_TRUE(health.Change([](unitsim::HealthValues& v) { v.ethernetStatus = 0; }));
    ASSERT_TRUE(WaitText("Lan1Speed", ""));
    EXPECT_EQ(Text("Lan1AbsTx"), "");
    EXPECT_EQ(Image("Lan1Link"), kMonitorLedOff);
}

TEST_F(SystemMonitorDlgTest, AnOverloadedDspIsShownAsSuchNotAsTheLastLoad)
{
    ASSERT_TRUE(health.Change([](unitsim::HealthValues& v) { v.dspLoad = 1000; }));
    ASSERT_TRUE(WaitText("DspLoad", "Overload"));
    const CColumnDescriber* cell = monitor->Grid().FindCell("DspLoad");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->colourMode, kColoursBoth) << "marked in its own colours";
    ASSERT_TRUE(health.Change([](unitsim::HealthValues& v) { v.dspLoad = 310; }));
    ASSERT_TRUE(WaitText("DspLoad", " 31 %"));
    EXPECT_EQ(cell->colourMode, kColoursGrid);
}

// Without a user password the reset needs no login: the counters go to 0 and
// the unit is told (information writes, unit command 9, section 2).
TEST_F(SystemMonitorDlgTest, AlarmCounterResetClearsTheCountersOnTheUnit)
{
    ASSERT_EQ(Text("4Cnt"), "3");
    QTest::mouseClick(&monitor->AlarmCounterResetButton(), Qt::LeftButton);
    EXPECT_EQ(Text("4Cnt"), "0");
    EXPECT_EQ(Text("46Cnt"), "0");
    EXPECT_EQ(Text("Lan1LinkLostCnt"), "0");
    std::vector<unsigned> written;
    while (written.size() < 3) {
        const auto telegram = sim.WaitForTelegram(0x6C, kBound);
        ASSERT_TRUE(telegram.has_value()) << written.size() << " writes seen";
        const std::vector<std::uint8_t>& p = telegram->parameters;
        if (p.size() >= 5 && p[0] == 9 && p[1] == 2) {
            written.push_back(p[2] | p[3] << 8u);
            // Every byte of the value written is 0.
            EXPECT_TRUE(std::all_of(p.begin() + 5, p.end(), [](std::uint8_t b) { return b == 0; }));
        }
    }
    EXPECT_EQ(written, (std::vector<unsigned>{0, 29, 119}));
}

TEST_F(SystemMonitorDlgTest, ARefusedLoginLeavesTheCountersAlone)
{
    unit->GetConfigBase()->userPassword.GetValue() = "4711"; // and no login dialog to give it
    QTest::mouseClick(&monitor->AlarmCounterResetButton(), Qt::LeftButton);
    EXPECT_EQ(Text("4Cnt"), "3");
    EXPECT_EQ(unit->GetInfoBase()->alarmCounters.GetValue()[4], 3);
}

TEST_F(SystemMonitorDlgTest, ClosingHidesAndTheUnitsGoingLeavesTheWindowQuiet)
{
    QTest::mouseClick(&monitor->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(monitor->isVisible());
    monitor->Open();
    EXPECT_TRUE(monitor->isVisible());
    Close(); // the unit is gone
    monitor->RefreshValues();
    QTest::mouseClick(&monitor->AlarmCounterResetButton(), Qt::LeftButton);
    EXPECT_EQ(monitor->GetUnit(), nullptr);
}

TEST(SystemMonitorDlg, AUnitWithoutANameGivesThePlainTitle)
{
    windowtest::LanguageResources resources;
    ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
    CSystemMonitorDlg2 monitor;
    monitor.Show(nullptr);
    EXPECT_EQ(monitor.windowTitle().toStdString(), "System Monitor");
    monitor.RefreshValues(); // no unit: nothing happens
}

} // namespace
