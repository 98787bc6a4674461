#pragma once
// The time source and the waits of the link send thread. The real clock is the
// system tick and the event's own bounded wait; tests put a clock of their own
// in its place to run the link protocol's time-outs without waiting for them.
#include "platform/event.h"

#include <chrono>
#include <cstdint>
#include <stop_token>

class LinkClock {
public:
    virtual ~LinkClock() = default;

    // Milliseconds, wrapping at 2^32 like the system tick.
    virtual std::uint32_t Now();
    // Waits up to `timeout` for the event (taking it when it is auto-reset).
    // False on time-out or when stop was requested.
    virtual bool Wait(platform::Event& event, std::chrono::milliseconds timeout, std::stop_token stop);

    // The clock of the running program.
    static LinkClock& Real();
};
