/*
 * Runs at most one timer of one window and stops it on a reset or on destruction; m_id is 0
 * whenever none runs.
 */
#include "app/window_timer.h"

CWindowTimer::~CWindowTimer()
{
    Kill();
}

bool CWindowTimer::Set(std::uint32_t id, std::uint32_t milliseconds, platform::Window* window)
{
    // Must come before the members change, as Kill reads the old window and handle.
    Kill();
    m_window = window;
    m_handle = window ? window->Handle() : platform::WindowHandle();
    if (window && window->HasHandle() && window->SetTimer(id, milliseconds))
        m_id = id;
    return m_id != 0;
}

void CWindowTimer::Kill()
{
    // A window that is gone took its timers with it.
    if (m_id != 0 && m_handle.IsValid() && m_window->HasHandle())
        m_window->KillTimer(m_id);
    m_id = 0;
}
