#include "ui/operator/blink_phase_timer.h"

CBlinkPhaseTimer::CBlinkPhaseTimer(std::uint8_t* phase, const controls::ControlTimerFactory& factory)
    : m_phase(phase)
{
    if (m_phase)
        // The phase needs no exact moment: it toggles with the caret's blink.
        m_timer = controls::MakeAlignedControlTimer(factory, [this] {
            *m_phase = *m_phase ? 0 : 1;
            if (m_onToggle)
                m_onToggle();
        });
}

bool CBlinkPhaseTimer::Start()
{
    if (!m_timer)
        return false;
    m_timer->Start(kPeriod);
    return true;
}

void CBlinkPhaseTimer::Stop()
{
    if (m_timer)
        m_timer->Stop();
}
