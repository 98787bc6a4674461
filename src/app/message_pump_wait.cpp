#include "app/message_pump_wait.h"

#include "platform/window.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<bool>& QuitFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

} // namespace

void PostQuitRequest()
{
    QuitFlag().store(true);
}

bool IsQuitRequested()
{
    return QuitFlag().load();
}

void ClearQuitRequest()
{
    QuitFlag().store(false);
}

int WaitWithMessagePump(std::uint32_t milliseconds)
{
    if (IsQuitRequested())
        return 0;
    // Events already waiting always get their turn before the time is checked, so
    // even a wait of 0 runs the loop briefly.
    const auto limit = std::chrono::milliseconds(milliseconds == 0 ? 1 : milliseconds);
    return platform::PumpFor(limit, IsQuitRequested) ? 0 : 1;
}
