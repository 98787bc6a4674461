/*
 * Packs one dial request text into an information telegram and hands it to the unit to send.
 */
#include "unitsim/ember_dial_requests.h"

#include "unitsim/simulated_unit.h"

#include <cstdint>
#include <vector>

namespace unitsim {

namespace {

constexpr std::uint8_t kInfoData = 9;
constexpr std::uint8_t kTextSection = 1;
constexpr int kFirstIndex = 132;

} // namespace

bool SendEmberDialRequest(SimulatedUnit& unit, int entry, std::string_view text)
{
    if (entry < 0 || entry >= kEmberDialRequestCount)
        return false;
    // Entry 3 gives index 135, sent low byte first as 135, 0.
    const int index = kFirstIndex + entry;
    std::vector<std::uint8_t> out{kInfoData, kTextSection, static_cast<std::uint8_t>(index & 0xFF),
                                  static_cast<std::uint8_t>(index >> 8)};
    out.insert(out.end(), text.begin(), text.end());
    // An empty text leaves just this terminator behind the four header bytes.
    out.push_back(0);
    return unit.SendUnitTelegram(out);
}

} // namespace unitsim
