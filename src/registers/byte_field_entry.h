#pragma once
// Entries of a fixed array of elements (CByteFieldEntry). Codecs: the configuration
// field codecs and policyInfoByteFieldEntry (byte_field_codecs.h).
//
// A byte field raises its category when its value differs from the value at the last
// decode that was given a change-flag object (the reported copy), not from the value
// just before this decode.
#include "registers/byte_field_codecs.h"
#include "registers/register_entry.h"

#include <array>
#include <cstring>

template <typename T, typename Meaning, std::size_t N, int Category, typename Access, typename Codec,
          typename Registration>
class CByteFieldEntry : public TRegisterEntry<std::array<T, N>, Category, Access, Codec, Registration> {
    using Base = TRegisterEntry<std::array<T, N>, Category, Access, Codec, Registration>;
    using Value = std::array<T, N>;
    static_assert(register_field::Field<Value>, "byte-field elements are stored byte for byte");

public:
    using ElementType = T;
    using MeaningType = Meaning;
    static constexpr std::size_t kElementCount = N;
    using Base::Base;

    void Reset() override { std::memset(register_field::BytesOf(this->m_value), 0, sizeof(Value)); }

    void CopyFrom(CBasicEntryClass& other) override
    {
        if (const auto* same = dynamic_cast<const CByteFieldEntry*>(&other))
            this->m_value = same->m_value;
    }

    // With the X-byte flag: a whole element (an image's X-byte element, or an
    // information element; address byte 3 then says the element's form). Without:
    // the fixed form, the whole rest of the bytes from element 0, or the bytes that
    // address bytes 3 (offset) and 2 (count) name.
    bool Decode(std::uint32_t address, RegisterBytes source, std::uint32_t& consumed, CUpdateObject* changes,
                bool xByte) override
    {
        consumed = 0;
        bool parsed = false;
        if (xByte)
            parsed = Codec::DecodeElement(this->m_value, source, AddressByte3(address), consumed);
        else if (AddressByte2(address) == 0 && AddressByte3(address) == 0)
            parsed = Codec::DecodeFixed(this->m_value, source, consumed);
        else
            parsed = Codec::DecodeRange(this->m_value, AddressByte3(address), AddressByte2(address), source, consumed);
        if (changes != nullptr) {
            if (!SameBytes(this->m_value, m_reported))
                this->RaiseCategory(changes);
            m_reported = this->m_value;
        }
        return parsed;
    }

    std::uint8_t GetValueKind() const override { return kValueKindByteField; }

    bool IsDefault() const override
    {
        const std::uint8_t* bytes = register_field::BytesOf(this->m_value);
        for (std::size_t i = 0; i < sizeof(Value); ++i) {
            if (bytes[i] != 0)
                return false;
        }
        return true;
    }

    bool IsEqual(const CBasicEntryClass& other) const override
    {
        const auto* same = dynamic_cast<const CByteFieldEntry*>(&other);
        return other.GetValueKind() == GetValueKind() && same != nullptr && SameBytes(this->m_value, same->m_value);
    }

    EntryDescription Describe() override { return this->DescribeValue(GetValueKind()); }

    // The value as it stood after the last decode given a change-flag object.
    const Value& GetReportedCopy() const { return m_reported; }

private:
    static bool SameBytes(const Value& a, const Value& b)
    {
        return std::memcmp(register_field::BytesOf(a), register_field::BytesOf(b), sizeof(Value)) == 0;
    }

    Value m_reported = register_entry::MakeDefaultValue<Value>();
};
