// The keys a caller pressed on a line, by the line's key mode.
#include "unit/line_key_state.h"

#include "platform/cp1252.h"
#include "util/tick_math.h"

void LineKeyState::SetStateCode(int code, bool restart, std::uint32_t now)
{
    m_code = code;
    if (restart) {
        m_resetTick = now;
        m_keyTick = now;
    }
    m_key = 0;
    m_keyText.clear();
    // Opens game show mode for one more key, even when restart is false and the delay still counts
    // from the older reset.
    m_firstKeyTaken = false;
}

bool LineKeyState::AddKeyCharacter(int character, std::uint32_t now)
{
    if (m_code == kModeGameShow) {
        if (m_firstKeyTaken)
            return false;
        m_firstKeyTaken = true;
    } else if (m_code != kModeStandard && m_code != kModeEvent) {
        return false;
    }
    // Only the low byte counts: 0x131 is stored as 0x31 and gives the text "1".
    m_key = character & 0xFF;
    m_keyText = platform::Cp1252ToUtf8(std::string(1, static_cast<char>(m_key)));
    m_keyTick = now;
    return true;
}

std::int64_t LineKeyState::GetKeyDelay() const
{
    if (m_key == 0 || m_resetTick == m_keyTick)
        return -1;
    return TickDiff(m_resetTick, m_keyTick);
}
