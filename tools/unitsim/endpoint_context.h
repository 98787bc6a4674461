#pragma once
// What the unit's transports (UDP, TCP, later a serial line) share of the unit:
// the pieces each of their link cores is built from, and the pause switch.
#include "unitsim/unit_link_core.h"

#include <atomic>
#include <memory>

namespace unitsim {

class CounterBoard;
class LinkScript;

struct EndpointContext {
    LinkScript& script;
    CounterBoard& counters;
    UnitLinkCore::Dispatch dispatch;
    const std::atomic<bool>& paused;

    std::unique_ptr<UnitLinkCore> MakeCore(UnitLinkCore::Output output) const
    {
        return std::make_unique<UnitLinkCore>(script, counters, std::move(output), dispatch);
    }
};

} // namespace unitsim
