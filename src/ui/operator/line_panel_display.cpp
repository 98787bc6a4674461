/*
 * Holds the display decisions of a line panel as functions of plain values, with no state kept
 * between calls. The mirror test builds on the counterpart table, and the DTMF view and its expiry
 * test both work from the time since the last digit.
 */
#include "ui/operator/line_panel_display.h"

#include "unit/hardware_information.h"
#include "unit/line_key_state.h"

int PanelCounterpartSource(int source)
{
    // Studio 1's faders 3 and 4 face studio 2's 5 and 6.
    if (source < 3 || source > 6)
        return -1;
    // 3 becomes 5 and 4 becomes 6; 5 becomes 3 and 6 becomes 4, so applying it twice gives the
    // source back.
    return source <= 4 ? source + 2 : source - 2;
}

bool IsPanelMirrored(bool connected, unsigned mode, int target, int onAir1, int onAir2)
{
    // Targets of 0 or less must go here, or a target of -1 would match the -1 that a source
    // without a counterpart yields.
    if (!connected || mode == 2 || target <= 0)
        return false;
    return target == PanelCounterpartSource(onAir1) || target == PanelCounterpartSource(onAir2);
}

int PanelIndicatorValue(int displayState, bool preselectionHd, bool streamed)
{
    const int s = displayState;
    // States 2 to 5, 8 and 9 are left as the ones judged by the stream.
    const bool idle = s == 0 || s == 1 || s == 6 || s == 7 || s > 9;
    if (idle)
        return preselectionHd ? kIndicatorHd : kIndicatorNormal;
    return streamed ? kIndicatorHd : kIndicatorNormal;
}

PanelDtmfView MakePanelDtmf(const PanelDtmfInput& in)
{
    PanelDtmfView view;
    view.on = in.mode != LineKeyState::kModeOff && in.supported;
    // With DTMF off or unsupported the view stays blank, even if text was received.
    if (!view.on)
        return view;
    if (!in.received.empty()) {
        view.label = "DTMF";
        view.code = " " + in.received;
    }
    view.frameGreen = in.mode == LineKeyState::kModeGameShow && in.selected;
    view.eventLineShown = in.mode == LineKeyState::kModeEvent;
    // Without a digit (-1) the event line is still shown, but empty. At 4499 ms the text is
    // highlighted, at 4500 no longer.
    if (view.eventLineShown && in.msSinceKey >= 0) {
        view.event = in.eventText;
        view.eventHighlighted = in.msSinceKey < kDtmfEventHighlightMs;
    }
    return view;
}

bool IsPanelDtmfCodeStale(int displayState, int networkStatus, int dtmfMode, bool codeShown, bool onAir,
                          std::int64_t msSinceKey)
{
    // The comparison is strict: at exactly 5000 ms the code still stands.
    return displayState == 4 && networkStatus == 0 && dtmfMode == LineKeyState::kModeEvent && codeShown && onAir &&
           msSinceKey > kDtmfCodeKeptMs;
}

bool IsDtmfHardware(std::uint32_t hardwareType)
{
    return IsQx4HardwareType(hardwareType);
}
