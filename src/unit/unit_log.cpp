#include "unit/unit_log.h"

#include "platform/cp1252.h"

bool CUnitLog::Passes(int category) const
{
    if (category == kAlwaysShown)
        return true;
    if (category < 0 || category > 31)
        return false;
    return (m_mask >> category) & 1u;
}

void CUnitLog::Write(std::string_view text, int category)
{
    if (m_sink && Passes(category))
        m_sink(std::string(text), category);
}

void CUnitLog::WriteAnsi(std::string_view text, int category)
{
    if (m_sink && Passes(category))
        m_sink(platform::Cp1252ToUtf8(text), category);
}
