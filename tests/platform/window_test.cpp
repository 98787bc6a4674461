/*
 * Exercises command delivery, timers and handle lifetime of a window by running real threads
 * against its message pump. Commands posted through a WindowHandle, which is copied freely into
 * other threads, wait in a queue until PumpFor runs on the window's thread and calls the handlers
 * there. RecordingWindow stores what arrives under a mutex, so pump predicates and other threads
 * can read it. Several tests rely on a blocked window thread, for instance one waiting in a join,
 * serving nothing until it pumps again.
 */
#include "platform/event.h"
#include "platform/window.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::PumpFor;
using platform::Window;
using platform::WindowHandle;
using testsupport::WaitUntil;

namespace {

constexpr auto kLong = 30s; // only reached when something is broken

// The thread id is taken inside the handler, so a test can prove where the handler ran.
struct Received {
    std::uint32_t id;
    std::intptr_t param;
    std::thread::id thread;
};

// Records what reaches it; may be told to destroy itself or kill a timer from a handler.
class RecordingWindow : public Window {
public:
    // Returns a copy made under the lock, so callers can walk it while handlers keep appending.
    std::vector<Received> Commands() const
    {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }
    std::size_t CommandCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_commands.size();
    }
    int Ticks(std::uint32_t id) const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(std::count(m_ticks.begin(), m_ticks.end(), id));
    }

    std::unique_ptr<RecordingWindow>* selfOwner = nullptr; // destroy on command 99 / timer 99
    // Zero means no timer is killed, because SetTimer refuses id 0.
    std::uint32_t killOnTick = 0;
    // Runs after the command is recorded and with the mutex released, so it may pump or call
    // CommandCount.
    std::function<void(std::uint32_t)> onCommand;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override
    {
        {
            // The inner scope drops the lock before anything else runs. The mutex is not
            // recursive, so a callback that pumps would deadlock in a nested OnCommand, and a
            // reset below would destroy a locked mutex.
            std::lock_guard lock(m_mutex);
            m_commands.push_back({id, param, std::this_thread::get_id()});
        }
        if (onCommand)
            onCommand(id);
        // The reset deletes this object while its handler is still on the stack, so it must stay
        // the last statement: no member may be touched afterwards.
        if (id == 99 && selfOwner)
            selfOwner->reset();
    }
    void OnTimer(std::uint32_t id) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_ticks.push_back(id);
        }
        // The tick is recorded before the kill, so a timer that kills itself on its first tick
        // still counts as 1.
        if (id == killOnTick)
            KillTimer(id);
        if (id == 99 && selfOwner)
            selfOwner->reset();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Received> m_commands;
    std::vector<std::uint32_t> m_ticks;
};

} // namespace

TEST(Window, CommandsPostedFromAnotherThreadArriveInOrderOnTheWindowThread)
{
    RecordingWindow window;
    const WindowHandle handle = window.Handle();
    constexpr int kCount = 200;
    std::jthread poster([handle] {
        for (int i = 0; i < kCount; ++i)
            EXPECT_TRUE(handle.PostCommand(40006, i));
    });
    EXPECT_TRUE(PumpFor(kLong, [&] { return window.CommandCount() == kCount; }));
    const auto commands = window.Commands();
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(commands[i].id, 40006u);
        EXPECT_EQ(commands[i].param, i);
        EXPECT_EQ(commands[i].thread, std::this_thread::get_id());
    }
}

TEST(Window, HandleOfADestroyedWindowIsHarmless)
{
    WindowHandle handle;
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(handle.PostCommand(1));
    {
        RecordingWindow window;
        handle = window.Handle();
        EXPECT_TRUE(handle.IsValid());
        EXPECT_TRUE(handle.PostCommand(1)); // queued, then dropped with the window
        EXPECT_TRUE(window.SetTimer(5, 1));
    }
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(handle.PostCommand(2));
    EXPECT_FALSE(handle.SendCommand(3));
    // This thread sits in join and pumps nothing, so the false has to come from the dead handle
    // itself.
    std::jthread([handle] { EXPECT_FALSE(handle.SendCommand(4, 0, kLong)); }).join();
    PumpFor(50ms, [] { return false; }); // nothing queued for the dead window may run
}

TEST(Window, PostingWhileTheWindowIsDestroyedOnItsThreadIsHarmless)
{
    std::mutex handleMutex;
    WindowHandle current;
    std::atomic<long> posted{0};
    std::jthread poster([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            WindowHandle handle;
            {
                // The mutex covers only the copy of the handle. Posting happens outside it, so
                // PostCommand can overlap the window's destruction, which is the race under test.
                std::lock_guard lock(handleMutex);
                handle = current;
            }
            if (handle.PostCommand(7))
                ++posted;
        }
    });
    for (int round = 0; round < 100; ++round) {
        auto window = std::make_unique<RecordingWindow>();
        {
            std::lock_guard lock(handleMutex);
            current = window->Handle();
        }
        PumpFor(1ms, [] { return false; });
        window.reset(); // the poster still holds and uses the handle
    }
    // The poster loops until a stop is requested, so a join without this would never return.
    poster.request_stop();
    poster.join();
    EXPECT_GT(posted, 0);
}

TEST(Window, SendCommandFromAnotherThreadRunsOnTheWindowThreadBeforeReturning)
{
    RecordingWindow window;
    const WindowHandle handle = window.Handle();
    std::atomic<bool> done{false};
    bool result = false;
    std::size_t seenAfterReturn = 0;
    // The plain variables are written before the sender ends and read here only after the join, so
    // they need no lock of their own.
    std::jthread sender([&] {
        result = handle.SendCommand(40007, 42, kLong);
        seenAfterReturn = window.CommandCount();
        done = true;
    });
    // The sender blocks until this thread runs the handler, so the pump has to come before the
    // join.
    EXPECT_TRUE(PumpFor(kLong, [&] { return done.load(); }));
    sender.join();
    EXPECT_TRUE(result);
    // A count of 1, read by the sender right after its call, shows that the handler had finished
    // before SendCommand returned.
    EXPECT_EQ(seenAfterReturn, 1u);
    const auto commands = window.Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].param, 42);
    EXPECT_EQ(commands[0].thread, std::this_thread::get_id());

    // On the window's own thread the handler runs at once.
    EXPECT_TRUE(handle.SendCommand(40008, 1));
    // The count goes from 1 to 2 with no pump in between.
    EXPECT_EQ(window.CommandCount(), 2u);
}

TEST(Window, SendCommandThatTimesOutIsWithdrawn)
{
    RecordingWindow window;
    const WindowHandle handle = window.Handle();
    // The window's thread is busy joining, so nothing serves the command in time.
    std::jthread([handle] { EXPECT_FALSE(handle.SendCommand(5, 0, 50ms)); }).join();
    // Gives a command left in the queue the chance to run, which would raise the count checked
    // next.
    PumpFor(100ms, [] { return false; });
    EXPECT_EQ(window.CommandCount(), 0u); // the sender's parameter is never used late
}

TEST(Window, SendCommandReturnsFalseWhenTheWindowGoesAwayMeanwhile)
{
    auto window = std::make_unique<RecordingWindow>();
    const WindowHandle handle = window->Handle();
    platform::Event sending(true);
    // Starts at -1 so that a call that has not returned differs from one that returned false (0).
    std::atomic<int> result{-1};
    const auto started = std::chrono::steady_clock::now();
    std::jthread sender([&] {
        sending.Set();
        result = handle.SendCommand(6, 0, kLong) ? 1 : 0;
    });
    // The event only says that the sender is about to call. The queue count polled next shows that
    // the command is really waiting.
    ASSERT_TRUE(sending.Wait(kLong));
    // The command is queued and not served: nothing pumps meanwhile.
    ASSERT_TRUE(WaitUntil([&] { return handle.QueuedCommandCount() == 1; }, kLong));
    window.reset();
    EXPECT_EQ(handle.QueuedCommandCount(), 0);
    sender.join();
    EXPECT_EQ(result, 0);
    // The bound is 15 s against a send timeout of 30 s, so passing means the destruction released
    // the sender.
    EXPECT_LT(std::chrono::steady_clock::now() - started, kLong / 2); // not by timing out
}

TEST(Window, QueuedCommandsAreCountedUntilTheWindowTakesThem)
{
    RecordingWindow window;
    const WindowHandle handle = window.Handle();
    EXPECT_EQ(handle.QueuedCommandCount(), 0);
    // Joined before any pumping, so both commands must still be queued when the count is read.
    std::jthread([handle] {
        handle.PostCommand(1);
        handle.PostCommand(2);
    }).join();
    EXPECT_EQ(handle.QueuedCommandCount(), 2);
    EXPECT_TRUE(PumpFor(kLong, [&] { return window.CommandCount() == 2; }));
    EXPECT_EQ(handle.QueuedCommandCount(), 0);
}

TEST(Window, HandlersMayDestroyTheirWindow)
{
    auto window = std::make_unique<RecordingWindow>();
    // The handler resets this very local variable, so the predicates below compare it with null
    // and never dereference it.
    window->selfOwner = &window;
    const WindowHandle handle = window->Handle();
    handle.PostCommand(99);
    handle.PostCommand(100); // dropped with the window
    EXPECT_TRUE(PumpFor(kLong, [&] { return window == nullptr; }));
    EXPECT_FALSE(handle.IsValid());

    window = std::make_unique<RecordingWindow>();
    window->selfOwner = &window;
    ASSERT_TRUE(window->SetTimer(99, 1));
    EXPECT_TRUE(PumpFor(kLong, [&] { return window == nullptr; }));

    window = std::make_unique<RecordingWindow>();
    window->selfOwner = &window;
    // Taken before the sender starts, because the handler clears the window pointer on this
    // thread.
    const WindowHandle sent = window->Handle();
    std::atomic<bool> result{true};
    std::jthread sender([&] { result = sent.SendCommand(99, 0, kLong); });
    EXPECT_TRUE(PumpFor(kLong, [&] { return window == nullptr; }));
    sender.join();
    EXPECT_TRUE(result); // the handler did run
}

TEST(Window, TimersTickUntilKilledAndSettingAnIdAgainReplacesIt)
{
    RecordingWindow window;
    EXPECT_FALSE(window.SetTimer(0, 10));
    EXPECT_FALSE(window.SetTimer(1, 0));
    EXPECT_FALSE(window.KillTimer(1));

    ASSERT_TRUE(window.SetTimer(1, 5));
    ASSERT_TRUE(window.SetTimer(2, 5));
    EXPECT_TRUE(PumpFor(kLong, [&] { return window.Ticks(1) >= 3 && window.Ticks(2) >= 3; }));

    // Same id, long period: the fast timer must be gone.
    ASSERT_TRUE(window.SetTimer(1, 3'600'000));
    EXPECT_TRUE(window.HasTimer(1));
    // Nothing pumps between replacing the timer and this reading, so any later increase would come
    // from the old fast timer.
    const int ticksBefore = window.Ticks(1);
    EXPECT_TRUE(window.KillTimer(2));
    EXPECT_FALSE(window.KillTimer(2));
    EXPECT_FALSE(window.HasTimer(2));
    const int ticks2Before = window.Ticks(2);
    PumpFor(100ms, [] { return false; });
    EXPECT_EQ(window.Ticks(1), ticksBefore);
    EXPECT_EQ(window.Ticks(2), ticks2Before);

    // A handler may kill its own timer.
    window.killOnTick = 3;
    ASSERT_TRUE(window.SetTimer(3, 1));
    EXPECT_TRUE(PumpFor(kLong, [&] { return window.Ticks(3) == 1; }));
    // Leaves room for a second tick, which the predicate above could not have ruled out.
    PumpFor(50ms, [] { return false; });
    EXPECT_EQ(window.Ticks(3), 1);
    EXPECT_FALSE(window.HasTimer(3));
}

TEST(Window, TimersBelongToTheWindowThread)
{
    RecordingWindow window;
    ASSERT_TRUE(window.SetTimer(1, 1000));
    // Both calls come from a foreign thread and must fail without changing the timers: 1 stays set
    // and 2 never appears.
    std::jthread([&] {
        EXPECT_FALSE(window.SetTimer(2, 10));
        EXPECT_FALSE(window.KillTimer(1));
    }).join();
    EXPECT_TRUE(window.HasTimer(1));
    EXPECT_FALSE(window.HasTimer(2));
}

TEST(Window, PumpUntilReturnsOnItsPredicateOrAtTheDeadline)
{
    // A state set by another thread.
    std::atomic<bool> flag{false};
    // No window exists on this thread yet, so the pump must notice the flag without any command or
    // timer arriving.
    std::jthread setter([&] {
        std::this_thread::sleep_for(30ms);
        flag = true;
    });
    EXPECT_TRUE(PumpFor(kLong, [&] { return flag.load(); }));

    // A state set by a posted command.
    RecordingWindow window;
    window.Handle().PostCommand(1);
    EXPECT_TRUE(PumpFor(kLong, [&] { return window.CommandCount() == 1; }));

    // No time at all: queued work still gets its turn, and the answer is the predicate's.
    window.Handle().PostCommand(1);
    EXPECT_FALSE(PumpFor(0ms, [] { return false; }));
    EXPECT_EQ(window.CommandCount(), 2u);
    window.Handle().PostCommand(1);
    EXPECT_TRUE(PumpFor(0ms, [&] { return window.CommandCount() == 3; }));

    // The deadline, while posted commands and timers keep being served.
    ASSERT_TRUE(window.SetTimer(4, 5));
    std::jthread poster([handle = window.Handle()] {
        for (int i = 0; i < 5; ++i) {
            handle.PostCommand(2, i);
            std::this_thread::sleep_for(10ms);
        }
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(PumpFor(300ms, [] { return false; }));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, kLong / 2);
    poster.join();
    // A slow poster may have queued its last commands after the deadline, so they are drained
    // here: 3 from before plus 5 posted make 8.
    PumpFor(kLong, [&] { return window.CommandCount() == 8; });
    EXPECT_EQ(window.CommandCount(), 8u);
    EXPECT_GT(window.Ticks(4), 0);
}

TEST(Window, HandlerThatPumpsKeepsReceivingCommands)
{
    RecordingWindow window;
    const WindowHandle handle = window.Handle();
    bool nestedSawSecond = false;
    // Command 1 is recorded first (count 1), then its handler pumps until command 2 brings the
    // count to 2. The id check keeps command 2 from starting another nested wait.
    window.onCommand = [&](std::uint32_t id) {
        if (id == 1)
            nestedSawSecond = PumpFor(kLong, [&] { return window.CommandCount() == 2; });
    };
    std::jthread poster([handle] {
        handle.PostCommand(1);
        // The pause lets the first handler enter its nested pump before the second command is
        // posted.
        std::this_thread::sleep_for(20ms);
        handle.PostCommand(2);
    });
    EXPECT_TRUE(PumpFor(kLong, [&] { return nestedSawSecond; }));
    const auto commands = window.Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].id, 2u);
}

TEST(Window, HandlerThatPumpsReceivesCommandsQueuedBeforeIt)
{
    // Both commands are queued before the first handler starts its wait.
    RecordingWindow first;
    RecordingWindow second;
    bool nestedSawSecond = false;
    first.onCommand = [&](std::uint32_t) {
        // Shorter than the outer 30 s wait: if the nested pump misses the command, it gives up
        // after 5 s and the outer pump can still deliver it, leaving nestedSawSecond false.
        nestedSawSecond = PumpFor(5s, [&] { return second.CommandCount() == 1; });
    };
    first.Handle().PostCommand(1);
    second.Handle().PostCommand(2);
    EXPECT_TRUE(PumpFor(kLong, [&] { return first.CommandCount() == 1 && second.CommandCount() == 1; }));
    EXPECT_TRUE(nestedSawSecond);
}

TEST(Window, WindowOnAWorkerThreadIsServedByThatThreadsPump)
{
    WindowHandle handle;
    std::vector<Received> received;
    int ticks = 0;
    std::thread::id workerId;
    platform::Event handleReady(true);
    std::jthread worker([&] {
        workerId = std::this_thread::get_id();
        // Lives on the worker's stack and dies when the lambda ends, so its records are copied out
        // before that.
        RecordingWindow window;
        handle = window.Handle();
        EXPECT_TRUE(window.SetTimer(1, 5));
        // The handle is written before this signal and read by the test thread only after its
        // wait, so the two accesses never overlap.
        handleReady.Set();
        PumpFor(kLong, [&] { return window.CommandCount() == 3 && window.Ticks(1) >= 2; });
        received = window.Commands();
        ticks = window.Ticks(1);
    });
    ASSERT_TRUE(handleReady.Wait(kLong));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(handle.PostCommand(10, i));
    // After the join the copied results can be read without a lock, and the window is gone, which
    // the final handle check relies on.
    worker.join();
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i].param, i);
        EXPECT_EQ(received[i].thread, workerId);
    }
    EXPECT_GE(ticks, 2);
    EXPECT_FALSE(handle.IsValid());
}
