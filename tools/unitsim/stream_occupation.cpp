#include "unitsim/stream_occupation.h"

#include "unitsim/simulated_unit.h"

#include <vector>

namespace unitsim {

namespace {

constexpr std::uint8_t kInfoData = 9;
constexpr std::uint8_t kSection = 2;
constexpr std::uint8_t kIndex = 33;

} // namespace

bool SendStreamOccupation(SimulatedUnit& unit, const std::array<std::uint8_t, 6>& owners)
{
    // The index (two bytes), the field's length, then its bytes.
    std::vector<std::uint8_t> out{kInfoData, kSection, kIndex, 0, static_cast<std::uint8_t>(owners.size())};
    out.insert(out.end(), owners.begin(), owners.end());
    return unit.SendUnitTelegram(out);
}

} // namespace unitsim
