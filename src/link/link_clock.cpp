/*
 * Supplies real time to the link code from the platform tick and event, through one instance made
 * on first use.
 */
#include "link/link_clock.h"

#include "platform/tick.h"

std::uint32_t LinkClock::Now()
{
    return platform::GetTickCount();
}

bool LinkClock::Wait(platform::Event& event, std::chrono::milliseconds timeout, std::stop_token stop)
{
    return event.Wait(timeout, std::move(stop));
}

LinkClock& LinkClock::Real()
{
    static LinkClock clock;
    return clock;
}
