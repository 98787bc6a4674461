// The simulated unit's factory settings: command 16 brings back the
// configuration it started with, and every command still reaches the parts
// of the unit behind it (the demo chains the SIP registrations there).
#include "registers/qx4_config_base.h"
#include "support/simulated_units.h"
#include "unitsim/factory_settings.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <gtest/gtest.h>

namespace {

TEST(FactorySettings, CommandSixteenRestoresTheDefaultsAndEveryCommandGoesOn)
{
    const std::unique_ptr<unitsim::SimulatedUnit> unit = testsupport::StartUdpUnit();
    unitsim::UnitFileServer files(*unit);
    unitsim::UnitSyncFiles sync(files, {.unitName = "Studio A"});
    auto factory = std::make_unique<unitsim::FactorySettings>(sync);
    std::vector<std::uint8_t> handedOn;
    const auto handler = factory->Handler([&](const std::vector<std::uint8_t>& command) {
        handedOn.push_back(command[0]);
        return std::vector<std::vector<std::uint8_t>>{{5, 0}};
    });
    sync.EditConfiguration([](CQx4ConfigBase& config) { config.unitName.GetValue() = "Changed"; });
    const std::optional<std::vector<std::uint8_t>> changedFile = files.Store().Get("R:CFGBASE.CFS");

    EXPECT_EQ(handler({48}), (std::vector<std::vector<std::uint8_t>>{{5, 0}}));
    EXPECT_EQ(factory->Restores(), 0);
    EXPECT_EQ(handler({unitsim::kFactorySettingsCommand}).size(), 1u);
    EXPECT_EQ(factory->Restores(), 1);
    EXPECT_EQ(sync.Settings().unitName, "Studio A");
    EXPECT_NE(files.Store().Get("R:CFGBASE.CFS"), changedFile);
    EXPECT_EQ(handedOn, (std::vector<std::uint8_t>{48, unitsim::kFactorySettingsCommand}));

    // Once the factory settings are gone, commands are only handed on.
    factory.reset();
    handler({unitsim::kFactorySettingsCommand});
    EXPECT_EQ(handedOn.size(), 3u);
}

} // namespace
