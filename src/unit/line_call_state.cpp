#include "unit/line_call_state.h"

#include "unit/kpl_base.h"

void CLineCallState::Attach(int line, CKplBase* unit)
{
    m_line = line;
    m_unit = unit;
}

void CLineCallState::Update()
{
    if (m_line < 0 || m_line > 5 || m_unit == nullptr)
        return;
    if (!m_unit->IsConnectedAndSynchronised()) {
        m_firstUpdateDone = false;
        return;
    }
    m_firstUpdateDone = true;
}

void CLineCallStateSet::Attach(CKplBase* unit)
{
    m_unit = unit;
    for (int n = 0; n < kLineCount; ++n)
        m_lines[static_cast<std::size_t>(n)].Attach(n, unit);
}

bool CLineCallStateSet::Update()
{
    if (m_unit == nullptr || !m_unit->IsConnectedAndSynchronised())
        return false;
    ++m_refreshes;
    for (int n = 0; n < kLineCount; ++n)
        m_lines[static_cast<std::size_t>(n)].Update();
    return true;
}

CLineCallState& CLineCallStateSet::GetLine(int n)
{
    return m_lines[n >= 0 && n < kLineCount ? static_cast<std::size_t>(n) : kLineCount];
}

const CLineCallState& CLineCallStateSet::GetLine(int n) const
{
    return m_lines[n >= 0 && n < kLineCount ? static_cast<std::size_t>(n) : kLineCount];
}
