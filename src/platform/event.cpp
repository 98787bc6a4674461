#include "platform/event.h"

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
    std::unique_lock lock(m_mutex);
    return WaitUntil(lock, std::chrono::steady_clock::now() + timeout, &stop);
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
    const std::uint64_t ticket = m_nextTicket++;
    ++m_waiters;
    bool passed = false;
    auto ready = [&] {
        passed = TakeSignal(ticket);
        return passed;
    };
    if (stop)
        m_changed.wait_until(lock, *stop, deadline, ready);
    else
        m_changed.wait_until(lock, deadline, ready);
    --m_waiters;
    if (!m_manualReset && m_waiters == 0)
        m_autoPulsePending = false; // a pulse never outlives the waiters it was meant for
    return passed;
}

} // namespace platform
