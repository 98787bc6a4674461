/*
 * Derives from the configuration copy which page rows are disabled, and from a sheet mode which
 * captions stay and how they read. ComputeConfigPageStates reads the line interface, audio, DHD,
 * Ember+ and light settings and changes nothing, so it can be run again after every edit. The mode
 * functions work on caption text alone, so renaming a page can change which sheets keep it.
 */
#include "ui/config/configuration_page_rules.h"

#include "registers/qx4_config_base.h"

#include <cstdint>

namespace {

constexpr std::uint32_t kPotsLineMode = 1;
constexpr std::uint32_t kVoipLineMode = 6;
constexpr std::uint32_t kAllSixLines = 0x3F;
constexpr unsigned kUsIsdnProtocol = 1;
constexpr std::uint8_t kFirstAudioLine = 0;

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of the text, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

ConfigPageStates ComputeConfigPageStates(const CQx4ConfigBase& copy)
{
    // Only the low six bits count. In POTS mode 0x3F disables the PABX page, 0 disables the
    // outside line page, and a mix such as 0x05 leaves both usable.
    const std::uint32_t outsideLines = static_cast<std::uint32_t>(copy.switches49.GetValue()) & kAllSixLines;
    const std::uint32_t lineMode = copy.lineInterface.GetValue();
    const bool pots = lineMode == kPotsLineMode;
    const bool dhdOff = !copy.dhdConfiguration.IsOn();
    const bool emberOff = !copy.emberPlusConfiguration.IsOn();

    ConfigPageStates states;
    // Rows that are not set here stay selectable, as the array starts out all false.
    auto set = [&](ConfigPageRow row, bool disabled) {
        states.disabled[static_cast<std::size_t>(row)] = disabled;
    };
    set(ConfigPageRow::kRecordingSources, !copy.audioInterface.IsAudioLineUsed(kFirstAudioLine));
    set(ConfigPageRow::kIsdnNumbers, !CLineInterfaceConfig::IsIsdnType(lineMode));
    set(ConfigPageRow::kPotsPabx, !pots || outsideLines == kAllSixLines);
    set(ConfigPageRow::kPotsOutsideLine, !pots || outsideLines == 0);
    set(ConfigPageRow::kSip, lineMode != kVoipLineMode);
    set(ConfigPageRow::kPotsNumbers, !pots);
    set(ConfigPageRow::kDhdPredefined, dhdOff);
    set(ConfigPageRow::kDhdSetLogic, dhdOff);
    set(ConfigPageRow::kEmberPGpio, emberOff);
    set(ConfigPageRow::kEmberPInputs, emberOff);
    set(ConfigPageRow::kEmberPOutputs, emberOff);
    set(ConfigPageRow::kCmdLightAudio, !copy.cmdLightConfiguration.IsOn());
    states.isdnNumbersCaption = copy.isdnProtocol.GetProtocol() == kUsIsdnProtocol
                                    ? "System Settings::Directory Numbers"
                                    : "System Settings::MSN";
    return states;
}

bool IsPageKeptInMode(int mode, std::string_view caption)
{
    switch (mode) {
    case kSheetModeSystem:
        // Matches without the "::", so a bare "System Settings" is kept too, whereas the operation
        // mode asks for the separator.
        return StartsWith(caption, "System Settings");
    case kSheetModeOperation:
        return StartsWith(caption, "Operation Settings::");
    case kSheetModeDownmix:
        return StartsWith(caption, "Downmix");
    default:
        return true;
    }
}

std::string PageCaptionInMode(int mode, const std::string& caption, const std::string& presetName)
{
    // For example "Downmix" with the preset "News" becomes "Downmix::News"; without a preset name
    // the caption stays as it is.
    if (mode == kSheetModeDownmix && !presetName.empty())
        return caption + "::" + presetName;
    return caption;
}
