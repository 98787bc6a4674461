/*
 * Checks a thread wrapper for its stack size, its stop request with join, its moves and a stop
 * called from its own thread. Thread functions receive a stop token and report through atomics
 * that the test reads.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Gives 0 when the attributes cannot be read, which then fails the check against the small size.
std::size_t StackOfThisThread()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    std::size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

// Runs until asked to stop; counts its rounds.
void RunUntilStopped(const std::stop_token& stop, std::atomic<int>& rounds)
{
    while (!stop.stop_requested()) {
        ++rounds;
        std::this_thread::sleep_for(1ms);
    }
}

TEST(Thread, StartsWithTheStackItAsksForOrTheDefault)
{
    // Declared outside the block, so they outlive the threads that write to them.
    std::atomic<std::size_t> small{0};
    std::atomic<std::size_t> standard{0};
    {
        platform::Thread a(
            "small", [&](const std::stop_token&) { small = StackOfThisThread(); }, platform::Thread::kSmallStackBytes);
        platform::Thread b("standard", [&](const std::stop_token&) { standard = StackOfThisThread(); });
    } // both joined here
    // At least, not exactly: the system may give more than was asked for.
    EXPECT_GE(small.load(), platform::Thread::kSmallStackBytes);
    EXPECT_LT(small.load(), standard.load());
}

TEST(Thread, StopAsksAndJoinsAndAMovedThreadKeepsRunning)
{
    std::atomic<int> rounds{0};
    platform::Thread first("worker", [&](const std::stop_token& stop) { RunUntilStopped(stop, rounds); });
    platform::Thread moved(std::move(first));
    EXPECT_TRUE(moved.IsRunning());
    // Waits for the first round, so that Stop meets a loop that is really running.
    while (rounds.load() == 0)
        std::this_thread::sleep_for(1ms);
    moved.Stop();
    EXPECT_FALSE(moved.IsRunning());
    const int after = rounds.load();
    // A thread still running would add about 20 rounds in this time, as it sleeps 1 ms in each.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(rounds.load(), after); // joined: it runs no more

    // Assigning over a running thread stops and joins it first.
    std::atomic<int> second{0};
    moved = platform::Thread("worker", [&](const std::stop_token& stop) { RunUntilStopped(stop, second); });
    // The token shares the stop state, so it can still be asked after its thread has been
    // replaced.
    const auto oldStop = moved.GetStopToken();
    moved = platform::Thread("other", [](const std::stop_token&) {});
    EXPECT_TRUE(oldStop.stop_requested());
}

TEST(Thread, AThreadThatStopsItselfEndsWithoutWaitingForItself)
{
    std::atomic<bool> done{false};
    // Created empty first, because the thread function needs the holder that it will later stop.
    auto holder = std::make_unique<platform::Thread>();
    std::atomic<bool> started{false};
    *holder = platform::Thread("self", [&](const std::stop_token& stop) {
        // Waits until the assignment to the holder is complete; otherwise Stop could run on an
        // object that is still being assigned.
        while (!started.load())
            std::this_thread::sleep_for(1ms);
        holder->Stop(); // from the thread itself: no join of itself
        // Set after Stop returns, so true proves both that the call came back and that the stop
        // was requested.
        done = stop.stop_requested();
    });
    started = true;
    const auto deadline = std::chrono::steady_clock::now() + 30s; // a bound for a loaded machine
    while (!done.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(done.load());
    EXPECT_FALSE(holder->IsRunning());
}

} // namespace
