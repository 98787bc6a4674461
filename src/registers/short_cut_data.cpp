/*
 * Keeps a fixed-size raw record and the text decoded from it in step, in both directions. SetRaw
 * copies received bytes in and derives the text from them, while SetType, SetText and SetTypeThree
 * change the entry and write the text back through StoreText. Byte 0 decides through TextOffset
 * where the text starts, so the type has to be set before SetText or SetTypeThree has an effect.
 */
#include "registers/short_cut_data.h"

#include "platform/utf.h"
#include "registers/text_codecs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kPresetTextOffset = 1;
constexpr std::size_t kTypeThreeTextOffset = 3;

} // namespace

std::size_t CShortCutData::TextOffset() const
{
    switch (GetType()) {
    case kTypePreset:
        return kPresetTextOffset;
    case kTypeThree:
        return kTypeThreeTextOffset;
    default:
        return 0;
    }
}

bool CShortCutData::IsEmpty() const
{
    // The length SetType remembers does not count here: an entry it just emptied is empty, though
    // it may encode to more than two bytes.
    return m_text.empty() && std::all_of(m_raw.begin(), m_raw.end(), [](std::uint8_t b) { return b == 0; });
}

void CShortCutData::Clear()
{
    m_raw.fill(0);
    m_text.clear();
    m_emptiedLength = 0;
}

std::size_t CShortCutData::GetEncodedLength() const
{
    const std::size_t offset = TextOffset();
    if (offset == 0)
        return std::max<std::size_t>(2, m_emptiedLength); // the type byte and an empty text's zero at least
    // The header bytes, the text and its zero byte; a text without its zero within
    // the record fills it.
    const auto* text = m_raw.data() + offset;
    const auto* zero = std::find(text, m_raw.data() + kRawSize, std::uint8_t{0});
    // A type 2 text "AB" has its zero at index 3, giving 1 + 2 + 1 = 4; with no zero the sum is
    // 130, held to 129.
    return std::min<std::size_t>(offset + static_cast<std::size_t>(zero - text) + 1, kRawSize);
}

void CShortCutData::RebuildText()
{
    const std::size_t offset = TextOffset();
    if (offset == 0) {
        Clear();
        return;
    }
    const char* text = reinterpret_cast<const char*>(m_raw.data() + offset);
    const std::size_t length = strnlen(text, kRawSize - offset);
    const std::string wellFormed = register_text::WellFormed(std::string_view(text, length));
    // Only m_text takes the converted and cut form; m_raw keeps the received bytes for writing
    // back.
    m_text = wellFormed.substr(0, platform::Utf8PrefixForUtf16Units(wellFormed, kTextCapacity));
}

void CShortCutData::SetRaw(const std::uint8_t* bytes, std::size_t length)
{
    // This zeroes the record before the copy, so bytes must not point into it.
    Clear();
    if (bytes == nullptr || length == 0)
        return;
    std::memcpy(m_raw.data(), bytes, std::min(length, kRawSize));
    // Only the encoded part travels back to the unit, so nothing behind it may
    // count: a record read and written again must compare equal to itself.
    std::fill(m_raw.begin() + static_cast<std::ptrdiff_t>(GetEncodedLength()), m_raw.end(), std::uint8_t{0});
    RebuildText();
}

void CShortCutData::StoreText()
{
    const std::size_t offset = TextOffset();
    if (offset == 0) {
        Clear();
        return;
    }
    // Room for the text and its zero byte behind the header bytes.
    const std::size_t room = kRawSize - offset - 1;
    // The limit is now bytes, 127 for type 2 and 125 for type 3: 127 two-byte letters shrink to 63
    // in a type 2 entry, and m_text is cut to match.
    const std::size_t length = platform::Utf8PrefixForBytes(m_text, room);
    m_text.resize(length);
    std::fill(m_raw.begin() + static_cast<std::ptrdiff_t>(offset), m_raw.end(), std::uint8_t{0});
    std::memcpy(m_raw.data() + offset, m_text.data(), length);
}

void CShortCutData::SetType(std::uint8_t type)
{
    // Taken before the type byte changes and stored after StoreText, whose Clear resets it. Type 2
    // "AB" set to type 0 leaves 4, and setting type 0 again keeps 4.
    const std::size_t before = TextOffset() != 0 ? GetEncodedLength() : m_emptiedLength;
    m_raw[0] = type;
    StoreText();
    if (TextOffset() == 0)
        m_emptiedLength = before;
}

std::string CShortCutData::GetText() const
{
    return GetType() == kTypePreset ? m_text : std::string();
}

void CShortCutData::SetText(std::string_view text)
{
    if (GetType() != kTypePreset)
        return;
    const std::string wellFormed = register_text::WellFormed(text.substr(0, text.find('\0')));
    m_text = wellFormed.substr(0, platform::Utf8PrefixForUtf16Units(wellFormed, kTextCapacity));
    StoreText();
}

std::string CShortCutData::GetTypeThreeText() const
{
    return GetType() == kTypeThree ? m_text : std::string();
}

void CShortCutData::SetTypeThree(std::uint8_t valueA, std::uint8_t valueB, std::string_view text)
{
    if (GetType() != kTypeThree)
        return;
    // StoreText writes from byte 3 on, so both values survive it.
    m_raw[1] = valueA;
    m_raw[2] = valueB;
    const std::string wellFormed = register_text::WellFormed(text.substr(0, text.find('\0')));
    m_text = wellFormed.substr(0, platform::Utf8PrefixForUtf16Units(wellFormed, kTextCapacity));
    StoreText();
}
