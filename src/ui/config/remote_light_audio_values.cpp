/*
 * Builds the two source lists of the remote light page from the audio interface and turns a
 * device's choices back into register bytes. Both lists end with the "no source" item, which is
 * also what RemoteLightShownSource falls back to, so a stored byte maps to an item of the list
 * whatever it holds.
 */
#include "ui/config/remote_light_audio_values.h"

#include "registers/qx4_config_base.h"
#include "unit/unit_definitions.h"

#include <algorithm>

namespace {

constexpr std::size_t kPreTalkChannels = 8; // channels 0..7 reach the remote devices' PRE TALK
// The fader names are taken for this fixed mode, unlike the PRE TALK names, which follow the
// copy's operation mode.
constexpr OperationMode kFaderNamingMode = 1;

// Asks for one line after another of the same source. A hit on channel 8 or above does not settle
// it: hits on 9 and then 3 give true. The loop has no bound of its own and ends without a match
// only when FindLineOfType returns kAudioSourceNotUsed.
bool CarriedByFirstChannels(const CQx4AudioInterfaceConfig& audioInterface, std::uint8_t source)
{
    for (std::size_t n = 0;; ++n) {
        const std::uint8_t channel = audioInterface.FindLineOfType(source, n);
        if (channel == kAudioSourceNotUsed)
            return false;
        if (channel < kPreTalkChannels)
            return true;
    }
}

std::uint8_t SourceByte(std::optional<int> source)
{
    return static_cast<std::uint8_t>(source.value_or(0));
}

} // namespace

std::vector<AudioSourceItem> RemoteLightPreTalkItems(const CQx4ConfigBase& copy)
{
    const auto mode = static_cast<OperationMode>(copy.operationMode.GetMode());
    std::vector<AudioSourceItem> items;
    for (int s = kAudioSourceFirstPreTalk; s <= kAudioSourceLastPreTalk; ++s) {
        const auto source = static_cast<std::uint8_t>(s);
        if (copy.audioInterface.IsAudioLineUsed(source) && IsPreTalkSource(s) && !IsDynamicPreTalkSource(s) &&
            CarriedByFirstChannels(copy.audioInterface, source))
            items.push_back({GetAudioSourceNameForMode(s, mode), s});
    }
    items.push_back({GetAudioSourceName(kNoRemoteLightSource), kNoRemoteLightSource});
    return items;
}

std::vector<AudioSourceItem> RemoteLightFaderItems(const CQx4ConfigBase& copy)
{
    std::vector<AudioSourceItem> items;
    for (int s = kAudioSourceFirstOnAir; s <= kAudioSourceLastOnAir; ++s) {
        if (copy.audioInterface.IsAudioLineUsed(static_cast<std::uint8_t>(s)) && IsOnAirSource(s))
            items.push_back({GetAudioSourceNameForMode(s, kFaderNamingMode), s});
    }
    items.push_back({GetAudioSourceName(kNoRemoteLightSource), kNoRemoteLightSource});
    return items;
}

int RemoteLightShownSource(const std::vector<AudioSourceItem>& items, std::uint8_t stored)
{
    // The 0 must become 255 before the search, because the lists carry "no source" as 255.
    const int source = stored == 0 ? kNoRemoteLightSource : stored;
    const bool offered = std::any_of(items.begin(), items.end(),
                                     [source](const AudioSourceItem& item) { return item.source == source; });
    return offered ? source : kNoRemoteLightSource;
}

void StoreRemoteDevice(const RemoteDeviceSources& sources, CCmdLightLocationDefinition& location)
{
    location.first[0] = 0;
    location.first[1] = SourceByte(sources.preTalk);
    location.first[2] = SourceByte(sources.fader1);
    location.first[3] = SourceByte(sources.fader2);
}

bool IsRemoteDeviceUsed(const CQx4ConfigBase& copy, std::size_t device)
{
    const auto& ports = copy.cmdLightNumbers.GetValue();
    // The size check comes first, so a device beyond the port list counts as unused instead of
    // being read out of range.
    return device < ports.size() && ports[device] != 0;
}
