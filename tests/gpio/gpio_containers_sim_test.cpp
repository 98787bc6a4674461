// The processing containers of a unit connected over UDP loopback to the simulated
// unit: they are built from the configuration the unit reports, follow its TTL
// inputs and write the PC-driven outputs back to it.
#include "gpio_test_support.h"

#include "support/udp_unit_console.h"
#include "unit/own_station.h"
#include "unit/qx4.h"
#include "unit/unit_services.h"
#include "unit/unit_test_support.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using gpiotest::FakeRecordingClient;
using gpiotest::RecordingOutput;
using gpiotest::ToggleFor;

constexpr auto kBound = 30000ms; // a bound for a loaded machine; the unit answers at once
constexpr int kTogglePort = 2;
constexpr int kDhdOutputIndex = 114;
constexpr int kEmberOutputIndex = 115;

class GpioSimTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        files = std::make_unique<unitsim::UnitFileServer>(sim);
        sync = std::make_unique<unitsim::UnitSyncFiles>(*files);
        lines = std::make_unique<unitsim::LineModel>(sim);
        configureServices = [this](UnitServices& services) {
            services.makeProcessingContainer = [this](ProcessingContainerKind kind) {
                return MakeGpioProcessingContainer(kind, client.Source());
            };
        };
    }

    void TearDown() override
    {
        Close();
        lines.reset();
        sync.reset();
        files.reset();
    }

    // Connects and waits until the containers were built from the unit's configuration.
    void ConnectAndSynchronise()
    {
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        ASSERT_TRUE(unittest::PumpUntil([&] { return unit->IsSyncPhaseDone(-1); }, kBound));
    }

    CLyrBasicTtlProcessingContainer& Container(CTtlProcessingContainer* container)
    {
        return dynamic_cast<CLyrBasicTtlProcessingContainer&>(*container);
    }

    FakeRecordingClient client;
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
    std::unique_ptr<unitsim::LineModel> lines;
};

TEST_F(GpioSimTest, ATtlInputEdgeFromTheUnitTogglesTheRecording)
{
    // The PC is the unit's first client: station 3.
    sync->EditConfiguration([](CQx4ConfigBase& c) {
        ASSERT_TRUE(c.ttlPorts[kTogglePort].SetInputFunctions(14, ToggleFor(1U << 3), 0, {}, false));
    });
    ConnectAndSynchronise();
    CLyrBasicTtlProcessingContainer& ttl = Container(unit->GetTtlContainer());
    ASSERT_EQ(ttl.GetPositions().size(), 1U);
    ASSERT_EQ(unit->GetOwnStation(), 3);

    // A line connected at this PC's PRE TALK source, so the toggle may act.
    const int preTalk = GetOwnPreTalkSource(unit->GetStationFacts());
    ASSERT_TRUE(lines->SetLineState(0, kLineConnected));
    ASSERT_TRUE(lines->SetAudioTarget(0, static_cast<std::uint8_t>(preTalk)));
    ASSERT_TRUE(unittest::PumpUntil([&] { return unit->GetLineAudioTarget(0) == preTalk; }, kBound));

    ASSERT_TRUE(lines->SetTtlInput(kTogglePort, true));
    ASSERT_TRUE(unittest::PumpUntil([&] { return client.starts == 1; }, kBound));
    ASSERT_TRUE(lines->SetTtlInput(kTogglePort, false)); // falling edge: function 2 is none
    ASSERT_TRUE(lines->SetTtlInput(kTogglePort, true));
    ASSERT_TRUE(unittest::PumpUntil([&] { return client.stops == 1; }, kBound));
    EXPECT_EQ(client.starts, 1);
}

TEST_F(GpioSimTest, RecordingOutputsReachTheUnitAfterTheConfigurationLoad)
{
    client.recording = true;
    sync->EditConfiguration([](CQx4ConfigBase& c) {
        // TTL port 1 shows that station 3 records; relay 0 (output 6, after the six
        // TTL ports) is inverted; output 70 lies beyond the 64 outputs and is ignored.
        ASSERT_TRUE(c.ttlPorts[1].SetOutputFunction(23, false, RecordingOutput(1, 3)));
        ASSERT_TRUE(c.relayPorts[0].SetOutputFunction(23, true, RecordingOutput(6, 3)));
        ASSERT_TRUE(c.relayPorts[1].SetOutputFunction(23, false, RecordingOutput(70, 3)));
        ASSERT_TRUE(c.dhdSetLogicPorts[0].SetOutputFunction(29, false, RecordingOutput(0, 3)));
        ASSERT_TRUE(c.emberPlusGpiPorts[0].SetOutputFunction(31, false, RecordingOutput(0, 3)));
    });
    ConnectAndSynchronise();
    EXPECT_EQ(Container(unit->GetTtlContainer()).GetKeys().size(), 3U);
    // Sub-command 4 sets bit 1 on entry 85; sub-command 5 clears bit 6 (the inverted relay).
    // The DHD container sends its whole output entry: sub-command 3 on 114, start 0,
    // 8 bytes; the master client first rewrites it unchanged, then sets the recording bit.
    const std::vector<std::uint8_t> dhdWithBit{9, 3, kDhdOutputIndex, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0, 0};
    // The Ember+ container likewise on 115, for an Ember+ input port that is an output.
    const std::vector<std::uint8_t> emberWithBit{9, 3, kEmberOutputIndex, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> clearRelay{9, 5, 85, 0, 0x40, 0, 0, 0};
    const auto received = [&](const std::vector<std::uint8_t>& wanted) {
        const auto commands = lines->Commands();
        return std::ranges::any_of(commands, [&](const unitsim::UnitCommand& c) { return c.bytes == wanted; });
    };
    EXPECT_TRUE(unittest::PumpUntil([&] { return received(dhdWithBit) && received(emberWithBit) && received(clearRelay); }, kBound));
    EXPECT_EQ(lines->TtlOutputs(), 1U << 1);
}

} // namespace
