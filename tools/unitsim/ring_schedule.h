#pragma once
// A caller who rings on one line of the simulated unit again and again, so a
// console (the demo) sees calls come in without anyone scripting them. Every
// period: a free line starts to ring; a line still ringing from the last time
// is given up by the caller (it hangs up, the line is free again); a line the
// console has taken (connected, on hold ...) is left alone until it is free.
#include <chrono>
#include <cstdint>
#include <string>

namespace unitsim {

class LineModel;

struct RingOptions {
    std::chrono::seconds every{0}; // 0: nobody rings
    int line = 0;                  // 0..5
    std::string number = "0301234567";
};

enum class RingAction { None, Ring, HangUp };

class RingSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // The first ring is due one period after start.
    RingSchedule(const RingOptions& options, Clock::time_point start);

    bool Active() const { return m_options.every.count() > 0; }
    Clock::time_point NextDue() const { return m_due; }
    // What is due at now for a line in lineState (the unit's line state byte);
    // None before the due time. A due step moves the next one a period on.
    RingAction Step(Clock::time_point now, std::uint8_t lineState);
    // Step on the unit's lines: does what is due; returns it.
    RingAction Step(Clock::time_point now, LineModel& lines);

    const RingOptions& Options() const { return m_options; }

private:
    RingOptions m_options;
    Clock::time_point m_due;
};

} // namespace unitsim
