#pragma once
// What the signal processing page ("Operation Settings::Signal Processing")
// edits, as plain values taken from and written back to the sheet's copy: AGC
// and expander per line (registers 41, 43), the AGC parameters (42), the default
// volume (55), the voice-disguise pitch and ratio (76), the echo canceller's line
// basis delay (27) and send attenuation (60 bits 6-11), and the auto ducking of
// the caller (31). Storing applies the unit's corrections: an AGC level outside
// -30..-20 becomes -25, a threshold outside -45..-35 becomes -35, a speed that
// is not listed becomes "Medium", a delay above 120 becomes 120.
#include <array>
#include <optional>
#include <string>

class CQx4ConfigBase;

inline constexpr int kSignalLines = 6;
inline constexpr int kAgcLevelMin = -30;
inline constexpr int kAgcLevelMax = -20;
inline constexpr int kAgcThresholdMin = -45;
inline constexpr int kAgcThresholdMax = -35;
inline constexpr int kDefaultVolumeMin = -16;
inline constexpr int kDefaultVolumeMax = 16;
inline constexpr int kSendAttenuationMin = -15;
inline constexpr int kSendAttenuationMax = -6;
inline constexpr int kDelayDigits = 3;
inline constexpr int kAutoDuckingCount = 8;

struct SignalProcessingPageValues {
    std::array<bool, kSignalLines> agc{};      // register 41 bits 0..5
    std::array<bool, kSignalLines> expander{}; // register 43 bits 0..5
    int agcLevel = 0;                          // register 42 byte 0, dBFS
    int agcThreshold = 0;                      // register 42 byte 1, dBFS
    std::optional<int> agcSpeed;               // 0 "Slow", 1 "Medium", 2 "Fast"
    bool agcActive = false;                    // register 42 bits 24-26 all clear
    int defaultVolume = 0;                     // register 55 bits 0-5, dB
    std::optional<int> pitch;                  // register 76 bit 0: 0 "Up", 1 "Down"
    std::optional<int> ratio;                  // register 76 bits 1-4: 4 "1 (low)" .. 7 "4 (high)"
    std::string delay;                         // register 27 byte 0 as typed, ms
    int sendAttenuation = 0;                   // register 60 bits 6-11, dB
    std::optional<int> autoDucking;            // register 31: 0 "Off", 1 "-6 dB" .. 7 "-42 dB"
};

// The ratio combo's codes.
inline constexpr int kRatioFirst = 4;
inline constexpr int kRatioLast = 7;

SignalProcessingPageValues LoadSignalProcessingPage(const CQx4ConfigBase& copy);
// The ratio and pitch keep their bits when nothing is chosen; so does auto ducking.
void StoreSignalProcessingPage(const SignalProcessingPageValues& values, CQx4ConfigBase& copy);
// "Default Settings": level -25, threshold -35, speed "Medium", AGC off and the
// expander on for every line, volume 0, pitch "Up", ratio "1 (low)", delay 60 ms,
// send attenuation -6, auto ducking "Off". The AGC switch stays as it is.
void SetSignalProcessingDefaults(SignalProcessingPageValues& values);
// "Set ... on/off for all lines": every line takes the opposite of line 1.
void ToggleAllLines(std::array<bool, kSignalLines>& lines);
