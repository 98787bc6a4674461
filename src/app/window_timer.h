#pragma once
// One timer of one window, owned by value: killed again when the owner resets it
// or goes away. Ticks arrive through the window's OnTimer.
#include "platform/window.h"

#include <cstdint>

class CWindowTimer {
public:
    CWindowTimer() = default;
    ~CWindowTimer();
    CWindowTimer(const CWindowTimer&) = delete;
    CWindowTimer& operator=(const CWindowTimer&) = delete;

    // Kills the running timer first, remembers the window and starts timer `id`
    // when the window has a handle. True when a timer runs.
    bool Set(std::uint32_t id, std::uint32_t milliseconds, platform::Window* window);
    // Stops the timer (when the window still has a handle); the id is 0 afterwards.
    void Kill();

    std::uint32_t GetId() const { return m_id; }
    bool IsRunning() const { return m_id != 0; }
    platform::Window* GetWindow() const { return m_window; }

private:
    std::uint32_t m_id = 0;
    platform::Window* m_window = nullptr;
    // Tells whether m_window still exists, so a timer that outlives its window is harmless.
    platform::WindowHandle m_handle;
};
