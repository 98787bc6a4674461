#pragma once
// What the global command bar of the single-unit window does with its lines,
// without widgets: LOCK ALL's toggle and the Night Service switch with its
// choice of the transfer destination.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// LOCK ALL marks every own line when one of them is unmarked, else unmarks them all.
bool LockAllMarks(std::uint32_t markedLines, std::uint32_t ownLines);

// The line-lock call Night Service makes (CQx4::SetLineLocks).
struct NightServiceCall {
    bool lock = false;
    int value = 0;       // the studio's Night Service value
    int destination = 0; // index of the transfer destination (studio x 6 + n)
    bool operator==(const NightServiceCall&) const = default;
};

// What a press on Night Service does. Nothing without a Night Service value,
// without own lines or without a configured destination. Unlocking needs no
// choice; locking with one destination takes it, with several asks
// (`choose` gets the destinations and gives the chosen one, or nothing when
// the operator cancels: then nothing changes).
std::optional<NightServiceCall>
PlanNightService(int value, bool hasLines, bool allLocked, const std::vector<int>& destinations,
                 const std::function<std::optional<int>(const std::vector<int>&)>& choose);
