#pragma once
// Timers of the controls (blinking, auto-repeat, following a blink phase). The
// controls make them through one replaceable factory, so tests can run them on
// a clock they step by hand; the default runs on Qt's event loop.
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

// Replaces the factory for the timers made afterwards; an empty one restores the
// default. UI thread only.
void SetControlTimerFactory(ControlTimerFactory factory);

// A stopped timer that calls onTick on every tick.
std::unique_ptr<ControlTimer> MakeControlTimer(std::function<void()> onTick);

} // namespace controls
