// Direct sending: telegrams that the queuing thread or the reader transmit in
// place of the link send thread keep the order they were queued in, the window
// of 2, the numbering and each telegram's own 300 ms before it is repeated.
#include "link/comm_interface.h"
#include "link/link_send_thread.h"
#include "link/memory_transport.h"
#include "link/telegram_builders.h"
#include "link/udp_interface.h"
#include "scripted_unit.h"
#include "thread_stats.h"
#include "unitsim/counter_board.h"
#include "unitsim/link_script.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_link_core.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Answer = ScriptedUnit::Answer;

namespace {

CKplTelegram DataTelegram(int marker)
{
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {marker});
    return telegram;
}

// Virtual time in which something can happen in the middle of a wait: half the
// time-out passes, `midWait` runs (a telegram queued by another thread), then
// the other half.
class MidWaitClock : public LinkClock {
public:
    std::uint32_t Now() override { return now; }
    bool Wait(platform::Event& event, std::chrono::milliseconds timeout, std::stop_token stop) override
    {
        if (beforeWait)
            beforeWait();
        if (stop.stop_requested())
            return false;
        if (event.Wait(0ms))
            return true;
        const auto half = static_cast<std::uint32_t>(timeout.count() / 2);
        now += half;
        if (midWait)
            midWait();
        if (event.Wait(0ms))
            return true;
        now += static_cast<std::uint32_t>(timeout.count()) - half;
        return false;
    }

    std::uint32_t now = 0;
    std::function<void()> beforeWait;
    std::function<void()> midWait;
};

class DirectSendTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kStart = 5000;

    DirectSendTest() : link(Options()), unit(clock)
    {
        clock.now = kStart;
        unit.Attach(link);
        link.SetDirectSend(true);
        clock.beforeWait = [this] {
            link.DrainInbound();
            if (clock.now >= limit)
                stop.request_stop();
        };
    }

    static MemoryTransport::Options Options()
    {
        MemoryTransport::Options options;
        options.runReader = false;
        options.runSendThread = false;
        return options;
    }

    void SetUp() override { ASSERT_TRUE(link.Open("DIRECT")); }

    void Run(std::uint32_t forMs)
    {
        limit = kStart + forMs;
        EXPECT_EQ(LinkSendThread(link, stop.get_token(), clock), 0);
    }

    MidWaitClock clock;
    MemoryTransport link;
    ScriptedUnit unit;
    std::stop_source stop;
    std::uint32_t limit = 0;
};

TEST_F(DirectSendTest, TelegramQueuedDuringAWaitGoesOutAtOnceAndGetsItsOwnTimeBeforeTheRepeat)
{
    // The first poll brings the link up; the second goes unanswered, and in
    // the middle of the wait for its answer a telegram is queued, which the
    // unit leaves unanswered the first time.
    unit.expected = 9;
    unit.answerData = [](std::uint8_t, int transmission) {
        return transmission == 1 ? Answer::Silent : Answer::Acknowledge;
    };
    bool queued = false;
    clock.midWait = [&] {
        if (!queued && unit.Count(kTelegramTypePoll) == 2) {
            queued = true;
            link.Send(DataTelegram(1));
        }
    };
    unit.afterFrame = [&](const ScriptedUnit::Frame& frame) {
        unit.answerPolls = false;
        if (frame.type != kTelegramTypePoll && unit.DataFrames().size() == 2)
            stop.request_stop();
    };

    Run(5000);

    const auto frames = unit.Frames();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[1].type, kTelegramTypePoll);
    const auto data = unit.DataFrames();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].sequence, 9);
    EXPECT_EQ(data[0].window, 0);
    EXPECT_EQ(data[0].time, frames[1].time + 150); // in the middle of the poll's wait
    EXPECT_EQ(data[1].sequence, 9);
    EXPECT_EQ(data[1].time, data[0].time + 300); // not when the poll's wait ends
    EXPECT_EQ(link.Statistics().Get(LinkCounter::Data), 1);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::TwoRepetitions), 1);
}

TEST_F(DirectSendTest, RejectOfADirectSendIsRepeatedAtOnceWhileTheSendThreadWaitsForMoreToSend)
{
    // The send thread waits for more to send (not for an acknowledge) when a
    // telegram goes out directly and is rejected: the reject still brings the
    // repeat at once, as it does while the thread waits for the acknowledge.
    unit.expected = 4;
    unit.answerData = [](std::uint8_t, int transmission) {
        return transmission == 1 ? Answer::Reject : Answer::Acknowledge;
    };
    bool queued = false;
    clock.midWait = [&] {
        if (!queued && link.GetLinkState() == 1) {
            queued = true;
            link.Send(DataTelegram(1));
            link.DrainInbound(); // the reader takes the reject
        }
    };
    unit.afterFrame = [&](const ScriptedUnit::Frame& frame) {
        if (frame.type != kTelegramTypePoll && unit.DataFrames().size() == 2)
            stop.request_stop();
    };

    Run(5000);

    const auto data = unit.DataFrames();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].sequence, 4);
    EXPECT_EQ(data[1].sequence, 4);
    EXPECT_EQ(data[1].time, data[0].time);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::PacketRejects), 1);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::TwoRepetitions), 1);
}

TEST_F(DirectSendTest, AcknowledgesSendTheQueueInOrderWithinTheWindow)
{
    // Ten telegrams queued at once, five more from the unit's side of the wire
    // while it acknowledges: every one goes out once, in queue order, numbered
    // one after the other, never with more than two unacknowledged.
    unit.expected = 250;
    for (int i = 0; i < 10; ++i)
        link.Send(DataTelegram(i));
    int more = 10;
    unit.afterFrame = [&](const ScriptedUnit::Frame& frame) {
        if (frame.type != kTelegramTypePoll && more < 15)
            link.Send(DataTelegram(more++));
        if (unit.DataFrames().size() == 15)
            stop.request_stop();
    };

    Run(5000);

    const auto data = unit.DataFrames();
    ASSERT_EQ(data.size(), 15u);
    for (std::size_t i = 0; i < data.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data[i].sequence, static_cast<std::uint8_t>(250 + i));
        EXPECT_LE(data[i].window, CCommInterface::kWindowSize - 1);
    }
    std::vector<int> markers;
    for (const auto& frame : link.WrittenFrames())
        if (frame.size() > 9 && frame[8] == kTelegramTypeUnitData)
            markers.push_back(frame[9]);
    ASSERT_EQ(markers.size(), 15u);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(markers[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::Data), 15);
    EXPECT_EQ(link.Statistics().Get(LinkCounter::TwoRepetitions), 0);
}

TEST_F(DirectSendTest, NothingIsSentDirectlyWhileTheLinkIsDownOrWithoutTheSendLoop)
{
    link.Send(DataTelegram(1)); // no send loop yet: waits in the send list
    EXPECT_EQ(link.GetSendCount(), 1);
    EXPECT_EQ(link.WrittenCount(), 0u);

    unit.answerPolls = false;
    clock.midWait = [&] {
        if (link.GetSendCount() < 2)
            link.Send(DataTelegram(2)); // the loop runs, the link is down
    };
    Run(1000);

    EXPECT_EQ(link.GetSendCount(), 2);
    EXPECT_TRUE(unit.DataFrames().empty());
}

// The real thing: a UDP link to the simulated unit, telegrams queued from two
// threads while the reader sends on acknowledges.
// Starts the unit and opens a UDP link to it; true once the link is up.
bool BringUp(unitsim::SimulatedUnit& unit, CUdpInterface& link)
{
    if (!unit.Start())
        return false;
    link.SetParameters("", "127.0.0.1", unit.UdpPort());
    if (!link.Reopen())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + 30s; // a bound, not an expected time
    while (link.GetLinkState() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return link.GetLinkState() == 1;
}

TEST(DirectSendUdpTest, TelegramsFromTwoThreadsArriveOnceAndInTheirOrder)
{
    unitsim::SimulatedUnit unit;
    CUdpInterface link;
    ASSERT_TRUE(BringUp(unit, link));

    constexpr int kPerThread = 300;
    auto queue = [&link](int thread) {
        for (int i = 0; i < kPerThread; ++i) {
            CKplTelegram telegram;
            FillIfeTelegram(telegram, {thread, i >> 8, i & 0xFF});
            link.Send(telegram);
        }
    };
    std::thread other(queue, 2);
    queue(1);
    other.join();

    int next[3] = {0, 0, 0};
    for (int n = 0; n < 2 * kPerThread; ++n) {
        const auto received = unit.WaitForTelegram(kTelegramTypeUnitData, 30s);
        ASSERT_TRUE(received.has_value()) << n;
        ASSERT_EQ(received->parameters.size(), 3u);
        const int thread = received->parameters[0];
        ASSERT_TRUE(thread == 1 || thread == 2);
        EXPECT_EQ(received->parameters[1] << 8 | received->parameters[2], next[thread]++);
    }
    EXPECT_EQ(next[1], kPerThread);
    EXPECT_EQ(next[2], kPerThread);
    const auto counters = unit.Counters();
    EXPECT_EQ(counters.dataOutOfSequence, 0u);
    link.Close();
}

// The voluntary context switches of this process's thread of that name so far
// (-1 when there is no such thread or not one only).
long SwitchesOfThread(const std::string& name)
{
    const std::vector<pid_t> threads = iplinktest::ThreadsNamed(name);
    return threads.size() == 1 ? iplinktest::ThreadSwitches(threads.front()) : -1;
}

// While the reader sends directly on every acknowledge, the send thread is
// not woken for each of them: it sleeps until its time for a repeat is up.
TEST(DirectSendUdpTest, AStreamOfDirectSendsLetsTheSendThreadSleep)
{
    unitsim::SimulatedUnit unit;
    CUdpInterface link;
    ASSERT_TRUE(BringUp(unit, link));
    const auto deadline = std::chrono::steady_clock::now() + 30s; // a bound, not an expected time

    // A stream longer than the thread's own wait for something to send, so
    // that it is in its wait for acknowledges while the stream runs, and long
    // enough in telegrams that a thread woken for each acknowledge could not
    // pass for one woken by its own waits, however the scheduler ran it.
    constexpr std::uint64_t kStream = 2000;
    const long before = SwitchesOfThread("link send");
    ASSERT_GE(before, 0);
    const auto started = std::chrono::steady_clock::now();
    std::uint64_t sent = 0;
    while ((std::chrono::steady_clock::now() - started < 1s || sent < kStream) &&
           std::chrono::steady_clock::now() < deadline) {
        if (link.GetSendCount() < 20) {
            link.Send(DataTelegram(static_cast<int>(sent & 0xFF)));
            ++sent;
        } else {
            std::this_thread::yield();
        }
    }
    ASSERT_GE(sent, kStream);
    while ((unit.Counters().dataAccepted < sent || link.GetAcknowledgeCount() > 0) &&
           std::chrono::steady_clock::now() < deadline + 1s)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(unit.Counters().dataAccepted, sent);
    const long woken = SwitchesOfThread("link send") - before;
    // The thread wakes once per wait of its own (at least 150 ms each), a few
    // times around the stream's start and end, and now and then for a lock
    // the reader holds, which a busy machine makes more frequent; woken for
    // each acknowledge it would wake about once per telegram. A tenth of the
    // telegrams lies far from both.
    EXPECT_LT(woken, static_cast<long>(sent / 10)) << "a stream of " << sent << " telegrams";
    link.Close();
}

} // namespace

namespace {

TEST(DirectSendUdpTest, AfterARejectOnlyTheRejectedTelegramsAreRepeated)
{
    // The unit rejects one telegram, and the one sent beside it as out of
    // sequence; both are repeated. A telegram sent beside a repeated one counts
    // as rejected on its acknowledge, so direct senders hold new ones back
    // until the repeat is answered; else each telegram after it is repeated
    // for nothing, one after the other.
    unitsim::SimulatedUnit unit;
    CUdpInterface link;
    ASSERT_TRUE(BringUp(unit, link));

    // The unit answers every telegram it takes with one of its own, and the
    // owner queues the next telegram on each answer, keeping three under way
    // (as a file transfer does): answers reach the reader between a repeat and
    // its acknowledge.
    constexpr int kCount = 300;
    std::mutex takenLock;
    std::vector<int> taken;
    unit.SetTelegramHandler(kTelegramTypeUnitData, [&](unitsim::SimulatedUnit& self, const COBNStyleTelegram& t) {
        const int marker = t.GetByte(kTelegramHeaderLength) << 8 | t.GetByte(kTelegramHeaderLength + 1);
        {
            std::lock_guard lock(takenLock);
            taken.push_back(marker);
        }
        self.SendUnitTelegram({static_cast<std::uint8_t>(marker >> 8), static_cast<std::uint8_t>(marker & 0xFF)});
    });
    int queued = 0;
    auto queueNext = [&] {
        CKplTelegram telegram;
        FillIfeTelegram(telegram, {queued >> 8, queued & 0xFF});
        link.Send(telegram);
        ++queued;
    };
    unit.Script().RejectData(1);
    for (int i = 0; i < 3; ++i)
        queueNext();
    int answered = 0;
    const auto answersDeadline = std::chrono::steady_clock::now() + 60s; // a bound, not an expected time
    while (answered < kCount && std::chrono::steady_clock::now() < answersDeadline) {
        TelegramPtr received;
        if (!link.GetReceivedTelegram(received)) {
            link.ReceiveEvent().Wait(10ms);
            continue;
        }
        if (received->GetType() != kTelegramTypeUnitData)
            continue;
        ++answered;
        if (queued < kCount)
            queueNext();
    }
    ASSERT_EQ(answered, kCount);
    {
        std::lock_guard lock(takenLock);
        ASSERT_EQ(taken.size(), static_cast<std::size_t>(kCount));
        for (int n = 0; n < kCount; ++n)
            EXPECT_EQ(taken[static_cast<std::size_t>(n)], n);
    }
    const auto counters = unit.Counters();
    EXPECT_EQ(counters.dataRejectedByScript, 1u);
    // Repeats the unit had taken already come only from acknowledges late by
    // more than the link's wait (a loaded machine); never from the reject.
    EXPECT_LT(counters.dataRepeated, 5u) << "repeated for nothing";
    link.Close();
}

} // namespace
