#include "unit/transfer_timers.h"

#include <algorithm>
#include <climits>
#include <utility>

TransferTimers::TransferTimers(std::function<void(std::uint32_t id)> onExpired) : m_onExpired(std::move(onExpired)) {}

void TransferTimers::Start(std::uint32_t id, std::uint32_t milliseconds)
{
    if (milliseconds == 0)
        return; // as a window timer of no time: nothing is armed
    const Clock::time_point now = Clock::now();
    const Clock::time_point due = now + std::chrono::milliseconds(milliseconds);
    const auto found = m_times.find(id);
    if (found != m_times.end() && found->second.armed <= due && m_window.HasTimer(id)) {
        found->second.due = due;
        return;
    }
    if (!Arm(id, now, due))
        m_times.erase(id);
}

void TransferTimers::Kill(std::uint32_t id)
{
    m_window.KillTimer(id);
    m_times.erase(id);
}

void TransferTimers::OnLoopTimer(std::uint32_t id)
{
    const auto found = m_times.find(id);
    if (found != m_times.end()) {
        const Clock::time_point now = Clock::now();
        // Moved on since the loop's timer was armed: wait for the rest.
        if (found->second.due - now >= std::chrono::milliseconds(1) && Arm(id, now, found->second.due))
            return;
        // Expired; the loop's timer repeats until it is killed, as before.
        m_times.erase(found);
    }
    m_onExpired(id);
}

bool TransferTimers::Arm(std::uint32_t id, Clock::time_point now, Clock::time_point due)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
    const auto milliseconds = static_cast<std::uint32_t>(std::clamp<long long>(left, 1, INT_MAX));
    if (!m_window.SetTimer(id, milliseconds))
        return false;
    m_times[id] = {due, now + std::chrono::milliseconds(milliseconds)};
    return true;
}
