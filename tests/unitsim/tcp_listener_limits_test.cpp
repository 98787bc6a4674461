// The unit's TCP listener under pressure: a connection beyond the limit is
// closed at once, a silent connection is closed after the idle time, and a
// process out of descriptors does not make the I/O thread spin.
#include "pc_side.h"
#include "platform/unique_fd.h"
#include "support/child_process.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace unitsimtest;

namespace {

std::unique_ptr<unitsim::SimulatedUnit> StartTcpUnit(const std::function<void(unitsim::UnitOptions&)>& change)
{
    unitsim::UnitOptions options;
    options.udp = false;
    change(options);
    auto unit = std::make_unique<unitsim::SimulatedUnit>(options);
    return unit->Start() ? std::move(unit) : nullptr;
}

TEST(TcpListenerLimits, ConnectionBeyondTheLimitIsClosedAtOnce)
{
    auto unit = StartTcpUnit([](unitsim::UnitOptions& o) { o.tcpMaxConnections = 2; });
    ASSERT_TRUE(unit);
    std::vector<std::unique_ptr<TcpPc>> pcs;
    for (int k = 0; k < 3; ++k) {
        pcs.push_back(std::make_unique<TcpPc>(unit->TcpPort()));
        ASSERT_TRUE(pcs.back()->IsConnected());
    }
    // The backlog hands them over in order: the third is the one too many.
    EXPECT_TRUE(
        unit->WaitForCounters([](const auto& c) { return c.tcpConnections == 2 && c.tcpRefused == 1; }, 20000ms));
    EXPECT_TRUE(pcs[2]->SeesClose(20000ms));
    // The count is the I/O thread's snapshot after its pass, a little behind the counters.
    EXPECT_TRUE(Eventually([&] { return unit->TcpConnectionCount() == 2; }));
    ASSERT_TRUE(pcs[1]->Send(PollFrame()));
    EXPECT_EQ(pcs[1]->ReceiveFrames(1, 20000ms), std::vector<UnitFrame>{Ack(0)});

    // A place that comes free is taken by the next PC.
    pcs[0].reset();
    EXPECT_TRUE(Eventually([&] { return unit->TcpConnectionCount() == 1; }));
    TcpPc next(unit->TcpPort());
    EXPECT_TRUE(unit->WaitForCounters([](const auto& c) { return c.tcpConnections == 3; }, 20000ms));
    ASSERT_TRUE(next.Send(PollFrame()));
    EXPECT_EQ(next.ReceiveFrames(1, 20000ms), std::vector<UnitFrame>{Ack(0)});
    EXPECT_EQ(unit->Counters().tcpRefused, 1u);
}

TEST(TcpListenerLimits, SilentConnectionIsClosedAfterTheIdleTime)
{
    auto unit = StartTcpUnit([](unitsim::UnitOptions& o) { o.tcpIdleTimeout = 300ms; });
    ASSERT_TRUE(unit);
    TcpPc silent(unit->TcpPort());
    ASSERT_TRUE(silent.IsConnected());
    EXPECT_TRUE(silent.SeesClose(20000ms));
    EXPECT_TRUE(Eventually([&] { return unit->TcpConnectionCount() == 0; }));
    EXPECT_EQ(unit->Counters().tcpIdleClosed, 1u);
}

// Exit codes of the child below, one per step that can fail.
enum DescriptorStep { kPassed = 0, kNoUnit, kNoSocket, kNotExhausted, kNoBackoff, kSpins, kNoRecovery };

// In a child process, so that running out of descriptors touches no other test:
// a PC connects while the unit cannot accept; the I/O thread must rest instead
// of polling the readable listener again and again, and take the PC once
// descriptors come free.
int RunOutOfDescriptors()
{
    auto unit = StartTcpUnit([](unitsim::UnitOptions&) {});
    if (!unit)
        return kNoUnit;
    const platform::UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const platform::UniqueFd spare(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!client.IsOpen() || !spare.IsOpen())
        return kNoSocket;
    // A low limit keeps filling the table quick; descriptors open above it stay open.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // Closed on every way out, before the unit goes: the sanitizers need
    // descriptors of their own to check the unit's shutdown.
    std::vector<platform::UniqueFd> filler;
    for (int fd = ::dup(spare.Get()); fd >= 0; fd = ::dup(spare.Get()))
        filler.emplace_back(fd);
    if (errno != EMFILE)
        return kNotExhausted;

    // The kernel completes the connection; only the unit's accept fails.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(unit->TcpPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(client.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return kNoSocket;
    if (!unit->WaitForCounters([](const auto& c) { return c.acceptBackoffs >= 1; }, 20000ms))
        return kNoBackoff;
    // Over half a second a resting listener wakes the loop a few times (one try
    // per rest of 100 ms); a spinning one many thousand times. A slow machine
    // only makes the count smaller.
    const std::uint64_t before = unit->Counters().ioLoopPasses;
    std::this_thread::sleep_for(500ms);
    const std::uint64_t passes = unit->Counters().ioLoopPasses - before;
    std::fprintf(stderr, "loop passes in 500 ms: %llu\n", static_cast<unsigned long long>(passes));
    if (passes > 50)
        return kSpins;

    filler.clear();
    if (!unit->WaitForCounters([](const auto& c) { return c.tcpConnections == 1; }, 20000ms))
        return kNoRecovery;
    return kPassed;
}

TEST(TcpListenerLimits, OutOfDescriptorsTheListenerRestsAndRecovers)
{
    testsupport::ChildProcess child(RunOutOfDescriptors);
    ASSERT_TRUE(child.Started());
    const std::optional<int> exit = child.WaitForExit(60000ms);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, kPassed) << child.Stderr();
}

} // namespace
