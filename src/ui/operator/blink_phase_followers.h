#pragma once
// The tiles' grids follow the program-wide blink phase. Each grid would poll
// the phase byte every 50 ms on a timer of its own; with 30 tiles that is 600
// wake-ups a second for a byte that changes twice. The main window instead
// hands the grids timers made here, which tick right after the phase toggled.
#include "controls/buttons/control_timer.h"

#include <memory>

class CBlinkPhaseFollowers {
public:
    CBlinkPhaseFollowers();
    ~CBlinkPhaseFollowers();
    CBlinkPhaseFollowers(const CBlinkPhaseFollowers&) = delete;
    CBlinkPhaseFollowers& operator=(const CBlinkPhaseFollowers&) = delete;

    // Makes timers that tick on Tick() while started (their period is not used).
    controls::ControlTimerFactory Factory() const;
    // Every started timer ticks; call it after the phase toggled.
    void Tick();
    int RunningCount() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
