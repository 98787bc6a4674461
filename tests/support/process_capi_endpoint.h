#pragma once
// The simulated unit's CAPI endpoint for tests that dial a unit over ISDN.
// The console's CAPI library stays with the first remote CAPI server it meets
// for as long as the process runs: it keeps that connection and asks it for
// the controllers' profiles, and nothing points it elsewhere. So one endpoint
// serves every test of a test process, each test handing it its own unit; an
// endpoint of a test's own would leave the next test's library asking a closed
// connection, and its calls would never be dialled.
#include "unitsim/capi_endpoint.h"
#include "unitsim/simulated_unit.h"

#include <memory>
#include <string>

namespace testsupport {

// The process's endpoint, serving `unit` (started with TCP on) under `number`
// from now on; null when it cannot listen or the unit has no TCP port.
inline unitsim::CapiEndpoint* ProcessCapiEndpoint(unitsim::SimulatedUnit& unit, const std::string& number)
{
    static std::unique_ptr<unitsim::CapiEndpoint> endpoint;
    if (!endpoint) {
        auto started = std::make_unique<unitsim::CapiEndpoint>(unit, unitsim::CapiEndpoint::Options{.number = number});
        if (!started->Start())
            return nullptr;
        endpoint = std::move(started);
    }
    return endpoint->Serve(unit, number) ? endpoint.get() : nullptr;
}

} // namespace testsupport
