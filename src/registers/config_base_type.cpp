/*
 * Creates, resets and copies a register set. Both copies walk the source's map and look up each
 * key here, so registers missing from this set are skipped. CopyGroup overlays selected registers
 * on the current values, while assignment resets first and then takes every shared register.
 */
#include "registers/config_base_type.h"

#include "registers/update_object.h"

CConfigBaseType::CConfigBaseType(std::uint32_t typeId, std::size_t blockSize) : CBasicBase(blockSize), m_typeId(typeId)
{
    SetHeaderFields(kImageHeaderByte, kImageVersion);
}

void CConfigBaseType::ResetAll()
{
    CBasicBase::ResetAll();
    SetHeaderFields(kImageHeaderByte, kImageVersion);
    // A reset drops the type id given to the constructor and returns to 50.
    m_typeId = kDefaultTypeId;
}

bool CConfigBaseType::IsInGroup(int mask, const CBasicEntryClass& entry)
{
    // Needed although -1 has every bit set: the switch rejects categories outside the three
    // groups.
    if (mask == kAllGroups)
        return true;
    switch (entry.GetCategory()) {
    case kFlagSystemSettings:
    case kFlagSystemSubGroupA:
    case kFlagSystemSubGroupB:
        return (mask & kSystemGroup) != 0;
    case kFlagOperationSettings:
        return (mask & kOperationGroup) != 0;
    case kFlagConfigGroup37:
        return (mask & kGroup37) != 0;
    default:
        return false;
    }
}

int CConfigBaseType::CopyGroup(const CConfigBaseType& source, int mask)
{
    int copied = 0;
    Iteration iteration(source.GetMap());
    CBasicEntryClass* entry = nullptr;
    unsigned key = 0;
    Map::Cursor cursor; // sets of one class list their keys in the same order
    while (iteration.Next(entry, key)) {
        if (!IsInGroup(mask, *entry))
            continue;
        // Only registers found here are counted, so the result can be below the number selected.
        if (CBasicEntryClass* mine = FindEntry(key, cursor)) {
            mine->CopyFrom(*entry);
            ++copied;
        }
    }
    return copied;
}

CConfigBaseType& CConfigBaseType::operator=(const CConfigBaseType& other)
{
    // Resetting first would lose the very values to be copied.
    if (&other == this)
        return *this;
    ResetAll();
    // Must follow ResetAll, which would overwrite the copied header byte and version.
    SetHeaderFields(other.GetHeaderByte(), other.GetVersion());
    Iteration iteration(other.GetMap());
    CBasicEntryClass* entry = nullptr;
    unsigned key = 0;
    Map::Cursor cursor; // sets of one class list their keys in the same order
    while (iteration.Next(entry, key)) {
        if (CBasicEntryClass* mine = FindEntry(key, cursor))
            mine->CopyFrom(*entry);
    }
    return *this;
}
