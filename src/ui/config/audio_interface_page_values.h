#pragma once
// What the audio interface page ("System Settings::Audio Interface") edits, as
// plain values taken from and written back to the sheet's copy: the clock source
// of the digital output (register 8), the nominal levels of the two analogue XLR
// interfaces (register 6, four signed bytes), the handset gains (register 51,
// four bytes) and the audio headroom (register 7).
#include <array>
#include <optional>

class CQx4ConfigBase;

inline constexpr int kNominalLevelMin = -3;
inline constexpr int kNominalLevelMax = 9;
inline constexpr int kHandsetGainMin = 0;
inline constexpr int kHandsetGainMax = 45;
inline constexpr int kHeadroomMin = 0;
inline constexpr int kHeadroomMax = 15;

struct AudioInterfacePageValues {
    // 0 "Internal", 1 "External", 2 "Recovered"; nothing for a value the combo lacks.
    std::optional<int> clockSource;
    // XLR 1 in, XLR 1 out, XLR 2 in, XLR 2 out, in dBu.
    std::array<int, 4> nominalLevels{};
    // Handset 1 in, handset 1 out, handset 2 in, handset 2 out, in dB.
    std::array<int, 4> handsetGains{};
    int headroom = 0; // dBr
};

// The clock source of the digital output cannot be chosen on an ISDN line interface.
bool IsClockSourceEditable(const CQx4ConfigBase& copy);

AudioInterfacePageValues LoadAudioInterfacePage(const CQx4ConfigBase& copy);
// Clamps every value to its range. The clock source keeps its stored value when
// nothing is chosen, so a code the page does not list survives a look at the page.
void StoreAudioInterfacePage(const AudioInterfacePageValues& values, CQx4ConfigBase& copy);
// "Default Settings": every nominal level 6 dBu, handset gains 30 dB in and 23 dB
// out, headroom 9 dBr; the clock source stays.
void SetAudioInterfaceDefaults(AudioInterfacePageValues& values);
