#pragma once
// A product unit object connected over UDP loopback to a simulated unit with
// its line model: the PC side drains on its tile window, the unit side answers
// call-handling and station commands and records them.
#include "unit_test_support.h"

#include "support/udp_unit_console.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace unittest {

class Qx4SimTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    static constexpr auto kAnswerTime = 10000ms; // a bound: the simulated unit answers at once

    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        lines = std::make_unique<unitsim::LineModel>(sim);
        ASSERT_TRUE(ConnectUnit(sim.UdpPort(), [this](CQx4& created) {
            created.GetLog().SetSink([this](const std::string& text, int) { log.push_back(text); });
        }));
        ASSERT_TRUE(PumpUntil([&] { return unit->GetConnectionState() != CKplBase::kStateNoConnection; }, 20000ms));
        own = unit->GetOwnStation();
    }

    void TearDown() override
    {
        Close();
        lines.reset();
    }

    // The simulated unit serves no data sets: the unit counts as synchronised
    // by hand, with the hybrid's application, so that its lines follow their calls.
    void MarkSynchronised()
    {
        unit->GetQx4InfoBase()->softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(50);
        unit->SetSyncPhaseDone(-1, true);
        ASSERT_TRUE(unit->IsConnectedAndSynchronised());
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

    std::vector<std::string> log;
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    std::unique_ptr<unitsim::LineModel> lines;
    int own = 0;
};

} // namespace unittest
