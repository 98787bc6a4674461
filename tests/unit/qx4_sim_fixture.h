#pragma once
// A product unit object connected over UDP loopback to a simulated unit with
// its line model: the PC side drains on its tile window, the unit side answers
// call-handling and station commands and records them.
#include "unit_test_support.h"

#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "support/temp_dir.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"

#include "unit/unit_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace unittest {

class Qx4SimTest : public ::testing::Test {
protected:
    static constexpr auto kAnswerTime = 10000ms; // a bound: the simulated unit answers at once

    void SetUp() override
    {
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
        ASSERT_TRUE(sim.Start());
        lines = std::make_unique<unitsim::LineModel>(sim);
        WriteInterfaceProfileString("1\\UDP", "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt("1\\UDP", "RemotePort", sim.UdpPort(), false, &store);
        unit = std::make_unique<CQx4>(unittest::WithSettings(&store));
        unit->CreateDataModel();
        unit->SetMessageHistory(std::make_unique<KeptMessages>(messages));
        unit->SetNotifyTarget(tile.Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
        unit->GetLog().SetSink([this](const std::string& text, int) { log.push_back(text); });
        tile.unit = unit.get();
        ASSERT_TRUE(unit->Connect(CCommInterface::kUdp, tile.Handle(), "1\\"));
        ASSERT_TRUE(PumpUntil([&] { return unit->GetConnectionState() != CKplBase::kStateNoConnection; }, 20000ms));
        own = unit->GetOwnStation();
    }

    void TearDown() override
    {
        tile.unit = nullptr;
        tile.afterDrain = nullptr;
        if (unit)
            unit->CloseInterface();
        unit.reset();
        lines.reset();
    }

    // The unit's next command of that number, as d8.. bytes.
    std::vector<int> Next(std::uint8_t command)
    {
        const std::optional<unitsim::UnitCommand> received = lines->WaitForCommand(command, kAnswerTime);
        if (!received)
            return {};
        return {received->bytes.begin(), received->bytes.end()};
    }

    // Pumps until the PC's information base shows the state on the line.
    bool PcSeesState(int line, int state)
    {
        return PumpUntil([&] { return unit->GetLineConnectionState(line) == state; }, kAnswerTime);
    }
    bool PcSeesTarget(int line, int target)
    {
        return PumpUntil([&] { return unit->GetLineAudioTarget(line) == target; }, kAnswerTime);
    }
    bool LogHas(const std::string& part) const
    {
        for (const std::string& line : log) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    TileWindow tile;
    std::vector<UnitMessage> messages;
    std::vector<std::string> log;
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    std::unique_ptr<unitsim::LineModel> lines;
    std::unique_ptr<CQx4> unit;
    int own = 0;
};

} // namespace unittest
