// The single-unit window's dynamic PRE TALK: the unit reports which station
// holds each of its six dynamic PRE TALK channels; the window records the
// channel this PC holds and watches it with timer 41. The checks timer 41 and
// a lost channel make for the stream of the channel (moving its lines to HOLD,
// restarting the stream) need a streaming client, which this program has
// none of: without it the record is only kept up to date.
#include "registers/qx4_info_base.h"
#include "registers/update_object.h"
#include "ui/operator/dynamic_pre_talk_rules.h"
#include "ui/operator/qx4_main_dlg.h"
#include "unit/qx4.h"

void CQX4MainDlg::UpdateDynamicPreTalk()
{
    CQx4* const unit = GetQx4();
    const CQx4InfoBase* const info = unit != nullptr ? unit->GetQx4InfoBase() : nullptr;
    if (info == nullptr || !unit->IsConnectedAndSynchronised())
        return;
    const int found = info->ipStreamOccupation.FindStream(static_cast<unsigned>(unit->GetOwnStation()));
    // No streaming client: no stream restart is ever pending.
    const DynamicPreTalkPlan plan =
        PlanDynamicPreTalk(found, unit->GetDynamicPreTalkIndex(), false, unit->IsDynamicPreTalkRequested());
    if (plan.changed)
        unit->GetUpdateObject().SetFlag(kFlagDynamicPreTalkIndexSet, true);
    if (!plan.timerRuns)
        m_preTalkTimer.Kill();
    else if (!m_preTalkTimer.IsRunning())
        m_preTalkTimer.Set(kDynamicPreTalkTimerId, kDynamicPreTalkTimerMs, this);
    if (plan.record && *plan.record != unit->GetDynamicPreTalkIndex())
        unit->SetDynamicPreTalkIndex(*plan.record);
}

void CQX4MainDlg::OnTimer(std::uint32_t id)
{
    // Timer 41 follows the stream of the channel, which only a streaming client plays.
    if (id == kDynamicPreTalkTimerId)
        return;
    CKplBaseDialog::OnTimer(id);
}
