/*
 * Sends a configuration to the unit and turns the later end of its transfer into a return value.
 * An observer that matches the file name catches the result while the wait pumps the event loop,
 * and a second function words it for the user.
 */
#include "unit/unit_write_outcome.h"

#include "platform/format.h"
#include "platform/tick.h"
#include "unit/kpl_base.h"
#include "unit/unit_file_names.h"
#include "util/tick_math.h"

#include <memory>

namespace {

// The transfer ends by itself (acknowledged, refused or timed out) well within this.
constexpr std::uint32_t kTransferEndLimitMs = 60000;
constexpr std::uint32_t kTransferPollMs = 100;

} // namespace

int SendConfigurationAndWait(CKplBase& unit, const CConfigBaseType& config, const std::string& name, int groups,
                             int flag, std::uint32_t seconds)
{
    UnitWriteOutcome outcome(name);
    // Pumping may destroy the unit, so this token is checked before the observer is removed from
    // it.
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    // Registered ahead of the send, so an end reported during the send itself is caught too.
    unit.AddObserver(outcome);
    int result = unit.SendConfiguration(config, name, groups, flag, seconds);
    if (result == kUnitNoError) {
        const std::uint32_t start = platform::GetTickCount();
        while (!alive.expired() && !outcome.Result() &&
               TickDiff(start, platform::GetTickCount()) < kTransferEndLimitMs) {
            if (!unit.WaitPumping(0, kTransferPollMs))
                break;
        }
        result = outcome.Result() ? *outcome.Result() : kFtpSystemNotResponding;
    }
    if (!alive.expired())
        unit.RemoveObserver(outcome);
    return result;
}

std::string UnitWriteResultText(int result)
{
    if (result < 0)
        return FormatUnitErrorText(result);
    if (result > 0)
        return platform::Format("The unit did not take the file: %s", GetFtpResultName(result));
    return {};
}
