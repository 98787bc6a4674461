#pragma once
// The unit's counters behind a lock, with a wait for tests: the I/O thread adds,
// any thread reads a copy or waits for a condition on them.
#include "unitsim/unit_counters.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace unitsim {

class CounterBoard {
public:
    void Add(std::uint64_t UnitCounters::*counter, std::uint64_t amount = 1);
    UnitCounters Snapshot() const;
    bool WaitFor(const std::function<bool(const UnitCounters&)>& predicate, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    UnitCounters m_counters;
};

} // namespace unitsim
