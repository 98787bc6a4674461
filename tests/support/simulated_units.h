#pragma once
// Simulated units for tests that talk to one over the network.
#include "unitsim/simulated_unit.h"

#include <memory>

namespace testsupport {

// A simulated unit on a free UDP port of 127.0.0.1 (no TCP), started; a start
// that fails fails the test.
std::unique_ptr<unitsim::SimulatedUnit> StartUdpUnit();

} // namespace testsupport
