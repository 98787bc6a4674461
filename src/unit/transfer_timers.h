#pragma once
// TransferTimers: the timers of the unit's file transfers on the user-interface
// thread's event loop. A transfer restarts its timers on every telegram it
// gets; a restart that only moves the time on keeps the loop's timer as it is
// and notes the new time, and when the loop's timer comes before that time it
// is armed again for what remains. So a timer still fires once its last
// (re)start's time has passed, and the loop's timers are not taken down and
// set up again for each telegram.
#include "platform/timer_window.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

class TransferTimers {
public:
    // onExpired(id): the timer's time has passed. The timer stays armed (and
    // repeats) until it is killed, as a window timer does. A start of 0 ms
    // arms nothing.
    explicit TransferTimers(std::function<void(std::uint32_t id)> onExpired);

    void Start(std::uint32_t id, std::uint32_t milliseconds);
    void Kill(std::uint32_t id);

private:
    using Clock = std::chrono::steady_clock;
    struct Times {
        Clock::time_point due;   // when the timer expires
        Clock::time_point armed; // when the loop's timer fires next
    };

    void OnLoopTimer(std::uint32_t id);
    bool Arm(std::uint32_t id, Clock::time_point now, Clock::time_point due);

    std::function<void(std::uint32_t)> m_onExpired;
    std::map<std::uint32_t, Times> m_times;
    // Last: its timers end before the members they read go.
    platform::TimerWindow m_window{[this](std::uint32_t id) {
        OnLoopTimer(id);
    }};
};
