// What the audio-interface monitor's rows show of the unit's level sets, and
// the level-meter listener that follows a unit's audio-level telegrams.
#include "service/audio_interface_monitor.h"
#include "service/level_meter_update_helper.h"

#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "unit/qx4.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AudioInterfaceMonitorTest, RowsReadTheInterfaceChannelsOfTheLevelSets)
{
    const audiomon::RowMaps maps = audiomon::DefaultRowMaps();
    LevelSet input{};
    LevelSet output{};
    // Each level encodes its own index, so a reading tells which channel it came from. Inputs run
    // from 0 down to -19 and outputs from -20 to -39, so the two sets cannot be confused.
    for (std::size_t k = 0; k < input.size(); ++k) {
        input[k] = -static_cast<int>(k);
        output[k] = -static_cast<int>(k) - 20;
    }
    const auto levels = audiomon::MeterLevels(maps, input, output);
    struct Case {
        int row;
        bool shown;
        const char* label;
        std::optional<int> input;
        std::optional<int> output;
    };
    // Row r reads level r + 6: row 0 gives -6 and -26, and row 13 reaches index 19, the last one.
    // Rows from 14 on have no channel and give no value at all.
    const Case cases[] = {
        {0, true, "AES/EBU 1 Left", -6, -26},
        {5, true, "XLR Analogue 2", -11, -31},
        {7, true, "Handset 2", -13, -33},
        {8, true, "IP Audio Stream 1", -14, -34},
        {13, true, "IP Audio Stream 6", -19, -39},
        {14, false, nullptr, std::nullopt, std::nullopt},
        {21, false, nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto at = static_cast<std::size_t>(c.row);
        EXPECT_EQ(audiomon::IsRowShown(c.row, maps), c.shown) << c.row;
        if (c.label != nullptr) {
            EXPECT_EQ(audiomon::RowLabel(c.row, maps), c.label);
        }
        EXPECT_EQ(levels[at].input, c.input) << c.row;
        EXPECT_EQ(levels[at].output, c.output) << c.row;
    }
    // A map entry beyond the unit's 20 levels reads the floor, which the meter shows as its minimum.
    audiomon::RowMaps far = maps;
    far.input[0] = 20;
    EXPECT_EQ(audiomon::MeterLevels(far, input, output)[0].input, kNoMeterLevel);
    // Fewer IP streams hide their rows.
    EXPECT_TRUE(audiomon::IsRowShown(9, maps, 2));
    // Stream rows begin at row 8, so with two streams row 9 is the last one shown.
    EXPECT_FALSE(audiomon::IsRowShown(10, maps, 2));
    EXPECT_EQ(audiomon::MonitorTitle(""), "Audio Interface Monitor");
    EXPECT_EQ(audiomon::MonitorTitle("Studio 7"), "Audio Interface Monitor - Studio 7");
}

// UpdateMeters is the call through which the helper reaches its window. The pointer is kept for
// comparing identities only.
struct CountingWindow {
    void UpdateMeters(CQx4& unit)
    {
        ++updates;
        last = &unit;
    }
    int updates = 0;
    CQx4* last = nullptr;
};

// resize keeps the leading 14 and 3 and fills up to 2 + 2 * 14 = 30 values with -10. The telegram
// enters through the unit, so its listener set decides who hears it.
void FeedLevels(CQx4& unit)
{
    CKplTelegram telegram(1024);
    std::vector<int> bytes{14, 3};
    bytes.resize(2 + 2 * 14, -10);
    ASSERT_TRUE(FillIfeTelegram(telegram, std::span<const int>(bytes)));
    unit.OnAudioLevelTelegram(telegram);
}

TEST(LevelMeterListenerTest, OnlyARegisteredListenerHearsItsUnitsLevels)
{
    CQx4 first;
    CQx4 second;
    CountingWindow window;
    CLevelMeterUpdateHelper<CQx4, CountingWindow> listener(window);

    // The third argument chooses whether Attach also registers; with false the listener knows its
    // unit but is not yet in the unit's set.
    listener.Attach(&first, false, false);
    FeedLevels(first);
    EXPECT_EQ(window.updates, 0) << "attached, not registered";
    EXPECT_TRUE(listener.Register());
    EXPECT_FALSE(listener.Register()) << "registering twice is refused";
    FeedLevels(first);
    EXPECT_EQ(window.updates, 1);
    EXPECT_EQ(window.last, &first);

    // Attaching to another unit leaves the first one's set.
    listener.Attach(&second, false, true);
    // Registering directly with the unit serves as a probe: it is refused while the listener is in
    // the set.
    EXPECT_FALSE(first.RegisterLevelMeterListener(false, &listener)) << "still in the first unit's set";
    // The first unit still holds the listener, but the window is not updated because the listener
    // now follows the second.
    FeedLevels(first);
    EXPECT_EQ(window.updates, 1);
    FeedLevels(second);
    EXPECT_EQ(window.updates, 2);
    EXPECT_EQ(window.last, &second);

    EXPECT_TRUE(listener.Unregister());
    EXPECT_FALSE(listener.Unregister()) << "unregistering an unregistered listener does nothing";
    FeedLevels(second);
    EXPECT_EQ(window.updates, 2);

    listener.Attach(&second, false, true);
    // Detach clears the listener's own state only; the refused probe below shows that the unit's
    // set still holds it.
    listener.Detach();
    EXPECT_EQ(listener.GetUnit(), nullptr);
    EXPECT_FALSE(listener.IsRegistered());
    EXPECT_FALSE(second.RegisterLevelMeterListener(false, &listener));
}

TEST(LevelMeterListenerTest, AListenerOutlivingItsUnitForgetsIt)
{
    CountingWindow window;
    CLevelMeterUpdateHelper<CQx4, CountingWindow> listener(window);
    {
        // The inner scope destroys the unit before the listener. The listener must drop its
        // pointer at that moment, or the calls below would use a dead unit; without a unit,
        // Register is refused.
        CQx4 unit;
        listener.Attach(&unit, false, true);
        EXPECT_TRUE(listener.IsRegistered());
    }
    EXPECT_EQ(listener.GetUnit(), nullptr);
    EXPECT_FALSE(listener.Unregister());
    EXPECT_FALSE(listener.Register());
}

} // namespace
