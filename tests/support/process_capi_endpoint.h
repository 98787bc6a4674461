#pragma once
// The simulated unit's CAPI endpoint for tests that dial a unit over ISDN.
// The console's CAPI library stays with the first remote CAPI server it meets
// for as long as the process runs: it keeps that connection and asks it for
// the controllers' profiles, and nothing points it elsewhere. So one endpoint
// serves every test of a test process, each test handing it its own unit; an
// endpoint of a test's own would leave the next test's library asking a closed
// connection, and its calls would never be dialled. Between such tests the
// endpoint reports no controller, as a machine without one.
#include "unitsim/capi_endpoint.h"
#include "unitsim/simulated_unit.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ProcessCapiEndpoint {
public:
    // Serves `unit` (started with TCP on) under `number`; see IsServing.
    ProcessCapiEndpoint(unitsim::SimulatedUnit& unit, const std::string& number)
    {
        auto& endpoint = Shared();
        if (!endpoint) {
            auto started =
                std::make_unique<unitsim::CapiEndpoint>(unit, unitsim::CapiEndpoint::Options{.number = number});
            if (!started->Start())
                return;
            endpoint = std::move(started);
        }
        m_serving = endpoint->Serve(unit, number);
    }
    ~ProcessCapiEndpoint()
    {
        if (m_serving)
            Shared()->ServeNoUnit();
    }
    ProcessCapiEndpoint(const ProcessCapiEndpoint&) = delete;
    ProcessCapiEndpoint& operator=(const ProcessCapiEndpoint&) = delete;

    // False when the endpoint cannot listen or the unit has no TCP port.
    bool IsServing() const { return m_serving; }

    // Those of unitsim::CapiEndpoint, once IsServing.
    std::uint16_t Port() const { return Shared()->Port(); }
    std::vector<unitsim::CapiEndpoint::ConnectRequest> ConnectRequests() const { return Shared()->ConnectRequests(); }
    int ActiveCalls() const { return Shared()->ActiveCalls(); }
    bool WaitForActiveCalls(int count, std::chrono::milliseconds timeout) const
    {
        return Shared()->WaitForActiveCalls(count, timeout);
    }
    void HangUp(std::uint8_t cause, std::optional<std::uint8_t> diagnostic = std::nullopt)
    {
        Shared()->HangUp(cause, diagnostic);
    }

private:
    static std::unique_ptr<unitsim::CapiEndpoint>& Shared()
    {
        static std::unique_ptr<unitsim::CapiEndpoint> endpoint;
        return endpoint;
    }

    bool m_serving = false;
};

} // namespace testsupport
