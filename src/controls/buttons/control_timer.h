#pragma once
// Timers of the controls (blinking, auto-repeat, following a blink phase). A
// control makes them through the factory its creator gave it, so tests can run
// them on a clock they step by hand; without one they run on Qt's event loop.
#include <cstdint>
#include <functional>
#include <memory>

namespace controls {

class ControlTimer {
public:
    virtual ~ControlTimer() = default;
    // Starts or restarts the timer: the first tick one period from now, then one
    // every period until it is stopped.
    virtual void Start(std::uint32_t milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};

using ControlTimerFactory = std::function<std::unique_ptr<ControlTimer>(std::function<void()> onTick)>;

// A stopped timer that calls onTick on every tick, made by the factory or, when
// it is empty, on Qt's event loop.
std::unique_ptr<ControlTimer> MakeControlTimer(const ControlTimerFactory& factory, std::function<void()> onTick);

// The same, but on Qt's event loop its ticks may move by up to a twentieth of
// the period onto whole half seconds, where the other timers of the thread that
// allow it tick too (a line edit's caret): one wake-up for them all.
std::unique_ptr<ControlTimer> MakeAlignedControlTimer(const ControlTimerFactory& factory, std::function<void()> onTick);

} // namespace controls
