#pragma once
// The configuration lock as a unit window holds it while the configuration
// sheet is open: the claim, the keep-alive that repeats the claim every 4000 ms
// (timer 40 of the window) while this station holds the lock, and the release.
// The unit forgets a lock whose holder stops repeating the claim.
#include "app/window_timer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CQx4;

namespace platform {
class Window;
}

class ConfigLockSession {
public:
    static constexpr std::uint32_t kKeepAliveTimerId = 40;
    static constexpr std::uint32_t kKeepAliveMs = 4000;

    // The window's timer 40 drives the keep-alive: the window hands its timer
    // ticks to OnTimer. Neither is owned; both outlive the session.
    ConfigLockSession(CQx4& unit, platform::Window& window);
    ~ConfigLockSession();
    ConfigLockSession(const ConfigLockSession&) = delete;
    ConfigLockSession& operator=(const ConfigLockSession&) = delete;

    struct Result {
        bool acquired = false;
        // False when the unit did not answer: the configuration opens read-only.
        bool writable = true;
        // The station holding the lock when another one does.
        std::string holderName;
    };
    // Takes the lock when the unit names no holder (waits up to 2 s for the
    // answer) or repeats the claim when this station holds it already. Returns
    // nothing when the session was destroyed during the wait.
    std::optional<Result> Acquire();
    // A timer tick of the window; true when it was the keep-alive's (the claim
    // was repeated without waiting).
    bool OnTimer(std::uint32_t id);
    // Stops the keep-alive and releases the lock.
    void Release();
    bool IsKeepAliveRunning() const { return m_keepAlive.IsRunning(); }

private:
    CQx4& m_unit;
    platform::Window& m_window;
    CWindowTimer m_keepAlive;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};
