#include "callerdb/tel_book_entry_data.h"

#include "platform/trim.h"
#include "util/multi_string_units.h"
#include "util/text_convert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kEntryMark = '\xFF';
// What the writer puts in place of a byte that would read as the next entry's
// mark. A 'y' for the 'ÿ' of code page 1252 drops only its diaeresis, as the
// code-page conversion drops marks it cannot place. A Type whose low byte is
// 0xFF (-1, "none") becomes 1, the type every entry of the older PC files gets.
// Flags 0xFF lose bit 7.
constexpr char kMarkInText = 'y';
constexpr std::uint8_t kTypeInPlaceOfMark = 1;
constexpr std::uint8_t kFlagsInPlaceOfMark = 0x7F;

// A zero-terminated 8-bit text at the start of the bytes: the text, and the
// position after its zero; false when no zero lies within the bytes.
bool TakeZeroTerminated(std::string_view bytes, std::size_t& offset, std::string_view& text)
{
    const std::size_t zero = bytes.find('\0', offset);
    if (zero == std::string_view::npos)
        return false;
    text = bytes.substr(offset, zero - offset);
    offset = zero + 1;
    return true;
}

// Name or AuxText as the stored form carries it, without its zero.
std::string StoredText(const std::string& text)
{
    std::string bytes = WideToAnsi1252(text);
    // A zero inside would end the text early and shift every field after it.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    std::replace(bytes.begin(), bytes.end(), kEntryMark, kMarkInText);
    return bytes;
}

// The size of StoredText: ASCII is its own Windows-1252 and holds no 0xFF.
std::size_t StoredTextSize(const std::string& text)
{
    if (!std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return StoredText(text).size();
    return std::min(text.size(), text.find('\0'));
}

// Numbers as the stored form carries it: the parts with their separators, cut on
// a character boundary so that a final zero still fits.
std::string_view KeptNumbers(const CMultiStringW& numbers)
{
    std::string_view used = numbers.GetUsedBytes();
    while (!used.empty() && used.back() == '\0')
        used.remove_suffix(1);
    const std::size_t room = CTelBookEntryData::kMaxNumberBytes - 1;
    return used.substr(0, MultiStringUnits<char>::PrefixBytes(used, room));
}

std::string StoredNumbers(const CMultiStringW& numbers)
{
    const std::string_view kept = KeptNumbers(numbers);
    if (kept.empty())
        return std::string(2, '\0');
    return std::string(kept) + '\0';
}

std::size_t StoredNumbersSize(const CMultiStringW& numbers)
{
    const std::string_view kept = KeptNumbers(numbers);
    return kept.empty() ? 2 : kept.size() + 1;
}

} // namespace

CTelBookEntryData::CTelBookEntryData(std::int32_t deviceType, std::int32_t version)
    : m_deviceType(deviceType), m_version(version)
{
}

bool CTelBookEntryData::HasStoredForm(std::int32_t deviceType)
{
    switch (deviceType) {
    case 50:
    case 51:
    case 56:
    case 57:
    case 59:
        return true;
    default:
        return false;
    }
}

void CTelBookEntryData::Clear()
{
    m_name.clear();
    m_type = kNoType;
    m_flags = 0;
    m_auxText.clear();
    m_numbers.Clear();
}

bool CTelBookEntryData::IsEmpty() const
{
    return m_name.empty() && m_auxText.empty() && m_numbers.IsEmpty() && m_type == kNoType && m_flags == 0;
}

bool CTelBookEntryData::IsEqual(const CTelBookEntryData& other) const
{
    return m_name == other.m_name && m_auxText == other.m_auxText && m_numbers.IsEqual(other.m_numbers) &&
           m_type == other.m_type && m_flags == other.m_flags;
}

void CTelBookEntryData::Deserialize(std::span<const std::uint8_t> form)
{
    Clear();
    if (form.empty() || !HasStoredForm())
        return;
    const std::string_view bytes(reinterpret_cast<const char*>(form.data()), form.size());
    std::size_t offset = 0;
    std::string_view name;
    std::string_view auxText;
    if (!TakeZeroTerminated(bytes, offset, name) || offset >= bytes.size())
        return;
    const auto flags = static_cast<std::uint8_t>(bytes[offset++]);
    // The type byte and at least one byte of Numbers must follow the AuxText.
    if (!TakeZeroTerminated(bytes, offset, auxText) || bytes.size() - offset < 2)
        return;
    const auto type = static_cast<std::int8_t>(bytes[offset++]);
    // The last byte is the Numbers' terminator.
    const std::string_view numbers = bytes.substr(offset, bytes.size() - offset - 1);

    m_name = AnsiToWide1252(TrimWhiteSpace(name));
    m_flags = flags;
    m_auxText = AnsiToWide1252(TrimWhiteSpace(auxText));
    m_type = type;
    m_numbers.AssignFromUtf8(numbers, numbers.size(), 0);
}

std::size_t CTelBookEntryData::GetSerializedSize() const
{
    if (!HasStoredForm())
        return 0;
    // Name, its zero, the flags, AuxText, its zero, the type, then Numbers.
    return StoredTextSize(m_name) + 4 + StoredTextSize(m_auxText) + StoredNumbersSize(m_numbers);
}

std::string CTelBookEntryData::GetStoredForm() const
{
    if (!HasStoredForm())
        return {};
    std::string form = StoredText(m_name);
    form += '\0';
    form += static_cast<char>(m_flags == 0xFF ? kFlagsInPlaceOfMark : m_flags);
    form += StoredText(m_auxText);
    form += '\0';
    const auto typeByte = static_cast<std::uint8_t>(m_type & 0xFF);
    form += static_cast<char>(typeByte == 0xFF ? kTypeInPlaceOfMark : typeByte);
    form += StoredNumbers(m_numbers);
    return form;
}

bool CTelBookEntryData::Serialize(std::span<std::uint8_t> destination) const
{
    const std::string form = GetStoredForm();
    if (form.empty() || form.size() > destination.size())
        return false;
    std::memcpy(destination.data(), form.data(), form.size());
    return true;
}

std::string CTelBookEntryData::GetDisplayText(int n) const
{
    if (n == 0)
        return GetNumberPart(0);
    const std::string part = GetNumberPart(n);
    return part.empty() ? std::string() : GetNumberPart(0) + part;
}
