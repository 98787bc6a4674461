// Idle UDP links: their send threads sleep while one thread polls every idle
// link, and wake for what only they can do.
#include "ip_link_support.h"
#include "link/telegram_builders.h"
#include "link/udp_interface.h"
#include "thread_stats.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using iplinktest::LinkObserver;
using iplinktest::ThreadsNamed;
using iplinktest::WaitUntil;

// How often the threads of that name were switched out so far, together.
long SwitchesOfThreads(const std::string& name)
{
    long switches = 0;
    for (const pid_t thread : ThreadsNamed(name))
        switches += std::max(iplinktest::ThreadSwitches(thread), 0L);
    return switches;
}

constexpr auto kBound = 20s; // for a loaded machine, not an expected time

struct UnitAndLink {
    unitsim::SimulatedUnit unit;
    CUdpInterface link;
    LinkObserver observer{link};

    bool ComeUpAndPark()
    {
        if (!unit.Start())
            return false;
        link.SetParameters("", "127.0.0.1", unit.UdpPort());
        return link.Reopen() && observer.WaitForLinkState(1, kBound) &&
               WaitUntil([&] { return link.IsIdleParked(); }, kBound);
    }
};

CKplTelegram UnitCommand(std::uint8_t marker)
{
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {0x21, marker});
    return telegram;
}

TEST(LinkIdlePolls, IdleLinksArePolledInRoundsWhileTheirSendThreadsSleep)
{
    std::array<UnitAndLink, 3> units;
    for (UnitAndLink& each : units)
        ASSERT_TRUE(each.ComeUpAndPark());
    // The polls go out from the thread that reads the answers.
    EXPECT_EQ(ThreadsNamed("socket reader").size(), 1U);

    std::array<std::uint64_t, 3> pollsBefore{};
    for (std::size_t k = 0; k < units.size(); ++k)
        pollsBefore[k] = units[k].unit.Counters().polls;
    const long switchesBefore = SwitchesOfThreads("link send");
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(1500ms);
    const auto span = std::chrono::steady_clock::now() - start;

    // Five rounds of 300 ms; a loaded machine may run fewer, none runs more
    // than one per 150 ms.
    const auto mostPolls = static_cast<std::uint64_t>(span / 150ms) + 1;
    for (std::size_t k = 0; k < units.size(); ++k) {
        const std::uint64_t polls = units[k].unit.Counters().polls - pollsBefore[k];
        EXPECT_GE(polls, 2u) << "unit " << k;
        EXPECT_LE(polls, mostPolls) << "unit " << k;
        EXPECT_TRUE(units[k].link.IsIdleParked());
    }
    // Parked send threads look by themselves only every few seconds.
    EXPECT_LE(SwitchesOfThreads("link send") - switchesBefore, 3);
    for (UnitAndLink& each : units)
        each.link.Close();
}

TEST(LinkIdlePolls, ATelegramForAParkedLinkGoesOutOnceAndTheLinkParksAgain)
{
    UnitAndLink one;
    ASSERT_TRUE(one.ComeUpAndPark());
    for (std::uint8_t marker = 1; marker <= 3; ++marker) {
        one.link.Send(UnitCommand(marker));
        const auto received = one.unit.WaitForTelegram(kTelegramTypeUnitData, kBound);
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(received->parameters.at(1), marker);
        ASSERT_TRUE(WaitUntil([&] { return one.link.GetAcknowledgeCount() == 0 && one.link.IsIdleParked(); }, kBound));
    }
    const auto counters = one.unit.Counters();
    EXPECT_EQ(counters.dataAccepted, 3u);
    EXPECT_EQ(counters.dataRepeated, 0u);
    EXPECT_EQ(one.link.GetLinkState(), 1);
    one.link.Close();
}

TEST(LinkIdlePolls, AUnitThatStopsAnsweringIsLostAfterFourUnansweredPollsAndPolledUntilItAnswers)
{
    UnitAndLink one;
    ASSERT_TRUE(one.ComeUpAndPark());
    const auto pollsSent = [&] {
        return one.link.Statistics().Get(LinkCounter::Poll);
    };
    one.unit.Pause();
    const int before = pollsSent();
    ASSERT_TRUE(one.observer.WaitForLinkState(0, kBound));
    // Four polls go unanswered before the link counts as lost (one may have
    // gone out just before the pause); the send thread polls again at once
    // once it is down.
    const int unanswered = pollsSent() - before;
    EXPECT_GE(unanswered, 3);
    EXPECT_LE(unanswered, 6);
    EXPECT_EQ(one.observer.CountNotices(0), 2); // the first one at opening

    // Down, the link parks too and goes on polling; the unit's first answer
    // brings it up.
    ASSERT_TRUE(WaitUntil([&] { return one.link.IsIdleParked(); }, kBound));
    const int whileDown = pollsSent();
    EXPECT_TRUE(WaitUntil([&] { return pollsSent() >= whileDown + 2; }, kBound));
    EXPECT_EQ(one.link.GetLinkState(), 0);
    ASSERT_TRUE(one.unit.Resume());
    ASSERT_TRUE(one.observer.WaitForLinkState(1, kBound));
    EXPECT_TRUE(WaitUntil([&] { return one.link.IsIdleParked(); }, kBound));
    one.link.Close();
}

} // namespace
