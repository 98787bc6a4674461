/*
 * Turns incoming readings into the levels and the peak that a meter shows. SetRange fixes the
 * scale, SetLevel or SetLevels clamp a reading to it and either raise a channel or leave it where
 * it is, and Tick lowers what was left. The setters and Tick work together through each channel's
 * target and steady flag, which Fall reads. Both channels share one peak and one hold counter.
 */
#include "controls/buttons/level_meter_levels.h"

#include <algorithm>
#include <cstdlib>

namespace controls {

int LevelMeterLevels::Clamp(int value) const
{
    // std::clamp needs minimum <= maximum; SetRange keeps to that by ordering its arguments and
    // widening an empty range.
    return std::clamp(value, m_minimum, m_maximum);
}

bool LevelMeterLevels::SetRange(int a, int b)
{
    const int minimum = std::min(a, b);
    const int maximum = a == b ? a + 10 : std::max(a, b);
    const bool unchanged = minimum == m_minimum && maximum == m_maximum;
    m_minimum = minimum;
    m_maximum = maximum;
    if (unchanged && m_level > m_minimum && m_level < m_maximum)
        return false;
    m_level = m_minimum;
    // The second channel too: left at a level of the old scale it would show
    // a full bar (0 on -48..0) until it fell.
    m_level2 = m_minimum;
    m_peak = m_minimum;
    m_peakHold = 0;
    return true;
}

int LevelMeterLevels::SetLevel(int value)
{
    const int v = Clamp(value);
    // On 0..100 the threshold is 6. With target and level at 80, a reading of 30 changes neither:
    // the ticks lower the level, even past 30, until a further reading of 30 finds it lower and
    // sets both to 30.
    if (std::abs(m_target - v) > 1 || v < JumpThreshold()) {
        m_steady = false;
        if (m_level < v) {
            m_target = v;
            m_level = v;
            m_peak = v;
            m_peakHold = kPeakHoldTicks;
        }
    } else {
        m_steady = true;
        m_level = v;
        m_peak = v;
        m_peakHold = kPeakHoldTicks;
    }
    m_target2 = m_target;
    m_level2 = m_level;
    m_twoChannels = false;
    return m_level;
}

void LevelMeterLevels::SetLevels(int a, int b)
{
    const int va = Clamp(a);
    const int vb = Clamp(b);
    const int threshold = JumpThreshold();
    m_twoChannels = true;
    const int candidate = std::max(va, vb);

    if (std::abs(m_target - va) > 1 || va < threshold) {
        m_steady = false;
        if (m_level < va) {
            m_target = va;
            m_level = va;
            m_peak = candidate;
            m_peakHold = kPeakHoldTicks;
        }
    } else {
        m_steady = true;
        m_level = va;
        m_peak = candidate;
        m_peakHold = kPeakHoldTicks;
    }

    if (std::abs(m_target2 - vb) <= 1 && vb >= threshold) {
        m_level2 = vb;
        m_steady2 = true;
        m_peakHold = kPeakHoldTicks;
        m_peak = candidate;
    } else {
        m_steady2 = false;
        if (m_level2 < vb) {
            m_level2 = vb;
            m_target2 = vb;
            m_peakHold = kPeakHoldTicks;
            m_peak = candidate;
        }
    }
}

bool LevelMeterLevels::SetMarker(int distanceFromMaximum)
{
    // On 0..100 a distance of 20 gives 80 and 100 gives 0, still on; 101 would give -1 and
    // switches it off. The old value is kept then, so switching off twice reports no second
    // change.
    const bool on = distanceFromMaximum >= 0 && m_maximum - distanceFromMaximum >= m_minimum;
    const int value = on ? m_maximum - distanceFromMaximum : m_markerValue;
    if (on == m_markerOn && value == m_markerValue)
        return false;
    m_markerOn = on;
    m_markerValue = value;
    return true;
}

int LevelMeterLevels::Fall(int level, int target, bool steady) const
{
    if (steady)
        return target;
    // Truncated towards zero: 2 or more falls by 2, 1 or less by 1.
    const int fallen = static_cast<int>(static_cast<double>(level) - 1.5);
    return fallen < m_minimum || fallen > m_maximum ? m_minimum : fallen;
}

bool LevelMeterLevels::AtRest() const
{
    return m_peakHold == 0 && m_peak == m_minimum && Fall(m_level, m_target, m_steady) == m_level &&
           Fall(m_level2, m_target2, m_steady2) == m_level2;
}

bool LevelMeterLevels::Tick()
{
    const int level = m_level;
    const int level2 = m_level2;
    const int peak = m_peak;
    m_level = Fall(m_level, m_target, m_steady);
    m_level2 = Fall(m_level2, m_target2, m_steady2);
    // A hold of 20 is counted down to 1 by 19 ticks; the 20th drops the peak.
    if (m_peakHold > 1) {
        --m_peakHold;
    } else {
        m_peak = m_minimum;
        m_peakHold = 0;
    }
    return m_level != level || m_level2 != level2 || m_peak != peak;
}

} // namespace controls
