#pragma once
// What a line panel shows beside its buttons, without widgets: the audio-mode
// indicator, the ON AIR counterparts of the other studio, and the received
// DTMF (codes, the quickest line of the game-show mode, the event text of the
// event mode). CLineDlg binds its grid to these.
#include <cstdint>
#include <string>

// The fader source of the other studio that stands for this one (3 and 5, 4
// and 6 are counterparts); -1 for any other source.
int PanelCounterpartSource(int source);

// A connected line outside mode 2 whose target is the counterpart of one of
// its own fader sources is on the other studio's fader: the ON AIR captions
// then name the counterparts.
bool IsPanelMirrored(bool connected, unsigned mode, int target, int onAir1, int onAir2);

// The audio-mode indicator: 0 normal, 1 HD. A free line tells whether its
// preselected number is an HD one, a line in a call whether its audio streams.
inline constexpr int kIndicatorNormal = 0;
inline constexpr int kIndicatorHd = 1;
int PanelIndicatorValue(int displayState, bool preselectionHd, bool streamed);

// The DTMF reception of one line as the panel shows it.
struct PanelDtmfInput {
    int mode = 0;                 // the unit's DTMF mode (0 off, 1 standard, 2 game show, 3 event)
    bool supported = true;        // the hardware takes DTMF
    std::string received;         // the line's received DTMF text
    bool selected = false;        // the quickest line of the game-show mode
    std::string eventText;        // the event text of the last digit (event mode)
    std::int64_t msSinceKey = -1; // since the last digit, -1 none
};

struct PanelDtmfView {
    bool on = false;
    std::string label;       // "DTMF" while on and a code shows
    std::string code;        // " %s" of the received text
    bool frameGreen = false; // the code's frame: green on the selected line, else the panel colour
    bool eventLineShown = false;
    std::string event;
    bool eventHighlighted = false; // green while the digit is fresh
};

inline constexpr std::int64_t kDtmfEventHighlightMs = 4500;
PanelDtmfView MakePanelDtmf(const PanelDtmfInput& in);

// In event mode (3) a received code shown on a line in a call (display state 4,
// no network status) that is on ON AIR is forgotten 5000 ms after its digit:
// the line's event mode then starts over for the next caller.
inline constexpr std::int64_t kDtmfCodeKeptMs = 5000;
bool IsPanelDtmfCodeStale(int displayState, int networkStatus, int dtmfMode, bool codeShown, bool onAir,
                          std::int64_t msSinceKey);

// Whether the unit's hardware takes DTMF (the panels' DTMF display, the bar's
// Reset DTMF): this product's hardware types.
bool IsDtmfHardware(std::uint32_t hardwareType);
