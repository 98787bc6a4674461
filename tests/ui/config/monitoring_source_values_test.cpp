// The monitoring source page's values without windows: the list of register 337,
// which boxes the audio interface's assignment shows, and when the page leaves
// the list as it stands.
#include "registers/qx4_config_base.h"
#include "ui/config/monitoring_source_values.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Codes = std::vector<std::uint8_t>;

void Assign(CQx4ConfigBase& c, std::initializer_list<std::uint8_t> lines)
{
    c.audioInterface.GetValue().fill(kAudioSourceNotUsed);
    std::size_t channel = 0;
    for (const std::uint8_t line : lines)
        c.audioInterface.GetValue()[channel++] = line;
}

TEST(MonitoringSourceValues, ListIsWrittenWithItsCountAndClearedBehind)
{
    CQx4ConfigBase c;
    WriteMonitoringSources(c.recordingSources, Codes{12, 32, 13, 33, 6, 26, 7});
    WriteMonitoringSources(c.recordingSources, Codes{33, 8});
    const auto& bytes = c.recordingSources.GetValue();
    // Count 2 (little-endian), the codes, then nothing left of the longer list.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 33);
    EXPECT_EQ(bytes[3], 8);
    EXPECT_TRUE(std::all_of(bytes.begin() + 4, bytes.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(ReadMonitoringSources(c.recordingSources), (Codes{33, 8}));

    // A list longer than the register's 38 codes keeps the first 38.
    WriteMonitoringSources(c.recordingSources, Codes(50, 9));
    EXPECT_EQ(ReadMonitoringSources(c.recordingSources).size(), 38u);
}

TEST(MonitoringSourceValues, UnchangedIgnoresOrderAndCodesWithoutABox)
{
    struct Case {
        Codes loaded;
        Codes checked;
        bool unchanged;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{8, 33}, {33, 8}, true},     // the unit's order
        {{8, 99, 33}, {33, 8}, true}, // 99: no box stands for it
        {{8, 33}, {33}, false},       // a box cleared
        {{}, {33, 8}, false},         // boxes checked
        {{8, 8, 33}, {33, 8}, true},  // a code twice
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonitoringSourcesUnchanged(c.loaded, c.checked), c.unchanged)
            << ::testing::PrintToString(c.loaded) << " / " << ::testing::PrintToString(c.checked);
}

TEST(MonitoringSourceValues, RowsShowForAssignedChannelsAndTheFirstLineZeroChannelHasNoOutput)
{
    CQx4ConfigBase c;
    // Channels 0..7: line 3, line 0, unused, line 0, line 16, line 17, line 18, line 0.
    Assign(c, {3, 0, kAudioSourceNotUsed, 0, 16, 17, 18, 0});
    EXPECT_EQ(c.audioInterface.FindLineOfType(0, 0), 1);
    EXPECT_EQ(c.audioInterface.FindLineOfType(0, 2), 7);
    EXPECT_EQ(c.audioInterface.FindLineOfType(0, 3), kAudioSourceNotUsed);
    EXPECT_EQ(c.audioInterface.FindLineOfType(kAudioSourceNotUsed, 0), kAudioSourceNotUsed);

    struct Case {
        int channel;
        bool first;
        bool second;
    };
    const Case cases[] = {
        {0, true, true},   // line 3
        {1, true, false},  // the first channel of line 0: no "Output"
        {2, false, false}, // not used
        {3, true, true},   // line 0 again, but not the first
        {7, true, true},   // handset 2
        {14, false, false}, {-1, false, false},
    };
    for (const Case& k : cases) {
        const MonitoringRowVisibility shown = MonitoringSourceVisibility(c.audioInterface, k.channel);
        EXPECT_EQ(shown.labelAndFirst, k.first) << k.channel;
        EXPECT_EQ(shown.second, k.second) << k.channel;
    }
}

} // namespace
