/*
 * Sizes, writes, reads, compares and assigns sub-configurations, using the element loops inherited
 * from CConfigBaseType behind a one-byte header instead of three. Reading and writing therefore
 * share the element format of full images, and only the header handling differs. The two concrete
 * classes add the type id to the shared assignment.
 */
#include "registers/custom_config_base.h"

#include <limits>

CCustomConfigBaseType::CCustomConfigBaseType(std::uint32_t typeId) : CConfigBaseType(typeId, kSubConfigurationBlockSize)
{
}

std::uint32_t CCustomConfigBaseType::GetSubImageSize(int mask) const
{
    const std::uint32_t elements = GetElementsSize(mask);
    return elements > std::numeric_limits<std::uint32_t>::max() - kSubImageHeaderSize
               ? std::numeric_limits<std::uint32_t>::max()
               : kSubImageHeaderSize + elements;
}

std::uint32_t CCustomConfigBaseType::GetImageSize(int mask) const
{
    const std::uint32_t size = GetSubImageSize(mask);
    // The sub-image size already counts one header byte, so 2 more give the 3 of a full image; a
    // size too near the maximum is returned unchanged rather than wrapped.
    return size > std::numeric_limits<std::uint32_t>::max() - 2 ? size : size + 2;
}

int CCustomConfigBaseType::WriteImage(RegisterBuffer buffer, int mask, std::uint32_t& written) const
{
    written = 0;
    if (buffer.size() < kSubImageHeaderSize)
        return kImageOverrun;
    buffer[0] = kSubImageVersion;
    std::uint32_t end = 0;
    const int result = WriteElements(buffer, kSubImageHeaderSize, mask, end);
    if (result != kImageOk)
        return result;
    written = end;
    return kImageOk;
}

int CCustomConfigBaseType::ReadImage(RegisterBytes image, std::uint32_t& consumed, CUpdateObject* changes)
{
    consumed = 0;
    if (image.size() < kSubImageHeaderSize) {
        consumed = kSubImageHeaderSize;
        return kImageOverrun;
    }
    // The sub-image has only a version byte, so the present header byte is passed back in to keep
    // it.
    SetHeaderFields(GetHeaderByte(), image[0]);
    return ReadElements(image, kSubImageHeaderSize, consumed, changes);
}

bool CCustomConfigBaseType::HasEqualRegisters(const CCustomConfigBaseType& other) const
{
    // With equal counts and unique keys, finding each of this set's keys in the other proves that
    // the other has no extra one, so a single pass is enough.
    if (GetMap().GetCount() != other.GetMap().GetCount())
        return false;
    Iteration iteration(GetMap());
    if (!iteration)
        return false;
    CBasicEntryClass* entry = nullptr;
    unsigned key = 0;
    Map::Cursor cursor; // sets of one class list their keys in the same order
    while (iteration.Next(entry, key)) {
        const CBasicEntryClass* theirs = other.FindEntry(key, cursor);
        if (theirs == nullptr || !entry->IsEqual(*theirs))
            return false;
    }
    return true;
}

CCustomConfigBaseType& CCustomConfigBaseType::operator=(const CCustomConfigBaseType& other)
{
    CConfigBaseType::operator=(other);
    return *this;
}

CCustomSystemConfig& CCustomSystemConfig::operator=(const CCustomSystemConfig& other)
{
    CCustomConfigBaseType::operator=(other);
    // Set separately, after the shared assignment, so that the type id follows the source as well.
    SetTypeId(other.GetTypeId());
    return *this;
}

CCustomOperationConfig& CCustomOperationConfig::operator=(const CCustomOperationConfig& other)
{
    CCustomConfigBaseType::operator=(other);
    SetTypeId(other.GetTypeId());
    return *this;
}
