#pragma once
// Elapsed time in whole microseconds, for timing operations (the caller database
// logs its query times with it). Runs on the steady clock.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class CStopwatch {
public:
    explicit CStopwatch(bool startNow, std::string name = {});

    // Starts (or restarts) the measurement; a restart forgets an earlier stop. Always true.
    bool Start();
    // Takes a stop reading and returns the microseconds since Start.
    std::int64_t Stop();
    // Microseconds between Start and the stop reading; the first call takes that
    // reading when there is none yet, so every later call returns the same value.
    std::int64_t Elapsed();

    const std::string& GetName() const { return m_name; }

private:
    using Clock = std::chrono::steady_clock;
    std::int64_t Microseconds() const;

    std::string m_name;
    std::optional<Clock::time_point> m_start;
    std::optional<Clock::time_point> m_stop;
};
