#pragma once
// The synchronisation's end-to-end tests: a product unit on a real UDP link on
// loopback to the simulated unit, which serves its synchronisation files.
#include "unit_test_support.h"

#include "support/udp_unit_console.h"
#include "unit/file_transfer.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace synctest {

using namespace unittest;

inline constexpr auto kSyncTime = 30000ms; // bound of every wait on the unit; never reached when all is well

class EndingsUnit : public CQx4 {
public:
    using CQx4::CQx4;
    std::vector<std::pair<std::string, int>> ended;
    void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result) override
    {
        ended.emplace_back(transfer.GetName(), result);
        CQx4::OnFileTransferEnded(id, transfer, result);
    }
};

class SyncUdpTest : public ::testing::Test, protected testsupport::UdpUnitConsole<EndingsUnit> {
protected:
    void TearDown() override
    {
        Close();
        sync.reset();
        files.reset();
        sim.reset();
    }

    // Starts the simulated unit (UDP on `port`, 0 a free one) with its files; false when the port is taken.
    bool StartUnit(unitsim::UnitSyncSettings settings = {}, std::uint16_t port = 0)
    {
        unitsim::UnitOptions options;
        options.tcp = false;
        options.udpPort = port;
        sim = std::make_unique<unitsim::SimulatedUnit>(options);
        if (!sim->Start())
            return false;
        files = std::make_unique<unitsim::UnitFileServer>(*sim);
        sync = std::make_unique<unitsim::UnitSyncFiles>(*files, std::move(settings));
        return true;
    }
    void Connect()
    {
        tile.afterDrain = [this] {
            if (unit && (states.empty() || states.back() != unit->GetConnectionState()))
                states.push_back(unit->GetConnectionState());
        };
        ASSERT_TRUE(ConnectUnit(sim->UdpPort()));
    }
    // Waits until the unit is read and no transfer runs.
    bool WaitSettled(int state)
    {
        return PumpUntil(
            [&] {
                return unit->GetConnectionState() == state &&
                       unit->GetFileTransfers().Manager().GetTransferCount() == 0;
            },
            kSyncTime);
    }
    std::vector<std::string> Opens() const { return files->Stats().openNames; }

    std::vector<int> states;
    std::unique_ptr<unitsim::SimulatedUnit> sim;
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
};

} // namespace synctest
