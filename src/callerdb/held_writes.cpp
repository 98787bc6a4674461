/*
 * Sets when records a back end could not write are tried again: Failed moves the due time,
 * UntilDue bounds the worker's wait, and ReturnTo empties the list into the queue.
 */
#include "callerdb/held_writes.h"

#include "callerdb/database.h"

#include <algorithm>

bool HeldWrites::Failed()
{
    const bool first = m_pause.count() == 0;
    m_pause = first ? m_firstPause : std::min(m_pause * 2, m_longestPause);
    m_due = std::chrono::steady_clock::now() + m_pause;
    return first;
}

void HeldWrites::ReturnTo(CDatabase& database, bool now)
{
    if (m_held.empty() || (!now && std::chrono::steady_clock::now() < m_due))
        return;
    // Walked from last to first, as each QueueFirst goes ahead of the one before.
    for (auto held = m_held.rbegin(); held != m_held.rend(); ++held)
        database.QueueFirst(std::move(*held));
    m_held.clear();
}

std::chrono::milliseconds HeldWrites::UntilDue(std::chrono::milliseconds most) const
{
    if (m_held.empty())
        return most;
    // Rounded up: 0.4 ms left gives 1, not a wait of 0 before the time is due.
    const auto until = std::chrono::ceil<std::chrono::milliseconds>(m_due - std::chrono::steady_clock::now());
    return std::clamp(until, std::chrono::milliseconds(0), most);
}
