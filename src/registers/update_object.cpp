/*
 * Keeps the change flags as bits of 16-bit words; flag 0 can be read but not set, so SetFlag and
 * IsBitSet check different ranges.
 */
#include "registers/update_object.h"

void CUpdateObject::SetFlag(int n, bool on)
{
    if (n <= 0 || n >= kFlagCount)
        return;
    // Flag 35 is bit 3 of word 2: 35 / 16 = 2 and 35 % 16 = 3.
    const auto bit = static_cast<std::uint16_t>(1u << (n % 16));
    std::uint16_t& word = m_words[static_cast<std::size_t>(n / 16)];
    word = on ? static_cast<std::uint16_t>(word | bit) : static_cast<std::uint16_t>(word & ~bit);
}

bool CUpdateObject::IsFlagSet(int n) const
{
    // Clearing 33 alone leaves this true while 35 or 36 is set.
    if (n == kFlagSystemSettings)
        return IsBitSet(kFlagSystemSettings) || IsBitSet(kFlagSystemSubGroupA) || IsBitSet(kFlagSystemSubGroupB);
    return IsBitSet(n);
}

std::uint16_t CUpdateObject::GetWord(int i) const
{
    if (i < 0 || i >= kWordCount)
        return 0;
    return m_words[static_cast<std::size_t>(i)];
}

bool CUpdateObject::IsBitSet(int n) const
{
    if (n < 0 || n >= kFlagCount)
        return false;
    return (m_words[static_cast<std::size_t>(n / 16)] >> (n % 16)) & 1u;
}
