/*
 * Converts GUIDs between the struct, their 16 bytes in memory order and text. GuidFromText picks
 * the reader: a '{' anywhere leads to the strict ParseBraced, anything else to lenient hex pairs
 * that pass through GuidFromBytes. Bytes are taken apart and joined with shifts, so the result
 * does not depend on the machine's byte order.
 */
#include "util/guid_text.h"

#include "platform/hex_digit.h"
#include "platform/utf.h"

#include <cstdio>

namespace {

bool IsTrimmedSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsTrimmedSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimmedSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads `digits` hex digits at text[pos]; false when any of them is not one.
bool ReadHex(std::u16string_view text, std::size_t pos, std::size_t digits, std::uint32_t& value)
{
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        // There is no bounds check here; the caller must have made sure that pos + digits lies
        // within the text.
        const int v = HexDigitValue(text[pos + i]);
        if (v < 0)
            return false;
        value = (value << 4) | static_cast<std::uint32_t>(v);
    }
    return true;
}

// Strictly "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and nothing around it.
bool ParseBraced(std::u16string_view text, Guid& guid)
{
    // The length is tested first so that the fixed indexes exist: 32 digits, four dashes and two
    // braces make 38.
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
        text[19] != u'-' || text[24] != u'-')
        return false;
    // Filled in a local, so a text refused halfway leaves the caller's guid as it was.
    Guid parsed;
    std::uint32_t value = 0;
    if (!ReadHex(text, 1, 8, parsed.Data1))
        return false;
    if (!ReadHex(text, 10, 4, value))
        return false;
    parsed.Data2 = static_cast<std::uint16_t>(value);
    if (!ReadHex(text, 15, 4, value))
        return false;
    parsed.Data3 = static_cast<std::uint16_t>(value);
    // The first two bytes of Data4 form the fourth group, at 20 and 22; the dash at 24 is skipped
    // and the other six follow from 25.
    const std::size_t bytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        if (!ReadHex(text, bytePositions[i], 2, value))
            return false;
        parsed.Data4[i] = static_cast<std::uint8_t>(value);
    }
    guid = parsed;
    return true;
}

// One byte from a pair read like "%02X": leading hex digits, 0 when there are none.
std::uint8_t PairValue(char16_t first, char16_t second)
{
    const int high = HexDigitValue(first);
    if (high < 0)
        return 0;
    const int low = HexDigitValue(second);
    // A lone first digit counts as the value itself, not as the high half: "7G" gives 7, not 0x70.
    if (low < 0)
        return static_cast<std::uint8_t>(high);
    return static_cast<std::uint8_t>(high * 16 + low);
}

} // namespace

std::array<std::uint8_t, 16> GuidToBytes(const Guid& guid)
{
    std::array<std::uint8_t, 16> bytes{};
    // Lowest byte first: Data1 0x00112233 becomes 33 22 11 00.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(guid.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = static_cast<std::uint8_t>(guid.Data2 >> (8 * i));
        bytes[6 + i] = static_cast<std::uint8_t>(guid.Data3 >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = guid.Data4[i];
    return bytes;
}

Guid GuidFromBytes(const std::array<std::uint8_t, 16>& bytes)
{
    Guid guid;
    // The |= relies on Data1 starting at 0 through its default initializer.
    for (int i = 0; i < 4; ++i)
        guid.Data1 |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    guid.Data2 = static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8));
    guid.Data3 = static_cast<std::uint16_t>(bytes[6] | (bytes[7] << 8));
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = bytes[8 + i];
    return guid;
}

std::string GuidToText(const Guid* guid)
{
    if (!guid)
        return {};
    char text[64];
    const auto& d = guid->Data4;
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid->Data1), static_cast<unsigned>(guid->Data2),
                  static_cast<unsigned>(guid->Data3), d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
    return text;
}

bool GuidFromText(std::string_view text, Guid& guid)
{
    guid = Guid{};
    // Converted so that the lengths 38 and 32 are compared with UTF-16 units, not with UTF-8
    // bytes.
    const std::u16string wide = platform::Utf8ToUtf16(text);
    const std::u16string_view trimmed = Trim(wide);
    if (trimmed.empty())
        return false;
    // A brace commits the text to the strict form; one in the wrong place fails instead of being
    // read as pairs.
    if (trimmed.find(u'{') != std::u16string_view::npos)
        return ParseBraced(trimmed, guid);
    if (trimmed.size() != 32)
        return false;
    std::array<std::uint8_t, 16> bytes{};
    // The pairs are in memory order, so a text starting "33221100" gives Data1 0x00112233, which
    // the braced form writes as "00112233".
    for (std::size_t i = 0; i < 16; ++i)
        bytes[i] = PairValue(trimmed[2 * i], trimmed[2 * i + 1]);
    guid = GuidFromBytes(bytes);
    return true;
}
