// The system monitor as an engineer watches it, against a simulated unit on
// UDP loopback whose health changes: its alarms with their counters, DSP load
// and temperature, LAN 1's link, rates and DHCP state, the jitter, the IP
// streams, the connected clients and PCs follow the unit.
// Screenshots: screenshots/system_monitor.png, system_monitor_pots.png.
#include "service/ui/system_monitor_dlg.h"

#include "controls/lists/easy_combo_box.h"
#include "registers/qx4_config_base.h"
#include "service/system_monitor_values.h"
#include "support/udp_unit_console.h"
#include "unit/kpl_base.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/system_health.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The state the unit reports at the start. The expected texts in the tests are worked out from
// these numbers, so a change here also changes what several tests must look for.
unitsim::HealthValues Unhealthy()
{
    unitsim::HealthValues values;
    values.systemAlarms = 1u << 4;              // overheated
    // Alarm numbers run on over two words: 0 to 31 are bits of systemAlarms, and from 32 on they
    // are bits of applicationAlarms. Alarm 46 is therefore bit 46 - 32 = 14 here, while its
    // counter and its grid cells ("46Led", "46Cnt") keep the full number 46.
    values.applicationAlarms = 1u << (46 - 32); // SIP registration
    values.alarmCounters[4] = 3;
    values.alarmCounters[46] = 12;
    values.alarmCounters[1] = 1; // the time keeper failed once, and recovered
    // Counted in tenths of a percent: 457 is shown as 45 %.
    values.dspLoad = 457;
    values.temperature = 67;
    values.transmitRate = 1'500'000;
    values.receiveRate = 999;
    values.linkLostCount = 2;
    values.dhcpState = 0;
    values.jitterLine = 2;
    values.currentJitter = 14;
    values.maximumJitter = 38;
    values.streamActivity = 0b01; // stream 1 carries audio, stream 2 is idle
    // Each address is one number with its first byte highest: 0xC0A80115 is 192.168.1.21. The
    // position is the PC's number less one, and 0 means that nobody is connected there, so PCs 1
    // and 3 are present and PC 2 is not.
    values.connectedPcs = {0xC0A80115u, 0, 0xC0A80117u};
    values.emberConsumers = {0, 0, 0, 0xC0A80120u};
    values.lightClients = {0xC0A80130u, 0};
    values.configurationHolder = 4;              // PC 2
    values.lastCounterReset = 1'700'000'000'000; // November 2023
    return values;
}

class SystemMonitorDlgTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    static constexpr auto kBound = 30000ms; // the simulated unit answers at once; a bound for a loaded machine

    void SetUp() override
    {
        // A failed assertion here skips the test body, but googletest still calls TearDown, which
        // therefore has to cope with a monitor that was never created.
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        // The configuration is edited before the connection is made, so that the PC already reads
        // the edited one when it connects. SetUp runs on the finished object, so a derived
        // fixture's Configure is the one called.
        syncFiles.EditConfiguration([this](CQx4ConfigBase& config) { Configure(config); });
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        // Online, with the unit's alarms pending.
        ASSERT_TRUE(platform::PumpFor(kBound, [&] {
            const int state = unit->GetConnectionState();
            return state == CKplBase::kStateOnline || state == CKplBase::kStateOnlineAlarm;
        }));
        // As the main window does on every unit-changed notice.
        tile.afterDrain = [this] {
            // The hook is set before the monitor exists and outlives it in TearDown, so a drain
            // may come while the pointer is empty.
            if (monitor)
                monitor->RefreshValues();
        };
        monitor = std::make_unique<CSystemMonitorDlg2>();
        monitor->Show(unit.get());
        monitor->Open();
    }
    void TearDown() override
    {
        // The window goes first, while its unit still exists. Whatever Close() still drains then
        // finds no monitor to refresh.
        monitor.reset();
        Close();
    }

    // A VoIP unit with two IP streams (station 1's PRE TALK and a stream of its
    // own), Ember+ and the remote-light protocol on.
    virtual void Configure(CQx4ConfigBase& config)
    {
        config.unitName.GetValue() = "Studio 3";
        config.lineInterface.GetValue() = static_cast<LineInterfaceType>(6); // VoIP
        config.ipFlags.GetValue() = 1;                                       // DHCP on LAN 1
        // Only the first two streams get a port, which is what makes their rows appear; streams 3
        // and 4 are expected to stay hidden.
        config.audioStreamPorts[0].GetValue() = 5004;
        config.audioStreamPorts[1].GetValue() = 5006;
        config.audioInterface.GetValue()[8] = static_cast<AudioLineType>(16);
        config.emberPlusConfiguration.SetOn(true);
        config.emberPlusNumbers.GetValue()[0] = 9000;
        config.cmdLightConfiguration.SetOn(true);
        config.cmdLightNumbers.GetValue()[0] = 9100;
    }
    bool Shown(const char* cell) const { return monitor->Grid().IsCellVisible(cell); }
    // The next information write of the PC for (section, index); its bytes.
    std::vector<std::uint8_t> NextInfoWrite(std::uint8_t section, unsigned index)
    {
        // Telegrams that do not match are passed over. Byte 0 is the unit command 9, byte 1 the
        // section, and bytes 2 and 3 the index with its low byte first, so index 119 arrives as
        // 119, 0. The bound applies to each telegram, not to the whole search.
        for (;;) {
            const auto telegram = sim.WaitForTelegram(0x6C, kBound);
            // An empty result means that no telegram came in time. Callers check the size before
            // they look at a byte.
            if (!telegram.has_value())
                return {};
            const std::vector<std::uint8_t>& p = telegram->parameters;
            if (p.size() >= 4 && p[0] == 9 && p[1] == section && static_cast<unsigned>(p[2] | p[3] << 8) == index)
                return p;
        }
    }

    std::string Text(const char* cell) const
    {
        // A missing cell gets a text of its own, because an empty text is a valid expectation in
        // many checks and a misspelt cell name would otherwise pass them.
        const CColumnDescriber* found = monitor->Grid().FindCell(cell);
        return found != nullptr ? found->text : "<no cell>";
    }
    int Image(const std::string& cell) const
    {
        // -100 marks a missing cell; -1 is already taken, as the value of a cell that shows no
        // LED.
        const CColumnDescriber* found = monitor->Grid().FindCell(cell);
        return found != nullptr ? found->value : -100;
    }
    bool WaitText(const char* cell, const std::string& text) const
    {
        // The condition is also met by a text that already stands there, so wait for one that
        // differs from the text before the change. Otherwise the wait ends before the unit's new
        // values have arrived.
        return platform::PumpFor(kBound, [&] { return Text(cell) == text; });
    }

    windowtest::LanguageResources resources;
    // The order of these members matters: each helper takes the ones above it by reference, and
    // destruction runs backwards, so the simulated unit outlives everything that uses it.
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    unitsim::UnitFileServer files{sim};
    unitsim::UnitSyncFiles syncFiles{files};
    unitsim::SystemHealth health{sim, syncFiles, Unhealthy()};
    std::unique_ptr<CSystemMonitorDlg2> monitor;
};

// Nothing is waited for here: the values came with the connection, and the window must show them
// as soon as it is opened.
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

    // 457 tenths are cut, not rounded: 45, where rounding would give 46.
    EXPECT_EQ(Text("DspLoad"), " 45 %");
    EXPECT_EQ(Text("SysTemp"), " 67 °C");

    EXPECT_EQ(Image("Lan1Link"), kMonitorLedGreen);
    EXPECT_EQ(Text("Lan1LinkLostCnt"), "2");
    EXPECT_EQ(Text("Lan1Speed"), "100 MBit/s, full");
    // Rates change their unit at each factor of 1000 and then carry one decimal: 1,500,000 becomes
    // 1.5 MBit/s, while 999 is still given in whole bits.
    EXPECT_EQ(Text("Lan1AbsTx"), "1.5 MBit/s");
    EXPECT_EQ(Text("Lan1AbsRx"), "999 Bit/s");
    EXPECT_EQ(Text("Lan1DhcpUsedIpAdr"), "192.168.1.40");
    EXPECT_TRUE(monitor->Grid().IsCellVisible("Lan1DhcpState"));

    // The right-hand blocks.
    EXPECT_EQ(monitor->JitterLineCombo().currentText().toStdString(), "Line 2");
    EXPECT_EQ(Text("CurJitter"), "14 msec");
    EXPECT_EQ(Text("MaxJitter"), "38 msec");
    EXPECT_EQ(Text("IpAudioStream0Txt"), "Keypad 1");
    // Bit 0 of the activity is stream 1 and bit 1 is stream 2. With 0b01 the second stream is
    // listed, since it has a port, but its LED is off.
    EXPECT_EQ(Image("IpAudioStream0Led"), kMonitorLedGreen);
    EXPECT_EQ(Text("IpAudioStream1Txt"), "IP Stream 2");
    EXPECT_EQ(Image("IpAudioStream1Led"), kMonitorLedOff);
    EXPECT_TRUE(Shown("IpAudioStream0Led"));
    EXPECT_FALSE(Shown("IpAudioStream2Led")) << "streams 3 and 4 have no port";
    // The number in front is the consumer's place, not a running count: the only consumer sits in
    // the fourth place and is shown as 4.
    EXPECT_EQ(Text("ConnEmberPCons4"), "4: 192.168.1.32");
    EXPECT_FALSE(Shown("ConnEmberPCons1")) << "no consumer among the first three";
    EXPECT_EQ(Text("ConnCmdLightClnts1"), "1: 192.168.1.48");
    EXPECT_EQ(Text("ConnPcLabel1"), "PC 1:");
    EXPECT_EQ(Text("ConnPc1"), "192.168.1.21");
    // PC 2 is absent beside a present PC 1, so its text is expected to be blank. Hiding is checked
    // only where both PCs of a pair are absent, as with 5 and 6.
    EXPECT_EQ(Text("ConnPcLabel2"), "");
    EXPECT_EQ(Text("ConnPc3"), "192.168.1.23");
    EXPECT_TRUE(Shown("ConnPc3"));
    EXPECT_FALSE(Shown("ConnPc5")) << "PCs 5 and 6 are absent";
    // The holder of the configuration is a value of its own: PC 2 is named here although it is not
    // among the connected PCs.
    EXPECT_EQ(Text("SemaphoreUsage"), "Configuration dialog open at PC 2");
    // Only the year is compared, since the rest depends on the time zone and format. The moment
    // lies in mid-November, so no time zone moves it out of 2023.
    const std::string reset = Text("CounterResetTimestamp");
    EXPECT_TRUE(reset.starts_with("Last Counter Reset: ") && reset.find("2023") != std::string::npos) << reset;

    // Lets the event loop run, so that pending layout and paint work is done before the picture is
    // taken.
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
    // Both waits are for texts that differ from the starting ones (1.5 MBit/s and 3). The checks
    // after them do not wait and rely on these two having arrived.
    ASSERT_TRUE(WaitText("Lan1AbsTx", "1.0 kBit/s"));
    ASSERT_TRUE(WaitText("4Cnt", "4"));
    // The LED follows the pending bit and not the counter: the count rose from 3 to 4, yet the LED
    // turns green because the bit is cleared.
    EXPECT_EQ(Image("4Led"), kMonitorLedGreen);
    EXPECT_EQ(Image("46Led"), kMonitorLedGreen);
    EXPECT_EQ(Text("DspLoad"), " 12 %");
    EXPECT_EQ(Text("SysTemp"), " 52 °C");
    // Rates are rounded, unlike the DSP load: 2,750,000 is 2.75 and becomes 2.8, whereas a load of
    // 123 is cut to 12.
    EXPECT_EQ(Text("Lan1AbsRx"), "2.8 MBit/s");
    EXPECT_EQ(Text("Lan1LinkLostCnt"), "3");

    // The link goes down: no speed and no rates, the LED off.
    ASSERT_TRUE(health.Change([](unitsim::HealthValues& v) { v.ethernetStatus = 0; }));
    ASSERT_TRUE(WaitText("Lan1Speed", ""));
    // The unit still reports 1000 as its transmit rate. The text is empty because the link is
    // down, not because the value went to 0.
    EXPECT_EQ(Text("Lan1AbsTx"), "");
    EXPECT_EQ(Image("Lan1Link"), kMonitorLedOff);
}

TEST_F(SystemMonitorDlgTest, FollowsTheUnitsNetworkChanges)
{
    ASSERT_TRUE(health.Change([](unitsim::HealthValues& v) {
        v.jitterLine = 5;
        v.currentJitter = 3;
        v.maximumJitter = 90;
        v.streamActivity = 0b10;
        v.connectedPcs = {0, 0, 0, 0, 0, 0, 0, 0, 0x0A000009u};
        v.emberConsumers = {0x0A000001u, 0, 0, 0, 0, 0};
        v.lightClients = {0, 0x0A000002u};
        v.configurationHolder = 0;
        v.lastCounterReset = 0;
    }));
    // Numbers and byte fields come in two telegrams: wait for both.
    ASSERT_TRUE(WaitText("MaxJitter", "90 msec"));
    ASSERT_TRUE(WaitText("CounterResetTimestamp", "Last Counter Reset: -"));
    EXPECT_EQ(monitor->JitterLineCombo().currentText().toStdString(), "Line 5");
    EXPECT_EQ(Text("CurJitter"), "3 msec");
    EXPECT_EQ(Image("IpAudioStream0Led"), kMonitorLedOff);
    EXPECT_EQ(Image("IpAudioStream1Led"), kMonitorLedGreen);
    // PCs 1 and 3 left, PC 9 (the automation station's place) came.
    EXPECT_FALSE(Shown("ConnPc1"));
    EXPECT_FALSE(Shown("ConnPc3"));
    EXPECT_TRUE(Shown("ConnPc9"));
    EXPECT_EQ(Text("ConnPc9"), "10.0.0.9");
    // PC 10 is the absent partner of PC 9, so it is blank in a row that is shown.
    EXPECT_EQ(Text("ConnPc10"), "");
    EXPECT_TRUE(Shown("ConnEmberPCons1"));
    EXPECT_FALSE(Shown("ConnEmberPCons4"));
    EXPECT_EQ(Text("ConnEmberPCons1"), "1: 10.0.0.1");
    // Place 1 is empty and place 2 taken: the first text is blank and the second keeps its number
    // 2.
    EXPECT_EQ(Text("ConnCmdLightClnts1"), "");
    EXPECT_EQ(Text("ConnCmdLightClnts2"), "2: 10.0.0.2");
    EXPECT_EQ(Text("SemaphoreUsage"), "");
    // The line is switched off: the values go.
    ASSERT_TRUE(health.Change([](unitsim::HealthValues& v) { v.jitterLine = 0; }));
    ASSERT_TRUE(WaitText("CurJitter", ""));
    EXPECT_EQ(monitor->JitterLineCombo().currentText().toStdString(), "OFF");
}

TEST_F(SystemMonitorDlgTest, ChoosingAJitterLineTellsTheUnit)
{
    QComboBox& combo = monitor->JitterLineCombo();
    ASSERT_EQ(combo.currentText().toStdString(), "Line 2");
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);
    const std::vector<std::uint8_t> written = NextInfoWrite(0, 94);
    ASSERT_GE(written.size(), 5u) << "no write of the jitter line";
    EXPECT_EQ(written[4], 3);
}

TEST_F(SystemMonitorDlgTest, TheS0LogIsDeletedOnlyAfterAYes)
{
    files.Store().Put("C:S0.LOG", {'l', 'o', 'g'});
    std::vector<std::string> asked;
    int answer = 7; // No
    // Stands in for the modal box, which would wait for a user. The answer is captured by
    // reference, so the later assignment changes what the next click gets.
    monitor->SetMessageBoxRunner([&](const std::string& text, unsigned) {
        asked.push_back(text);
        return answer;
    });
    QTest::mouseClick(&monitor->DeleteS0LogButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Do you really want to delete the S0 Monitor Log File ?");
    EXPECT_TRUE(files.Store().Exists("C:S0.LOG"));

    answer = 6; // Yes: the unit erases the file (a queued transfer)
    QTest::mouseClick(&monitor->DeleteS0LogButton(), Qt::LeftButton);
    // The erase is only queued by the click, so the file disappears some time later, while events
    // are pumped.
    EXPECT_TRUE(platform::PumpFor(kBound, [&] { return !files.Store().Exists("C:S0.LOG"); }));
    EXPECT_EQ(asked.size(), 2u) << "no error to report: " << asked.back();

    // A refused administrator login: not even the question.
    unit->GetConfigBase()->adminPassword.GetValue() = "4711";
    // With a password set and no login dialog to supply it, the login fails. The answer is still
    // Yes, so an unchanged count shows that the login is checked before the question is asked.
    QTest::mouseClick(&monitor->DeleteS0LogButton(), Qt::LeftButton);
    EXPECT_EQ(asked.size(), 2u) << "no question, so no erase";
}

TEST_F(SystemMonitorDlgTest, CounterResetClearsTheLanCountersAndReadsTheResetTime)
{
    QTest::mouseClick(&monitor->CounterResetButton(), Qt::LeftButton);
    EXPECT_EQ(Text("Lan1LinkLostCnt"), "0");
    EXPECT_EQ(Text("4Cnt"), "3") << "the alarm counters stay";
    const std::vector<std::uint8_t> written = NextInfoWrite(2, 119);
    ASSERT_FALSE(written.empty());
    // In section 2 the value is taken from byte 5 on, one byte later than the jitter line's value
    // in section 0.
    EXPECT_TRUE(std::all_of(written.begin() + 5, written.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(SystemMonitorDlgTest, TheSubMonitorButtonsOpenWhatTheyAreGiven)
{
    EXPECT_FALSE(monitor->SipStateMonitorButton().isEnabled());
    EXPECT_FALSE(monitor->AudioMonitorButton().isEnabled());
    int audio = 0;
    int sip = 0;
    // Handing over the openers must also enable the buttons, because Qt ignores clicks on a
    // disabled one.
    monitor->SetSubMonitorOpeners([&] { ++audio; }, [&] { ++sip; });
    QTest::mouseClick(&monitor->SipStateMonitorButton(), Qt::LeftButton);
    QTest::mouseClick(&monitor->AudioMonitorButton(), Qt::LeftButton);
    EXPECT_EQ(audio, 1);
    EXPECT_EQ(sip, 1);
    // The ISDN layer boxes keep their state in the window only.
    QTest::mouseClick(&monitor->IsdnLayerCheck(1), Qt::LeftButton);
    EXPECT_TRUE(monitor->IsdnLayerCheck(1).isChecked());
}

// A POTS unit without IP streams, Ember+ or remote light, with no PC: those
// blocks stay hidden and the window is as short as its left column needs.
class SystemMonitorPotsTest : public SystemMonitorDlgTest {
protected:
    void Configure(CQx4ConfigBase& config) override
    {
        // The base version is deliberately not called: it would switch on the streams, Ember+ and
        // the remote light, which this unit must lack. The empty name leads to the title without a
        // suffix.
        config.unitName.GetValue() = "";
        config.lineInterface.GetValue() = static_cast<LineInterfaceType>(1); // POTS
    }
};

TEST_F(SystemMonitorPotsTest, HidesWhatTheUnitDoesNotHave)
{
    // The health still starts from Unhealthy(), with PCs and clients connected, so they have to be
    // removed before their blocks can be expected to be hidden.
    ASSERT_TRUE(health.Change([](unitsim::HealthValues& v) {
        v.connectedPcs = {};
        v.emberConsumers = {};
        v.lightClients = {};
        v.lastCounterReset = 0;
        v.temperature = 12;
    }));
    ASSERT_TRUE(WaitText("SysTemp", " 12 °C"));
    ASSERT_TRUE(WaitText("CounterResetTimestamp", "Last Counter Reset: -"));
    EXPECT_EQ(monitor->windowTitle().toStdString(), "System Monitor");
    for (const char* cell :
         {"JitterSep", "JitterStatTitle", "JitterLineSel", "IpAudioStreamsTitle", "IpAudioStream0Led",
          "ConnEmberPConsTitle", "ConnEmberPCons1", "ConnCmdLightClntsTitle", "ConnPc1", "ConnPc9", "39Led"})
        EXPECT_FALSE(Shown(cell)) << cell;
    EXPECT_EQ(monitor->JitterLineCombo().currentText().toStdString(), "OFF")
        << "the unit measures line 2, but the hidden combo is not updated";
    EXPECT_TRUE(Shown("ConnPcTitle"));
    QTest::qWait(50);
    EXPECT_TRUE(monitor->grab().save(QString::fromStdString(windowtest::ScreenshotPath("system_monitor_pots.png"))));
}

TEST_F(SystemMonitorDlgTest, AnOverloadedDspIsShownAsSuchNotAsTheLastLoad)
{
    ASSERT_TRUE(health.Change([](unitsim::HealthValues& v) { v.dspLoad = 1000; }));
    ASSERT_TRUE(WaitText("DspLoad", "Overload"));
    // The pointer is used again after the next refresh, so it relies on the grid changing its
    // cells in place instead of rebuilding them.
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
    // The counter must start above 0, or the zero after the click would prove nothing.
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
    // The order counts as well as the content. Index 119 is the write that the LAN counter reset
    // sends too, which fits the link-lost count going to 0 along with the alarm counters.
    EXPECT_EQ(written, (std::vector<unsigned>{0, 29, 119}));
}

TEST_F(SystemMonitorDlgTest, ARefusedLoginLeavesTheCountersAlone)
{
    unit->GetConfigBase()->userPassword.GetValue() = "4711"; // and no login dialog to give it
    QTest::mouseClick(&monitor->AlarmCounterResetButton(), Qt::LeftButton);
    EXPECT_EQ(Text("4Cnt"), "3");
    // The PC's own copy is checked besides the text, so a reset that was merely not yet shown
    // would be noticed.
    EXPECT_EQ(unit->GetInfoBase()->alarmCounters.GetValue()[4], 3);
}

TEST_F(SystemMonitorDlgTest, ClosingHidesAndTheUnitsGoingLeavesTheWindowQuiet)
{
    QTest::mouseClick(&monitor->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(monitor->isVisible());
    monitor->Open();
    EXPECT_TRUE(monitor->isVisible());
    // The window outlives its unit here and must have let go of it: refreshing and clicking may no
    // longer reach the unit. TearDown calls Close() once more, so it has to bear a second call.
    Close(); // the unit is gone
    monitor->RefreshValues();
    QTest::mouseClick(&monitor->AlarmCounterResetButton(), Qt::LeftButton);
    EXPECT_EQ(monitor->GetUnit(), nullptr);
}

TEST(SystemMonitorDlg, AUnitWithoutANameGivesThePlainTitle)
{
    // Declared before the window, so the texts are loaded when it is built and are still there
    // when it is destroyed.
    windowtest::LanguageResources resources;
    ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
    CSystemMonitorDlg2 monitor;
    monitor.Show(nullptr);
    EXPECT_EQ(monitor.windowTitle().toStdString(), "System Monitor");
    monitor.RefreshValues(); // no unit: nothing happens
}

} // namespace
