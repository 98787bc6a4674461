/*
 * Measures silence as the time on the clock since the last Arm or accepted Feed.
 */
#include "service/transfer_watchdog.h"

TransferWatchdog::TransferWatchdog(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

void TransferWatchdog::Arm()
{
    m_armed = true;
    m_last = m_clock();
}

void TransferWatchdog::Feed()
{
    // A report that comes in after Disarm does not restart the watch.
    if (m_armed)
        m_last = m_clock();
}

void TransferWatchdog::Disarm()
{
    m_armed = false;
}

bool TransferWatchdog::IsExpired() const
{
    return m_armed && m_clock() - m_last >= kLimit;
}
