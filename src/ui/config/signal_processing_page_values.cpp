/*
 * Moves the signal processing settings between the sheet's copy and a plain struct. Loading leaves
 * an optional empty when the register holds a speed or ratio that is not listed, and storing skips
 * an empty pitch, ratio or ducking, so their bits survive. The defaults and the line toggle change
 * only the values they are given; nothing reaches the copy until StoreSignalProcessingPage runs.
 */
#include "ui/config/signal_processing_page_values.h"

#include "registers/qx4_config_base.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr unsigned kSendOffset = 1; // bits 6-11 of register 60
constexpr int kDefaultLevel = -25;
constexpr int kDefaultThreshold = -35;
constexpr int kDefaultSpeed = 1;
constexpr int kDefaultDelay = 60;

template <typename Entry>
void LoadLines(const Entry& entry, std::array<bool, kSignalLines>& lines)
{
    for (unsigned n = 0; n < kSignalLines; ++n)
        lines[n] = entry.IsOnForLine(n);
}

template <typename Entry>
void StoreLines(const std::array<bool, kSignalLines>& lines, Entry& entry)
{
    for (unsigned n = 0; n < kSignalLines; ++n)
        entry.SetOnForLine(n, lines[n]);
}

// The digits typed; an empty or unreadable text is 0.
unsigned TypedNumber(const std::string& text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for unsigned becomes the largest unsigned, so it still meets the delay's
    // upper limit instead of turning into 0. Reading stops at the first other character: "12a"
    // gives 12, "abc" gives 0.
    return error == std::errc() ? value : (error == std::errc::result_out_of_range ? ~0u : 0u);
}

} // namespace

SignalProcessingPageValues LoadSignalProcessingPage(const CQx4ConfigBase& copy)
{
    SignalProcessingPageValues values;
    LoadLines(copy.agcEnable, values.agc);
    LoadLines(copy.expanderEnable, values.expander);
    const CAgcParameterConfig& agc = copy.agcParameter;
    values.agcLevel = agc.GetFirstLevel();
    values.agcThreshold = agc.GetSecondLevel();
    // A speed above kSpeedMax leaves agcSpeed empty, so the combo has no selection to show.
    if (agc.GetSpeed() <= AgcParameterBits::kSpeedMax)
        values.agcSpeed = static_cast<int>(agc.GetSpeed());
    values.agcActive = agc.IsAgcOn();
    values.defaultVolume = copy.defaultVolumeControl.GetVolume();
    values.pitch = copy.pitchSwitchParameter.IsDown() ? 1 : 0;
    const auto ratio = static_cast<int>(copy.pitchSwitchParameter.GetStrength());
    // The four ratio bits can hold 0..15, but only 4..7 are listed; a stored 2 leaves the ratio
    // empty and is kept when the page is stored.
    if (ratio >= kRatioFirst && ratio <= kRatioLast)
        values.ratio = ratio;
    values.delay = std::to_string(copy.lineBasisDelay.GetDelay());
    values.sendAttenuation = copy.lineLevelOffset.GetOffset(kSendOffset);
    const std::uint32_t ducking = copy.autoDucking.GetValue();
    // A value the combo does not list shows its first item.
    values.autoDucking = ducking < kAutoDuckingCount ? static_cast<int>(ducking) : 0;
    return values;
}

void StoreSignalProcessingPage(const SignalProcessingPageValues& values, CQx4ConfigBase& copy)
{
    StoreLines(values.agc, copy.agcEnable);
    StoreLines(values.expander, copy.expanderEnable);
    CAgcParameterConfig& agc = copy.agcParameter;
    agc.SetFirstLevel(values.agcLevel);
    // The threshold's range is checked here, while the level goes to SetFirstLevel as it is. A
    // threshold of -40 is kept; -50 or -30 becomes -35.
    const bool thresholdInRange = values.agcThreshold >= kAgcThresholdMin && values.agcThreshold <= kAgcThresholdMax;
    agc.SetSecondLevel(thresholdInRange ? values.agcThreshold : kDefaultThreshold);
    // A negative speed is passed on as no speed, since the conversion to unsigned would turn -1
    // into a huge number.
    agc.SetSpeed(values.agcSpeed && *values.agcSpeed >= 0 ? std::optional<unsigned>(*values.agcSpeed) : std::nullopt);
    agc.SetAgcOn(values.agcActive);
    copy.defaultVolumeControl.SetVolume(values.defaultVolume);
    if (values.pitch)
        copy.pitchSwitchParameter.SetDown(*values.pitch != 0);
    if (values.ratio)
        copy.pitchSwitchParameter.SetStrength(*values.ratio);
    copy.lineBasisDelay.SetDelay(TypedNumber(values.delay));
    copy.lineLevelOffset.SetOffset(kSendOffset, values.sendAttenuation);
    if (values.autoDucking)
        copy.autoDucking.GetValue() = static_cast<std::uint32_t>(*values.autoDucking);
}

void SetSignalProcessingDefaults(SignalProcessingPageValues& values)
{
    values.agcLevel = kDefaultLevel;
    values.agcThreshold = kDefaultThreshold;
    values.agcSpeed = kDefaultSpeed;
    values.agc.fill(false);
    values.expander.fill(true);
    values.defaultVolume = 0;
    values.pitch = 0;
    values.ratio = kRatioFirst;
    values.delay = std::to_string(kDefaultDelay);
    values.sendAttenuation = kSendAttenuationMax;
    values.autoDucking = 0;
}

void ToggleAllLines(std::array<bool, kSignalLines>& lines)
{
    const bool on = !lines[0];
    lines.fill(on);
}
