#pragma once
// The part every entry template shares: the value, its change category, the access,
// codec and registration policies, and the operations that only forward to them.
#include "registers/basic_entry.h"
#include "registers/entry_registration.h"
#include "registers/update_object.h"
#include "util/dynamic_multi_string.h"

#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace register_entry {

inline constexpr std::size_t kDynamicTextCapacity = 256; // characters a text list starts with

// The value an entry is built with: zero, all bytes zero, an empty text; a growable
// text list starts with room for 256 characters.
template <typename V>
V MakeDefaultValue()
{
    if constexpr (std::derived_from<V, TDynamicMultiString<wchar_t>>) {
        return V(kDynamicTextCapacity);
    } else if constexpr (std::is_trivially_copyable_v<V> && std::is_default_constructible_v<V>) {
        V value{};
        std::memset(static_cast<void*>(&value), 0, sizeof value);
        return value;
    } else {
        return V{};
    }
}

} // namespace register_entry

template <typename Value, int Category, typename Access, typename Codec, typename Registration>
class TRegisterEntry : public CBasicEntryClass, public Registration {
public:
    using ValueType = Value;
    using AccessPolicy = Access;
    using CodecPolicy = Codec;
    using RegistrationPolicy = Registration;
    static constexpr int kCategory = Category;

    // Unregistered until RegisterEntry (entry arrays register their elements later).
    TRegisterEntry() = default;
    // Registered into the owning set under the address (policyRegister2,
    // policySectionRegister2) once the value is built.
    TRegisterEntry(typename Registration::Owner* owner, std::uint32_t address) requires Registration::kTakesAddress
    {
        RegisterEntry(owner, address);
    }
    // Registered into its place of the owning set (policyRegister).
    explicit TRegisterEntry(typename Registration::Owner* owner) requires Registration::kTakesOwnerOnly
    {
        RegisterEntry(owner);
    }
    // An entry's identity is its registration: entries are never copied, only their
    // values (CopyFrom).
    TRegisterEntry(const TRegisterEntry&) = delete;
    TRegisterEntry& operator=(const TRegisterEntry&) = delete;

    template <typename... Args>
    bool RegisterEntry(Args... args)
    {
        return Registration::RegisterWith(*this, args...);
    }

    Value& GetValue() { return m_value; }
    const Value& GetValue() const { return m_value; }

    bool Encode(RegisterBuffer destination, std::uint32_t& written, bool xByte) override
    {
        return Codec::Encode(m_value, destination, written, xByte);
    }
    std::uint32_t GetEncodedSize(bool xByte) override { return Codec::GetEncodedSize(m_value, xByte); }
    int GetCategory() const override { return Category; }
    std::uint16_t GetRegisterNumber() const override { return Registration::RegisterNumber(); }
    bool IsChangeableByTelegram() const override { return Access::kChangeableByTelegram; }

protected:
    EntryDescription DescribeValue(std::uint16_t kindWord)
    {
        return {kindWord, static_cast<void*>(&m_value), static_cast<std::uint32_t>(sizeof(Value)), Access::kReadOnly};
    }

    // The parse a number or object entry takes: a whole element with the X-byte flag;
    // otherwise the whole fixed value, or the sub-range (bits or part) that address
    // bytes 3 (position) and 2 (width) name.
    bool DecodeValue(std::uint32_t address, RegisterBytes source, std::uint32_t& consumed, bool xByte)
    {
        if (xByte)
            return Codec::DecodeElement(m_value, source, consumed);
        if (AddressByte2(address) == 0 && AddressByte3(address) == 0)
            return Codec::DecodeFixed(m_value, source, consumed);
        return Codec::DecodeRange(m_value, AddressByte3(address), AddressByte2(address), source, consumed);
    }

    void RaiseCategory(CUpdateObject* changes) const
    {
        if (changes != nullptr)
            changes->SetFlag(Category, true);
    }

    Value m_value = register_entry::MakeDefaultValue<Value>();
};
