// The number bar's entries.
#include "ui/operator/number_bar_entries.h"

#include "callerdb/caller_info.h"

void NumberBarEntries::SetCaller(const CCallerInfo& caller, std::string_view currentNumber, std::string_view hdTypeName,
                                 const TypeNames& database)
{
    m_current = std::string(currentNumber);
    m_numbers.clear();
    m_labels.clear();
    const int count = caller.m_numbers.GetPartCount();
    for (int i = 0; i < count; ++i) {
        m_numbers.push_back(caller.m_numbers.GetPart(i));
        m_labels.push_back(caller.m_numberTypes.GetPart(i));
    }
    if (database) {
        // A record with three numbers but only two type ids keeps all its own labels: renaming
        // some would mix two sources, and reading a third id would run past the end.
        if (caller.m_typeIds.size() >= m_numbers.size()) {
            for (std::size_t i = 0; i < m_numbers.size(); ++i)
                m_labels[i] = database(caller.m_typeIds[i]);
        }
    } else {
        m_hdTypeName = std::string(hdTypeName);
    }
    UpdateHd();
}

std::string NumberBarEntries::ItemText(int i) const
{
    if (i < 0 || i >= GetCount())
        return {};
    const std::string& number = m_numbers[static_cast<std::size_t>(i)];
    // A number such as "?123" is shown as a bare "?", but Choose and GetNumber still work with the
    // whole text.
    return m_labels[static_cast<std::size_t>(i)] + "\n" + (!number.empty() && number.front() == '?' ? "?" : number);
}

int NumberBarEntries::CurrentIndex() const
{
    // When a number is listed twice the first entry counts, so its label also decides the HD
    // state.
    for (int i = 0; i < GetCount(); ++i) {
        if (m_numbers[static_cast<std::size_t>(i)] == m_current)
            return i;
    }
    return -1;
}

void NumberBarEntries::Choose(int i)
{
    if (i < 0 || i >= GetCount())
        return;
    m_current = m_numbers[static_cast<std::size_t>(i)];
    UpdateHd();
}

void NumberBarEntries::UpdateHd()
{
    const int i = CurrentIndex();
    // An empty HD name matches nothing; otherwise an entry without a label would count as HD.
    m_hd = i >= 0 && !m_hdTypeName.empty() && m_labels[static_cast<std::size_t>(i)] == m_hdTypeName;
}
