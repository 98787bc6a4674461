// The bounded most-recently-used text list and its place in the settings.
#include "util/history_list.h"

#include "platform/format.h"

#include <algorithm>

namespace {

constexpr std::string_view kSection = "HistoryList";
// Also serves as the default when a key is missing, so a slot never written and a slot saved as
// unused read the same.
constexpr std::string_view kEmptySlot = "~#~";

} // namespace

CHistoryList::CHistoryList(int maxCount, std::string name, bool saveOnDestroy, bool load, IProfileStrings* settings)
    : m_maxCount(std::max(maxCount, 0)), m_name(std::move(name)), m_saveOnDestroy(saveOnDestroy), m_settings(settings)
{
    if (load)
        Load();
}

CHistoryList::~CHistoryList()
{
    if (m_saveOnDestroy)
        Save();
}

void CHistoryList::Add(std::string_view text)
{
    if (text.empty())
        return;
    // Removing before inserting turns a repeat into a move: adding C to A, B, C gives C, A, B.
    std::erase(m_entries, std::string(text));
    m_entries.emplace_front(text);
    while (static_cast<int>(m_entries.size()) > m_maxCount)
        m_entries.pop_back();
}

void CHistoryList::Assign(const CHistoryList& other)
{
    if (&other != this)
        m_entries = other.m_entries;
}

std::string CHistoryList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_entries[static_cast<std::size_t>(index)];
}

void CHistoryList::Load()
{
    m_entries.clear();
    if (m_settings == nullptr)
        return;
    for (int k = 0; k < m_maxCount; ++k) {
        std::string value = m_settings->GetString(kSection, KeyOf(k), kEmptySlot);
        // Unused slots are skipped, so gaps close: texts in slots 00 and 02 become entries 0 and
        // 1, and the next Save writes them to 00 and 01.
        if (value != kEmptySlot)
            m_entries.push_back(std::move(value));
    }
}

void CHistoryList::Save() const
{
    if (m_settings == nullptr)
        return;
    // Writes the unused slots too; otherwise texts saved earlier by a longer list would come back
    // at the next Load.
    for (int k = 0; k < m_maxCount; ++k) {
        const std::string_view value =
            k < GetCount() ? std::string_view(m_entries[static_cast<std::size_t>(k)]) : kEmptySlot;
        m_settings->SetString(kSection, KeyOf(k), value);
    }
}

std::string CHistoryList::KeyOf(int index) const
{
    // With the name "LRL" index 3 gives "HistoryList\LRL\03", without a name just "03". Load and
    // Save both depend on this form.
    const std::string prefix = m_name.empty() ? std::string() : platform::Format("HistoryList\\%s\\", m_name);
    return platform::Format("%s%02d", prefix, index);
}
