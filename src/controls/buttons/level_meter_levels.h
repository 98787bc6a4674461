#pragma once
// The levels of a bitmap level meter without its window: the scale, one or two
// channels that rise at once and fall back smoothly, the peak with its hold time
// and the reference marker. The meter's 50 ms timer calls Tick.
//
// A channel is "steady" while it follows small changes exactly; a jump (a change
// of more than 1, or a level in the lowest sixteenth of the scale) rises at
// once, while a falling jump only lets the timer lower the level by 1.5 a tick
// (truncated towards zero).
namespace controls {

class LevelMeterLevels {
public:
    static constexpr int kPeakHoldTicks = 20;

    // a < b: a..b; a > b: b..a; a = b: a..a + 10. Unless the range stays and the
    // level lies strictly inside it, both levels and the peak go to the minimum
    // and the hold ends. True when the meter needs a repaint.
    bool SetRange(int a, int b);
    // One channel (the second copies it); returns the shown level.
    int SetLevel(int value);
    // Two channels; the peak follows the higher of the two.
    void SetLevels(int a, int b);
    // A negative distance, or a marker below the minimum, switches it off; else
    // the marker is at maximum - distance. True when it changed.
    bool SetMarker(int distanceFromMaximum);
    // One timer tick: falling levels, peak hold. True when a level or the peak
    // moved, so that a meter at rest is not repainted.
    bool Tick();
    // No tick would move anything before the next level or range.
    bool AtRest() const;
    // The peak goes to the minimum (the meter stops).
    void ResetPeak() { m_peak = m_minimum; }

    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    int Level() const { return m_level; }
    int Level2() const { return m_level2; }
    int Target() const { return m_target; }
    bool Steady() const { return m_steady; }
    int Peak() const { return m_peak; }
    int PeakHold() const { return m_peakHold; }
    bool TwoChannels() const { return m_twoChannels; }
    bool MarkerOn() const { return m_markerOn; }
    int MarkerValue() const { return m_markerValue; }
    // Whether the peak is high enough above the minimum to be drawn.
    bool PeakShown() const { return m_minimum + 2 < m_peak; }

private:
    int Clamp(int value) const;
    int JumpThreshold() const { return m_minimum + (m_maximum - m_minimum) / 16; }
    int Fall(int level, int target, bool steady) const;

    int m_minimum = 0;
    int m_maximum = 100;
    int m_target = 0;
    bool m_steady = false;
    int m_level = 0;
    int m_peak = 0;
    int m_peakHold = 0;
    bool m_twoChannels = false;
    bool m_steady2 = false;
    int m_target2 = 0;
    int m_level2 = 0;
    bool m_markerOn = false;
    int m_markerValue = 0;
};

} // namespace controls
