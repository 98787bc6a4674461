/*
 * Runs control timers and the system tick from one counter that is moved by hand and kept in a
 * shared State. Timers made by the factory enter themselves in the state's list; Advance
 * repeatedly picks the earliest due one, sets the time to its due moment and calls it, until
 * nothing falls due up to the target. Timers and the tick source hold the state by shared pointer,
 * so it stays valid for a timer that outlives the clock.
 */
#include "manual_clock.h"

#include "controls/buttons/control_timer.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

class ManualClockTimer;

struct ManualClock::State {
    std::uint64_t now = 100000; // away from 0, so a tick of 0 never looks special
    std::uint64_t sequence = 0;
    bool running = true; // false once the clock is gone: its timers never fire again
    std::vector<ManualClockTimer*> timers;
};

class ManualClockTimer final : public controls::ControlTimer {
public:
    ManualClockTimer(std::shared_ptr<ManualClock::State> state, std::function<void()> onTick)
        : m_state(std::move(state)), onTick(std::move(onTick))
    {
        m_state->timers.push_back(this);
    }
    ~ManualClockTimer() override { std::erase(m_state->timers, this); }

    void Start(std::uint32_t milliseconds) override
    {
        // A period of 0 would leave the due time standing still after a firing, and Advance would
        // loop for ever; 1 is the shortest step.
        period = std::max<std::uint32_t>(milliseconds, 1);
        due = m_state->now + period;
        order = ++m_state->sequence;
        running = true;
    }
    void Stop() override { running = false; }
    bool IsRunning() const override { return running && m_state->running; }

    std::uint64_t due = 0;
    std::uint64_t order = 0;
    std::uint32_t period = 1;
    bool running = false;

private:
    std::shared_ptr<ManualClock::State> m_state;

public:
    std::function<void()> onTick;
};

ManualClock::ManualClock() : m_state(std::make_shared<State>())
{
    m_tick = std::make_unique<platform::ScopedTickSource>(
        [state = m_state] { return static_cast<std::uint32_t>(state->now); });
}

ManualClock::~ManualClock()
{
    m_state->running = false;
}

controls::ControlTimerFactory ManualClock::TimerFactory() const
{
    return [state = m_state](std::function<void()> onTick) {
        return std::unique_ptr<controls::ControlTimer>(std::make_unique<ManualClockTimer>(state, std::move(onTick)));
    };
}

std::uint32_t ManualClock::Now() const
{
    return static_cast<std::uint32_t>(m_state->now);
}

void ManualClock::Advance(std::uint32_t milliseconds)
{
    State& state = *m_state;
    const std::uint64_t target = state.now + milliseconds;
    for (;;) {
        // Timers may start, stop or destroy timers as they fire: look again each time.
        ManualClockTimer* next = nullptr;
        for (ManualClockTimer* timer : state.timers) {
            if (!timer->running || timer->due > target)
                continue;
            // Timers due at the same moment fire in the order of their last Start, since each
            // Start takes a higher order number.
            if (!next || timer->due < next->due || (timer->due == next->due && timer->order < next->order))
                next = timer;
        }
        if (!next)
            break;
        state.now = next->due;
        // Moved on before the callback, so a Start inside onTick has the last word on the next due
        // time. A 50 ms timer due at 100050 is next due at 100100.
        next->due += next->period;
        next->onTick();
    }
    state.now = target;
}

int ManualClock::RunningTimers() const
{
    return static_cast<int>(std::count_if(m_state->timers.begin(), m_state->timers.end(),
                                          [](const ManualClockTimer* t) { return t->running; }));
}

} // namespace testsupport
