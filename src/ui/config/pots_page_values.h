#pragma once
// What a POTS interface page edits for its kind of line (PotsMode: the in-house
// lines behind a PBX, or the exchange lines), as plain values taken from and
// written back to the sheet's copy. Each kind owns its own fields of the shared
// POTS registers 32..39, so storing one kind never touches the other's.
#include "registers/qx4_config_values.h"

#include <optional>

class CQx4ConfigBase;

struct PotsPageValues {
    std::optional<unsigned> country; // register 32; nothing: not one of the listed codes
    int loopBreakMs = 0;             // register 33
    int hookFlashMs = 0;             // register 39
    int toneMs = 0;                  // register 34 / 35 bits 0-15
    int pauseMs = 0;                 // register 34 / 35 bits 16-31
    unsigned receiveCutOff = 0;      // register 36 receive code
    int receiveLevel = 0;            // register 38, dB
    int transmitLevel = 0;           // register 38, dB
    bool waitForClip = false;        // register 37 first flag
    bool dropOnBusyTone = false;     // register 37 second flag

    friend bool operator==(const PotsPageValues&, const PotsPageValues&) = default;
};

inline constexpr int kLoopBreakMin = 100;
inline constexpr int kLoopBreakMax = 1000;
inline constexpr int kHookFlashMin = 80;
inline constexpr int kHookFlashMax = 600;
inline constexpr int kToneLengthMax = 3000;
inline constexpr int kPotsSliderTicks = 25;
inline constexpr int kBusyToneStepMs = 25;

// The register values of that kind, as stored (not clamped).
PotsPageValues LoadPotsPage(const CQx4ConfigBase& copy, PotsMode mode);
// Writes the fields of that kind whose value differs from what the page showed
// after its load (`shown`): a value the page only looked at keeps its stored
// bits, also when it lies outside a control's range. Written values are clamped
// to their ranges.
void StorePotsPage(const PotsPageValues& values, const PotsPageValues& shown, CQx4ConfigBase& copy, PotsMode mode);

// Default Settings: loop break 300 ms, hook flash 200 ms, no busy/drop tone,
// receive cut-off 300 Hz and transmit 160 Hz, levels 0 dB, the first two flags
// on; the country and the third flag are kept.
void ApplyPotsDefaults(CQx4ConfigBase& copy, PotsMode mode);

// The line whose busy tone is measured: the first of lines 1..6 of that kind
// (in-house for the PBX page, exchange for the outside-line page); 0 for none.
int PotsMeasureLine(const CQx4ConfigBase& copy, PotsMode mode);
// Writes a measured busy tone (steps of 25 ms) into the busy/drop tone of that kind.
void StoreMeasuredBusyTone(CQx4ConfigBase& copy, PotsMode mode, unsigned toneSteps, unsigned pauseSteps);
