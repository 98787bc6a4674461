#include "unitsim/unit_link_core.h"

#include "link/memory_transport.h"
#include "unitsim/counter_board.h"
#include "unitsim/link_script.h"

#include <algorithm>
#include <utility>

namespace unitsim {

namespace {

// Answer types: the unit sends them, the PC never does.
bool IsAnswerType(int type)
{
    return type == kTelegramTypeAcknowledge || type == kTelegramTypeReject || type == kTelegramTypeResponse;
}

} // namespace

UnitLinkCore::UnitLinkCore(LinkScript& script, CounterBoard& counters, Output output, Dispatch dispatch)
    : m_script(script), m_counters(counters), m_output(std::move(output)), m_dispatch(std::move(dispatch))
{
}

void UnitLinkCore::FeedStream(std::span<const std::uint8_t> bytes)
{
    const bool partial = m_parse.state != FrameParseState::kHunting;
    DropStalePartialFrame(m_parse);
    if (partial && m_parse.state == FrameParseState::kHunting)
        OnDamagedFrame();
    Consume(bytes);
}

void UnitLinkCore::FeedDatagram(std::span<const std::uint8_t> bytes)
{
    m_parse = FrameParseState{};
    Consume(bytes);
    if (m_parse.state != FrameParseState::kHunting) {
        m_parse = FrameParseState{};
        OnDamagedFrame();
    }
}

// The framer is run one step at a time (one byte while hunting, the bytes the
// header or the rest still need otherwise), so that a frame it drops can be
// told from a frame it consumed: the unit rejects the damaged ones.
void UnitLinkCore::Consume(std::span<const std::uint8_t> bytes)
{
    std::size_t position = 0;
    while (position < bytes.size()) {
        const int before = m_parse.state;
        const std::size_t step = before == FrameParseState::kHunting ? 1 : std::max<std::size_t>(m_parse.needed, 1);
        const std::size_t limit = std::min(bytes.size(), position + step);
        const std::size_t start = position;
        if (ParseFrameBytes(position, bytes.data(), limit, m_receive, m_parse, nullptr)) {
            m_parse.state = FrameParseState::kHunting;
            OnFrame(m_receive);
            continue;
        }
        if (position == start) {
            // Nothing taken: never expected, but never loop on it either.
            m_parse = FrameParseState{};
            ++position;
            continue;
        }
        if (before == FrameParseState::kHeader && m_parse.state == FrameParseState::kHunting) {
            OnDamagedFrame(); // a length no frame can have
        } else if (before == FrameParseState::kRest && m_parse.state == FrameParseState::kHunting) {
            // Dropped at the check: a bad CRC, or an answer type the PC never sends.
            if (!COBNStyleTelegram::CheckCrc(m_receive.GetBlock(), m_parse.writePosition))
                OnDamagedFrame();
        }
    }
}

void UnitLinkCore::OnFrame(const COBNStyleTelegram& frame)
{
    const int type = frame.GetType();
    if (type == kTelegramTypePoll) {
        m_counters.Add(&UnitCounters::polls);
        Acknowledge(true);
        return;
    }
    if (IsAnswerType(type))
        return;                          // only seen while the telegram trace level is above 0
    if (type == kTelegramTypePassword) { // written outside the window, unnumbered
        if (m_dispatch)
            m_dispatch(frame);
        return;
    }
    OnData(frame);
}

void UnitLinkCore::OnData(const COBNStyleTelegram& frame)
{
    const std::uint8_t sequence = frame.GetSequence();
    if (sequence == m_expected) {
        if (m_script.TakeDataReject()) {
            m_counters.Add(&UnitCounters::dataRejectedByScript);
            Reject();
            return;
        }
        m_expected = static_cast<std::uint8_t>(m_expected + 1);
        m_counters.Add(&UnitCounters::dataAccepted);
        // Answer first: a handler that sends telegrams of its own then follows the acknowledge.
        Acknowledge(false);
        if (m_dispatch)
            m_dispatch(frame);
        return;
    }
    if (sequence == static_cast<std::uint8_t>(m_expected - 1) ||
        sequence == static_cast<std::uint8_t>(m_expected - 2)) {
        m_counters.Add(&UnitCounters::dataRepeated);
        Acknowledge(false);
        return;
    }
    m_counters.Add(&UnitCounters::dataOutOfSequence);
    Reject();
}

void UnitLinkCore::OnDamagedFrame()
{
    m_counters.Add(&UnitCounters::corruptFrames);
    Reject();
}

void UnitLinkCore::Acknowledge(bool forPoll)
{
    switch (m_script.TakeAcknowledgeAction(forPoll)) {
    case LinkScript::AckAction::Withhold:
        m_counters.Add(&UnitCounters::acknowledgesWithheld);
        return;
    case LinkScript::AckAction::Duplicate:
        Answer(kTelegramTypeAcknowledge);
        Answer(kTelegramTypeAcknowledge);
        return;
    case LinkScript::AckAction::Send:
        Answer(kTelegramTypeAcknowledge);
        return;
    }
}

void UnitLinkCore::Reject()
{
    Answer(kTelegramTypeReject);
}

void UnitLinkCore::Answer(std::uint8_t type)
{
    const std::uint8_t parameter = m_expected;
    const std::vector<std::uint8_t> frame = MakeUnitFrame(type, std::span<const std::uint8_t>(&parameter, 1));
    m_counters.Add(type == kTelegramTypeAcknowledge ? &UnitCounters::acknowledgesSent : &UnitCounters::rejectsSent);
    if (m_output)
        m_output(frame);
}

} // namespace unitsim
