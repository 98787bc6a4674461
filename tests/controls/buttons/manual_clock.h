#pragma once
// A clock the tests step by hand: the timers of the controls given its factory,
// and the system tick while it exists, run on it, so blinking and auto-repeat
// are checked to the millisecond without waiting.
#include "controls/buttons/control_timer.h"
#include "platform/tick.h"

#include <cstdint>
#include <memory>

namespace testsupport {

class ManualClock {
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Moves time on, firing every timer that falls due on the way, in time order.
    void Advance(std::uint32_t milliseconds);
    std::uint32_t Now() const;
    // Makes timers that run on this clock (CVexButton::SetTimerFactory).
    controls::ControlTimerFactory TimerFactory() const;
    int RunningTimers() const;

    struct State;

private:
    // Shared with the timers, which may outlive the clock.
    std::shared_ptr<State> m_state;
    std::unique_ptr<platform::ScopedTickSource> m_tick;
};

} // namespace testsupport
