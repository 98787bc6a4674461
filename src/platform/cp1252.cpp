#include "platform/cp1252.h"

#include "platform/utf.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Characters of the bytes 0x80..0x9F; the five bytes without a character keep
// their C1 control of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

char16_t CharacterOf(unsigned char byte)
{
    return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : char16_t(byte);
}

// The byte of a character, or -1 when the code page has none.
int ByteOf(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == unit)
            return static_cast<int>(0x80 + i);
    return -1;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    std::u16string wide;
    wide.reserve(cp1252.size());
    for (const char c : cp1252)
        wide += CharacterOf(static_cast<unsigned char>(c));
    return Utf16ToUtf8(wide);
}

std::string Utf8ToCp1252(std::string_view utf8, bool* usedDefault)
{
    if (usedDefault)
        *usedDefault = false;
    // Malformed UTF-8 arrives here as U+FFFD, which the code page lacks.
    const std::u16string wide = Utf8ToUtf16(utf8);
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t unit = wide[i];
        int byte = ByteOf(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            ++i; // one character outside the BMP becomes one '?'
            byte = -1;
        }
        if (byte < 0) {
            byte = '?';
            if (usedDefault)
                *usedDefault = true;
        }
        out += static_cast<char>(byte);
    }
    return out;
}

} // namespace platform
