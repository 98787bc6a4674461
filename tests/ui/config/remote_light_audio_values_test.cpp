// The remote light audio assignment page's values without windows: which sources
// the combos offer, what a stored byte selects and what storing a device writes.
#include "registers/qx4_config_base.h"
#include "ui/config/remote_light_audio_values.h"
#include "unit/unit_definitions.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> Sources(const std::vector<AudioSourceItem>& items)
{
    std::vector<int> sources;
    sources.reserve(items.size());
    for (const AudioSourceItem& item : items)
        sources.push_back(item.source);
    return sources;
}

CQx4ConfigBase& Assigned(CQx4ConfigBase& c, std::initializer_list<std::uint8_t> lines)
{
    c.audioInterface.GetValue().fill(kAudioSourceNotUsed);
    std::size_t channel = 0;
    for (const std::uint8_t line : lines)
        c.audioInterface.GetValue()[channel++] = line;
    return c;
}

TEST(RemoteLightAudioValues, OfferedSources)
{
    CQx4ConfigBase c;
    // Channels 0..9: ON AIR 2, PRE TALK 2, HOLD, ON AIR 1, a dynamic PRE TALK (27),
    // unused, PRE TALK 1, unused, PRE TALK 3 and ON AIR 5 on channels 8 and 9 only.
    Assigned(c, {4, 17, 0, 3, 27, kAudioSourceNotUsed, 16, kAudioSourceNotUsed, 18, 7});
    c.operationMode.SetMode(3);
    const auto preTalk = RemoteLightPreTalkItems(c);
    // PRE TALK 3 only on channel 8 and the dynamic 27 are not offered.
    EXPECT_EQ(Sources(preTalk), (std::vector<int>{16, 17, 255}));
    EXPECT_EQ(preTalk.front().text, GetAudioSourceNameForMode(16, 3));
    EXPECT_EQ(preTalk.back().text, GetAudioSourceName(255));
    // Faders take any channel; the names are those of mode 1 whatever the mode.
    const auto faders = RemoteLightFaderItems(c);
    EXPECT_EQ(Sources(faders), (std::vector<int>{3, 4, 7, 255}));
    EXPECT_EQ(faders.front().text, GetAudioSourceNameForMode(3, 1));
}

TEST(RemoteLightAudioValues, StoredByteSelects)
{
    const std::vector<AudioSourceItem> items{{"a", 3}, {"b", 4}, {"none", 255}};
    struct Case {
        std::uint8_t stored;
        int shown;
    };
    const Case cases[] = {{3, 3}, {4, 4}, {0, 255}, {255, 255}, {5, 255} /* no longer carried */};
    for (const Case& k : cases)
        EXPECT_EQ(RemoteLightShownSource(items, k.stored), k.shown) << int{k.stored};
}

TEST(RemoteLightAudioValues, StoreClearsByteZeroAndKeepsByteFour)
{
    CCmdLightLocationDefinition location;
    location.first = {9, 1, 2, 3};
    location.second = 0x5A;
    StoreRemoteDevice({16, 255, std::nullopt}, location);
    EXPECT_EQ(location.first, (std::array<std::uint8_t, 4>{0, 16, 255, 0}));
    EXPECT_EQ(location.second, 0x5A);

    CQx4ConfigBase c;
    c.cmdLightNumbers.GetValue() = {0x8C13, 0};
    EXPECT_TRUE(IsRemoteDeviceUsed(c, 0));
    EXPECT_FALSE(IsRemoteDeviceUsed(c, 1));
    EXPECT_FALSE(IsRemoteDeviceUsed(c, 2));
}

} // namespace
