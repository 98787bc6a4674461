#pragma once
// What occupies the unit's six IP audio streams (information 2, 33): one byte
// per stream, the station that holds it as its dynamic PRE TALK channel, 0 when
// free. The unit reports the field to the PCs as information data (command 9)
// when it changes.
//
//     unitsim::SendStreamOccupation(unit, {0, 0, 5, 0, 0, 0}); // stream 2: PC client 3
#include <array>
#include <cstdint>

namespace unitsim {

class SimulatedUnit;

// False when the unit cannot send.
bool SendStreamOccupation(SimulatedUnit& unit, const std::array<std::uint8_t, 6>& owners);

} // namespace unitsim
