#pragma once
// Entries of one number or enumeration (CHolisticEntry) and of a word of bit fields
// (CBitsEntry, which behaves as CHolisticEntry in every register operation).
// Codecs: policy_X_ByteEntry (configuration) or policy32BitEntry (information).
#include "registers/number_codecs.h"
#include "registers/register_entry.h"

template <typename T, int Category, typename Access, typename Codec, typename Registration>
class CHolisticEntry : public TRegisterEntry<T, Category, Access, Codec, Registration> {
    using Base = TRegisterEntry<T, Category, Access, Codec, Registration>;
    static_assert(register_value::Scalar<T>, "a number entry holds an integer or enumeration of up to 32 bits");

public:
    using Base::Base;

    void Reset() override { this->m_value = T{}; }

    void CopyFrom(CBasicEntryClass& other) override
    {
        if (const auto* same = dynamic_cast<const CHolisticEntry*>(&other))
            this->m_value = same->m_value;
    }

    // A flag is raised only when the parse succeeded and the value differs from the
    // one held just before.
    bool Decode(std::uint32_t address, RegisterBytes source, std::uint32_t& consumed, CUpdateObject* changes,
                bool xByte) override
    {
        consumed = 0;
        const T before = this->m_value;
        const bool parsed = this->DecodeValue(address, source, consumed, xByte);
        if (parsed && before != this->m_value)
            this->RaiseCategory(changes);
        return parsed;
    }

    std::uint8_t GetValueKind() const override { return kValueKindNumber; }
    bool IsDefault() const override { return register_value::ToBits(this->m_value) == 0; }

    bool IsEqual(const CBasicEntryClass& other) const override
    {
        const auto* same = dynamic_cast<const CHolisticEntry*>(&other);
        return other.GetValueKind() == GetValueKind() && same != nullptr && same->m_value == this->m_value;
    }

    EntryDescription Describe() override { return this->DescribeValue(GetValueKind()); }
};

// BitField names the layout of the word's fields (or is a plain integer type for a
// word of independent bits); it adds nothing to the register's behaviour.
template <typename T, typename BitField, int Category, typename Access, typename Codec, typename Registration>
class CBitsEntry : public CHolisticEntry<T, Category, Access, Codec, Registration> {
    using Base = CHolisticEntry<T, Category, Access, Codec, Registration>;

public:
    using BitFieldType = BitField;
    using Base::Base;

    // Sets or clears bit n & 31 (a bit beyond the word's width does not exist).
    void SetBit(unsigned n, bool on)
    {
        const std::uint32_t bit = std::uint32_t{1} << (n & 31);
        const std::uint32_t bits = register_value::ToBits(this->m_value);
        this->m_value = register_value::FromBits<T>(on ? bits | bit : bits & ~bit);
    }

    // The field of width bits from bit shift on, sign-extended from its top bit.
    int GetSignedField(unsigned shift, unsigned width) const
    {
        if (width == 0 || shift >= 32)
            return 0;
        const std::uint32_t bits = register_value::ToBits(this->m_value) >> shift;
        if (width >= 32)
            return static_cast<int>(bits);
        const std::uint32_t mask = (std::uint32_t{1} << width) - 1;
        std::uint32_t field = bits & mask;
        if (field & (std::uint32_t{1} << (width - 1)))
            field |= ~mask;
        return static_cast<int>(field);
    }
};
