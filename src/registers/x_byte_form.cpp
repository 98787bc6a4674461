/*
 * Reads an X-byte header to find where the value starts and how long the element is, and gives the
 * lengths by which a caller steps from one register value to the next.
 */
#include "registers/x_byte_form.h"

#include <algorithm>

namespace xbyte {

Element ReadElement(RegisterBytes bytes)
{
    Element e;
    if (bytes.size() < 2) {
        // Not even the form can be read: an element takes at least 3 bytes.
        e.length = 3;
        return e;
    }
    e.form = bytes[1] >> 6;
    switch (e.form) {
    case kFormByte:
        e.dataOffset = 2;
        e.dataCount = 1;
        e.length = 3;
        break;
    case kFormCounted:
        e.dataOffset = 3;
        if (bytes.size() < 3) {
            e.length = 3;
            return e;
        }
        // A count byte of 5 gives length 8: two bytes of number and form, the count, five value
        // bytes.
        e.dataCount = bytes[2];
        e.length = e.dataCount + 3;
        break;
    case kFormLong:
        e.dataOffset = 4;
        if (bytes.size() < 4) {
            e.length = 4;
            return e;
        }
        e.dataCount = ReadLe16(bytes.data() + 2);
        e.length = e.dataCount + 4;
        break;
    default:
        e.dataOffset = 2;
        e.length = 0;
        // Complete despite length 0: a loop advancing by length would stand still here, so the
        // form or length must be tested too.
        e.complete = true;
        return e;
    }
    e.complete = e.length <= bytes.size();
    return e;
}

void WriteHeader(RegisterBuffer element, unsigned form, std::uint32_t dataCount)
{
    // The count is cut to its field: 300 in the counted form would be stored as 44. The byte form
    // has no count to write.
    element[1] = static_cast<std::uint8_t>((element[1] & 0x3F) | (form << 6));
    if (form == kFormCounted)
        element[2] = static_cast<std::uint8_t>(dataCount);
    else if (form == kFormLong)
        WriteLe16(element.data() + 2, dataCount);
}

} // namespace xbyte

std::uint32_t XByteLength(RegisterBytes element)
{
    return xbyte::ReadElement(element).length;
}

std::uint32_t GetRawElementLength(unsigned kind, RegisterBytes bytes, bool xByte)
{
    if (xByte)
        return XByteLength(bytes);
    if (kind == 0)
        return 4;
    if (kind == 1) {
        const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
        return static_cast<std::uint32_t>(zero - bytes.begin()) + 1;
    }
    return 0;
}
