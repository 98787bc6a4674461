/*
 * Guards the counters with one mutex; each Add wakes the waiting threads, so WaitFor checks its
 * condition again after a change instead of polling.
 */
#include "unitsim/counter_board.h"

namespace unitsim {

void CounterBoard::Add(std::uint64_t UnitCounters::*counter, std::uint64_t amount)
{
    {
        std::lock_guard lock(m_lock);
        m_counters.*counter += amount;
    }
    m_changed.notify_all();
}

UnitCounters CounterBoard::Snapshot() const
{
    std::lock_guard lock(m_lock);
    return m_counters;
}

bool CounterBoard::WaitFor(const std::function<bool(const UnitCounters&)>& predicate,
                           std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    // The predicate runs with the lock held, so it must not call back into this board.
    return m_changed.wait_for(lock, timeout, [&] { return predicate(m_counters); });
}

} // namespace unitsim
