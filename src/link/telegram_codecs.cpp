// The field codecs of CBasicTelegram. Every read stays within the telegram's
// data (L, limited to the data block) and every write within the room that
// still leaves space for the CRC; a field that does not fit is an error.
#include <algorithm>
#include <cstring>

#include "link/telegram.h"
#include "platform/cp1252.h"

namespace {

// Taking unsigned char keeps Windows-1252 bytes above 0x7F positive. The fixed set does not depend
// on the locale, and a no-break space (0xA0) does not count as blank.
bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Cuts the end first. Text made only of blanks brings end down to 0, so the second loop stops at
// once and the result is empty.
std::string Trimmed(const std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && IsBlank(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::size_t begin = 0;
    while (begin < end && IsBlank(static_cast<unsigned char>(text[begin])))
        ++begin;
    return text.substr(begin, end - begin);
}

} // namespace

bool CBasicTelegram::FitsRead(int pos, int size) const
{
    // The sum is made in 64 bits, so a position near the largest int cannot wrap to a negative
    // number and pass. With 10 readable bytes, two bytes at position 8 fit and two at position 9
    // do not.
    return pos >= 0 && size >= 0 && static_cast<long long>(pos) + size <= GetReadableLength();
}

bool CBasicTelegram::FitsWrite(int pos, int size) const
{
    return pos >= 0 && size >= 0 && static_cast<long long>(pos) + size <= GetWritableLength();
}

void CBasicTelegram::Grow(int count)
{
    // L grows by the count alone, wherever the bytes went. Callers therefore ask for growth only
    // when the field starts at the present end of the data.
    SetLength(GetLength() + count);
}

bool CBasicTelegram::TransferByte(int& pos, std::uint8_t& value, bool write, bool grow)
{
    int wide = value;
    const bool ok = TransferInt(pos, wide, write, 1, true, grow);
    // TransferInt sign-extends, so a byte 0xF0 arrives as -16; the cast brings back 0xF0. After a
    // failed read the value is 0.
    if (!write)
        value = static_cast<std::uint8_t>(wide);
    return ok;
}

bool CBasicTelegram::TransferInt(int& pos, int& value, bool write, int size, bool bigEndian, bool grow)
{
    // A size below 1 fails without moving pos. A size above 4 is handled as 4, and pos then moves
    // by 4 as well.
    if (size < 1)
        return false;
    size = std::min(size, 4);
    const int start = pos;
    // The position moves on even if the field does not fit. After a read past the end, the
    // following fields then fail too instead of picking up bytes that belong to the missing one.
    pos += size;
    if (write) {
        if (!FitsWrite(start, size))
            return false;
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < size; ++i) {
            // For 0x1234 in two bytes the big-endian shifts are 8 then 0, giving 12 34; the
            // little-endian ones are 0 then 8, giving 34 12.
            const int shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
            GetData()[start + i] = static_cast<std::uint8_t>(bits >> shift);
        }
        if (grow)
            Grow(size);
        return true;
    }
    if (!FitsRead(start, size)) {
        value = 0;
        return false;
    }
    std::uint32_t bits = 0;
    for (int i = 0; i < size; ++i) {
        const int shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
        bits |= static_cast<std::uint32_t>(GetData()[start + i]) << shift;
    }
    if (size < 4) {
        // Two bytes 0xFFFE have bit 0x8000 set, so 0xFFFF0000 is added and the result is -2. Four
        // bytes fill the int already.
        const std::uint32_t signBit = 1u << (8 * size - 1);
        if (bits & signBit)
            bits |= ~((signBit << 1) - 1); // sign-extend from bit 7, 15 or 23
    }
    value = static_cast<int>(bits);
    return true;
}

std::uint8_t CBasicTelegram::ReadByte(int& pos)
{
    std::uint8_t value = 0;
    // The result is dropped, so a caller cannot tell a missing byte from a stored 0; pos moves by
    // one in both cases.
    TransferByte(pos, value, false, false);
    return value;
}

std::int16_t CBasicTelegram::ReadInt16(int& pos, bool bigEndian)
{
    int value = 0;
    TransferInt(pos, value, false, 2, bigEndian, false);
    return static_cast<std::int16_t>(value);
}

std::int32_t CBasicTelegram::ReadInt32(int& pos, bool bigEndian)
{
    int value = 0;
    TransferInt(pos, value, false, 4, bigEndian, false);
    return value;
}

bool CBasicTelegram::AppendInt16(int& pos, std::int16_t value, bool bigEndian)
{
    int wide = value;
    // If the field does not fit, L stays as it was but pos has still moved by 2.
    return TransferInt(pos, wide, true, 2, bigEndian, true);
}

bool CBasicTelegram::AppendInt32(int& pos, std::int32_t value, bool bigEndian)
{
    int wide = value;
    return TransferInt(pos, wide, true, 4, bigEndian, true);
}

int CBasicTelegram::GetSignedByte(int index) const
{
    if (!FitsRead(index, 1))
        return 0;
    return static_cast<std::int8_t>(GetData()[index]);
}

bool CBasicTelegram::SetData(int offset, const void* bytes, int count, bool grow)
{
    // A null pointer is accepted only with a count of 0, and even then the offset must lie within
    // the writable room.
    if (count < 0 || (count > 0 && bytes == nullptr) || !FitsWrite(offset, count))
        return false;
    if (count > 0)
        std::memcpy(GetData() + offset, bytes, static_cast<std::size_t>(count));
    if (grow)
        Grow(count);
    return true;
}

bool CBasicTelegram::SetString(int offset, std::string_view text, int maximum, bool grow)
{
    // Converted before cutting, so the maximum counts Windows-1252 bytes and the cut cannot split
    // a UTF-8 sequence. A negative maximum counts as 0, and no terminator is added.
    const std::string narrow = platform::Utf8ToCp1252(text);
    const int count =
        static_cast<int>(std::min<std::size_t>(narrow.size(), static_cast<std::size_t>(std::max(maximum, 0))));
    return SetData(offset, narrow.data(), count, grow);
}

// The field is a little-endian 16-bit count followed by that many Windows-1252 bytes. Trimming
// applies to writing only and leaves the caller's text unchanged.
bool CBasicTelegram::TransferString16(int& pos, std::string& text, bool write, bool grow, bool trim)
{
    if (write) {
        std::string narrow = platform::Utf8ToCp1252(text);
        if (trim)
            narrow = Trimmed(narrow);
        if (narrow.size() > 0x7FFF)
            narrow.resize(0x7FFF); // the count is read back as a signed 16-bit number
        const int count = static_cast<int>(narrow.size());
        // The whole field must fit, or nothing of it is written.
        if (!FitsWrite(pos, 2 + count)) {
            pos += 2 + count;
            return false;
        }
        int length = count;
        // Room was checked above for the whole field, so the result is not needed. The call also
        // moves pos past the count, which is where the text bytes go.
        TransferInt(pos, length, true, 2, false, true); // the count always grows L
        if (count > 0) {
            std::memcpy(GetData() + pos, narrow.data(), static_cast<std::size_t>(count));
            if (grow)
                Grow(count);
        }
        pos += count;
        return true;
    }

    text.clear();
    int count = 0;
    if (!TransferInt(pos, count, false, 2, false, false))
        return false;
    if (count < 0)
        return false; // no text is that long; only the count field is passed
    const int start = pos;
    pos += count;
    if (count == 0)
        return true;
    if (!FitsRead(start, count))
        return false;
    const auto* first = reinterpret_cast<const char*>(GetData() + start);
    const std::string_view field(first, static_cast<std::size_t>(count));
    // Text ends at the first zero byte, or fills the field if there is none. A count of 5 over
    // "AB", a zero and "CD" yields "AB", while pos still passes all 7 bytes.
    text = platform::Cp1252ToUtf8(field.substr(0, field.find('\0')));
    return true;
}
