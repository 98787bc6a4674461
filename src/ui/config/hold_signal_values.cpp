/*
 * Turns the hold signal settings in the configuration copy into what the page lists, and writes
 * the engineer's choice back. The operation mode decides the ON AIR wording and whether a second
 * studio counts. Storing compares the choice with what was shown, so the caller must keep the
 * values it first displayed.
 */
#include "ui/config/hold_signal_values.h"

#include "platform/format.h"
#include "registers/qx4_config_base.h"
#include "unit/unit_definitions.h"

namespace {

constexpr std::uint8_t kHoldLine = 0;

} // namespace

std::string HoldOnAirText(unsigned mode, int studio)
{
    // Matters in modes 3 and 4 only; a studio number other than 2 gets the Studio 1 wording there.
    const bool second = studio == kHoldStudio2;
    switch (mode) {
    case 0:
        return "ON AIR";
    case 1:
    case 2:
        return "ON AIR 1";
    case 3:
        return second ? "Studio 2 : ON AIR" : "Studio 1 : ON AIR";
    case 4:
        return second ? "Studio 2 : ON AIR 1" : "Studio 1 : ON AIR 1";
    default:
        return "ON AIR/ON AIR 1";
    }
}

std::vector<HoldSourceItem> HoldSourceItems(const CQx4ConfigBase& copy, int studio)
{
    std::vector<HoldSourceItem> items;
    items.reserve(3);
    items.push_back({HoldOnAirText(copy.operationMode.GetMode(), studio), kHoldSignalOnAir});
    items.push_back({"Recorded Hold Signal", kHoldSignalRecorded});
    const std::uint8_t channel = copy.audioInterface.FindLineOfType(kHoldLine, 0);
    // Without a channel carrying the hold line the list ends after two items.
    if (channel != kAudioSourceNotUsed)
        items.push_back({GetAudioInterfaceName(channel), kHoldSignalAudioSource});
    return items;
}

std::string RecordedLengthText(std::uint32_t samples)
{
    // The cast keeps the fraction: 12000 samples / 8000 give "1.50 sec", where integer division
    // would give 1.
    return platform::Format("%3.2f sec", static_cast<double>(samples) / kHoldSamplesPerSecond);
}

bool ShowsStudio2(unsigned mode)
{
    return IsTwoStudioMode(static_cast<OperationMode>(mode));
}

bool ShowsRecordingControls(const CQx4ConfigBase& copy)
{
    if (copy.holdSignalSource.GetValue() == kHoldSignalRecorded)
        return true;
    // A recorded source still stored for studio 2 does not count in a mode without that studio.
    return ShowsStudio2(copy.operationMode.GetMode()) &&
           copy.holdSignalSourceStudio2.GetSource() == kHoldSignalRecorded;
}

void StoreHoldSignalChoice(const HoldSignalChoice& chosen, const HoldSignalChoice& shown, CQx4ConfigBase& copy)
{
    if (chosen.studio1 != shown.studio1)
        copy.holdSignalSource.GetValue() = static_cast<HoldSignalSourceType>(chosen.studio1.value_or(0));
    // A selected studio-2 source is always written, so bit 5 tells the unit it is set.
    if (chosen.studio2)
        copy.holdSignalSourceStudio2.SetSource(static_cast<unsigned>(*chosen.studio2));
    else if (shown.studio2)
        copy.holdSignalSourceStudio2.SetSource(std::nullopt);
    // Compared with the shown pause, not the register, so a stored value that was displayed
    // differently survives when the engineer leaves it alone.
    if (chosen.pause != shown.pause)
        copy.recordedHoldSignalParameter.SetParameter(chosen.pause);
}
