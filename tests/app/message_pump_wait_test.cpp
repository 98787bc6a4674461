/*
 * Tests a wait that goes on dispatching window commands and timers, and returns 1 when the time is
 * up or 0 when a quit is requested. The quit request is state shared between tests and threads and
 * stays set until cleared, so the fixture clears it before and after each test.
 */
#include "app/message_pump_wait.h"

#include "platform/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

class CountingWindow : public platform::Window {
public:
    int commands = 0;
    int timerTicks = 0;
    bool quitOnCommand = false;

protected:
    void OnCommand(std::uint32_t, std::intptr_t) override
    {
        ++commands;
        if (quitOnCommand)
            PostQuitRequest();
    }
    void OnTimer(std::uint32_t) override { ++timerTicks; }
};

class WaitWithMessagePumpTest : public testing::Test {
protected:
    WaitWithMessagePumpTest() { ClearQuitRequest(); }
    ~WaitWithMessagePumpTest() override { ClearQuitRequest(); }
};

TEST_F(WaitWithMessagePumpTest, ZeroRunsWaitingEventsAndReportsTimeUp)
{
    CountingWindow window;
    window.Handle().PostCommand(40006);
    EXPECT_EQ(WaitWithMessagePump(0), 1);
    EXPECT_EQ(window.commands, 1);
}

TEST_F(WaitWithMessagePumpTest, PendingQuitReturnsZeroAndStaysPending)
{
    PostQuitRequest();
    EXPECT_EQ(WaitWithMessagePump(0), 0);
    // The first wait must not use up the request, or this one would last its five seconds and
    // return 1.
    EXPECT_EQ(WaitWithMessagePump(5000), 0);
    EXPECT_TRUE(IsQuitRequested());
}

TEST_F(WaitWithMessagePumpTest, TimersAndCommandsRunDuringTheWait)
{
    CountingWindow window;
    ASSERT_TRUE(window.SetTimer(1, 10));
    window.Handle().PostCommand(1);
    EXPECT_EQ(WaitWithMessagePump(150), 1);
    EXPECT_EQ(window.commands, 1);
    EXPECT_GT(window.timerTicks, 0);
}

TEST_F(WaitWithMessagePumpTest, QuitDuringTheWaitEndsItEarly)
{
    CountingWindow window;
    window.quitOnCommand = true;
    // Declared after the window, so the thread is joined before the window is destroyed.
    std::jthread poster([handle = window.Handle()] {
        std::this_thread::sleep_for(50ms);
        handle.PostCommand(7);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitWithMessagePump(20000), 0);
    // The quit comes after about 50 ms; the bound of 10 s leaves room for a slow machine yet stays
    // well below the full 20 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(window.commands, 1);

    // Without this the earlier request would end the next wait at once, and the one posted by the
    // thread would go untested.
    ClearQuitRequest();
    std::jthread fromThread([] {
        std::this_thread::sleep_for(50ms);
        PostQuitRequest();
    });
    EXPECT_EQ(WaitWithMessagePump(20000), 0);
}

} // namespace
