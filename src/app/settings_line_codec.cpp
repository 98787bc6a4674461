#include "app/settings_line_codec.h"

#include "platform/hex_digit.h"
#include "platform/utf.h"
#include "util/crc16.h"

#include <vector>

namespace {

constexpr char16_t kLf = 0x000A;
constexpr char16_t kCr = 0x000D;

// A hex field as the file's readers always took it: the hex digits (either case)
// from the field's start, at most width of them; a field that starts with anything
// else reads as 0. A damaged field thus gives a wrong number, which the CRC then
// catches, instead of refusing the line outright.
template <typename Char>
unsigned ScanHexField(const Char* field, std::size_t width)
{
    unsigned value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const int v = HexDigitValue(static_cast<char32_t>(field[i]));
        if (v < 0)
            break;
        value = (value << 4) | static_cast<unsigned>(v);
    }
    return value;
}

// The CRC runs over the units as little-endian bytes, independent of the host.
std::uint16_t CrcOfUnits(std::u16string_view units)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return Crc16X25(bytes.data(), bytes.size());
}

char16_t Scramble(char16_t unit)
{
    return (unit == kLf || unit == kCr) ? unit : static_cast<char16_t>(unit ^ kSettingsLineKey);
}

} // namespace

std::u16string EncodeSettingsLine(std::u16string_view plain)
{
    if (plain.empty())
        return u"\n";
    static const char kLowerHex[] = "0123456789abcdef";
    static const char kUpperHex[] = "0123456789ABCDEF";

    const std::uint16_t crc = CrcOfUnits(plain);
    std::u16string units;
    units.reserve(plain.size() + 4);
    for (char16_t u : plain)
        units += Scramble(u);
    for (int shift = 12; shift >= 0; shift -= 4)
        units += static_cast<char16_t>(kLowerHex[(crc >> shift) & 0xF]);

    std::u16string hex;
    hex.reserve(units.size() * 4 + 1);
    for (char16_t u : units) {
        for (unsigned byte : {static_cast<unsigned>(u & 0xFF), static_cast<unsigned>(u >> 8)}) {
            hex += static_cast<char16_t>(kUpperHex[byte >> 4]);
            hex += static_cast<char16_t>(kUpperHex[byte & 0xF]);
        }
    }
    hex += u'\n';
    return hex;
}

std::u16string DecodeSettingsLine(std::u16string_view hex)
{
    // Byte i is the hex pair at 2i, 2i + 1; a last odd character is ignored.
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(ScanHexField(hex.data() + 2 * i, 2));
    // Units least significant byte first; an odd last byte is a unit of its own
    // with a zero high byte. The text ends at the first zero unit.
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const unsigned high = i + 1 < bytes.size() ? bytes[i + 1] : 0u;
        const auto unit = static_cast<char16_t>(bytes[i] | (high << 8));
        if (unit == 0)
            break;
        units += unit;
    }
    if (units.size() < 5)
        return {};

    const auto expected = static_cast<std::uint16_t>(ScanHexField(units.data() + units.size() - 4, 4));
    units.resize(units.size() - 4);
    for (char16_t& u : units)
        u = Scramble(u);
    if (CrcOfUnits(units) != expected)
        return {};
    return units;
}

std::string EncodeSettingsLine(std::string_view plainUtf8)
{
    return platform::Utf16ToUtf8(EncodeSettingsLine(platform::Utf8ToUtf16(plainUtf8)));
}

std::string DecodeSettingsLine(std::string_view hex)
{
    // Hex text is ASCII; a byte outside ASCII is no digit and reads as such.
    std::u16string units(hex.size(), u'\0');
    for (std::size_t i = 0; i < hex.size(); ++i) {
        const auto byte = static_cast<unsigned char>(hex[i]);
        units[i] = byte < 0x80 ? static_cast<char16_t>(byte) : u'?';
    }
    return platform::Utf16ToUtf8(DecodeSettingsLine(std::u16string_view(units)));
}

std::string DecodeLegacySettingsLine(std::string_view line)
{
    if (line.size() < 5)
        return {};
    const auto expected = static_cast<std::uint16_t>(ScanHexField(line.data() + line.size() - 4, 4));
    std::string plain(line.substr(0, line.size() - 4));
    for (char& c : plain) {
        if (c != '=' && c != '[' && c != ']')
            c = static_cast<char>(static_cast<std::uint8_t>(c) ^ kLegacySettingsLineKey);
    }
    if (Crc16X25(plain.data(), plain.size()) != expected)
        return {};
    return plain;
}
