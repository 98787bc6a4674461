#pragma once
// Registration policies: how an entry enters its register set when it is built.
//   policyRegister2 (set): under the low 16 bits of its 32-bit register address, in
//       the set's register map: the set offers bool AddEntry(unsigned key, CBasicEntryClass*),
//       which refuses a key it already holds (the first entry keeps it).
//   policySectionRegister2 (information base): under section (address bits 16..31)
//       and index (bits 0..15): the base offers
//       bool AddEntry(unsigned section, unsigned index, CBasicEntryClass*).
//   policyRegister (place N, set): into place N of the set's entry array, through the
//       set's AddEntry(N, entry); the entry's register number is N.
//   policyNoRegister: a stand-alone entry.
// An entry built without an owner and address (the elements of an entry array) stays
// unregistered until RegisterEntry is called for it; registration happens once.
#include "registers/basic_entry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

class policyNoRegister {
public:
    using Owner = void;
    static constexpr bool kTakesAddress = false;
    static constexpr bool kTakesOwnerOnly = false;

protected:
    std::uint16_t RegisterNumber() const { return RegisterNumberOf(kUnregisteredAddress); }
};

// The registration record: the address (unregistered until registration stores it)
// and whether registration is still to come.
class RegistrationRecord {
public:
    std::uint32_t GetAddress() const { return m_address; }
    bool IsRegistrationPending() const { return m_pending != 0; }

protected:
    // Takes the one registration: false when it has been done already, else the
    // pending mark is cleared and the address stored.
    bool BeginRegistration(std::uint32_t address)
    {
        if (m_pending == 0)
            return false;
        m_pending = 0;
        m_address = address;
        return true;
    }
    std::uint16_t RegisterNumber() const { return RegisterNumberOf(m_address); }

private:
    std::uint32_t m_address = kUnregisteredAddress;
    std::uint8_t m_pending = 1;
};

template <typename Set>
class policyRegister2 : public RegistrationRecord {
public:
    using Owner = Set;
    static constexpr bool kTakesAddress = true;
    static constexpr bool kTakesOwnerOnly = false;

protected:
    // kUnregisteredAddress leaves the entry out of every map.
    bool RegisterWith(CBasicEntryClass& entry, Set* owner, std::uint32_t address)
    {
        if (!BeginRegistration(address) || address == kUnregisteredAddress || owner == nullptr)
            return false;
        return owner->AddEntry(static_cast<unsigned>(address & 0xFFFF), &entry);
    }
};

template <typename InfoBase>
class policySectionRegister2 : public RegistrationRecord {
public:
    using Owner = InfoBase;
    static constexpr bool kTakesAddress = true;
    static constexpr bool kTakesOwnerOnly = false;

    static constexpr std::uint32_t MakeKey(unsigned section, unsigned index)
    {
        return (static_cast<std::uint32_t>(section) << 16) | (index & 0xFFFF);
    }
    unsigned GetSection() const { return GetAddress() >> 16; }
    unsigned GetIndex() const { return GetAddress() & 0xFFFF; }

protected:
    bool RegisterWith(CBasicEntryClass& entry, InfoBase* base, std::uint32_t key)
    {
        if (!BeginRegistration(key) || key == kUnregisteredAddress || base == nullptr)
            return false;
        return base->AddEntry(key >> 16, key & 0xFFFF, &entry);
    }
};

template <unsigned Place, typename Set>
class policyRegister {
public:
    using Owner = Set;
    static constexpr bool kTakesAddress = false;
    static constexpr bool kTakesOwnerOnly = true;

protected:
    bool RegisterWith(CBasicEntryClass& entry, Set* owner)
    {
        return owner != nullptr && owner->AddEntry(Place, &entry);
    }
    std::uint16_t RegisterNumber() const { return static_cast<std::uint16_t>(Place); }
};

// Registers element k of an entry array under the k-th address; addresses beyond the
// array are ignored and elements beyond the addresses stay unregistered (spares).
template <typename Entry, std::size_t N, typename Owner>
void RegisterEntryArray(std::array<Entry, N>& entries, Owner* owner, std::initializer_list<std::uint32_t> addresses)
{
    std::size_t k = 0;
    for (const std::uint32_t address : addresses) {
        if (k == N)
            break;
        entries[k++].RegisterEntry(owner, address);
    }
}
