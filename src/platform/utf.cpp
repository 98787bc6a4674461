/*
 * Converts, measures and compares text by decoding UTF-8 one character at a time, so these
 * operations agree on what malformed bytes turn into. DecodeOne moves the position forward on
 * every call, which is what ends the loops built on it. Utf8PrefixForBytes needs no decoding and
 * looks only at byte patterns, while Utf16ToUtf8 joins surrogate pairs itself before encoding.
 */
#include "platform/utf.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at bytes[pos]; advances pos. Malformed input yields
// U+FFFD and consumes exactly one byte, so decoding always progresses.
char32_t DecodeOne(std::string_view bytes, std::size_t& pos, bool& valid)
{
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    valid = true;
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this sequence length; anything below it is an overlong form,
    // rejected after the loop.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        valid = false;
        return kReplacement;
    }
    // Checked before the continuation bytes are read, so the loop below stays inside the text. E2
    // 82 at the end gives two U+FFFD, one for each byte.
    if (pos + extra >= bytes.size()) { // truncated sequence
        ++pos;
        valid = false;
        return kReplacement;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto cont = static_cast<unsigned char>(bytes[pos + i]);
        if ((cont & 0xC0) != 0x80) {
            // Skips the lead byte only, so the byte that broke the sequence is decoded afresh and
            // a valid character there survives.
            ++pos;
            valid = false;
            return kReplacement;
        }
        cp = (cp << 6) | (cont & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum of 0x80, and ED A0 80 to the surrogate 0xD800; both
    // are refused.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        valid = false;
        return kReplacement;
    }
    pos += extra + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t UnitsOf(char32_t cp)
{
    return cp >= 0x10000 ? 2 : 1;
}

// The UTF-16 code unit sequence of one character, for ordering.
void UnitsOf(char32_t cp, char16_t (&units)[2], std::size_t& count)
{
    if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits 0x200
        // give DE00.
        const char32_t v = cp - 0x10000;
        units[0] = static_cast<char16_t>(0xD800 + (v >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<char16_t>(cp);
        count = 1;
    }
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for the whole result, as no character takes more UTF-16 units than UTF-8 bytes.
    out.reserve(utf8.size());
    bool valid = true;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char16_t units[2];
        std::size_t count = 0;
        UnitsOf(DecodeOne(utf8, pos, valid), units, count);
        out.append(units, count);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // A high surrogate pairs only with a low one directly after it; any other surrogate
        // becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    bool valid = true;
    for (std::size_t pos = 0; pos < utf8.size();)
        units += UnitsOf(DecodeOne(utf8, pos, valid));
    return units;
}

std::size_t Utf8PrefixForUtf16Units(std::string_view utf8, std::size_t maxUnits)
{
    std::size_t units = 0;
    bool valid = true;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Decodes on a copy of the position, so a character that does not fit stays out of the
        // prefix. With maxUnits 1, a leading U+1F600 gives 0.
        std::size_t next = pos;
        const std::size_t need = UnitsOf(DecodeOne(utf8, next, valid));
        if (units + need > maxUnits)
            break;
        units += need;
        pos = next;
    }
    return pos;
}

std::size_t Utf8PrefixForBytes(std::string_view utf8, std::size_t maxBytes)
{
    if (utf8.size() <= maxBytes)
        return utf8.size();
    // The text is longer than maxBytes here, so reading the byte at the cut is in range. For 61 E2
    // 82 AC and a limit of 3, the cut moves from 3 to 1.
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the lead byte of the character that straddles the cut.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// Byte order would differ: U+FF5E sorts before U+1F600 in UTF-8, but after it here, because FF5E
// is greater than D83D.
int CompareUtf16Units(std::string_view a, std::string_view b)
{
    std::size_t pa = 0, pb = 0;
    bool valid = true;
    char16_t ua[2], ub[2];
    std::size_t na = 0, nb = 0, ia = 0, ib = 0;
    while (true) {
        // Fetches the next character only when the units of the current one are used up; each side
        // advances on its own.
        if (ia == na) {
            if (pa >= a.size())
                na = 0;
            else
                UnitsOf(DecodeOne(a, pa, valid), ua, na);
            ia = 0;
        }
        if (ib == nb) {
            if (pb >= b.size())
                nb = 0;
            else
                UnitsOf(DecodeOne(b, pb, valid), ub, nb);
            ib = 0;
        }
        // A count still zero after the refill means that text has ended, so a text that is a
        // prefix of the other sorts first.
        const bool endA = na == 0, endB = nb == 0;
        if (endA || endB)
            return endA == endB ? 0 : (endA ? -1 : 1);
        if (ua[ia] != ub[ib])
            return ua[ia] < ub[ib] ? -1 : 1;
        ++ia, ++ib;
    }
}

bool IsValidUtf8(std::string_view bytes)
{
    // The flag is tested rather than the decoded character, so a U+FFFD properly encoded in the
    // text still counts as valid.
    bool valid = true;
    for (std::size_t pos = 0; pos < bytes.size();) {
        DecodeOne(bytes, pos, valid);
        if (!valid)
            return false;
    }
    return true;
}

} // namespace platform
