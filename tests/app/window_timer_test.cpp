/*
 * Takes a window timer through setting, ticking, setting again, killing, and the loss of the
 * window's handle or of the window itself. The timer object tells its own state through IsRunning,
 * GetId and GetWindow, while HasTimer tells what the window still has; the tests compare the two
 * sides. Tests that need ticks pump messages with PumpFor and look at the ids the window recorded.
 */
#include "app/window_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A window that can be told it has no handle yet, and records its timer ticks.
class TickWindow : public platform::Window {
public:
    bool hasHandle = true;
    std::vector<std::uint32_t> ticks;

    bool HasHandle() const override { return hasHandle; }

protected:
    void OnTimer(std::uint32_t id) override { ticks.push_back(id); }
};

bool PumpUntilTicked(TickWindow& window, std::uint32_t id)
{
    // The 30 s are an upper bound, not a fixed wait: pumping ends once a tick with this id has
    // been recorded.
    return platform::PumpFor(30s, [&] {
        return std::find(window.ticks.begin(), window.ticks.end(), id) != window.ticks.end();
    });
}

} // namespace

TEST(WindowTimer, TicksReachTheWindowUntilKilled)
{
    TickWindow window;
    CWindowTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    ASSERT_TRUE(timer.Set(34, 5, &window));
    EXPECT_EQ(timer.GetId(), 34u);
    EXPECT_EQ(timer.GetWindow(), &window);
    EXPECT_TRUE(PumpUntilTicked(window, 34));

    timer.Kill();
    EXPECT_EQ(timer.GetId(), 0u);
    EXPECT_FALSE(window.HasTimer(34));
    timer.Kill(); // killing again does nothing
    // Earlier ticks are dropped first; the 50 ms then cover ten periods of 5 ms, so a timer still
    // running would show.
    window.ticks.clear();
    platform::PumpFor(50ms, [] { return false; });
    EXPECT_TRUE(window.ticks.empty());
}

TEST(WindowTimer, SettingAgainKillsTheFirstTimer)
{
    TickWindow window;
    CWindowTimer timer;
    ASSERT_TRUE(timer.Set(1, 5, &window));
    ASSERT_TRUE(timer.Set(2, 5, &window));
    EXPECT_FALSE(window.HasTimer(1));
    EXPECT_TRUE(window.HasTimer(2));
    EXPECT_TRUE(PumpUntilTicked(window, 2));

    // Moving the timer to another window stops it on the first one.
    TickWindow other;
    // The id stays 2, so the change of window alone must stop the timer on the first one.
    ASSERT_TRUE(timer.Set(2, 5, &other));
    EXPECT_FALSE(window.HasTimer(2));
    EXPECT_TRUE(other.HasTimer(2));

    EXPECT_FALSE(timer.Set(0, 5, &other)); // the window refuses id 0: nothing runs
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(other.HasTimer(2));
}

TEST(WindowTimer, WindowWithoutHandleGetsNoTimerButIsRemembered)
{
    TickWindow window;
    window.hasHandle = false;
    CWindowTimer timer;
    // Set fails but still stores the window, and Kill does not clear it; Set with a null window
    // does.
    EXPECT_FALSE(timer.Set(7, 5, &window));
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetWindow(), &window);
    EXPECT_FALSE(window.HasTimer(7));
    timer.Kill();
    EXPECT_EQ(timer.GetWindow(), &window);

    EXPECT_FALSE(timer.Set(7, 5, nullptr));
    EXPECT_EQ(timer.GetWindow(), nullptr);
}

TEST(WindowTimer, WindowThatLostItsHandleIsLeftAlone)
{
    TickWindow window;
    CWindowTimer timer;
    // No tick is awaited here, so the period can be long: what counts is whether the window still
    // has the timer.
    ASSERT_TRUE(timer.Set(3, 1000, &window));
    window.hasHandle = false;
    timer.Kill();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(window.HasTimer(3)); // no KillTimer was made on the handle-less window
}

TEST(WindowTimer, DestructionKillsTheTimerAndOutlivingTheWindowIsHarmless)
{
    TickWindow window;
    {
        CWindowTimer timer;
        ASSERT_TRUE(timer.Set(5, 1000, &window));
    }
    EXPECT_FALSE(window.HasTimer(5));

    // Declared outside the inner scope so that it still refers to id 6 when its window is
    // destroyed.
    CWindowTimer outliving;
    {
        auto gone = std::make_unique<TickWindow>();
        ASSERT_TRUE(outliving.Set(6, 1000, gone.get()));
    }
    outliving.Kill(); // must not touch the destroyed window
    EXPECT_FALSE(outliving.IsRunning());
}
