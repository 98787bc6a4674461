#include "platform/event.h"

#include <optional>

namespace platform {

Event::Event(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

void Event::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void Event::Reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

void Event::Pulse()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = false;
        if (m_waiters == 0)
            return;
        if (m_manualReset) {
            m_pulsedBelow = m_nextTicket;
        } else {
            m_autoPulseBelow = m_nextTicket;
            m_autoPulsePending = true;
        }
    }
    // Every waiter re-checks its ticket; only the released ones return.
    m_changed.notify_all();
}

bool Event::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

int Event::WaitingThreads() const
{
    std::lock_guard lock(m_mutex);
    return m_waiters;
}

bool Event::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return WaitUntil(lock, std::chrono::steady_clock::now() + timeout, nullptr);
}

bool Event::Wait(std::chrono::milliseconds timeout, std::stop_token stop)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Registered before the lock is taken: a stop requested meanwhile runs the
    // callback here at once, and it takes the lock itself. Taking the lock before
    // notifying means a waiter is either still before its check (and sees the
    // stop) or already asleep (and is woken).
    const auto wakeWaiters = [this] {
        std::unique_lock lock(m_mutex);
        lock.unlock();
        m_changed.notify_all();
    };
    std::optional<std::stop_callback<decltype(wakeWaiters)>> wake;
    if (stop.stop_possible())
        wake.emplace(stop, wakeWaiters);
    std::unique_lock lock(m_mutex);
    return WaitUntil(lock, deadline, &stop);
}

// Called with the mutex held: true when this waiter may pass, consuming an
// auto-reset signal on the way.
bool Event::TakeSignal(std::uint64_t ticket)
{
    if (m_set) {
        if (!m_manualReset)
            m_set = false;
        return true;
    }
    if (m_manualReset)
        return ticket < m_pulsedBelow;
    if (m_autoPulsePending && ticket < m_autoPulseBelow) {
        m_autoPulsePending = false;
        return true;
    }
    return false;
}

bool Event::WaitUntil(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
                      const std::stop_token* stop)
{
    if (stop && stop->stop_requested())
        return false;
    if (TakeSignal(m_nextTicket))
        return true; // already set: no ticket needed
    if (std::chrono::steady_clock::now() >= deadline)
        return false; // a wait of no time: nothing to sleep for
    const std::uint64_t ticket = m_nextTicket++;
    ++m_waiters;
    bool passed = false;
    auto ready = [&] {
        passed = TakeSignal(ticket);
        return passed || (stop != nullptr && stop->stop_requested());
    };
    m_changed.wait_until(lock, deadline, ready);
    --m_waiters;
    if (!m_manualReset && m_waiters == 0)
        m_autoPulsePending = false; // a pulse never outlives the waiters it was meant for
    return passed;
}

} // namespace platform
