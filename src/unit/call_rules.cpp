// Holding stations and exclusive audio targets by operation mode.
#include "unit/call_rules.h"

#include "unit/unit_definitions.h"

// Modes 3 and up ignore the bit: mode 3 with it set still lets a station hold an ON AIR target.
bool HoldingOnAirForbidden(const CallModeRules& rules, int target)
{
    return rules.noHoldingOnAir && rules.mode <= 2 && IsOnAirSource(target);
}

int HoldingStation(const CallModeRules& rules, int target, int station, bool flag)
{
    if (rules.mode == kModeWithoutHoldingStations || !flag || HoldingOnAirForbidden(rules, target))
        return 0;
    return station;
}

int AudioTargetFlagByte(const CallModeRules& rules, int target, int station, bool flag)
{
    // Mode 5 is not tested here: with station 7 and the flag set it gives 1, while HoldingStation
    // gives 0.
    if (station == 0 || HoldingOnAirForbidden(rules, target))
        return 0;
    return flag ? 1 : 0;
}

bool IsExclusiveTarget(const CallModeRules& rules, int target)
{
    // ON AIR sources are not looked at in these two modes, so onAirShared has no effect there.
    if (rules.mode == 2 || rules.mode == kModeWithoutHoldingStations)
        return IsPreTalkSource(target) && !rules.preTalkShared;
    return (IsOnAirSource(target) && !rules.onAirShared) || (IsPreTalkSource(target) && !rules.preTalkShared);
}
