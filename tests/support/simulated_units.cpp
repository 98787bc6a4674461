/*
 * Builds a unit with TCP off; a failed start is recorded, yet the unit is returned.
 */
#include "support/simulated_units.h"

#include <gtest/gtest.h>

namespace testsupport {

std::unique_ptr<unitsim::SimulatedUnit> StartUdpUnit()
{
    auto unit = std::make_unique<unitsim::SimulatedUnit>(unitsim::UnitOptions{.tcp = false});
    EXPECT_TRUE(unit->Start());
    return unit;
}

} // namespace testsupport
