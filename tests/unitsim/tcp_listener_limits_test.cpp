// The unit's TCP listener under pressure: a connection beyond the limit is
// closed at once, a silent connection is closed after the idle time, and a
// process out of descriptors does not make the I/O thread spin.
#include "descriptor_exhaustion.h"
#include "pc_side.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// In a child process, so that running out of descriptors touches no other test.
int TcpListenerOutOfDescriptors()
{
    auto unit = StartTcpUnit([](unitsim::UnitOptions&) {});
    if (!unit)
        return kNoServer;
    return RunOutOfDescriptors(ServerUnderTest{
        .port = unit->TcpPort(),
        .backedOff = [&] { return unit->Counters().acceptBackoffs >= 1; },
        .loopPasses = [&] { return unit->Counters().ioLoopPasses; },
        .tookClient = [&] { return unit->Counters().tcpConnections == 1; },
    });
}

TEST(TcpListenerLimits, OutOfDescriptorsTheListenerRestsAndRecovers)
{
    ExpectPassedInChildProcess(TcpListenerOutOfDescriptors);
}

} // namespace
