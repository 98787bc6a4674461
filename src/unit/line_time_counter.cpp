/*
 * Derives call times from state changes: each Update compares the states and target passed in with
 * those kept from the previous call, so updates have to arrive in order. One branch chain handles
 * the main state and fills the durations, a second one sets the ticks of the second state. For
 * example, connected at 1000 on target 20, moved to target 5 at 4000 and free at 9000 gives 3000
 * PRE TALK, 5000 ON AIR and 8000 connected.
 */
#include "unit/line_time_counter.h"

#include "unit/unit_definitions.h"
#include "util/tick_math.h"

bool CLineTimeCounter::Update(int s, int s2, int t, int value, std::uint32_t h, std::uint32_t now)
{
    const std::uint32_t e = now == 0 ? 1 : now;
    const bool wasFree = IsLineFree(m_previousState, h);
    const bool isFree = IsLineFree(s, h);
    bool changed = false;

    if (wasFree && !isFree) {
        m_callStart = e;
        m_segmentStart = e;
        ClearDurations();
        m_callEnd = 0;
        m_secondEnd = 0;
        // Stored only here, so the restart on connection below leaves it alone.
        m_keptValue = value;
        changed = true;
    } else if (!IsLineExtPhoneOrConnected(m_previousState, h) && IsLineExtPhoneOrConnected(s, h)) {
        // The far end answered: the call counts from here.
        m_callStart = e;
        m_segmentStart = e;
        ClearDurations();
        m_callEnd = 0;
        m_secondEnd = 0;
        changed = true;
    } else if (wasFree || !isFree) {
        if (t != m_previousTarget) {
            CloseSegment(m_previousTarget, e);
            changed = true;
        }
    } else {
        m_callEnd = e;
        if (IsLineExtPhoneOrConnected(m_previousState, h)) {
            m_connected = TickDiff(m_callStart, m_callEnd);
            CloseSegment(m_previousTarget, e);
        } else {
            ClearDurations();
        }
        changed = true;
    }

    if (IsLineFree(m_previousSecondState, h) && !IsLineFree(s2, h)) {
        m_secondEnd = 0;
    } else if (!IsLineExtPhoneOrConnected(m_previousSecondState, h) && IsLineExtPhoneOrConnected(s2, h)) {
        m_secondStart = e;
        m_secondEnd = 0;
    } else if (!IsLineFree(m_previousSecondState, h) && IsLineFree(s2, h)) {
        m_secondEnd = e;
    }

    // Has to come last: the comparisons and CloseSegment calls above need the old values.
    m_previousState = s;
    m_previousSecondState = s2;
    m_previousTarget = t;
    return changed;
}

void CLineTimeCounter::ClearDurations()
{
    m_connected = 0;
    m_preTalk = 0;
    m_hold = 0;
    m_onAir = 0;
}

void CLineTimeCounter::CloseSegment(int target, std::uint32_t now)
{
    // A segment start of 0 means none was begun, so nothing is added, but the assignment at the
    // end starts one.
    const std::uint32_t elapsed = m_segmentStart == 0 ? 0 : TickDiff(m_segmentStart, now);
    if (IsPreTalkSource(target))
        m_preTalk += elapsed;
    else if (IsFlagClear(target))
        m_hold += elapsed;
    else if (IsOnAirSource(target))
        m_onAir += elapsed;
    m_segmentStart = now;
}
