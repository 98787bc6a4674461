#pragma once
// What the hold signal page shows and stores: the HOLD source of each studio
// (registers 46 and 122), the pause between repetitions of the recorded signal
// (register 45), and the texts of the recorded signal's length and of the
// sources, from the operation mode (register 50) and the audio interface
// (register 48).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CQx4ConfigBase;

struct HoldSourceItem {
    std::string text;
    int source = 0;

    friend bool operator==(const HoldSourceItem&, const HoldSourceItem&) = default;
};

inline constexpr int kHoldStudio1 = 1;
inline constexpr int kHoldStudio2 = 2;
inline constexpr int kHoldPauseSliderMax = 3;
// The unit records at most this long, in milliseconds.
inline constexpr int kHoldRecordingLimitMs = 16380;
// The recorded signal's sample rate.
inline constexpr unsigned kHoldSamplesPerSecond = 8000;
// The audio-interface channels the unit can record from.
inline constexpr int kHoldRecordChannels = 8;

// The ON AIR item's text for the studio (1 or 2) in the operation mode.
std::string HoldOnAirText(unsigned mode, int studio);
// The studio's source items: ON AIR, "Recorded Hold Signal", and the channel that
// carries audio line 0 when one does.
std::vector<HoldSourceItem> HoldSourceItems(const CQx4ConfigBase& copy, int studio);
// "%3.2f sec" of the length in samples.
std::string RecordedLengthText(std::uint32_t samples);
// Studio 2 exists in the two-studio modes 3 and 4.
bool ShowsStudio2(unsigned mode);
// The recording controls show while a studio takes the recorded signal.
bool ShowsRecordingControls(const CQx4ConfigBase& copy);

// What the engineer chose; nothing where a combo has no selection.
struct HoldSignalChoice {
    std::optional<int> studio1;
    std::optional<int> studio2;
    int pause = 0;

    friend bool operator==(const HoldSignalChoice&, const HoldSignalChoice&) = default;
};

// Writes register 122 bits 0..3 with bit 5 set whenever a studio-2 source is
// selected; the other fields only where the choice differs from what was shown:
// register 46 (0 without a selection), register 122 bits 0..3 cleared when the
// selection went, register 45 bits 0..4 limited to 0..16. Other bits stay.
void StoreHoldSignalChoice(const HoldSignalChoice& chosen, const HoldSignalChoice& shown, CQx4ConfigBase& copy);
