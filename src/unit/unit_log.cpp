/*
 * Drops a text whose category fails the mask before copying or converting it, so the sink gets
 * only UTF-8.
 */
#include "unit/unit_log.h"

#include "platform/cp1252.h"

bool CUnitLog::Passes(int category) const
{
    // Needs its own test: with mask 0, 255 & 0 is 0.
    if (category == kAlwaysShown)
        return true;
    return (static_cast<unsigned>(category) & m_mask) != 0;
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
