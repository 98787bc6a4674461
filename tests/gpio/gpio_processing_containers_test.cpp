#include "gpio_test_support.h"

#include "registers/line_states.h"
#include "registers/qx4_info_base.h"
#include "unit/own_station.h"
#include "unit/qx4.h"

#include <gtest/gtest.h>

namespace {

using gpiotest::FakeRecordingClient;
using gpiotest::RecordingOutput;
using gpiotest::ToggleFor;

constexpr int kToggleStored = 14;

// A unit without a link: its bases are the test's to fill; nothing can be sent.
class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(unit.CreateDataModel());
        config = unit.GetQx4ConfigBase();
        info = unit.GetQx4InfoBase();
        ASSERT_NE(config, nullptr);
        ASSERT_NE(info, nullptr);
        own = unit.GetOwnStation();
        ownBit = 1U << own;
    }

    // One line connected at this PC's PRE TALK source, so the toggle may act.
    void ConnectLineAtOwnPreTalk()
    {
        info->connectionStates.GetValue()[0] = kLineConnected;
        info->audioTargets.GetValue()[0] = GetOwnPreTalkSource(unit.GetStationFacts());
    }

    CQx4 unit;
    CQx4ConfigBase* config = nullptr;
    CQx4InfoBase* info = nullptr;
    int own = 0;
    std::uint32_t ownBit = 0;
    FakeRecordingClient client;
};

TEST_F(ContainerTest, RebuildCollectsThePcFunctionsOfEachSource)
{
    CLyrTtlProcessingContainer ttl;
    CLyrDhdProcessingContainer dhd;
    CLyrEmberPProcessingContainer ember;
    // TTL: every port an input with the toggle on both edges (12 positions), relay 3
    // a PC-driven output; a port with another function is left out.
    for (std::size_t p = 0; p < 6; ++p)
        ASSERT_TRUE(config->ttlPorts[p].SetInputFunctions(kToggleStored, ToggleFor(ownBit), kToggleStored,
                                                          ToggleFor(ownBit), false));
    ASSERT_TRUE(config->relayPorts[3].SetOutputFunction(23, false, RecordingOutput(9, own)));
    ASSERT_TRUE(config->relayPorts[2].SetOutputFunction(5, false));
    // Ember+: all 64 inputs and all 64 outputs drive PC outputs: 128 keys.
    for (std::size_t p = 0; p < 64; ++p) {
        ASSERT_TRUE(config->emberPlusGpiPorts[p].SetOutputFunction(31, false, RecordingOutput(int(p), own)));
        ASSERT_TRUE(config->emberPlusGpoPorts[p].SetOutputFunction(31, false, RecordingOutput(int(p), own)));
        ASSERT_TRUE(config->dhdSetLogicPorts[p].SetInputFunctions(kToggleStored, ToggleFor(ownBit), 0, {}, false));
    }

    EXPECT_EQ(ttl.Rebuild(unit), 13);
    ASSERT_EQ(ttl.GetPositions().size(), 12U);
    EXPECT_EQ(ttl.GetPositions()[11].inputBit, 5);
    EXPECT_FALSE(ttl.GetPositions()[11].edge);
    EXPECT_EQ(ttl.GetKeys().size(), 1U);
    EXPECT_EQ(ember.Rebuild(unit), 128);
    EXPECT_EQ(dhd.Rebuild(unit), 64);
    EXPECT_EQ(dhd.GetPositions()[40].inputBit, 40);
    EXPECT_EQ(ttl.GetName(), "TTL");
    EXPECT_EQ(dhd.GetName(), "DHD");
    EXPECT_EQ(ember.GetName(), "Ember+");
}

TEST_F(ContainerTest, EdgesOfTheTogglePortStartAndStopTheRecording)
{
    CLyrTtlProcessingContainer ttl(client.Source());
    // Port 4: function 1 (rising edge) toggles, function 2 none.
    ASSERT_TRUE(config->ttlPorts[4].SetInputFunctions(kToggleStored, ToggleFor(ownBit), 0, {}, false));
    ttl.Rebuild(unit);
    ConnectLineAtOwnPreTalk();

    // The toggle is level-triggered, so a fresh pass looks at the level: input low, no edge 1.
    EXPECT_FALSE(ttl.ProcessInputs(unit));
    EXPECT_EQ(client.starts, 0);
    EXPECT_FALSE(ttl.IsFresh());

    info->ttlInputs.GetValue() = 1U << 4;
    ttl.ProcessInputs(unit);
    EXPECT_EQ(client.starts, 1);
    ttl.ProcessInputs(unit); // no change, no edge
    EXPECT_EQ(client.starts, 1);
    info->ttlInputs.GetValue() = 0;
    ttl.ProcessInputs(unit); // falling edge: function 2 is none
    info->ttlInputs.GetValue() = 1U << 4;
    ttl.ProcessInputs(unit);
    EXPECT_EQ(client.stops, 1);
}

TEST_F(ContainerTest, TheToggleActsOnlyForItsStationsAndAReadyStreamingClient)
{
    struct Case {
        const char* what;
        std::uint32_t stations;
        bool ready, streaming, busy, lineAtPreTalk;
        int starts;
    };
    const Case cases[] = {
        {"all well", 0, true, true, false, true, 1},
        {"other station", 1U << 9, true, true, false, true, 0},
        {"not ready", 0, false, true, false, true, 0},
        {"not streaming", 0, true, false, false, true, 0},
        {"client busy", 0, true, true, true, true, 0},
        {"no line at the PRE TALK source", 0, true, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRecordingClient fake;
        fake.ready = c.ready;
        fake.streaming = c.streaming;
        fake.busy = c.busy;
        info->connectionStates.GetValue()[0] = 0;
        if (c.lineAtPreTalk)
            ConnectLineAtOwnPreTalk();
        ASSERT_TRUE(config->ttlPorts[0].SetInputFunctions(0, {}, kToggleStored,
                                                          ToggleFor(c.stations ? c.stations : ownBit), false));
        CLyrTtlProcessingContainer ttl(fake.Source());
        ttl.Rebuild(unit);
        info->ttlInputs.GetValue() = 0;
        // Fresh pass: the level-triggered toggle on function 2 (edge 0) of a low input fires.
        ttl.ProcessInputs(unit);
        EXPECT_EQ(fake.starts, c.starts);
    }
}

TEST_F(ContainerTest, DhdPortFortyReadsBitEightOfTheSecondWord)
{
    CLyrDhdProcessingContainer dhd(client.Source());
    ASSERT_TRUE(config->dhdSetLogicPorts[40].SetInputFunctions(kToggleStored, ToggleFor(ownBit), 0, {}, false));
    dhd.Rebuild(unit);
    ConnectLineAtOwnPreTalk();
    dhd.ProcessInputs(unit);
    info->dhdInputs[0].GetValue() = 1U << 8; // word 0 bit 8 is port 8
    dhd.ProcessInputs(unit);
    EXPECT_EQ(client.starts, 0);
    info->dhdInputs[1].GetValue() = 1U << 8;
    dhd.ProcessInputs(unit);
    EXPECT_EQ(client.starts, 1);
}

TEST_F(ContainerTest, WithoutARecordingClientNothingActs)
{
    CLyrTtlProcessingContainer ttl;
    ASSERT_TRUE(config->ttlPorts[0].SetInputFunctions(kToggleStored, ToggleFor(ownBit), 0, {}, false));
    ttl.Rebuild(unit);
    ConnectLineAtOwnPreTalk();
    info->ttlInputs.GetValue() = 1;
    EXPECT_FALSE(ttl.ProcessInputs(unit));
    EXPECT_FALSE(unit.GetUpdateObject().IsFlagSet(CLyrBasicTtlProcessingContainer::kFlagRecordingStarted));
}

TEST(ByteOutputMerge, SetAndClearMasksMergeIntoTheCurrentBytes)
{
    using Mask = CLyrBasicTtlProcessingContainer::OutputMask;
    const Mask current{0x02, 0xF0, 0, 0, 0, 0, 0, 0xFF};
    Mask set{};
    Mask clear{};
    set[0] = 0x01;
    clear[1] = 0x10;
    EXPECT_EQ(CLyrByteOutputProcessingContainer::MergeOutputs(current, 8, set, clear),
              (Mask{0x03, 0xE0, 0, 0, 0, 0, 0, 0xFF}));
    // Bytes past the count go out as 0.
    EXPECT_EQ(CLyrByteOutputProcessingContainer::MergeOutputs(current, 1, set, clear),
              (Mask{0x03, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
