#include "util/stopwatch.h"

#include <utility>

CStopwatch::CStopwatch(bool startNow, std::string name, Clock clock)
    : m_name(std::move(name)), m_clock(std::move(clock))
{
    if (startNow)
        Start();
}

bool CStopwatch::Start()
{
    m_start = m_clock();
    m_stop.reset();
    return true;
}

std::int64_t CStopwatch::Stop()
{
    m_stop = m_clock();
    return Microseconds();
}

std::int64_t CStopwatch::Elapsed()
{
    if (!m_stop)
        m_stop = m_clock();
    return Microseconds();
}

// Computed from nanoseconds, so the result is exact to the microsecond on any
// clock; a watch that never started measures 0.
std::int64_t CStopwatch::Microseconds() const
{
    if (!m_start || !m_stop)
        return 0;
    return std::chrono::duration_cast<std::chrono::microseconds>(*m_stop - *m_start).count();
}
