// The levels of the bitmap level meter without a window: rise, fall, peak hold,
// ranges and the marker, tick by tick.
#include "controls/buttons/level_meter_levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using controls::LevelMeterLevels;

LevelMeterLevels Meter(int minimum, int maximum)
{
    LevelMeterLevels meter;
    meter.SetRange(minimum, maximum);
    return meter;
}

TEST(LevelMeterLevels, FallsBackAfterAFallingJump)
{
    struct Case {
        int minimum, maximum, high, low;
        std::vector<int> levels; // after each tick
    };
    const Case cases[] = {
        // Negative levels truncate towards zero: -11.5 gives -11, so 1 a tick.
        {-48, 0, -10, -40, {-11, -12, -13, -14}},
        // Positive levels: 88.5 gives 88, so 2 a tick.
        {0, 100, 90, 0, {88, 86, 84, 82}},
        // 1 falls by 1 to 0, then the minimum stays.
        {0, 100, 3, 0, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high);
        LevelMeterLevels meter = Meter(c.minimum, c.maximum);
        EXPECT_EQ(meter.SetLevel(c.high), c.high);
        // A falling jump shows nothing at once.
        EXPECT_EQ(meter.SetLevel(c.low), c.high);
        EXPECT_FALSE(meter.Steady());
        for (int expected : c.levels) {
            meter.Tick();
            EXPECT_EQ(meter.Level(), expected);
        }
    }
}

TEST(LevelMeterLevels, LineLevelReachesItsTargetAndThePeakDropsAfterItsHold)
{
    LevelMeterLevels meter = Meter(-48, 0);
    meter.SetLevel(-10);
    meter.SetLevel(-40);
    for (int tick = 1; tick <= 30; ++tick) {
        meter.Tick();
        EXPECT_EQ(meter.Level(), -10 - tick);
        // Held for 19 more ticks; the 20th drops it to the minimum.
        EXPECT_EQ(meter.Peak(), tick < 20 ? -10 : -48) << tick;
    }
    EXPECT_EQ(meter.Level(), -40);
    // Not steady: it keeps falling to the minimum, where it stays; a tick that
    // moves nothing asks for no repaint.
    int moving = 0;
    for (int tick = 0; tick < 10; ++tick)
        moving += meter.Tick() ? 1 : 0;
    EXPECT_EQ(meter.Level(), -48);
    EXPECT_EQ(moving, 8);
    EXPECT_FALSE(meter.Tick());
}

TEST(LevelMeterLevels, SmallChangesAreFollowedExactly)
{
    LevelMeterLevels meter = Meter(-48, 0);
    meter.SetLevel(-20);
    // Within 1 of the target: steady, shown at once, and the peak follows it.
    EXPECT_EQ(meter.SetLevel(-21), -21);
    EXPECT_TRUE(meter.Steady());
    EXPECT_EQ(meter.Peak(), -21);
    EXPECT_EQ(meter.PeakHold(), LevelMeterLevels::kPeakHoldTicks);
    // While steady the timer shows the target (the last jump's level).
    meter.Tick();
    EXPECT_EQ(meter.Level(), -20);
    meter.Tick();
    EXPECT_EQ(meter.Level(), -20);
}

TEST(LevelMeterLevels, LevelsAreClampedAndTheLowestSixteenthIsAJump)
{
    struct Case {
        int given, shown;
        bool steadyWhenRepeated;
    };
    // 0..100: the lowest sixteenth lies below 6.
    const Case cases[] = {{250, 100, true}, {-500, 0, false}, {5, 5, false}, {7, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        LevelMeterLevels meter = Meter(0, 100);
        meter.SetLevel(c.given); // a rise from the minimum
        EXPECT_EQ(meter.Level(), c.shown);
        // The same level again: steady unless it lies in the lowest sixteenth.
        meter.SetLevel(c.given);
        EXPECT_EQ(meter.Steady(), c.steadyWhenRepeated);
    }
}

TEST(LevelMeterLevels, Ranges)
{
    struct Case {
        int a, b, minimum, maximum;
    };
    for (const Case c : {Case{-48, 0, -48, 0}, Case{0, -48, -48, 0}, Case{5, 5, 5, 15}, Case{-3, -3, -3, 7}}) {
        SCOPED_TRACE(c.a);
        LevelMeterLevels meter;
        meter.SetRange(c.a, c.b);
        EXPECT_EQ(meter.Minimum(), c.minimum);
        EXPECT_EQ(meter.Maximum(), c.maximum);
        EXPECT_EQ(meter.Level(), c.minimum);
        EXPECT_EQ(meter.Peak(), c.minimum);
    }
    // The same range with the level strictly inside keeps the level.
    LevelMeterLevels meter = Meter(-48, 0);
    meter.SetLevel(-20);
    EXPECT_FALSE(meter.SetRange(-48, 0));
    EXPECT_EQ(meter.Level(), -20);
    // At an end of the scale it is reset.
    meter.SetLevel(0);
    EXPECT_TRUE(meter.SetRange(-48, 0));
    EXPECT_EQ(meter.Level(), -48);
    EXPECT_EQ(meter.PeakHold(), 0);
}

TEST(LevelMeterLevels, TwoChannels)
{
    LevelMeterLevels meter = Meter(-48, 0);
    meter.SetLevels(-30, -12);
    EXPECT_TRUE(meter.TwoChannels());
    EXPECT_EQ(meter.Level(), -30);
    EXPECT_EQ(meter.Level2(), -12);
    EXPECT_EQ(meter.Peak(), -12); // the higher of the two
    // Channel 2 falls on its own; channel 1 stays steady on a small change.
    meter.SetLevels(-29, -40);
    EXPECT_EQ(meter.Level(), -29);
    EXPECT_EQ(meter.Level2(), -12);
    meter.Tick();
    EXPECT_EQ(meter.Level2(), -13);
    EXPECT_EQ(meter.Level(), -30); // the target of the last jump
    // One channel again: the second copies the first.
    meter.SetLevel(-5);
    EXPECT_FALSE(meter.TwoChannels());
    EXPECT_EQ(meter.Level2(), -5);
}

TEST(LevelMeterLevels, Marker)
{
    LevelMeterLevels meter = Meter(-48, 0);
    struct Case {
        int distance;
        bool on;
        int value;
        bool changed;
    };
    const Case cases[] = {{18, true, -18, true},  {18, true, -18, false},  {48, true, -48, true},
                          {49, false, -48, true}, {-1, false, -48, false}, {0, true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(meter.SetMarker(c.distance), c.changed);
        EXPECT_EQ(meter.MarkerOn(), c.on);
        if (c.on) {
            EXPECT_EQ(meter.MarkerValue(), c.value);
        }
    }
}

TEST(LevelMeterLevels, APeakNearTheMinimumIsNotShown)
{
    LevelMeterLevels meter = Meter(-48, 0);
    for (const auto& [level, shown] : {std::pair{-46, false}, std::pair{-45, true}}) {
        meter.SetRange(-48, 0);
        meter.SetLevel(level);
        EXPECT_EQ(meter.PeakShown(), shown) << level;
    }
}

} // namespace
