// The unit's remote-CAPI server under pressure: connections that never
// register are closed, a silent application gives up its place when another
// client wants it, and a process out of descriptors does not make the
// server's thread spin.
#include "capi_client.h"
#include "descriptor_exhaustion.h"
#include "pc_side.h"
#include "unitsim/capi_endpoint.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace unitsimtest;

namespace {

struct CapiUnit {
    std::unique_ptr<unitsim::SimulatedUnit> unit;
    std::unique_ptr<unitsim::CapiEndpoint> endpoint;
};

CapiUnit StartCapiUnit(const std::function<void(unitsim::CapiEndpoint::Options&)>& change)
{
    unitsim::UnitOptions options;
    options.udp = false;
    CapiUnit started{std::make_unique<unitsim::SimulatedUnit>(options), nullptr};
    if (!started.unit->Start())
        return {};
    unitsim::CapiEndpoint::Options capiOptions;
    change(capiOptions);
    started.endpoint = std::make_unique<unitsim::CapiEndpoint>(*started.unit, capiOptions);
    if (!started.endpoint->Start())
        return {};
    return started;
}

TEST(CapiEndpointLimits, ConnectionsThatNeverRegisterAreClosedAndOthersRegisterAfter)
{
    CapiUnit capi = StartCapiUnit([](auto& o) {
        o.maxApplications = 2;
        o.registerTimeout = 300ms;
    });
    ASSERT_TRUE(capi.endpoint);
    std::vector<std::unique_ptr<TcpPc>> silent;
    for (int k = 0; k < 2; ++k) {
        silent.push_back(std::make_unique<TcpPc>(capi.endpoint->Port()));
        ASSERT_TRUE(silent.back()->IsConnected());
    }
    for (const auto& client : silent)
        EXPECT_TRUE(client->SeesClose(20000ms));
    EXPECT_TRUE(Eventually([&] { return capi.endpoint->Connections() == 0; }));
    EXPECT_EQ(capi.endpoint->GetCounters().timedOut, 2u);

    CapiClient client(capi.endpoint->Port());
    EXPECT_EQ(client.RegisterResult(), 0u);
}

TEST(CapiEndpointLimits, ASilentConnectionGivesUpItsPlaceOnlyWhenAnotherClientWantsIt)
{
    // The CAPI library holds a silent connection of its own beside its first
    // application: two places for the first client.
    CapiUnit capi = StartCapiUnit([](auto& o) {
        o.maxApplications = 2;
        o.idleTimeout = 300ms;
    });
    ASSERT_TRUE(capi.endpoint);
    CapiClient first(capi.endpoint->Port());
    ASSERT_EQ(first.RegisterResult(), 0u);
    // Silent for longer than the idle time, but nobody wants the places: they stay.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(capi.endpoint->Connections(), 2);
    EXPECT_EQ(capi.endpoint->GetCounters().timedOut, 0u);

    CapiClient second(capi.endpoint->Port());
    EXPECT_EQ(second.RegisterResult(), 0u);
    EXPECT_EQ(capi.endpoint->GetCounters().timedOut, 1u);
}

// In a child process, so that running out of descriptors touches no other test.
int CapiServerOutOfDescriptors()
{
    CapiUnit capi = StartCapiUnit([](auto&) {});
    if (!capi.endpoint)
        return kNoServer;
    unitsim::CapiEndpoint& endpoint = *capi.endpoint;
    return RunOutOfDescriptors(ServerUnderTest{
        .port = endpoint.Port(),
        .backedOff = [&] { return endpoint.GetCounters().acceptBackoffs >= 1; },
        .loopPasses = [&] { return endpoint.GetCounters().loopPasses; },
        .tookClient = [&] { return endpoint.Connections() == 1; },
    });
}

TEST(CapiEndpointLimits, OutOfDescriptorsTheServerRestsAndRecovers)
{
    ExpectPassedInChildProcess(CapiServerOutOfDescriptors);
}

} // namespace
