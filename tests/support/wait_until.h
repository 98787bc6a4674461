#pragma once
// A bounded wait on a condition that other threads make true: the probe a test
// uses instead of sleeping for a while. The bound is for a loaded machine; what
// the tests wait for normally comes at once. No event loop runs meanwhile
// (tests of windows pump with platform::PumpFor instead).
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Polls the condition until it holds or the time is up; its last answer.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace testsupport
