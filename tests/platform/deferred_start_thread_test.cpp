#include "platform/deferred_start_thread.h"

#include "platform/thread.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A bound for a loaded machine, never an expected time.
constexpr auto kGenerous = 30s;

bool WaitUntil(const std::function<bool()>& done)
{
    return testsupport::WaitUntil(done, kGenerous);
}

std::string NameOfThisThread()
{
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(DeferredStartThread, RunsTheBodyOnAThreadOfItsOwnUntilStopped)
{
    std::atomic<bool> running{false};
    std::atomic<bool> returned{false};
    std::string name;
    std::thread::id id;
    platform::DeferredStartThread thread(
        "deferred",
        [&](const std::stop_token& stop) {
            name = NameOfThisThread();
            id = std::this_thread::get_id();
            running = true;
            while (!stop.stop_requested())
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(20ms); // Stop waits for the body to return
            returned = true;
        },
        platform::Thread::kSmallStackBytes);
    EXPECT_TRUE(thread.IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return running.load(); }));
    thread.Stop();
    EXPECT_TRUE(returned.load());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(name, "deferred");
    EXPECT_NE(id, std::this_thread::get_id());
}

// Many threads made and stopped at once, some before their start: each body
// either ran to its end before Stop returned or never begins.
TEST(DeferredStartThread, AThreadStoppedAtOnceEitherRanToItsEndOrNeverBegins)
{
    constexpr int kThreads = 50;
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    const auto body = [&](const std::stop_token& stop) {
        ++begun;
        while (!stop.stop_requested())
            std::this_thread::sleep_for(1ms);
        ++ended;
    };
    // Keeps the starter of the process while the others come and go.
    platform::DeferredStartThread keeper("keeper", [](const std::stop_token&) {});
    std::vector<platform::DeferredStartThread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back("quick", body);
        if (i % 2 == 0)
            threads.back().Stop();
    }
    threads.clear();
    const int begunAtStop = begun.load();
    EXPECT_EQ(begunAtStop, ended.load());

    // Threads start in the order they were made: once a later one ran, none of
    // the stopped ones can begin any more.
    std::atomic<bool> ran{false};
    platform::DeferredStartThread later("later", [&](const std::stop_token&) { ran = true; });
    EXPECT_TRUE(WaitUntil([&] { return ran.load(); }));
    EXPECT_EQ(begun.load(), begunAtStop);
}

TEST(DeferredStartThread, TheStarterIsMadeAfreshAfterTheLastThreadHasGone)
{
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> ran{false};
        {
            platform::DeferredStartThread thread("round", [&](const std::stop_token&) { ran = true; });
            EXPECT_TRUE(WaitUntil([&] { return ran.load(); })) << round;
        }
    }
}

TEST(DeferredStartThread, AssigningOverARunningThreadStopsItFirst)
{
    std::atomic<int> stoppedFirst{0};
    std::atomic<bool> firstRunning{false};
    platform::DeferredStartThread holder("first", [&](const std::stop_token& stop) {
        firstRunning = true;
        while (!stop.stop_requested())
            std::this_thread::sleep_for(1ms);
        ++stoppedFirst;
    });
    ASSERT_TRUE(WaitUntil([&] { return firstRunning.load(); }));
    holder = platform::DeferredStartThread("second", [](const std::stop_token&) {});
    EXPECT_EQ(stoppedFirst.load(), 1);
    EXPECT_TRUE(holder.IsRunning());
}

TEST(DeferredStartThread, AThreadThatStopsItselfEndsWithoutWaitingForItself)
{
    auto holder = std::make_unique<platform::DeferredStartThread>();
    std::atomic<bool> made{false};
    std::atomic<bool> done{false};
    *holder = platform::DeferredStartThread("self", [&](const std::stop_token& stop) {
        while (!made.load())
            std::this_thread::sleep_for(1ms);
        holder->Stop(); // from the thread itself: no join of itself
        done = stop.stop_requested();
    });
    made = true;
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    EXPECT_FALSE(holder->IsRunning());
}

} // namespace
