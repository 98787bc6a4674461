#pragma once
// The stand-in for a system window handle: something that receives commands
// (id + parameter) and timer ticks on the thread that created it, on QtCore's
// event loop.
//
// - Commands can be posted from any thread; they arrive in posting order.
// - A WindowHandle stays safe to use after its window is gone: posting to it
//   then does nothing and returns false.
// - Timers are identified by the caller's id; setting an id again replaces it.
// - Commands and timer ticks still queued when the window is destroyed are dropped.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

namespace detail {
struct WindowCore;
}

class Window;

// Weak, copyable reference to a window; cheap to pass to worker threads.
class WindowHandle {
public:
    WindowHandle() = default;

    // True while the window exists.
    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }

    // Queues the command for the window's thread. False when the window is gone.
    bool PostCommand(std::uint32_t id, std::intptr_t param = 0) const;

    // Runs the command handler now when called on the window's thread; from another
    // thread it posts and waits (bounded) for the handler to have run. False when the
    // window is gone or the wait timed out; a command that timed out before its handler
    // started is withdrawn and never runs (its param may point at the caller's data).
    // A handler that has already started is waited for to the end.
    bool SendCommand(std::uint32_t id, std::intptr_t param = 0,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;

    // Commands posted or sent from other threads that the window's thread has
    // not taken yet; 0 once the window is gone. Lets a caller see a command
    // waiting without serving it.
    int QueuedCommandCount() const;

    bool operator==(const WindowHandle& other) const { return m_core == other.m_core; }

private:
    friend class Window;
    explicit WindowHandle(std::shared_ptr<detail::WindowCore> core) : m_core(std::move(core)) {}
    std::shared_ptr<detail::WindowCore> m_core;
};

// Base of every object that plays the part of a window. Create and destroy it on
// the thread whose event loop serves it (the UI thread).
class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowHandle Handle() const;

    // Whether the window exists on screen yet. Windows that are created in two steps
    // (object first, screen window later) answer false until then; timers and the
    // like are only set on windows that have a handle.
    virtual bool HasHandle() const { return true; }

    // Timers belong to the window's thread: these three do nothing (false) elsewhere.
    // Starts or restarts timer `id` with the given period; OnTimer(id) follows every period.
    // Returns false for id 0, a period of 0, or when the event loop has no timers to give.
    bool SetTimer(std::uint32_t id, std::uint32_t milliseconds);
    // Stops timer `id`; false when it was not running.
    bool KillTimer(std::uint32_t id);
    bool HasTimer(std::uint32_t id) const;

protected:
    // Both run on the window's thread. A handler may destroy its own window.
    virtual void OnCommand(std::uint32_t id, std::intptr_t param);
    virtual void OnTimer(std::uint32_t id);

private:
    friend struct detail::WindowCore;
    std::shared_ptr<detail::WindowCore> m_core;
};

// Runs the calling thread's event loop (posted commands, timers) until the predicate
// is true or the deadline has passed. Returns the predicate's last value. The predicate
// is checked at least every 10 ms, so a state set by another thread is seen promptly.
bool PumpUntil(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& predicate);

// PumpUntil with a relative limit.
bool PumpFor(std::chrono::milliseconds limit, const std::function<bool()>& predicate);

} // namespace platform
