/*
 * Works out, from the channel found, the channel recorded and two pending flags, what the caller
 * should do, and changes nothing itself.
 */
#include "ui/operator/dynamic_pre_talk_rules.h"

DynamicPreTalkPlan PlanDynamicPreTalk(int found, int recorded, bool restartPending, bool requestPending)
{
    DynamicPreTalkPlan plan;
    plan.changed = found != recorded;
    if (found >= 0) {
        plan.timerRuns = true;
        // With found 2 and recorded 1, changed is set but record stays empty, so the remembered
        // channel is not overwritten.
        if (recorded < 0 && !restartPending)
            plan.record = found;
    } else if (!requestPending) {
        plan.record = -1;
    }
    return plan;
}
