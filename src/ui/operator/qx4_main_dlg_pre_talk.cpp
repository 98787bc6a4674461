// The single-unit window's dynamic PRE TALK: the unit reports which station
// holds each of its six dynamic PRE TALK channels; the window records the
// channel this PC holds and watches its stream with timer 41. With a
// streaming window, a lost channel's lines go to HOLD.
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
    const DynamicPreTalkPlan plan = PlanDynamicPreTalk(found, unit->GetDynamicPreTalkIndex(), m_streamRestartPending,
                                                       unit->IsDynamicPreTalkRequested());
    if (plan.changed)
        unit->GetUpdateObject().SetFlag(kFlagDynamicPreTalkIndexSet, true);
    if (!plan.timerRuns)
        m_preTalkTimer.Kill();
    else if (!m_preTalkTimer.IsRunning())
        m_preTalkTimer.Set(kDynamicPreTalkTimerId, kDynamicPreTalkTimerMs, this);
    if (plan.record == -1) {
        // A lost channel: with a streaming window its callers go to HOLD first;
        // a busy client lets it go at a later change.
        if (m_streaming && !SetLinesOnPreTalkToHold())
            return;
        m_streamRestartPending = false;
    }
    if (plan.record && *plan.record != unit->GetDynamicPreTalkIndex())
        unit->SetDynamicPreTalkIndex(*plan.record);
}

void CQX4MainDlg::OnTimer(std::uint32_t id)
{
    if (id == kDynamicPreTalkTimerId) {
        CheckDynamicPreTalkStream();
        return;
    }
    CKplBaseDialog::OnTimer(id);
}
