#pragma once
// A window that is there only for its timers: each timer's expiry is handed to
// the owner's function, so an object without a window of its own can run
// timers on the user-interface thread's event loop.
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

class TimerWindow : public Window {
public:
    explicit TimerWindow(std::function<void(std::uint32_t id)> onTimer) : m_onTimer(std::move(onTimer)) {}

protected:
    void OnTimer(std::uint32_t id) override { m_onTimer(id); }

private:
    std::function<void(std::uint32_t)> m_onTimer;
};

} // namespace platform
