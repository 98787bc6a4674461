/*
 * Reads and writes the fields of one caller record in place, so a change through a view is at once
 * a change of the record. Ids go through byte-wise little-endian helpers, flags through a masked
 * update of the state byte, and the small marks through a shift and width within one 16-bit word.
 * The texts belong to a multi-string laid over the same bytes. Without a record, numeric reads
 * give 0 and numeric writes do nothing.
 */
#include "registers/caller_state_view.h"

#include "platform/format.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace caller_state;

// The constructors call this while initialising m_texts, before any body could test the pointer,
// so a null record has to be handled here.
char* TextArea(CallerStateStruct* block)
{
    return block != nullptr ? reinterpret_cast<char*>(block->bytes.data() + kTextsOffset) : nullptr;
}

std::uint32_t ReadLe32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, because a plain int would reach its sign bit with a
    // top byte of 0x80 or more. Bytes 78 56 34 12 give 0x12345678.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool IsUnknownName(std::string_view name)
{
    constexpr std::string_view kUnknown = "Unknown";
    // Sizes must match first: std::equal with three iterators reads as many characters from the
    // constant as the name has.
    if (name.size() != kUnknown.size())
        return false;
    return std::equal(name.begin(), name.end(), kUnknown.begin(), [](char a, char b) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(a) == lower(b);
    });
}

} // namespace

CCallerStateView::CCallerStateView(CallerStateStruct* block) : m_block(block), m_texts(TextArea(block), kTextsCapacity)
{
}

// Relies on m_owned being declared before m_block and m_texts: members initialise in declaration
// order, so the record is taken over before its address is read.
CCallerStateView::CCallerStateView(std::unique_ptr<CallerStateStruct> owned)
    : m_owned(std::move(owned)), m_block(m_owned.get()), m_texts(TextArea(m_block), kTextsCapacity)
{
}

CCallerStateView CCallerStateView::CreateOwned()
{
    // Returned as a temporary, it is built directly in the caller's object; a named local would
    // not compile, as the view cannot be moved. make_unique zeroes the record.
    return CCallerStateView(std::make_unique<CallerStateStruct>());
}

CCallerStateView::~CCallerStateView() = default;

void CCallerStateView::CopyFrom(const CCallerStateView& other)
{
    if (m_block == nullptr || m_block == other.m_block)
        return;
    // Raw bytes are copied, including the fields that IsEqual ignores. The texts need no step of
    // their own because m_texts looks at the same bytes.
    if (other.m_block != nullptr)
        m_block->bytes = other.m_block->bytes;
    else
        Clear();
}

void CCallerStateView::Clear()
{
    if (m_block != nullptr)
        m_block->bytes.fill(0);
}

bool CCallerStateView::IsEqual(const CCallerStateView& other) const
{
    if (m_block == nullptr || other.m_block == nullptr)
        return false;
    // The mask comes to 0xAF, which leaves out reserved bit 4 and flag 2 (0x40).
    constexpr std::uint8_t kComparedStateBits = kStateNibbleMask | kFlag1Bit | kBlockedBit;
    // Mood and gender are picked out singly because the marks word also holds value 1 and value 2,
    // which may differ between equal records.
    const auto moodAndGender = [](const CCallerStateView& view) {
        return std::pair(view.GetMood(), view.GetGender());
    };
    return GetCallerId() == other.GetCallerId() &&
           (StateByte() & kComparedStateBits) == (other.StateByte() & kComparedStateBits) &&
           moodAndGender(*this) == moodAndGender(other) && m_texts.GetUsedSize() == other.m_texts.GetUsedSize() &&
           m_texts.GetUsedBytes() == other.m_texts.GetUsedBytes();
}

std::int32_t CCallerStateView::GetCallerId() const
{
    return m_block != nullptr ? static_cast<std::int32_t>(ReadLe32(m_block->bytes.data() + kCallerIdOffset)) : 0;
}

void CCallerStateView::SetCallerId(std::int32_t id)
{
    if (m_block != nullptr)
        WriteLe32(m_block->bytes.data() + kCallerIdOffset, static_cast<std::uint32_t>(id));
}

std::int32_t CCallerStateView::GetNumberId() const
{
    return m_block != nullptr ? static_cast<std::int32_t>(ReadLe32(m_block->bytes.data() + kNumberIdOffset)) : 0;
}

void CCallerStateView::SetNumberId(std::int32_t id)
{
    if (m_block != nullptr)
        WriteLe32(m_block->bytes.data() + kNumberIdOffset, static_cast<std::uint32_t>(id));
}

std::uint8_t CCallerStateView::StateByte() const
{
    return m_block != nullptr ? m_block->bytes[kStateByteOffset] : 0;
}

void CCallerStateView::SetStateBits(std::uint8_t mask, std::uint8_t bits)
{
    if (m_block == nullptr)
        return;
    std::uint8_t& state = m_block->bytes[kStateByteOffset];
    // Bits outside mask survive, and bits is cut to mask: SetState(0x15) on 0xA3 keeps 0xA0, takes
    // 5 and stores 0xA5.
    state = static_cast<std::uint8_t>((state & ~mask) | (bits & mask));
}

int CCallerStateView::GetState() const
{
    return StateByte() & kStateNibbleMask;
}
void CCallerStateView::SetState(int state)
{
    SetStateBits(kStateNibbleMask, static_cast<std::uint8_t>(state));
}
bool CCallerStateView::GetFlag1Bit() const
{
    return (StateByte() & kFlag1Bit) != 0;
}
void CCallerStateView::SetFlag1Bit(bool on)
{
    SetStateBits(kFlag1Bit, on ? kFlag1Bit : 0);
}
bool CCallerStateView::GetFlag2Bit() const
{
    return (StateByte() & kFlag2Bit) != 0;
}
void CCallerStateView::SetFlag2Bit(bool on)
{
    SetStateBits(kFlag2Bit, on ? kFlag2Bit : 0);
}
bool CCallerStateView::GetBlockedBit() const
{
    return (StateByte() & kBlockedBit) != 0;
}
void CCallerStateView::SetBlockedBit(bool on)
{
    SetStateBits(kBlockedBit, on ? kBlockedBit : 0);
}

std::uint16_t CCallerStateView::MarksWord() const
{
    if (m_block == nullptr)
        return 0;
    const std::uint8_t* p = m_block->bytes.data() + kMarksWordOffset;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

int CCallerStateView::GetWordField(WordField field) const
{
    return (MarksWord() >> field.shift) & ((1u << field.width) - 1);
}

void CCallerStateView::SetWordField(WordField field, int value)
{
    if (m_block == nullptr)
        return;
    // For value 1 the mask is 0x0F << 3 = 0x78. An oversized value loses its high bits instead of
    // spilling into gender: 18 shifts to 0x90, is masked to 0x10 and reads back as 2.
    const unsigned mask = ((1u << field.width) - 1) << field.shift;
    const unsigned word = (MarksWord() & ~mask) | ((static_cast<unsigned>(value) << field.shift) & mask);
    std::uint8_t* p = m_block->bytes.data() + kMarksWordOffset;
    p[0] = static_cast<std::uint8_t>(word);
    p[1] = static_cast<std::uint8_t>(word >> 8);
}

int CCallerStateView::GetMood() const
{
    return GetWordField(kMood);
}
void CCallerStateView::SetMood(int mood)
{
    SetWordField(kMood, mood);
}
int CCallerStateView::GetValue1() const
{
    return GetWordField(kValue1);
}
void CCallerStateView::SetValue1(int value)
{
    SetWordField(kValue1, value);
}
int CCallerStateView::GetGender() const
{
    return GetWordField(kGender);
}
void CCallerStateView::SetGender(int gender)
{
    SetWordField(kGender, gender);
}
int CCallerStateView::GetValue2() const
{
    return GetWordField(kValue2);
}
void CCallerStateView::SetValue2(int value)
{
    SetWordField(kValue2, value);
}

std::string CCallerStateView::GetText(int part) const
{
    return m_texts.GetPartString(part);
}

void CCallerStateView::SetText(int part, std::string_view text)
{
    m_texts.SetPart(part, text);
}

void CCallerStateView::SetTexts(std::string_view number, std::string_view name, std::string_view firstName,
                                std::string_view town, std::string_view topic)
{
    // Cleared first so that nothing of an earlier caller (or a sixth part a unit
    // may have sent) survives behind the five texts.
    m_texts.Clear();
    // The order decides who loses when room runs short: earlier texts take theirs first, and the
    // topic gets what is left.
    m_texts.SetPart(kNumberPart, number);
    m_texts.SetPart(kNamePart, name);
    m_texts.SetPart(kFirstNamePart, firstName);
    m_texts.SetPart(kTownPart, town);
    m_texts.SetPart(kTopicPart, topic);
}

std::string CCallerStateView::GetDisplayName(bool nameOnly, std::string_view number, std::string_view fallback) const
{
    return CallerDisplayName(GetName(), GetFirstName(), nameOnly, number, fallback);
}

std::string CallerDisplayName(std::string_view name, std::string_view firstName, bool nameOnly, std::string_view number,
                              std::string_view fallback)
{
    // A stored "Unknown" must not hide a better text: name "UNKNOWN", no first name, an empty
    // fallback and number "123" give "123".
    const bool hasName = !name.empty() && !IsUnknownName(name);
    if (hasName) {
        if (!firstName.empty() && !nameOnly)
            return platform::Format("%s %s", firstName, name);
        return std::string(name);
    }
    // With nameOnly set this ends in an empty text at once; fallback and number are not consulted,
    // although there is no name to show.
    if (!firstName.empty())
        return nameOnly ? std::string() : std::string(firstName);
    if (!fallback.empty())
        return std::string(fallback);
    if (!number.empty())
        return std::string(number);
    return "Unknown";
}
