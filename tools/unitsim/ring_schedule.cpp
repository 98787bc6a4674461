/*
 * Decides when a simulated caller rings or gives up: one Step only picks the action from the time
 * and the line state, the other applies it to a LineModel.
 */
#include "unitsim/ring_schedule.h"

#include "registers/line_states.h"
#include "unitsim/line_model.h"

namespace unitsim {

RingSchedule::RingSchedule(const RingOptions& options, Clock::time_point start)
    : m_options(options), m_due(start + options.every)
{
}

RingAction RingSchedule::Step(Clock::time_point now, std::uint8_t lineState)
{
    // With a period of 0 the loop below would never end, so Active is tested first. Period 10 s,
    // due at 10, called at 35: due moves to 40 and one action results.
    if (!Active() || now < m_due)
        return RingAction::None;
    // A machine that slept long rings once, not once per missed period.
    while (m_due <= now)
        m_due += m_options.every;
    if (lineState == kLineDisconnected)
        return RingAction::Ring;
    if (lineState == kLineIncomingCall)
        return RingAction::HangUp;
    return RingAction::None;
}

RingAction RingSchedule::Step(Clock::time_point now, LineModel& lines)
{
    const RingAction action = Step(now, lines.Line(m_options.line).state);
    if (action == RingAction::Ring)
        lines.IncomingCall(m_options.line, m_options.number);
    else if (action == RingAction::HangUp)
        lines.RemoteHangsUp(m_options.line);
    return action;
}

} // namespace unitsim
