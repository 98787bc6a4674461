#pragma once
// How long a call on one line lasts and how long it spends on each kind of
// audio target: PRE TALK (16..32), HOLD (0) and ON AIR (3..14). The line's call
// state feeds it on every update with the line's states and audio target; the
// tick of each update is passed in, so the rules run on any clock. Durations
// use the wrap-around tick difference (TickDiff).
//
// A call begins when the line turns busy and begins again when it gets
// connected: the time before the far end answered does not count. While the
// call goes on, each change of the audio target closes a segment and adds its
// time to the bucket of the target it was on. When the call ends after it was
// connected, the last segment is added and the connected duration kept;
// a call that never got connected ends with all durations 0.
#include <cstdint>

class CLineTimeCounter {
public:
    // One update: the line's state s, its second state s2, its audio target t,
    // the value to keep with a call that begins, the unit's hardware type h, and
    // the tick now (0 counts as 1, so 0 can mean "not set"). True when a call
    // began or was connected, or a segment was closed.
    bool Update(int s, int s2, int t, int value, std::uint32_t h, std::uint32_t now);

    // Milliseconds of the finished call while it was connected.
    std::uint32_t GetConnectedDuration() const { return m_connected; }
    std::uint32_t GetPreTalkTime() const { return m_preTalk; }
    std::uint32_t GetHoldTime() const { return m_hold; }
    std::uint32_t GetOnAirTime() const { return m_onAir; }
    // Ticks; 0 while not set.
    std::uint32_t GetCallStart() const { return m_callStart; }
    std::uint32_t GetCallEnd() const { return m_callEnd; }
    std::uint32_t GetSegmentStart() const { return m_segmentStart; }
    std::uint32_t GetSecondBusyStart() const { return m_secondStart; }
    std::uint32_t GetSecondBusyEnd() const { return m_secondEnd; }
    // The value kept when the call began.
    int GetKeptValue() const { return m_keptValue; }
    int GetPreviousState() const { return m_previousState; }
    int GetPreviousSecondState() const { return m_previousSecondState; }
    int GetPreviousTarget() const { return m_previousTarget; }

private:
    void ClearDurations();
    // Adds the time from the segment start to `now` to the target's bucket.
    void CloseSegment(int target, std::uint32_t now);

    std::uint32_t m_connected = 0;
    std::uint32_t m_preTalk = 0;
    std::uint32_t m_hold = 0;
    std::uint32_t m_onAir = 0;
    std::uint32_t m_callStart = 0;
    std::uint32_t m_callEnd = 0;
    std::uint32_t m_segmentStart = 0;
    std::uint32_t m_secondStart = 0;
    std::uint32_t m_secondEnd = 0;
    int m_keptValue = 0;
    int m_previousState = 0;
    int m_previousSecondState = 0;
    int m_previousTarget = -1;
};
