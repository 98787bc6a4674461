#include "link/link_send_thread.h"

#include "link/comm_interface.h"
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "link/telegram_dump.h"
#include "platform/format.h"
#include "platform/window.h"
#include "scoped_trace_level.h"
#include "scripted_unit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stop_token>
#include <string>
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

// The send loop runs on the test's thread in virtual time against a scripted
// unit; replies cross the wire whenever the loop waits.
class LinkSendThreadTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kStart = 5000;

    LinkSendThreadTest() : link(Options()), unit(clock)
    {
        clock.now = kStart;
        unit.Attach(link);
        clock.onWait = [this] {
            link.DrainInbound();
            TakeNotices();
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

    void SetUp() override { ASSERT_TRUE(link.Open("TEST")); }

    // Runs the send loop until the script stops it or `forMs` of virtual time passed.
    void Run(std::uint32_t forMs)
    {
        limit = kStart + forMs;
        EXPECT_EQ(LinkSendThread(link, stop.get_token(), clock), 0);
        TakeNotices();
    }

    // The owner's view: the link-state notices in the order they arrived.
    void TakeNotices()
    {
        TelegramPtr telegram;
        while (link.GetReceivedTelegram(telegram))
            if (telegram->GetType() == kTelegramTypeLinkCommand)
                notices.push_back(telegram->GetByte(8));
    }

    int Count(LinkCounter counter) const { return link.Statistics().Get(counter); }

    static void ExpectOnlyPollsEvery300ms(const std::vector<ScriptedUnit::Frame>& frames)
    {
        ASSERT_GE(frames.size(), 10u);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].type, kTelegramTypePoll);
            EXPECT_EQ(frames[i].time, kStart + 300 * i);
        }
    }

    // The unit rejects every first transmission and acknowledges repeats; the run
    // ends at the poll that follows the second data frame.
    void RejectFirstTransmissionsUntilTheRepeat()
    {
        unit.answerData = [](std::uint8_t, int transmission) {
            return transmission == 1 ? Answer::Reject : Answer::Acknowledge;
        };
        unit.afterFrame = [this](const ScriptedUnit::Frame& frame) {
            if (frame.type == kTelegramTypePoll && unit.DataFrames().size() == 2)
                stop.request_stop();
        };
    }

    ManualLinkClock clock;
    MemoryTransport link;
    ScriptedUnit unit;
    std::stop_source stop;
    std::uint32_t limit = 0;
    std::vector<int> notices;
};

TEST_F(LinkSendThreadTest, SilentUnitIsPolledEvery300msAndSeesOneDownNotice)
{
    unit.answerPolls = false;
    link.Send(DataTelegram(1));
    link.Send(DataTelegram(2));

    Run(3000);

    const auto frames = unit.Frames();
    ExpectOnlyPollsEvery300ms(frames);
    EXPECT_EQ(notices, std::vector<int>{kLinkNoticeDown});
    EXPECT_EQ(link.GetLinkState(), 0);
    EXPECT_EQ(link.GetSendCount(), 2); // never taken while the link is down
    EXPECT_EQ(Count(LinkCounter::Poll), static_cast<int>(frames.size()));
    EXPECT_EQ(Count(LinkCounter::Data), 0);
}

TEST_F(LinkSendThreadTest, FirstAcknowledgeBringsTheLinkUpWithTheUnitsSequence)
{
    unit.expected = 42;
    link.Send(DataTelegram(1));

    Run(2000);

    const auto frames = unit.Frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0].type, kTelegramTypePoll); // the first frame is always a poll
    EXPECT_EQ(frames[0].linkState, 0);
    EXPECT_EQ(frames[1].type, kTelegramTypeUnitData);
    EXPECT_EQ(frames[1].sequence, 42);
    EXPECT_EQ(frames[1].linkState, 1);
    EXPECT_EQ(link.GetLinkUpTime(), kStart);
    // Further answered polls bring no further notice.
    EXPECT_GE(unit.Count(kTelegramTypePoll), 3);
    EXPECT_EQ(notices, (std::vector<int>{kLinkNoticeDown, kLinkNoticeUp}));
    EXPECT_EQ(Count(LinkCounter::Data), 1);
    EXPECT_EQ(Count(LinkCounter::TwoRepetitions), 0);
    EXPECT_EQ(link.GetAcknowledgeCount(), 0);
}

TEST_F(LinkSendThreadTest, AnIdleUpLinkPollsEvery300msAndSleepsOncePerPoll)
{
    Run(3000);

    const auto frames = unit.Frames();
    ExpectOnlyPollsEvery300ms(frames);
    // The first answer is waited for on its own (it brings the link up); later
    // answers are taken when the wait for something to send ends.
    EXPECT_LE(clock.timedWaits, static_cast<int>(frames.size()) + 2);
    EXPECT_EQ(notices, (std::vector<int>{kLinkNoticeDown, kLinkNoticeUp}));
    EXPECT_EQ(link.GetLinkState(), 1);
}

TEST_F(LinkSendThreadTest, AtMostTwoUnacknowledgedTheThirdWaitsForTheFirst)
{
    // Sequences 1 and 2 go unanswered at first, so 1 stays out while 0 is acknowledged.
    unit.answerData = [](std::uint8_t sequence, int transmission) {
        return sequence != 0 && transmission == 1 ? Answer::Silent : Answer::Acknowledge;
    };
    for (int i = 0; i < 3; ++i)
        link.Send(DataTelegram(i));

    Run(3000);

    const auto data = unit.DataFrames();
    ASSERT_GE(data.size(), 5u);
    EXPECT_EQ(data[0].sequence, 0);
    EXPECT_EQ(data[1].sequence, 1);
    EXPECT_EQ(data[1].time, data[0].time); // back to back
    EXPECT_EQ(data[1].window, 1);
    EXPECT_EQ(data[2].sequence, 2); // only once 0 was acknowledged, with 1 still out
    EXPECT_EQ(data[2].window, 1);
    EXPECT_EQ(data[3].sequence, 1); // the window is full: repeated after one wait
    EXPECT_EQ(data[3].time, data[0].time + 300);
    // Acknowledging the repeated 1 asks for 2 again at once.
    EXPECT_EQ(data[4].sequence, 2);
    EXPECT_EQ(data[4].time, data[3].time);
    for (const auto& frame : unit.Frames())
        EXPECT_LE(frame.window, CCommInterface::kWindowSize);
    EXPECT_EQ(link.GetAcknowledgeCount(), 0);
    EXPECT_EQ(Count(LinkCounter::TwoRepetitions), 2);
    EXPECT_EQ(notices, (std::vector<int>{kLinkNoticeDown, kLinkNoticeUp}));
}

TEST_F(LinkSendThreadTest, TelegramUnacknowledgedAfterThreeTransmissionsLosesTheLink)
{
    unit.expected = 7;
    bool lost = false;
    bool secondQueued = false;
    unit.answerData = [&](std::uint8_t, int) {
        return lost ? Answer::Acknowledge : Answer::Silent;
    };
    unit.afterFrame = [&](const ScriptedUnit::Frame& frame) {
        const auto data = unit.DataFrames();
        if (frame.type != kTelegramTypePoll && data.size() == 3 && !secondQueued) {
            link.Send(DataTelegram(2)); // waits in the send list across the loss
            secondQueued = true;
        }
        if (frame.type == kTelegramTypePoll && !data.empty())
            lost = true;
        if (frame.type == kTelegramTypePoll && data.size() == 4)
            stop.request_stop();
    };
    link.Send(DataTelegram(1));
    link.SendEvent().Reset(); // as if the telegram had woken the waiting thread

    Run(10000);

    const auto frames = unit.Frames();
    const auto data = unit.DataFrames();
    ASSERT_EQ(data.size(), 4u);
    const std::uint32_t first = data[0].time;
    EXPECT_EQ(data[0].sequence, 7);
    EXPECT_EQ(data[1].sequence, 7);
    EXPECT_EQ(data[2].sequence, 7);
    EXPECT_EQ(data[1].time, first + 600); // 300 waiting for more to send, 300 for the answer
    EXPECT_EQ(data[2].time, first + 900);

    // 300 ms after the third transmission: link down, window emptied, polling.
    std::size_t pollAfter = 0;
    while (pollAfter < frames.size() &&
           !(frames[pollAfter].type == kTelegramTypePoll && frames[pollAfter].time > first))
        ++pollAfter;
    ASSERT_LT(pollAfter, frames.size());
    EXPECT_EQ(frames[pollAfter].time, first + 1200);
    EXPECT_EQ(frames[pollAfter].linkState, 0);
    EXPECT_EQ(frames[pollAfter].window, 0);

    // The telegram that waited in the send list goes out after the next link up,
    // numbered from the unit's answer again.
    EXPECT_EQ(data[3].sequence, 7);
    EXPECT_EQ(data[3].linkState, 1);
    EXPECT_GE(data[3].time, first + 1200);
    EXPECT_EQ(link.GetSendCount(), 0);

    EXPECT_EQ(notices, (std::vector<int>{kLinkNoticeDown, kLinkNoticeUp, kLinkNoticeDown, kLinkNoticeUp}));
    EXPECT_EQ(Count(LinkCounter::Data), 2);
    EXPECT_EQ(Count(LinkCounter::OneRepetition), 0);
    EXPECT_EQ(Count(LinkCounter::TwoRepetitions), 1);
    EXPECT_EQ(Count(LinkCounter::ThreeRepetitions), 1);
    EXPECT_EQ(Count(LinkCounter::WithoutSuccess), 1);
}

TEST_F(LinkSendThreadTest, MoreThanThreeUnansweredPollsLoseTheLink)
{
    unit.afterFrame = [&](const ScriptedUnit::Frame& frame) {
        unit.answerPolls = false; // answers the first poll only
        if (frame.time >= kStart + 1500)
            stop.request_stop();
    };

    Run(5000);

    const auto frames = unit.Frames();
    ASSERT_EQ(frames.size(), 6u);
    const std::uint32_t times[] = {0, 300, 600, 900, 1200, 1500};
    const int states[] = {0, 1, 1, 1, 1, 0};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].type, kTelegramTypePoll);
        EXPECT_EQ(frames[i].time, kStart + times[i]);
        EXPECT_EQ(frames[i].linkState, states[i]);
    }
    EXPECT_EQ(notices, (std::vector<int>{kLinkNoticeDown, kLinkNoticeUp, kLinkNoticeDown}));
    EXPECT_EQ(Count(LinkCounter::Poll), 6);
}

TEST_F(LinkSendThreadTest, RejectRepeatsWithoutWaitingForTheTimeout)
{
    RejectFirstTransmissionsUntilTheRepeat();
    link.Send(DataTelegram(1));
    link.SendEvent().Reset(); // as if the telegram had woken the waiting thread

    Run(5000);

    const auto data = unit.DataFrames();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[1].sequence, data[0].sequence);
    EXPECT_EQ(data[1].time, data[0].time + 300); // only the wait for more to send
    EXPECT_EQ(Count(LinkCounter::TwoRepetitions), 1);
    EXPECT_EQ(Count(LinkCounter::ThreeRepetitions), 0);
    EXPECT_EQ(Count(LinkCounter::PacketRejects), 1);
    EXPECT_EQ(link.GetAcknowledgeCount(), 0);
    EXPECT_EQ(notices, (std::vector<int>{kLinkNoticeDown, kLinkNoticeUp}));
}

TEST_F(LinkSendThreadTest, SequenceBytesWrapFrom255To0)
{
    unit.expected = 254;
    for (int i = 0; i < 4; ++i)
        link.Send(DataTelegram(i));

    Run(2000);

    const auto data = unit.DataFrames();
    ASSERT_EQ(data.size(), 4u);
    const int expected[] = {254, 255, 0, 1};
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i].sequence, expected[i]);
    EXPECT_EQ(Count(LinkCounter::Data), 4);
    EXPECT_EQ(Count(LinkCounter::TwoRepetitions), 0);
    EXPECT_EQ(link.GetAcknowledgeCount(), 0);
    EXPECT_EQ(unit.expected, 2);
}

TEST_F(LinkSendThreadTest, LocalCommandIsCarriedOutWithoutNumberOrWindow)
{
    // A queued link command never reaches the unit; it must not take a sequence
    // number nor wait for an acknowledgement that cannot come.
    unit.expected = 3;
    CCmdTelegram loopBack;
    FillCmdTelegram(loopBack, {kLinkCommandLoopBack, 9});
    link.Send(loopBack);
    link.Send(DataTelegram(1));

    Run(3000);

    const auto data = unit.DataFrames();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].type, kTelegramTypeUnitData);
    EXPECT_EQ(data[0].sequence, 3);
    EXPECT_EQ(notices, (std::vector<int>{kLinkNoticeDown, kLinkNoticeUp, kLinkCommandLoopBack}));
    EXPECT_EQ(Count(LinkCounter::Data), 1);
    EXPECT_EQ(Count(LinkCounter::WithoutSuccess), 0);
    EXPECT_EQ(link.GetLinkState(), 1);
}

TEST_F(LinkSendThreadTest, TracedFramesAreNumberedAcrossBothDirections)
{
    testsupport::TempDir dir;
    TelegramDumpWriter writer(dir.Path() / "dump.txt", [] { return std::int64_t{0}; });
    ScopedTelegramDumpWriter scoped(writer);
    ScopedTraceLevel traceOn(3);
    RejectFirstTransmissionsUntilTheRepeat();
    link.Send(DataTelegram(1));

    Run(5000);

    std::ifstream in(dir.Path() / "dump.txt", std::ios::binary);
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Lines: direction and frame number, time, then sequence and transmission count when sent.
    std::vector<std::vector<std::string>> lines;
    for (std::size_t at = dump.find('\n'); at != std::string::npos; at = dump.find('\n', at + 1)) {
        std::vector<std::string> fields;
        std::size_t end = dump.find('\n', at + 1);
        std::string line = dump.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        for (std::size_t from = 0, tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        if (fields.size() >= 5 && (fields[0].starts_with("--T ") || fields[0].starts_with("R-- ")))
            lines.push_back(fields);
    }
    ASSERT_EQ(lines.size(), 7u); // poll, ack, data, reject, repeat, ack, poll
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i][0].substr(4), platform::Format("%03d", static_cast<int>(i + 1)));
    std::vector<std::vector<std::string>> data;
    for (const auto& line : lines)
        if (line[0].starts_with("--T ") && line[4] != "PACKET_POLL")
            data.push_back(line);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0][2], "0"); // sequence
    EXPECT_EQ(data[0][3], "1"); // transmission count after this transmission
    EXPECT_EQ(data[1][2], "0");
    EXPECT_EQ(data[1][3], "2");
    EXPECT_NE(dump.find("PC ONLINE"), std::string::npos);
}

// The real thing: send thread, reader thread and the real clock.
class OwnerWindow : public platform::Window {
public:
    int commands = 0;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t) override { commands += id == 40006; }
};

TEST(LinkSendThreadLiveTest, TelegramsFlowOverThreadsAndCloseEndsThem)
{
    ScriptedUnit unit(LinkClock::Real()); // outlives the transport's threads
    MemoryTransport link;
    unit.expected = 100;
    unit.Attach(link);
    OwnerWindow owner;
    link.SetNotifyWindow(owner.Handle(), CCommInterface::kDefaultNotifyCommand);
    ASSERT_TRUE(link.Open("LIVE"));
    for (int i = 0; i < 5; ++i)
        link.Send(DataTelegram(i));

    // Bounds are only reached when something is broken. The owner, which drains
    // nothing, has one notice for the link's notices queued meanwhile.
    EXPECT_TRUE(platform::PumpFor(30s, [&] {
        return unit.DataFrames().size() >= 5 && link.GetAcknowledgeCount() == 0 && owner.commands >= 1;
    }));
    const auto data = unit.DataFrames();
    ASSERT_GE(data.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(data[i].sequence, 100 + i);
    TelegramPtr first;
    ASSERT_TRUE(link.GetReceivedTelegram(first));
    EXPECT_EQ(first->GetByte(8), kLinkNoticeDown);
    ASSERT_TRUE(link.GetReceivedTelegram(first));
    EXPECT_EQ(first->GetByte(8), kLinkNoticeUp);

    const auto before = std::chrono::steady_clock::now();
    link.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    const std::size_t written = link.WrittenCount();
    platform::PumpFor(400ms, [] { return false; });
    EXPECT_EQ(link.WrittenCount(), written);
    EXPECT_FALSE(link.IsOpen());
}

TEST(LinkSendThreadLiveTest, CloseWhileTheLinkIsDown)
{
    ScriptedUnit unit(LinkClock::Real()); // outlives the transport's threads
    MemoryTransport link;
    unit.answerPolls = false;
    unit.Attach(link);
    ASSERT_TRUE(link.Open("LIVE"));
    EXPECT_TRUE(platform::PumpFor(30s, [&] { return unit.Count(kTelegramTypePoll) >= 2; }));

    const auto before = std::chrono::steady_clock::now();
    link.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    EXPECT_EQ(link.GetReceivedCount(), 0); // emptied by Close
}

// The send thread starts a moment after Open, off the opener's thread: a link
// closed before its thread ran leaves no thread behind, and the next Open
// brings the link up on a thread of its own.
TEST(LinkSendThreadLiveTest, ALinkClosedAsItOpensLeavesNoThreadAndComesUpWhenOpenedAgain)
{
    ScriptedUnit unit(LinkClock::Real()); // outlives the transport's threads
    MemoryTransport link;
    unit.Attach(link);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(link.Open("LIVE"));
        link.Close();
    }
    const std::size_t written = link.WrittenCount();
    platform::PumpFor(400ms, [] { return false; });
    EXPECT_EQ(link.WrittenCount(), written);

    ASSERT_TRUE(link.Open("LIVE"));
    bool up = false;
    EXPECT_TRUE(platform::PumpFor(30s, [&] {
        TelegramPtr notice;
        while (link.GetReceivedTelegram(notice))
            up = up || (notice->GetType() == kTelegramTypeLinkCommand && notice->GetByte(8) == kLinkNoticeUp);
        return up;
    }));
    EXPECT_GT(link.WrittenCount(), written);
    link.Close();
}

} // namespace
