// Writing and reading configuration images (layout in config_base_type.h).
#include "registers/config_base_type.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The software types whose images are read: '2', '9', and ' ' (no type).
bool IsReadableImageType(std::uint8_t type)
{
    return type == 50 || type == 57 || type == 32;
}

// The size test comes first, so a short image is refused before bytes 0 and 2 are looked at;
// ReadImageWithVersionFixUp relies on this after a read that failed for want of a header.
bool IsImageHeaderAccepted(RegisterBytes image)
{
    return image.size() >= CConfigBaseType::kImageHeaderSize && image[0] == CConfigBaseType::kImageHeaderByte &&
           IsReadableImageType(image[2]);
}

// Images before version 4 held the nominal level and the handset gain in the low
// 16 bits only; the units now read both halves.
constexpr std::uint8_t kFirstVersionWithBothHalves = 4;
constexpr std::array<unsigned, 2> kRegistersWithBothHalves = {6, 51};

// Of the types that pass the header check, ' ' is absent here, so its images keep their values as
// read.
bool IsTypeWithSingleHalfValues(std::uint8_t type)
{
    return type == '2' || type == '3' || type == '5' || type == '9';
}

// value = low16 | low16 << 16, through the entry's fixed form (number entries only).
void CopyLowHalfIntoHighHalf(CBasicEntryClass& entry, unsigned registerNumber, CUpdateObject* changes)
{
    if (entry.GetValueKind() != kValueKindNumber)
        return;
    std::array<std::uint8_t, 4> fixed{};
    std::uint32_t written = 0;
    // A number whose fixed form is not exactly four bytes has no high half to fill and is left
    // alone.
    if (!entry.Encode(RegisterBuffer(fixed), written, false) || written != fixed.size())
        return;
    // Bytes 34 12 00 00 become 34 12 34 12, so 0x1234 turns into 0x12341234. Whatever the high
    // half held is overwritten.
    fixed[2] = fixed[0];
    fixed[3] = fixed[1];
    std::uint32_t consumed = 0;
    // Going back through Decode, rather than setting the value directly, hands the entry the
    // change object, as a normal read does.
    entry.Decode(registerNumber, RegisterBytes(fixed), consumed, changes, false);
}

} // namespace

std::uint32_t CConfigBaseType::GetElementsSize(int mask) const
{
    // The sum is kept in 64 bits so that it cannot wrap while adding; it is cut to the 32-bit
    // maximum only at the end.
    std::uint64_t size = 0;
    Iteration iteration(GetMap());
    CBasicEntryClass* entry = nullptr;
    unsigned key = 0;
    while (iteration.Next(entry, key)) {
        if (IsInGroup(mask, *entry))
            size += entry->GetEncodedSize(true);
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t CConfigBaseType::GetImageSize(int mask) const
{
    const std::uint32_t elements = GetElementsSize(mask);
    // Compared before adding, because the header's 3 bytes could otherwise wrap a size near the
    // maximum round to a tiny one.
    return elements > std::numeric_limits<std::uint32_t>::max() - kImageHeaderSize
               ? std::numeric_limits<std::uint32_t>::max()
               : kImageHeaderSize + elements;
}

// On failure end stays equal to start, although elements written before the one that did not fit
// remain in the buffer.
int CConfigBaseType::WriteElements(RegisterBuffer buffer, std::uint32_t start, int mask, std::uint32_t& end) const
{
    end = start;
    Iteration iteration(GetMap());
    if (!iteration)
        return kImageOverrun;
    std::uint32_t p = start;
    CBasicEntryClass* entry = nullptr;
    unsigned key = 0;
    while (iteration.Next(entry, key)) {
        if (!IsInGroup(mask, *entry))
            continue;
        // The first test guards the unsigned subtraction in the second; the two bytes are for the
        // register number.
        if (p > buffer.size() || buffer.size() - p < 2)
            return kImageOverrun;
        // The number goes in before Encode, which is given the same position and not the one
        // behind it. Its written count must therefore include these two bytes, as p moves on by
        // that count alone. ReadElements applies the same 14-bit mask.
        xbyte::WriteLe16(buffer.data() + p, key & 0x3FFF);
        std::uint32_t written = 0;
        const RegisterBuffer room = buffer.subspan(p);
        if (!entry->Encode(room, written, true) || written > room.size())
            return kImageOverrun;
        p += written;
    }
    end = p;
    return kImageOk;
}

int CConfigBaseType::WriteImage(RegisterBuffer buffer, int mask, std::uint32_t& written) const
{
    written = 0;
    if (buffer.size() < kImageHeaderSize)
        return kImageOverrun;
    buffer[0] = kImageHeaderByte;
    buffer[1] = kImageVersion;
    buffer[2] = static_cast<std::uint8_t>(m_typeId);
    std::uint32_t end = 0;
    const int result = WriteElements(buffer, kImageHeaderSize, mask, end);
    if (result != kImageOk)
        return result;
    written = end;
    return kImageOk;
}

int CConfigBaseType::ReadElements(RegisterBytes image, std::uint32_t start, std::uint32_t& consumed,
                                  CUpdateObject* changes)
{
    const auto size = static_cast<std::uint32_t>(image.size());
    // With 64 bits, adding an element's length cannot wrap, so the final comparison with size
    // reliably shows an overrun.
    std::uint64_t p = start;
    // An image lists its registers in the map's order: each look-up starts
    // where the last one ended.
    Map::Cursor cursor;
    while (p < size) {
        const RegisterBytes rest = image.subspan(static_cast<std::size_t>(p));
        // The element's header and length are checked before anything is decoded.
        const xbyte::Element element = xbyte::ReadElement(rest);
        if (element.length == 0) {
            // Form 11 has no length: nothing behind it can be found.
            consumed = static_cast<std::uint32_t>(p);
            return kImageOverrun;
        }
        // Moving p on before leaving makes consumed tell how far the image would have to reach:
        // with 10 bytes and a 5-byte element at offset 8, consumed is 13 and the result is
        // kImageOverrun.
        if (!element.complete) {
            p += element.length;
            break;
        }
        const unsigned key = xbyte::ReadLe16(rest.data()) & 0x3FFF;
        std::uint32_t length = element.length;
        // A number this set lacks is stepped over by the length from the element's header. For a
        // known one, Decode's own count is used and its return value ignored; a count of 0 ends
        // the read, since p would never advance.
        if (CBasicEntryClass* entry = FindEntry(key, cursor)) {
            length = 0;
            entry->Decode(key, rest, length, changes, true);
            if (length == 0) {
                consumed = static_cast<std::uint32_t>(p);
                return kImageOverrun;
            }
        }
        p += length;
    }
    consumed = static_cast<std::uint32_t>(std::min<std::uint64_t>(p, std::numeric_limits<std::uint32_t>::max()));
    return p > size ? kImageOverrun : kImageOk;
}

// Reads three bytes without a check of its own, so the caller must have tested the size first.
void CConfigBaseType::StoreImageHeader(RegisterBytes image)
{
    SetHeaderFields(image[0], image[1]);
    m_typeId = image[2];
}

int CConfigBaseType::ReadImage(RegisterBytes image, std::uint32_t& consumed, CUpdateObject* changes)
{
    consumed = 0;
    if (image.size() < kImageHeaderSize) {
        // Not even the header: the least an image takes is 3 bytes.
        consumed = kImageHeaderSize;
        return kImageOverrun;
    }
    // The header fields are kept even when they are refused.
    StoreImageHeader(image);
    // A refused header leaves every register untouched and consumed at 0.
    if (!IsImageHeaderAccepted(image))
        return kImageBadHeader;
    return ReadElements(image, kImageHeaderSize, consumed, changes);
}

int CConfigBaseType::ReadImageWithVersionFixUp(RegisterBytes image, std::uint32_t& consumed, CUpdateObject* changes)
{
    const int result = ReadImage(image, consumed, changes);
    if (!IsImageHeaderAccepted(image))
        return result;
    // This also runs when the read stopped part-way, because registers decoded up to then keep
    // their values. The result returned is still that of the read.
    if (image[1] < kFirstVersionWithBothHalves && IsTypeWithSingleHalfValues(image[2])) {
        for (const unsigned number : kRegistersWithBothHalves) {
            if (CBasicEntryClass* entry = FindEntry(number))
                CopyLowHalfIntoHighHalf(*entry, number, changes);
        }
    }
    return result;
}
