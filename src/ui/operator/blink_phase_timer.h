#pragma once
// The main window's blink timer (id 34): every 500 ms it toggles the
// program-wide blink phase byte between 0 and 1. The grids of the unit tiles
// poll that byte and repaint their blinking cells when it changes, so every
// tile blinks in step.
#include "controls/buttons/control_timer.h"

#include <cstdint>
#include <functional>
#include <memory>

class CBlinkPhaseTimer {
public:
    static constexpr int kTimerId = 34;
    static constexpr std::uint32_t kPeriod = 500;

    // phase: the application's byte, kept alive while the timer runs; a null
    // phase makes a timer that never starts. factory: what makes the timer
    // (tests step it by hand); empty for Qt's event loop.
    explicit CBlinkPhaseTimer(std::uint8_t* phase, const controls::ControlTimerFactory& factory = {});
    bool Start();
    // Called right after every toggle (the grids that follow the phase).
    void SetOnToggle(std::function<void()> onToggle) { m_onToggle = std::move(onToggle); }
    void Stop();
    bool IsRunning() const { return m_timer && m_timer->IsRunning(); }

private:
    std::uint8_t* m_phase;
    std::function<void()> m_onToggle;
    std::unique_ptr<controls::ControlTimer> m_timer;
};
