/*
 * Steps the boot handshake byte by byte through four states, from asleep to open, with no way
 * back. FromPc drives the states and TakePromptDue only paces the prompts, so the caller must poll
 * it while the gate is prompting.
 */
#include "unitsim/boot_loader_gate.h"

#include <array>

namespace unitsim {

namespace {
constexpr std::array<std::uint8_t, 4> kAnswer{0x42, 0x2E, 0x4B, 0x87};
} // namespace

void BootLoaderGate::FromPc(std::span<const std::uint8_t> bytes, bool lineIsBootSpeed)
{
    for (const std::uint8_t byte : bytes) {
        switch (m_state) {
        case State::Asleep:
            // At another speed the boot loader reads only noise.
            if (lineIsBootSpeed && byte == 0)
                m_state = State::Prompting;
            break;
        case State::Prompting:
            if (!lineIsBootSpeed) {
                m_matched = 0;
                break;
            }
            // A mismatch may itself begin the answer: after 42 42 the count is 1, so 2E 4B 87
            // still completes it.
            m_matched =
                byte == kAnswer[static_cast<std::size_t>(m_matched)] ? m_matched + 1 : (byte == kAnswer[0] ? 1 : 0);
            if (m_matched == static_cast<int>(kAnswer.size()))
                m_state = State::TakingZeros;
            break;
        case State::TakingZeros:
            // Ends at the 255th zero or at the first other byte, which is consumed too.
            if (byte != 0 || ++m_zeros >= kAnswerZeros)
                m_state = State::Open;
            break;
        case State::Open:
            return;
        }
    }
}

bool BootLoaderGate::TakePromptDue(Clock::time_point now)
{
    if (m_state != State::Prompting || now < m_nextPrompt)
        return false;
    // Counted from now, so a late poll gives one prompt and not a burst.
    m_nextPrompt = now + kPromptInterval;
    ++m_prompts;
    return true;
}

} // namespace unitsim
