#include "unitsim/studio_lines.h"

#include "registers/qx4_config_base.h"

#include <string>

namespace unitsim {

namespace {

constexpr int kLines = 6;
// "1 (low)", as the unit's factory settings have it.
constexpr int kLowestVoiceRatio = 4;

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

} // namespace unitsim
