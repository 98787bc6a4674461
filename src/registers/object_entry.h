#pragma once
// Entries of one object: a text (std::string), a text list (CMultiStringW,
// TDynamicMultiString<wchar_t>) or a record with a text form. Codecs:
// policy_X_ByteStringEntry (configuration) or policyZtStringEntry /
// policyZtUtf8StringEntry (information and board texts).
#include "registers/register_entry.h"
#include "registers/text_codecs.h"

#include <optional>

// Argument names what the value is assigned from; it adds nothing to the register.
template <typename Object, typename Argument, int Category, typename Access, typename Codec, typename Registration>
class CObjectEntry : public TRegisterEntry<Object, Category, Access, Codec, Registration> {
    using Base = TRegisterEntry<Object, Category, Access, Codec, Registration>;
    static_assert(register_text::Text<Object>, "an object entry holds a text, a text list or a text record");

public:
    using ArgumentType = Argument;
    using Base::Base;

    void Reset() override { register_text::Clear(this->m_value); }

    void CopyFrom(CBasicEntryClass& other) override
    {
        if (const auto* same = dynamic_cast<const CObjectEntry*>(&other))
            this->m_value = same->m_value;
    }

    // Without the X-byte flag a text takes the fixed decode of the whole text; a text
    // list takes the received text as part (address byte 3), the other parts stay.
    bool Decode(std::uint32_t address, RegisterBytes source, std::uint32_t& consumed, CUpdateObject* changes,
                bool xByte) override
    {
        consumed = 0;
        std::optional<Object> before;
        if (changes != nullptr)
            before.emplace(this->m_value);
        const bool parsed = this->DecodeValue(address, source, consumed, xByte);
        if (parsed && before && !register_text::Equal(*before, this->m_value))
            this->RaiseCategory(changes);
        return parsed;
    }

    std::uint8_t GetValueKind() const override { return kValueKindObject; }
    bool IsDefault() const override { return register_text::IsEmpty(this->m_value); }

    bool IsEqual(const CBasicEntryClass& other) const override
    {
        const auto* same = dynamic_cast<const CObjectEntry*>(&other);
        return other.GetValueKind() == GetValueKind() && same != nullptr &&
               register_text::Equal(this->m_value, same->m_value);
    }

    EntryDescription Describe() override
    {
        return this->DescribeValue(register_text::KindWordHigh<Object>() | GetValueKind());
    }
};
