#include "unitsim/studio_lines.h"

#include "registers/qx4_config_base.h"

#include <string>

namespace unitsim {

namespace {

constexpr int kLines = 6;
// "1 (low)", as the unit's factory settings have it.
constexpr int kLowestVoiceRatio = 4;
// The mode in which all six ON AIR audio lines exist, so each line has its own.
constexpr unsigned kSixOnAirMode = 2;
constexpr std::uint32_t kAllLineBits = 0x3F;

} // namespace

void SetStudioLines(CQx4ConfigBase& config)
{
    for (int line = 0; line < kLines; ++line) {
        const std::string suffix = std::to_string(line + 1);
        config.lineMsns.GetValue().SetPart(line, "55510" + suffix);
        config.potsPhoneNumbers.GetValue().SetPart(line, "55520" + suffix);
        config.sipUsers.GetValue().SetPart(line, "55530" + suffix);
    }
    config.pitchSwitchParameter.SetStrength(kLowestVoiceRatio);
}

void SetStudioOperation(CQx4ConfigBase& config)
{
    config.operationMode.SetMode(kSixOnAirMode);
    config.operationMode.SetSwitch(0, false);
    config.operationMode.SetSwitch(1, false);
    config.lineAssignment.SetRange(0, 0, kLines);
    config.lineAssignment.SetRange(1, 0, 0);
    config.audioLineBits53.SetWord(config.audioLineBits53.GetWord() | kAllLineBits);
}

} // namespace unitsim
