// The "Audio Interface Monitor" as a service engineer uses it, against a
// simulated unit on UDP loopback that sends audio-level telegrams: the meters
// follow the unit's levels only while the window is shown, a short telegram
// leaves the rows it does not carry as they are, and a level below the meter's
// range shows as its minimum. Screenshot: screenshots/audio_interface_monitor.png.
#include "service/ui/audio_interface_monitor_dlg.h"
#include "service/ui/sip_state_monitor_dlg.h"
#include "service/ui/system_sub_monitors.h"

#include "controls/buttons/level_indicator.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "registers/update_object.h"
#include "support/udp_unit_console.h"
#include "unit/ftp_manager.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

int Shown(const CBmpLevelIndicator& meter)
{
    return meter.Levels().Level();
}

// The level a telegram gave the meter with a jump: the bar itself falls back
// from it, 1.5 every 50 ms, while no telegram follows, so on a loaded machine
// the bar may have left it before the test looks.
int Given(const CBmpLevelIndicator& meter)
{
    return meter.Levels().Target();
}

// Sub-type 6: 20 input levels (set A), then 20 output levels (set B).
std::vector<std::int8_t> TwentyEach(std::int8_t input, std::int8_t output)
{
    std::vector<std::int8_t> levels;
    levels.reserve(40);
    for (int k = 0; k < 40; ++k)
        levels.push_back(k < 20 ? input : output);
    return levels;
}

class AudioInterfaceMonitorDlgTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    static constexpr auto kBound = 30000ms; // the simulated unit answers at once; a bound for a loaded machine

    void SetUp() override { ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText(); }
    void TearDown() override
    {
        monitor.reset();
        Close();
    }
    void Connect()
    {
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return unit->GetConnectionState() == CKplBase::kStateOnline; }));
        ASSERT_TRUE(
            platform::PumpFor(kBound, [&] { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }));
        monitor = std::make_unique<CAudioInterfaceMonitorDlg>();
        monitor->SetUnit(unit.get());
        ASSERT_TRUE(monitor->CreateHidden());
    }
    // Waits until the unit holds entry `entry` of its input levels.
    bool WaitUnitInput(int entry, int level)
    {
        return platform::PumpFor(kBound,
                                 [&] { return unit->GetLevelSetA()[static_cast<std::size_t>(entry)] == level; });
    }

    windowtest::LanguageResources resources;
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    unitsim::UnitFileServer files{sim};
    unitsim::UnitSyncFiles syncFiles{files, {.unitName = "Studio 7"}};
    unitsim::LineModel lines{sim};
    std::unique_ptr<CAudioInterfaceMonitorDlg> monitor;
};

TEST_F(AudioInterfaceMonitorDlgTest, MetersFollowTheUnitsLevelTelegramsWhileShown)
{
    Connect();
    // Hidden: the unit takes the levels, the window does not hear them.
    ASSERT_TRUE(lines.SendLevels(6, TwentyEach(-12, -12)));
    ASSERT_TRUE(WaitUnitInput(6, -12));
    EXPECT_EQ(Shown(monitor->InputMeter(0)), -48);
    EXPECT_FALSE(monitor->IsMonitorOpen());

    monitor->Show();
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_TRUE(monitor->IsMonitorOpen());
    EXPECT_EQ(monitor->windowTitle().toStdString(), "Audio Interface Monitor - Studio 7");
    for (int row = 0; row < 22; ++row)
        EXPECT_EQ(monitor->Grid().IsCellVisible("AiLabel" + std::to_string(row)), row < 14) << row;
    EXPECT_EQ(monitor->Grid().FindCell("AiLabel8")->text, "IP Audio Stream 1");

    // Every row from its entry (6 + row): inputs -40 + row, outputs -30 + row.
    std::vector<std::int8_t> levels;
    for (int k = 0; k < 20; ++k)
        levels.push_back(static_cast<std::int8_t>(-46 + k));
    for (int k = 0; k < 20; ++k)
        levels.push_back(static_cast<std::int8_t>(-36 + k));
    ASSERT_TRUE(lines.SendLevels(6, levels));
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return Given(monitor->OutputMeter(13)) == -17; }));
    for (int row = 0; row < 14; ++row) {
        EXPECT_EQ(Given(monitor->InputMeter(row)), -40 + row) << row;
        EXPECT_EQ(Given(monitor->OutputMeter(row)), -30 + row) << row;
    }

    // 14 levels per set: rows 0..7 from entries 6..13; the IP stream rows keep theirs.
    std::vector<std::int8_t> short14(28, -5);
    short14[6] = -70; // below the meter's range
    ASSERT_TRUE(lines.SendLevels(3, short14));
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return Given(monitor->OutputMeter(7)) == -5; }));
    for (int row = 1; row < 8; ++row)
        EXPECT_EQ(Given(monitor->InputMeter(row)), -5) << row;
    for (int row = 8; row < 14; ++row) {
        EXPECT_EQ(Given(monitor->InputMeter(row)), -40 + row) << row;
        EXPECT_EQ(Given(monitor->OutputMeter(row)), -30 + row) << row;
    }
    // -70 dB: the meter falls to its minimum and stays there.
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return Shown(monitor->InputMeter(0)) == -48; }));
    EXPECT_TRUE(
        monitor->grab().save(QString::fromStdString(windowtest::ScreenshotPath("audio_interface_monitor.png"))));

    // Closing unregisters: the next telegram reaches the unit only.
    QTest::mouseClick(&monitor->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_FALSE(monitor->IsMonitorOpen());
    EXPECT_FALSE(monitor->Listener().IsRegistered());
    ASSERT_TRUE(lines.SendLevels(6, TwentyEach(0, 0)));
    ASSERT_TRUE(WaitUnitInput(19, 0));
    EXPECT_EQ(Shown(monitor->InputMeter(13)), -27);
    // Opening again sets the flag again.
    monitor->Show();
    EXPECT_TRUE(monitor->IsMonitorOpen());
}

// A level telegram as the unit object receives it: sub-type 6, every level the same.
void FeedLevels(CQx4& unit, int level)
{
    CKplTelegram telegram(1024);
    std::vector<int> bytes{14, 6};
    bytes.resize(2 + 2 * 20, level);
    ASSERT_TRUE(FillIfeTelegram(telegram, std::span<const int>(bytes)));
    unit.OnAudioLevelTelegram(telegram);
}

TEST(AudioInterfaceMonitorUnitChange, TheMonitorLeavesThePreviousUnit)
{
    windowtest::LanguageResources resources;
    ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
    CQx4 first;
    CQx4 second;
    CAudioInterfaceMonitorDlg monitor;
    monitor.SetUnit(&first);
    ASSERT_TRUE(monitor.CreateHidden());
    monitor.Show();
    FeedLevels(first, -30);
    EXPECT_EQ(Shown(monitor.InputMeter(0)), -30);

    // A new unit while the window is shown: the first unit no longer reaches it.
    monitor.SetUnit(&second);
    EXPECT_FALSE(
        first.RegisterLevelMeterListener(false, const_cast<CBasicLevelMeterUpdateHelper*>(&monitor.Listener())));
    FeedLevels(first, -10);
    EXPECT_EQ(Shown(monitor.InputMeter(0)), -30);
    monitor.Show();
    FeedLevels(second, -20);
    EXPECT_EQ(Shown(monitor.InputMeter(1)), -20);
}

} // namespace

namespace {

TEST(SystemSubMonitors, FollowTheSelectedUnitAndRefreshOnTheirFlags)
{
    windowtest::LanguageResources resources;
    ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
    CQx4 first;
    CQx4 second;
    CSystemSubMonitors monitors(nullptr);
    monitors.SetUnit(&first);
    monitors.OpenAudioInterfaceMonitor();
    monitors.OpenSipStateMonitor();
    EXPECT_TRUE(monitors.AudioInterfaceMonitor().isVisible());
    EXPECT_TRUE(monitors.SipStateMonitor().isVisible());
    EXPECT_EQ(monitors.SipStateMonitor().GetUnit(), &first);

    // The shown audio monitor moves to the new unit's levels.
    monitors.SetUnit(&second);
    EXPECT_EQ(monitors.SipStateMonitor().GetUnit(), &second);
    FeedLevels(first, -30);
    EXPECT_EQ(Shown(monitors.AudioInterfaceMonitor().InputMeter(0)), -48);
    FeedLevels(second, -20);
    EXPECT_EQ(Shown(monitors.AudioInterfaceMonitor().InputMeter(0)), -20);

    struct Case {
        int flag;
        bool sip;
        bool audio;
    };
    for (const Case c : {Case{34, true, true}, Case{33, true, true}, Case{32, true, false}, Case{26, true, false},
                         Case{15, false, true}, Case{25, false, false}}) {
        CUpdateObject flags;
        flags.SetFlag(c.flag, true);
        const SubMonitorRefresh refresh = SubMonitorsToRefresh(flags);
        EXPECT_EQ(refresh.sipState, c.sip) << c.flag;
        EXPECT_EQ(refresh.audioInterface, c.audio) << c.flag;
    }
}

} // namespace
