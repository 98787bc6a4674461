#pragma once
// What the single-unit window does when the unit reports who holds its
// dynamic PRE TALK channels: found is the channel (0..5) whose owner is this
// PC's station, -1 when it holds none; recorded is the channel the unit object
// remembers for this PC.
#include <optional>

struct DynamicPreTalkPlan {
    bool changed = false;      // change flag 61 goes up
    bool timerRuns = false;    // timer 41 runs (started when not running), else it is killed
    std::optional<int> record; // the channel to record; -1 clears it
};

// A channel found is recorded only when none is and no stream restart is
// pending; losing it clears the record unless a channel request is pending.
DynamicPreTalkPlan PlanDynamicPreTalk(int found, int recorded, bool restartPending, bool requestPending);
