/*
 * Checks how an event releases waiting threads in its manual-reset and auto-reset forms, and how a
 * stop request ends a wait or a named thread. The release tests start waiters, poll until the
 * expected number is blocked, and only then signal, because a pulse reaches no thread that comes
 * later. Each waiter adds to a shared atomic counter when its wait succeeds, and the final counts
 * are read after the threads have been joined.
 */
#include "platform/event.h"
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::Event;

namespace {

constexpr auto kLong = 30s;   // a wait that only ends when the event does its job
constexpr auto kShort = 20ms; // a wait expected to time out

// Waits (bounded) until exactly `count` threads block on the event.
void AwaitWaiters(const Event& event, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + kLong;
    while (event.WaitingThreads() != count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_EQ(event.WaitingThreads(), count);
}

// Starts `count` threads that each wait once (long) and count their successes.
std::vector<std::jthread> StartWaiters(Event& event, int count, std::atomic<int>& released)
{
    std::vector<std::jthread> threads;
    // The lambdas hold references to the caller's event and counter, so both must outlive the
    // returned threads. Callers declare them before the vector, which then joins first on
    // destruction.
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&] {
            if (event.Wait(kLong))
                ++released;
        });
    return threads;
}

} // namespace

TEST(Event, ManualResetStaysSetUntilReset)
{
    Event event(true);
    EXPECT_FALSE(event.Wait(kShort));
    event.Set();
    EXPECT_TRUE(event.Wait(kShort));
    EXPECT_TRUE(event.Wait(kShort));
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(kShort));

    Event initially(true, true);
    EXPECT_TRUE(initially.Wait(kShort));
    EXPECT_TRUE(initially.IsSet());
}

TEST(Event, AutoResetLetsOneWaitThrough)
{
    Event event(false, true);
    EXPECT_TRUE(event.Wait(kShort));
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(kShort));
    event.Set();
    event.Set(); // setting twice still lets one through
    EXPECT_TRUE(event.Wait(kShort));
    EXPECT_FALSE(event.Wait(kShort));
}

TEST(Event, SetReleasesAllManualWaitersButOneAutoWaiter)
{
    Event manual(true);
    std::atomic<int> manualReleased{0};
    {
        auto threads = StartWaiters(manual, 3, manualReleased);
        AwaitWaiters(manual, 3);
        // The closing brace destroys the jthreads and so joins them, which makes the count below
        // final.
        manual.Set();
    }
    EXPECT_EQ(manualReleased, 3);

    Event automatic(false);
    std::atomic<int> autoReleased{0};
    auto threads = StartWaiters(automatic, 2, autoReleased);
    AwaitWaiters(automatic, 2);
    automatic.Set();
    // A drop from two waiters to one shows that the signal was taken, though the released thread
    // may not have counted itself yet; the sleep leaves time for that too.
    AwaitWaiters(automatic, 1);
    std::this_thread::sleep_for(50ms); // room for a wrongly released second waiter
    EXPECT_EQ(autoReleased, 1);
    automatic.Set();
    // Clearing the vector joins both threads, so the second waiter has used up the signal before
    // the checks.
    threads.clear();
    EXPECT_EQ(autoReleased, 2);
    EXPECT_FALSE(automatic.IsSet());
}

TEST(Event, PulseReleasesOnlyCurrentWaiters)
{
    Event manual(true);
    manual.Pulse(); // nobody waits: nothing happens
    EXPECT_FALSE(manual.IsSet());
    EXPECT_FALSE(manual.Wait(kShort));

    std::atomic<int> manualReleased{0};
    {
        auto threads = StartWaiters(manual, 3, manualReleased);
        AwaitWaiters(manual, 3);
        manual.Pulse();
    }
    EXPECT_EQ(manualReleased, 3);
    EXPECT_FALSE(manual.IsSet());
    EXPECT_FALSE(manual.Wait(kShort)); // a later waiter is not released

    Event automatic(false, true);
    automatic.Pulse(); // clears a set event even without waiters
    EXPECT_FALSE(automatic.IsSet());
    std::atomic<int> autoReleased{0};
    auto threads = StartWaiters(automatic, 2, autoReleased);
    AwaitWaiters(automatic, 2);
    automatic.Pulse();
    AwaitWaiters(automatic, 1);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(autoReleased, 1);
    EXPECT_FALSE(automatic.Wait(kShort)); // the pulse is used up
    // The timed wait above has ended, so the one thread still blocked is the only one this pulse
    // can release.
    automatic.Pulse();
    threads.clear();
    EXPECT_EQ(autoReleased, 2);
}

TEST(Event, StopRequestEndsAWait)
{
    Event event(true);
    std::atomic<int> result{-1};
    // The jthread passes its own stop token to the lambda. The result starts at -1 so that 0 can
    // only mean a wait that returned false.
    std::jthread waiter([&](std::stop_token stop) { result = event.Wait(kLong, stop) ? 1 : 0; });
    AwaitWaiters(event, 1);
    waiter.request_stop();
    waiter.join();
    EXPECT_EQ(result, 0);

    std::stop_source stopped;
    stopped.request_stop();
    // A token already stopped before the wait begins makes it fail as well, with the event unset.
    EXPECT_FALSE(event.Wait(kLong, stopped.get_token()));
    std::stop_source running;
    event.Set();
    // A token without a stop request leaves a set event free to satisfy the wait.
    EXPECT_TRUE(event.Wait(kShort, running.get_token()));
}

TEST(Thread, NamedThreadRunsAndStopsOnRequest)
{
    std::atomic<bool> sawStop{false};
    char name[32] = {};
    platform::Thread thread("a-rather-long-worker-name", [&](std::stop_token stop) {
        // The name is written to a plain array, so the test relies on Stop returning only after
        // this body has ended.
        pthread_getname_np(pthread_self(), name, sizeof name);
        Event never(true);
        never.Wait(kLong, stop);
        sawStop = stop.stop_requested();
    });
    EXPECT_TRUE(thread.IsRunning());
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(sawStop);
    EXPECT_STREQ(name, "a-rather-long-w"); // cut to 15 bytes
    thread.Stop();                         // stopping again is harmless
}
