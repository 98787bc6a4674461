#pragma once
// The dial requests an Ember+ controller hands the unit for the studio's
// screen: seven texts (information 1, 132..138), each reported to the PCs as
// information data (command 9, section 1) when it changes; an empty text
// withdraws the request.
//
//     unitsim::SendEmberDialRequest(unit, 0, "Call the traffic desk");
#include <string_view>

namespace unitsim {

class SimulatedUnit;

inline constexpr int kEmberDialRequestCount = 7;

// False for an entry outside 0..6 or when the unit cannot send.
bool SendEmberDialRequest(SimulatedUnit& unit, int entry, std::string_view text);

} // namespace unitsim
