#pragma once
// A signalled/not-signalled flag that threads wait on, in place of the system's
// auto-reset and manual-reset events. Every wait has a limit, and a wait can be
// cut short through a stop token, so no thread ever blocks for good on it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace platform {

class Event {
public:
    // A manual-reset event stays set until Reset(); an auto-reset event lets one
    // waiter through and clears itself.
    explicit Event(bool manualReset, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // Releases the threads waiting right now (auto-reset: one of them) and leaves
    // the event clear; with nobody waiting it does nothing.
    void Pulse();
    bool IsSet() const;
    // Threads blocked in Wait right now (a pulse reaches exactly these).
    int WaitingThreads() const;

    // True when the event was set (or pulsed) within the timeout; false on timeout
    // or when stop was requested.
    bool Wait(std::chrono::milliseconds timeout);
    bool Wait(std::chrono::milliseconds timeout, std::stop_token stop);

private:
    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
                   const std::stop_token* stop);
    bool TakeSignal(std::uint64_t ticket);

    const bool m_manualReset;
    mutable std::mutex m_mutex;
    // A plain condition variable: the stop token reaches it through a stop
    // callback, so a wake-up never has to take a second, internal lock.
    std::condition_variable m_changed;
    bool m_set;
    // Pulses: waiters draw a ticket on entry; a pulse releases the tickets drawn before it.
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_pulsedBelow = 0;    // manual reset: every ticket below this is released
    std::uint64_t m_autoPulseBelow = 0; // auto reset: one ticket below this may pass
    bool m_autoPulsePending = false;
    int m_waiters = 0;
};

} // namespace platform
