#pragma once
// The command line of qx4-unitsim, parsed into one option set per unit.
#include "unitsim/simulated_unit.h"

#include <string>
#include <vector>

namespace unitsim {

extern const char* const kUsage;

// False with a message when an option is unknown, a port is not 0..65535, an
// address is not a numeric IPv4 address, or a unit has neither --udp nor --tcp.
bool ParseCommandLine(const std::vector<std::string>& arguments, std::vector<UnitOptions>& units, std::string& error);

} // namespace unitsim
