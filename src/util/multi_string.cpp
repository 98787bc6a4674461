/*
 * Keeps several texts in one buffer, separated by single zeros and followed by a tail of zeros. No
 * length is stored: Content finds the end by stepping back over the tail, and part positions,
 * counts and used length are worked out from that. Writers therefore have to leave only zeros
 * behind the content, which is why they clear the buffer before writing. Capacities and lengths
 * are in units, offsets in bytes; in the wide variant, which holds UTF-8 but counts UTF-16 units,
 * the two differ. An empty part at the very end merges with the tail and is not counted.
 */
#include "util/multi_string.h"

#include "platform/utf.h"
#include "util/single_int_scan.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Case folding for part look-ups: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic capitals, which covers the names and number types kept in multi-strings.
char16_t FoldCase(char16_t unit)
{
    if (unit >= u'A' && unit <= u'Z')
        return static_cast<char16_t>(unit + 0x20);
    // Latin-1 capitals lie 0x20 below their small letters; 0xD7, in the middle of the range, is
    // the multiplication sign and has no case.
    if (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7)
        return static_cast<char16_t>(unit + 0x20);
    const bool even = unit % 2 == 0;
    // In these ranges a capital has an even code and its small letter follows it: U+0100 becomes
    // U+0101.
    if (((unit >= 0x100 && unit <= 0x137) || (unit >= 0x14A && unit <= 0x177)) && even)
        return static_cast<char16_t>(unit + 1);
    // Here the capitals are the odd codes: U+0139 becomes U+013A. U+0178 lies in neither group and
    // stays unchanged.
    if (((unit >= 0x139 && unit <= 0x148) || (unit >= 0x179 && unit <= 0x17E)) && !even)
        return static_cast<char16_t>(unit + 1);
    // U+03A2 is unassigned, a gap among the Greek capitals.
    if (unit >= 0x391 && unit <= 0x3A9 && unit != 0x3A2)
        return static_cast<char16_t>(unit + 0x20);
    if (unit >= 0x410 && unit <= 0x42F)
        return static_cast<char16_t>(unit + 0x20);
    // These Cyrillic capitals lie 0x50 below their small letters, unlike the main alphabet above:
    // U+0401 becomes U+0451.
    if (unit >= 0x400 && unit <= 0x40F)
        return static_cast<char16_t>(unit + 0x50);
    return unit;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    // Compared as UTF-16, so that FoldCase sees whole letters and not the single bytes of a UTF-8
    // sequence. Texts of different length are unequal, as std::equal gets both ends.
    const std::u16string wa = platform::Utf8ToUtf16(a);
    const std::u16string wb = platform::Utf8ToUtf16(b);
    return std::equal(wa.begin(), wa.end(), wb.begin(), wb.end(),
                      [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

// The parts are views into content, which must outlive them. "a\0\0b" gives "a", "" and "b"; an
// empty content gives no part at all, not one empty part.
std::vector<std::string_view> SplitParts(std::string_view content)
{
    std::vector<std::string_view> parts;
    if (content.empty())
        return parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t zero = content.find('\0', start);
        if (zero == std::string_view::npos) {
            parts.push_back(content.substr(start));
            return parts;
        }
        parts.push_back(content.substr(start, zero - start));
        start = zero + 1;
    }
}

} // namespace

template <typename T>
TBasicMultiString<T>::TBasicMultiString(char* buffer, std::size_t capacity) requires std::same_as<T, char>
    : m_buffer(buffer), m_capacity(buffer != nullptr ? capacity : 0)
{
    // The caller's buffer must have capacity + 1 bytes, as the terminator goes behind the
    // capacity. What the buffer already holds is kept as content.
    if (m_buffer != nullptr)
        m_buffer[m_capacity] = 0;
}

template <typename T>
std::string_view TBasicMultiString<T>::Content() const
{
    if (m_buffer == nullptr)
        return {};
    // Starts at the terminator and steps back over the zero tail: the bytes a 0 b 0 0 0 give an
    // end of 3. Zeros between parts stay, since a non-zero byte follows them.
    std::size_t end = BufferSizeFor(m_capacity) - 1;
    while (end > 0 && m_buffer[end - 1] == 0)
        --end;
    return {m_buffer, end};
}

template <typename T>
void TBasicMultiString<T>::WriteContent(std::string_view content)
{
    // Clearing first provides the zero tail. The content must not point into this buffer, or it
    // would be wiped before the copy, and it must already be cut to the capacity, as nothing
    // checks its size here.
    Clear();
    if (m_buffer != nullptr && !content.empty())
        std::memcpy(m_buffer, content.data(), content.size());
}

template <typename T>
std::string TBasicMultiString<T>::PrepareText(std::string_view text)
{
    // Anything from the first zero on is dropped, because a zero inside the text would split the
    // part in two.
    return Units::Prepare(text.substr(0, text.find('\0')));
}

template <typename T>
typename TBasicMultiString<T>::PartPosition TBasicMultiString<T>::LocatePart(int n) const
{
    if (n <= 0)
        return {};
    const std::string_view content = Content();
    int zeros = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == 0 && ++zeros == n)
            return {i + 1, 0};
    }
    // The first zero after the content ends its last part.
    const auto missing = static_cast<std::size_t>(n - zeros);
    // For "a\0b" and n = 3 one zero exists and two are missing, so the part would start at 3 + 2 =
    // 5 after two bytes of padding.
    return {content.size() + missing, missing};
}

template <typename T>
std::size_t TBasicMultiString<T>::PartBytesAt(std::size_t offset) const
{
    const std::string_view content = Content();
    // Covers both an empty last part and a part beyond the content, so an offset from LocatePart
    // can be passed in unchecked.
    if (offset >= content.size())
        return 0;
    const std::size_t zero = content.find('\0', offset);
    return (zero == std::string_view::npos ? content.size() : zero) - offset;
}

template <typename T>
bool TBasicMultiString<T>::IsEmpty() const
{
    return m_capacity == 0 || Content().empty();
}

template <typename T>
std::size_t TBasicMultiString<T>::CountTrailingZeros(int n) const
{
    if (m_capacity == 0)
        return 0;
    // An empty content counts as one used unit, so an empty buffer of capacity 10 has 9 trailing
    // zeros.
    std::size_t zeros = m_capacity - std::max<std::size_t>(Units::Count(Content()), 1);
    // An index with bit 0x8000 set, such as -1, asks for the tail alone. Otherwise the length of
    // part n is added, giving the room a replacement could take: "abc\0de" in capacity 16 has 10
    // free units, and 12 for n = 1.
    if ((n & 0x8000) == 0) {
        if (const char* part = GetPartPtr(n, true))
            zeros += Units::Count(part);
    }
    return zeros;
}

template <typename T>
std::size_t TBasicMultiString<T>::GetUsedLength() const
{
    const std::size_t zeros = CountTrailingZeros(-1);
    // Counts one terminator when there is room for it: "abc" in capacity 10 leaves 7 zeros and
    // uses 10 - 7 + 1 = 4 units. A full buffer uses just its capacity.
    return zeros == 0 ? m_capacity : m_capacity - zeros + 1;
}

template <typename T>
std::string_view TBasicMultiString<T>::GetUsedBytes() const
{
    const std::string_view content = Content();
    const std::size_t contentUnits = Units::Count(content);
    const std::size_t used = GetUsedLength();
    // Tail zeros are one byte per unit, so they can be added to the content's byte size even where
    // its characters take several bytes.
    const std::size_t zeros = used > contentUnits ? used - contentUnits : 0;
    return {m_buffer, content.size() + zeros};
}

template <typename T>
int TBasicMultiString<T>::GetPartCount() const
{
    const std::string_view content = Content();
    if (content.empty())
        return 0;
    return static_cast<int>(std::count(content.begin(), content.end(), '\0')) + 1;
}

template <typename T>
const char* TBasicMultiString<T>::GetPartPtr(int n, bool strict) const
{
    static const char kNoBuffer[1] = {0};
    // The non-strict result is a pointer to an empty text and never null, even without a buffer.
    const char* terminator = m_buffer != nullptr ? m_buffer + BufferSizeFor(m_capacity) - 1 : kNoBuffer;
    if (n < 0)
        return strict ? nullptr : terminator;
    const PartPosition position = LocatePart(n);
    // A part that starts at or after the end of the content is empty and has only
    // zeros after it, or lies beyond the capacity.
    if (position.offset >= Content().size())
        return strict ? nullptr : terminator;
    return m_buffer + position.offset;
}

template <typename T>
std::string TBasicMultiString<T>::GetPart(int n) const
{
    // Needed because LocatePart treats a negative index like 0 and would return the first part.
    if (n < 0)
        return {};
    const std::size_t offset = LocatePart(n).offset;
    const std::size_t bytes = PartBytesAt(offset);
    return bytes == 0 ? std::string() : std::string(m_buffer + offset, bytes);
}

template <typename T>
std::string TBasicMultiString<T>::GetPartString(int n) const requires std::same_as<T, char>
{
    return MultiStringUnits<wchar_t>::Prepare(GetPart(n));
}

template <typename T>
int TBasicMultiString<T>::ScanPart(int n, const char* format) const
{
    // A part missing at the end and a text the format does not match both give 0, so the caller
    // cannot tell them from a stored 0.
    if (GetPartPtr(n, true) == nullptr)
        return 0;
    const std::string part = GetPart(n);
    int value = 0;
    return ScanSingleInt(part.c_str(), format, value) ? value : 0;
}

template <typename T>
int TBasicMultiString<T>::FindPart(std::string_view text, bool exact) const
{
    const std::string_view content = Content();
    const std::vector<std::string_view> parts = SplitParts(content);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The exact search compares bytes, the other one folded letters. The first match wins, and
        // an empty text can match an empty part between others.
        if (exact ? parts[i] == text : EqualIgnoringCase(parts[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

template <typename T>
bool TBasicMultiString<T>::IsEqual(const TBasicMultiString& other) const
{
    // Compared by content rather than by used length, which counts a terminator
    // only when there is room for one: a text that fills one buffer exactly is the
    // same text in a larger buffer. Past its content a buffer holds only zeros, so
    // the buffers compare over their common length at once (no search for where
    // each content ends) and the rest of the longer one must be zeros.
    const std::size_t mine = m_buffer != nullptr ? BufferSizeFor(m_capacity) - 1 : 0;
    const std::size_t theirs = other.m_buffer != nullptr ? BufferSizeFor(other.m_capacity) - 1 : 0;
    const std::size_t common = std::min(mine, theirs);
    if (common > 0 && std::memcmp(m_buffer, other.m_buffer, common) != 0)
        return false;
    const std::size_t restSize = std::max(mine, theirs) - common;
    if (restSize == 0)
        return true;
    const char* rest = (mine > theirs ? m_buffer : other.m_buffer) + common;
    // Comparing the rest with itself shifted by one byte shows that each byte equals its
    // neighbour; with the first one zero, all of them are zero.
    return rest[0] == 0 && std::memcmp(rest, rest + 1, restSize - 1) == 0;
}

template <typename T>
void TBasicMultiString<T>::Clear()
{
    if (m_buffer != nullptr)
        std::memset(m_buffer, 0, BufferSizeFor(m_capacity));
}

template <typename T>
int TBasicMultiString<T>::ReplaceChar(char from, char to)
{
    if (m_buffer == nullptr)
        return 0;
    if constexpr (IsWide()) {
        // An 8-bit character names the character of that code (U+0000..U+00FF),
        // as a wide unit compared with it would. The stored UTF-8 is taken apart
        // into its units, so "\xA7" finds "§" and never a byte inside a sequence.
        const auto fromUnit = static_cast<char16_t>(static_cast<unsigned char>(from));
        const auto toUnit = static_cast<char16_t>(static_cast<unsigned char>(to));
        std::u16string units = platform::Utf8ToUtf16(Content());
        // Extended to the full capacity so that replacing a zero reaches the tail as well: "a" in
        // capacity 4 with zero replaced by '-' becomes "a---" and counts 3.
        units.resize(m_capacity, u'\0');
        int count = 0;
        for (char16_t& unit : units) {
            if (unit == fromUnit) {
                unit = toUnit;
                ++count;
            }
        }
        // The whole content is rewritten, since a replacement can change its byte length: "§"
        // takes two bytes in UTF-8, the zero that replaces it one.
        if (count > 0)
            WriteContent(platform::Utf16ToUtf8(units));
        return count;
    }
    // The capacity's units as bytes: the content, then its zero tail.
    const std::string_view content = Content();
    const std::size_t span = content.size() + (m_capacity - Units::Count(content));
    int count = 0;
    for (std::size_t i = 0; i < span; ++i) {
        if (m_buffer[i] == from) {
            m_buffer[i] = to;
            ++count;
        }
    }
    return count;
}

template <typename T>
void TBasicMultiString<T>::AssignText(std::string_view text, std::size_t count, char separator)
{
    std::string taken;
    if constexpr (IsWide()) {
        // The text is prepared before it is cut, so the count applies to the form that is stored.
        taken = Units::Prepare(text);
        taken.resize(Units::PrefixBytes(taken, count));
    } else {
        // The count cuts on a whole character too.
        taken.assign(text.substr(0, Units::PrefixBytes(text, count)));
    }
    // The second cut, now to the capacity, is what WriteContent relies on.
    taken.resize(Units::PrefixBytes(taken, m_capacity));
    WriteContent(taken);
    // Splitting happens after the cuts: "a;b" with ';' becomes the parts "a" and "b". Separators
    // at the end disappear into the zero tail, and a separator of 0 means no splitting.
    if (separator != 0)
        ReplaceChar(separator, 0);
}

template <typename T>
void TBasicMultiString<T>::AssignUtf8(std::string_view text, std::size_t count,
                                      char separator) requires std::same_as<T, char>
{
    std::string utf8 = MultiStringUnits<wchar_t>::Prepare(text);
    utf8.resize(MultiStringUnits<wchar_t>::PrefixBytes(utf8, count));
    utf8.resize(Units::PrefixBytes(utf8, m_capacity));
    WriteContent(utf8);
    if (separator != 0)
        ReplaceChar(separator, 0);
}

template <typename T>
void TBasicMultiString<T>::AssignFromUtf8(std::string_view bytes, std::size_t count,
                                          char separator) requires std::same_as<T, wchar_t>
{
    std::string text = Units::Prepare(bytes.substr(0, count));
    text.resize(Units::PrefixBytes(text, m_capacity));
    WriteContent(text);
    if (separator != 0)
        ReplaceChar(separator, 0);
}

template <typename T>
void TBasicMultiString<T>::CopyFrom(const TBasicMultiString& other)
{
    if (&other == this)
        return;
    // With equal capacities the buffers have the same size, so the copy takes content, tail and
    // terminator at once.
    if (m_capacity == other.m_capacity && m_buffer != nullptr && other.m_buffer != nullptr) {
        std::memcpy(m_buffer, other.m_buffer, BufferSizeFor(m_capacity));
        return;
    }
    Clear();
    // All or nothing: a content that does not fit leaves this multi-string empty, not cut. The
    // used length includes a terminator, so "abc" from a buffer of capacity 10 asks for 4 units
    // here.
    if (other.GetUsedLength() <= m_capacity)
        WriteContent(other.Content());
}

template <typename T>
int TBasicMultiString<T>::AppendPart(std::string_view text)
{
    // Appending an empty text leaves no trace in the content, so the next call gets the same index
    // again.
    const int index = GetPartCount();
    SetPart(index, text);
    return index;
}

template <typename T>
void TBasicMultiString<T>::SetPart(int n, std::string_view text)
{
    if (n < 0 || m_buffer == nullptr)
        return;
    // Prepared into a copy before Clear, so the text may even come from this buffer.
    const std::string part = PrepareText(text);
    // The parts are views, so they must point into this copy and not into the buffer that is about
    // to be wiped.
    const std::string old(Content());
    const std::vector<std::string_view> parts = SplitParts(old);
    Clear();

    std::size_t units = 0;
    std::size_t bytes = 0;
    // Writes one part cut to the room left and steps over its zero; false when the
    // capacity is full.
    const auto put = [&](std::string_view piece) {
        if (units >= m_capacity)
            return false;
        // What does not fit is cut from the end of the list: in capacity 6, setting part 0 of
        // "ab\0cd" to "wxyz" leaves one unit for the second part, and the result is "wxyz\0c".
        const std::size_t cut = Units::PrefixBytes(piece, m_capacity - units);
        if (cut != 0)
            std::memcpy(m_buffer + bytes, piece.data(), cut);
        // The separating zero is only stepped over, as Clear has already written it.
        bytes += cut + 1;
        units += Units::Count(piece.substr(0, cut)) + 1;
        return units < m_capacity;
    };

    bool room = true;
    // Indexes past the old parts put empty ones, which take one unit each for their zero.
    for (int i = 0; room && i < n; ++i)
        room = put(static_cast<std::size_t>(i) < parts.size() ? parts[i] : std::string_view());
    if (room)
        room = put(part);
    // The old part n is skipped and the later ones move up or down behind the new text for as long
    // as there is room.
    for (std::size_t i = static_cast<std::size_t>(n) + 1; room && i < parts.size(); ++i)
        room = put(parts[i]);
}

// The member bodies are in this file, so the variants used elsewhere have to be instantiated here.
template class TBasicMultiString<char>;
template class TBasicMultiString<wchar_t>;
