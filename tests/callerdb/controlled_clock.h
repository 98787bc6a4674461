#pragma once
// "Now" for the caller-record tests: a fixed moment that a test moves by hand.
#include "platform/date_time.h"

class ControlledClock {
public:
    explicit ControlledClock(platform::DateTime start = platform::DateTime::FromParts(2024, 5, 17, 10, 30))
        : m_now(start), m_source([this] { return m_now; })
    {
    }
    platform::DateTime Now() const { return m_now; }
    void Advance(double days) { m_now = m_now.PlusDays(days); }

private:
    platform::DateTime m_now;
    platform::ScopedDateTimeSource m_source;
};
