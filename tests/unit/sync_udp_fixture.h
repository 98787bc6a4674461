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

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace synctest {

using namespace unittest;

inline constexpr auto kSyncTime = 30000ms; // bound of every wait on the unit; never reached when all is well

// A product unit that keeps how transfers ended and the connection states it
// passed through.
class EndingsUnit : public StateTrailUnit<CQx4> {
public:
    using StateTrailUnit::StateTrailUnit;
    std::vector<std::pair<std::string, int>> ended;
    // While set, the handler of each file-transfer telegram waits, as long as
    // transfers run, until the next telegram has come in; the drain goes on
    // with it, so one drain takes a whole read of the unit, as when the window
    // thread falls behind the link on a loaded machine.
    bool oneDrainPerRead = false;

    void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result) override
    {
        ended.emplace_back(transfer.GetName(), result);
        StateTrailUnit::OnFileTransferEnded(id, transfer, result);
    }
    bool OnFileTransferTelegram(const CBasicTelegram& telegram) override
    {
        const std::weak_ptr<const bool> alive = GetLifeToken();
        const bool result = StateTrailUnit::OnFileTransferTelegram(telegram);
        if (oneDrainPerRead && !alive.expired())
            WaitForTheNextTelegram();
        return result;
    }

private:
    void WaitForTheNextTelegram()
    {
        const auto end = std::chrono::steady_clock::now() + kSyncTime;
        while (GetLink() != nullptr && GetLink()->GetReceivedCount() == 0 &&
               GetFileTransfers().Manager().GetTransferCount() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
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
    // Connects the unit; `prepare` sets it up first.
    void Connect(const std::function<void(EndingsUnit&)>& prepare = {})
    {
        tile.afterDrain = [this] {
            if (unit && (statesAtDrainEnds.empty() || statesAtDrainEnds.back() != unit->GetConnectionState()))
                statesAtDrainEnds.push_back(unit->GetConnectionState());
        };
        ASSERT_TRUE(ConnectUnit(sim->UdpPort(), prepare));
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

    // What a window that looks after each drain sees; the unit's own trail
    // (unit->states) has every state.
    std::vector<int> statesAtDrainEnds;
    std::unique_ptr<unitsim::SimulatedUnit> sim;
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
};

} // namespace synctest
