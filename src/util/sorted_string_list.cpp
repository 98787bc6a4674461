/*
 * Keeps the order by insertion: AddSorted looks from the front for its place, and Sort builds a
 * second list through it.
 */
#include "util/sorted_string_list.h"

#include "platform/utf.h"

CSortedStringList::Position CSortedStringList::AddSorted(const std::string& text)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (platform::CompareUtf16Units(*it, text) >= 0)
            return m_items.insert(it, text);
    }
    return m_items.insert(m_items.end(), text);
}

void CSortedStringList::AddTail(const std::string& text)
{
    m_items.push_back(text);
}

void CSortedStringList::Sort()
{
    // Each insertion scans from the front, so sorting takes quadratic time.
    CSortedStringList sorted;
    for (const auto& text : m_items)
        sorted.AddSorted(text);
    m_items = std::move(sorted.m_items);
}
