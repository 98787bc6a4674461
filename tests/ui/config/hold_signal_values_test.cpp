// The hold signal page's values without windows: source items and texts by
// operation mode, the recorded length, when the recording controls show, and
// what storing writes.
#include "registers/qx4_config_base.h"
#include "ui/config/hold_signal_values.h"
#include "unit/unit_definitions.h"

#include <gtest/gtest.h>

namespace {

// The studio number enters the text in modes 3 and 4; {2, 2} and {15, 2} show that studio 2 adds
// no prefix in other modes.
TEST(HoldSignalValues, OnAirTextsByModeAndStudio)
{
    struct Case {
        unsigned mode;
        int studio;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, "ON AIR"},
        {1, 1, "ON AIR 1"},
        {2, 2, "ON AIR 1"},
        {3, 1, "Studio 1 : ON AIR"},
        {3, 2, "Studio 2 : ON AIR"},
        {4, 1, "Studio 1 : ON AIR 1"},
        {4, 2, "Studio 2 : ON AIR 1"},
        {5, 1, "ON AIR/ON AIR 1"},
        {15, 2, "ON AIR/ON AIR 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HoldOnAirText(c.mode, c.studio), c.text) << c.mode << "/" << c.studio;
    // Runs through modes 0 to 15, so a further mode in that range showing studio 2 would fail
    // here.
    for (unsigned mode = 0; mode < 16; ++mode)
        EXPECT_EQ(ShowsStudio2(mode), mode == 3 || mode == 4) << mode;
}

TEST(HoldSignalValues, ItemsOfferTheChannelCarryingTheHoldLine)
{
    CQx4ConfigBase c;
    // With no entry in use, the list holds just its two fixed items.
    c.audioInterface.GetValue().fill(kAudioSourceNotUsed);
    c.operationMode.SetMode(1);
    const std::vector<HoldSourceItem> twoItems{{"ON AIR 1", 0}, {"Recorded Hold Signal", 1}};
    EXPECT_EQ(HoldSourceItems(c, 1), twoItems);
    // Entries 4 and 9 both carry 0, yet one item is added, for the lower index 4. Its value 2
    // follows the fixed items' 0 and 1.
    c.audioInterface.GetValue()[4] = 0;
    c.audioInterface.GetValue()[9] = 0;
    const auto items = HoldSourceItems(c, 1);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2], (HoldSourceItem{GetAudioInterfaceName(4), 2}));
}

TEST(HoldSignalValues, RecordedLengthText)
{
    struct Case {
        std::uint32_t samples;
        const char* text;
    };
    // The length is samples / 8000: 131040 gives 16.38 and 100 gives 0.0125, shown as 0.01.
    const Case cases[] = {
        {40000, "5.00 sec"}, {0, "0.00 sec"}, {131040, "16.38 sec"}, {4, "0.00 sec"}, {100, "0.01 sec"}};
    for (const Case& c : cases)
        EXPECT_EQ(RecordedLengthText(c.samples), c.text) << c.samples;
}

TEST(HoldSignalValues, RecordingControlsShowForARecordedSource)
{
    struct Case {
        unsigned mode;
        HoldSignalSourceType studio1;
        unsigned studio2;
        bool shown;
    };
    const Case cases[] = {
        {1, kHoldSignalRecorded, 0, true},
        {1, kHoldSignalOnAir, 1, false}, // studio 2 counts only in the two-studio
                                         // modes
        {3, kHoldSignalOnAir, 1, true},
        {4, kHoldSignalAudioSource, 1, true},
        {4, kHoldSignalOnAir, 2, false},
    };
    // A fresh configuration per case keeps one case's registers out of the next.
    for (const Case& k : cases) {
        CQx4ConfigBase c;
        c.operationMode.SetMode(k.mode);
        c.holdSignalSource.GetValue() = k.studio1;
        c.holdSignalSourceStudio2.SetSource(k.studio2);
        EXPECT_EQ(ShowsRecordingControls(c), k.shown) << k.mode << "/" << k.studio1 << "/" << k.studio2;
    }
}

TEST(HoldSignalValues, StoreWritesChangedChoicesAndMarksASelectedStudio2Source)
{
    CQx4ConfigBase c;
    c.holdSignalSource.GetValue() = static_cast<HoldSignalSourceType>(7); // no item stands for it
    c.holdSignalSourceStudio2.SetWord(0x100);
    c.recordedHoldSignalParameter.SetWord(0xA0 | 5);

    // Shown as loaded: nothing selected for studio 1, the slider at its end (3).
    const HoldSignalChoice shown{std::nullopt, 0, 3};
    // The same choice as new and as shown counts as unchanged, so the unlisted 7 and the parameter
    // 5 stay, although the slider stood at 3.
    StoreHoldSignalChoice(shown, shown, c);
    EXPECT_EQ(c.holdSignalSource.GetValue(), 7u);
    EXPECT_EQ(c.holdSignalSourceStudio2.GetWord(), 0x100u | 0x20u); // a selected source is marked as stored
    EXPECT_EQ(c.recordedHoldSignalParameter.GetWord(), 0xA0u | 5u);

    // Each field now differs from what was shown and is written; the slider's 2 replaces 5 while
    // the 0xA0 bits remain.
    StoreHoldSignalChoice({1, 2, 2}, shown, c);
    EXPECT_EQ(c.holdSignalSource.GetValue(), 1u);
    EXPECT_EQ(c.holdSignalSourceStudio2.GetWord(), 0x100u | 0x20u | 2u); // bit 5 marks the stored source
    EXPECT_EQ(c.recordedHoldSignalParameter.GetWord(), 0xA0u | 2u);

    // Measured against {1, 2, 2}, a cleared studio 1 choice stores 0, and a cleared studio 2
    // choice leaves the stored mark standing.
    StoreHoldSignalChoice({std::nullopt, std::nullopt, 40}, {1, 2, 2}, c);
    EXPECT_EQ(c.holdSignalSource.GetValue(), 0u);
    EXPECT_EQ(c.holdSignalSourceStudio2.GetWord(), 0x100u | 0x20u); // bits 0..3 cleared only
    EXPECT_EQ(c.recordedHoldSignalParameter.GetParameter(), 16u);   // limited to 16
}

} // namespace
