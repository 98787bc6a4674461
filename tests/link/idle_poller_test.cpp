// Idle UDP links: their send threads sleep while one thread polls every idle
// link, and wake for what only they can do.
#include "ip_link_support.h"
#include "link/link_send_thread.h"
#include "link/telegram_builders.h"
#include "link/udp_interface.h"
#include "loopback_peer.h"
#include "thread_stats.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// Stands between a link and its unit, passing every datagram on, and notes
// when each poll of the link arrived (the kernel's receive time, so that how
// late this thread wakes does not count).
class PollTimingRelay {
public:
    explicit PollTimingRelay(std::uint16_t unitPort) : m_unit(iplinktest::Loopback(unitPort))
    {
        const int on = 1;
        setsockopt(m_linkSide.Get(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    std::uint16_t Port() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(m_linkSide.Get(), reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    std::vector<std::chrono::nanoseconds> PollTimes() const
    {
        std::lock_guard lock(m_lock);
        return m_polls;
    }

private:
    static platform::UniqueFd Socket()
    {
        platform::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        sockaddr_in address = iplinktest::Loopback(0);
        bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        return socket;
    }
    void Run(const std::stop_token& stop)
    {
        std::vector<std::uint8_t> data(65536);
        while (!stop.stop_requested()) {
            pollfd watched[2] = {{m_linkSide.Get(), POLLIN, 0}, {m_unitSide.Get(), POLLIN, 0}};
            if (poll(watched, 2, 50) <= 0)
                continue;
            if ((watched[0].revents & POLLIN) != 0)
                FromLink(data);
            if ((watched[1].revents & POLLIN) != 0) {
                const ssize_t got = recv(m_unitSide.Get(), data.data(), data.size(), 0);
                if (got > 0)
                    sendto(m_linkSide.Get(), data.data(), static_cast<std::size_t>(got), 0,
                           reinterpret_cast<const sockaddr*>(&m_link), sizeof m_link);
            }
        }
    }
    void FromLink(std::vector<std::uint8_t>& data)
    {
        iovec part{data.data(), data.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_name = &m_link;
        message.msg_namelen = sizeof m_link;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(m_linkSide.Get(), &message, 0);
        if (got <= 0)
            return;
        // FE, d0 .. d7: the type is d7.
        if (got > 8 && data[8] == kTelegramTypePoll) {
            for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
                if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_TIMESTAMPNS)
                    continue;
                timespec stamp{};
                std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
                std::lock_guard lock(m_lock);
                m_polls.push_back(std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec));
            }
        }
        sendto(m_unitSide.Get(), data.data(), static_cast<std::size_t>(got), 0,
               reinterpret_cast<const sockaddr*>(&m_unit), sizeof m_unit);
    }

    platform::UniqueFd m_linkSide = Socket();
    platform::UniqueFd m_unitSide = Socket();
    sockaddr_in m_unit;
    sockaddr_in m_link{};
    mutable std::mutex m_lock;
    std::vector<std::chrono::nanoseconds> m_polls;
    std::jthread m_thread; // last: stopped and joined before the sockets close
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

TEST(LinkIdlePolls, EveryLinkKeepsOneAcknowledgeWaitBetweenItsPolls)
{
    // A link parks with the shared poller after each exchange, and again after
    // its link was lost; every time its next poll comes a whole acknowledge
    // wait after its last, as from its own send thread. Each park meets the
    // rounds at another moment.
    unitsim::SimulatedUnit unit;
    ASSERT_TRUE(unit.Start());
    PollTimingRelay relay(unit.UdpPort());
    CUdpInterface link;
    LinkObserver observer{link};
    link.SetParameters("", "127.0.0.1", relay.Port());
    ASSERT_TRUE(link.Reopen());
    ASSERT_TRUE(observer.WaitForLinkState(1, kBound));
    const auto pollsAfterParking = [&] {
        const std::size_t parkedAt = relay.PollTimes().size();
        return WaitUntil([&] { return link.IsIdleParked(); }, kBound) &&
               WaitUntil([&] { return relay.PollTimes().size() >= parkedAt + 2; }, kBound);
    };
    for (std::uint8_t marker = 1; marker <= 8; ++marker) {
        link.Send(UnitCommand(marker));
        ASSERT_TRUE(unit.WaitForTelegram(kTelegramTypeUnitData, kBound).has_value());
        ASSERT_TRUE(WaitUntil([&] { return link.GetAcknowledgeCount() == 0; }, kBound));
        ASSERT_TRUE(pollsAfterParking());
    }
    unit.Pause();
    ASSERT_TRUE(observer.WaitForLinkState(0, kBound));
    ASSERT_TRUE(pollsAfterParking());
    link.Close();

    const std::vector<std::chrono::nanoseconds> polls = relay.PollTimes();
    ASSERT_GE(polls.size(), 20u);
    // The tick the link counts with has whole milliseconds.
    constexpr auto kLeast = kLinkWait - 1ms;
    for (std::size_t k = 1; k < polls.size(); ++k)
        EXPECT_GE(polls[k] - polls[k - 1], kLeast) << "poll " << k << " of " << polls.size();
}

} // namespace
