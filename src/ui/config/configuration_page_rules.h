#pragma once
// Which pages of the unit's configuration sheet are usable, decided from the
// sheet's copy of the configuration, and which pages a sheet mode keeps. Plain
// functions, so that the rules are checked without windows.
#include <array>
#include <string>
#include <string_view>

class CQx4ConfigBase;

// The rows of the configuration sheet's page list, in the order the pages are added.
enum class ConfigPageRow : int {
    kAudioLine = 1,
    kHoldSignal,
    kCmdLightAudio,
    kSignalProcessing,
    kRecordingSources,
    kLineLabels,
    kNightMode,
    kDtmfLabels,
    kTtl,
    kDhdPredefined,
    kDhdSetLogic,
    kEmberPGpio,
    kEmberPInputs,
    kEmberPOutputs,
    kGeneral,
    kLineInterface,
    kIsdnNumbers,
    kPotsNumbers,
    kPotsPabx,
    kPotsOutsideLine,
    kSip,
    kAudioInterface,
    kLineLan,
    kVLan,
    kDhd,
    kEmberP,
    kCmdLight,
    kSnmp,
    kShortCuts,
    kDateTime,
    kLogin,
};
inline constexpr int kConfigPageRowCount = 31;

struct ConfigPageStates {
    // Indexed by row (index 0 unused): true when the page cannot be selected.
    std::array<bool, kConfigPageRowCount + 1> disabled{};
    // The caption of the ISDN numbers page: the US protocol calls them directory numbers.
    std::string isdnNumbersCaption;

    bool IsDisabled(ConfigPageRow row) const { return disabled[static_cast<std::size_t>(row)]; }
};

ConfigPageStates ComputeConfigPageStates(const CQx4ConfigBase& copy);

// Sheet modes: the full configuration, its system part, its operation part
// (presets) and the downmix part.
inline constexpr int kSheetModeFull = -1;
inline constexpr int kSheetModeSystem = 1;
inline constexpr int kSheetModeOperation = 2;
inline constexpr int kSheetModeDownmix = 8;

// Whether a page of this caption stays in a sheet of that mode.
bool IsPageKeptInMode(int mode, std::string_view caption);
// The caption a kept page gets in that mode: downmix pages name the preset.
std::string PageCaptionInMode(int mode, const std::string& caption, const std::string& presetName);
