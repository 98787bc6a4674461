/*
 * Resets, tests and finds register entries through the set's map, which holds them as pointers;
 * both whole-set walks use a scoped iteration.
 */
#include "registers/basic_base.h"

void CBasicBase::ResetAll()
{
    SetHeaderFields(0, 0);
    Iteration iteration(m_map);
    CBasicEntryClass* entry = nullptr;
    unsigned key = 0;
    while (iteration.Next(entry, key))
        entry->Reset();
}

bool CBasicBase::IsAllDefault() const
{
    Iteration iteration(m_map);
    CBasicEntryClass* entry = nullptr;
    unsigned key = 0;
    while (iteration.Next(entry, key)) {
        if (!entry->IsDefault())
            return false;
    }
    // Also reached when the loop never ran, so true does not prove that entries were examined.
    return true;
}

bool CBasicBase::AddEntry(unsigned key, CBasicEntryClass* entry)
{
    // The null test comes first, so a null entry never reaches the map.
    return entry != nullptr && m_map.Add(key, entry);
}

CBasicEntryClass* CBasicBase::FindEntry(unsigned key) const
{
    CBasicEntryClass* entry = nullptr;
    return m_map.Lookup(key, entry) ? entry : nullptr;
}

CBasicEntryClass* CBasicBase::FindEntry(unsigned key, Map::Cursor& cursor) const
{
    CBasicEntryClass* entry = nullptr;
    return m_map.Lookup(key, entry, cursor) ? entry : nullptr;
}
