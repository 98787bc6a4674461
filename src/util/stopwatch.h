#pragma once
// Elapsed time in whole microseconds, for timing operations (the caller database
// logs its query times with it). Runs on the steady clock unless its owner hands
// in another reading of the time (tests step one by hand).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CStopwatch {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // Reads the time now.
    using Clock = std::function<TimePoint()>;

    explicit CStopwatch(bool startNow, std::string name = {}, Clock clock = &std::chrono::steady_clock::now);

    // Starts (or restarts) the measurement; a restart forgets an earlier stop. Always true.
    bool Start();
    // Takes a stop reading and returns the microseconds since Start.
    std::int64_t Stop();
    // Microseconds between Start and the stop reading; the first call takes that
    // reading when there is none yet, so every later call returns the same value.
    std::int64_t Elapsed();

    const std::string& GetName() const { return m_name; }

private:
    std::int64_t Microseconds() const;

    std::string m_name;
    Clock m_clock;
    std::optional<TimePoint> m_start;
    std::optional<TimePoint> m_stop;
};
