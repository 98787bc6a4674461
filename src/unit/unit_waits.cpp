// UnitWaits: waiting for the unit while the UI thread's event loop keeps running.
#include "unit/unit_waits.h"

#include "app/message_pump_wait.h"
#include "platform/tick.h"
#include "platform/window.h"
#include "registers/update_object.h"
#include "unit/kpl_base.h"

#include <algorithm>
#include <chrono>

namespace {

// Short waits are taken as they are; longer ones are shortened by 400 ms.
constexpr std::uint32_t kExactWaitLimitMs = 700;
constexpr std::uint32_t kLongWaitShorteningMs = 400;
// The tick is read again at least this often while the event loop runs.
constexpr std::uint32_t kPumpSliceMs = 10;

} // namespace

std::chrono::milliseconds GetWaitPumpingTime(std::uint32_t time, bool inSeconds)
{
    if (inSeconds)
        return std::chrono::milliseconds(std::uint64_t{time} * 1000);
    return std::chrono::milliseconds(time <= kExactWaitLimitMs ? time : time - kLongWaitShorteningMs);
}

bool UnitWaits::Wait(int flag, std::uint32_t time, bool inSeconds)
{
    if (m_abort)
        return false;
    const auto wait = std::make_shared<PumpedWait>();
    wait->flag = flag;
    m_waits.push_back(wait);

    // The predicate reads only the wait's own record: the unit may be
    // destroyed by anything the event loop runs meanwhile.
    const auto ended = [&wait] {
        return wait->notified || wait->cancelled || wait->unitGone || IsQuitRequested();
    };
    // Measured on the system tick: a remaining time larger than the whole wait
    // means the deadline passed, the tick wrapped past it or went back.
    const auto total = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(GetWaitPumpingTime(time, inSeconds).count()), 0xFFFFFFFFu));
    const std::uint32_t deadline = platform::GetTickCount() + total;
    // What is already waiting runs once, even for a wait of no time.
    platform::PumpFor(std::chrono::milliseconds(0), ended);
    while (!ended()) {
        const std::uint32_t remaining = deadline - platform::GetTickCount();
        if (remaining == 0 || remaining > total)
            break;
        platform::PumpFor(std::chrono::milliseconds(std::min(remaining, kPumpSliceMs)), ended);
    }
    if (wait->unitGone)
        return false;
    std::erase(m_waits, wait);
    // A quit request stays set for the program's main loop.
    if (IsQuitRequested())
        return false;
    return wait->notified;
}

UnitWaits::~UnitWaits()
{
    UnitGone();
}

void UnitWaits::Cancel()
{
    m_abort = true;
    for (const auto& wait : m_waits)
        wait->cancelled = true;
}

void UnitWaits::OnChangedNotice(const CUpdateObject& update)
{
    for (const auto& wait : m_waits) {
        if (wait->flag > 0 && update.IsFlagSet(wait->flag))
            wait->notified = true;
    }
}

void UnitWaits::UnitGone()
{
    for (const auto& wait : m_waits)
        wait->unitGone = true;
}
