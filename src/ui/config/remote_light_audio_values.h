#pragma once
// What the remote light audio assignment page offers and stores: for each of the
// two remote devices of the remote light protocol, a PRE TALK source and the
// sources of two faders (register 386), among the sources the audio interface
// carries (register 48).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CQx4ConfigBase;
struct CCmdLightLocationDefinition;

struct AudioSourceItem {
    std::string text;
    int source = 0;

    friend bool operator==(const AudioSourceItem&, const AudioSourceItem&) = default;
};

// 255: no source.
inline constexpr int kNoRemoteLightSource = 255;
inline constexpr std::size_t kRemoteDeviceCount = 2;

// The PRE TALK sources 16..32 that channels 0..7 carry, the dynamic ones left
// out, named for the copy's operation mode; then the "no source" item.
std::vector<AudioSourceItem> RemoteLightPreTalkItems(const CQx4ConfigBase& copy);
// The ON AIR sources 3..14 the audio interface carries; then the "no source" item.
std::vector<AudioSourceItem> RemoteLightFaderItems(const CQx4ConfigBase& copy);

// The source a stored byte selects among the items: itself when offered, else
// the "no source" item (a stored 0 also reads as no source).
int RemoteLightShownSource(const std::vector<AudioSourceItem>& items, std::uint8_t stored);

// One remote device's choices; nothing where a combo has no selection.
struct RemoteDeviceSources {
    std::optional<int> preTalk;
    std::optional<int> fader1;
    std::optional<int> fader2;

    friend bool operator==(const RemoteDeviceSources&, const RemoteDeviceSources&) = default;
};

// Byte 0 cleared, bytes 1..3 the chosen sources (0 without a selection), byte 4 kept.
void StoreRemoteDevice(const RemoteDeviceSources& sources, CCmdLightLocationDefinition& location);

// A remote device whose port (register 383) is 0 is not used: its row is greyed.
bool IsRemoteDeviceUsed(const CQx4ConfigBase& copy, std::size_t device);
