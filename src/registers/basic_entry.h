#pragma once
// The interface through which a register set walks its entries: reset, copy, decode
// and encode in the unit's byte forms, default and equality tests. Every register of
// a unit, configuration or information, is one entry object (register_entries.h).
//
// Sizes and lengths are 32-bit: an X-byte element can take 65,539 bytes and a whole
// image more, so nothing here is cut to 16 bits.
#include "registers/x_byte_form.h"

#include <cstdint>

class CUpdateObject;

// GetValueKind: also the kind byte of register and information telegrams.
inline constexpr std::uint8_t kValueKindNumber = 0;      // number or bit word
inline constexpr std::uint8_t kValueKindObject = 1;      // text, text list or record object
inline constexpr std::uint8_t kValueKindByteField = 2;   // byte field
inline constexpr std::uint8_t kValueKindCallerState = 6; // the per-line caller-state record

// The register address: bits 0..13 the register number, bits 14..15 the rest of the
// 16-bit register id. In a fixed-form register telegram byte 3 is the first bit
// position, element or part and byte 2 the bit width or element count; information
// telegrams of section 6 put the section into byte 3.
inline constexpr std::uint32_t kUnregisteredAddress = 0xFFFFFFFF;
inline constexpr unsigned AddressByte3(std::uint32_t address)
{
    return (address >> 24) & 0xFF;
}
inline constexpr unsigned AddressByte2(std::uint32_t address)
{
    return (address >> 16) & 0xFF;
}
inline constexpr std::uint16_t RegisterNumberOf(std::uint32_t address)
{
    return static_cast<std::uint16_t>(address & 0x3FFF);
}

struct EntryDescription {
    std::uint16_t kind = 0; // low byte the value kind; high byte 0 plain, 1 multi-string, 2 record
    void* value = nullptr;  // the entry's value, for the pages that edit it in place
    std::uint32_t size = 0; // bytes of the value
    bool readOnly = false;  // the pages may not edit it
};

class CBasicEntryClass {
public:
    // The value back at its default.
    virtual void Reset() = 0;
    // Copies the value of another entry of the same template; any other entry is
    // ignored. The other entry is not const: some entries bring their value up to
    // date before it is copied.
    virtual void CopyFrom(CBasicEntryClass& other) = 0;
    // Parses a received value from source (source.size() is the room). xByte: a whole
    // element (X-byte element of an image, or the information form); otherwise the
    // fixed form, where the address's bytes 2 and 3 may name a sub-range. consumed is
    // the length the value takes; when it exceeds the room the value was not taken.
    // With a change-flag object, a changed value raises the entry's category.
    virtual bool Decode(std::uint32_t address, RegisterBytes source, std::uint32_t& consumed, CUpdateObject* changes,
                        bool xByte) = 0;
    // Writes the value. In the X-byte form destination starts at the element, whose
    // register number the caller has written into byte 0 and bits 0..5 of byte 1.
    // False, with nothing written, when the value does not fit destination.
    virtual bool Encode(RegisterBuffer destination, std::uint32_t& written, bool xByte) = 0;
    virtual int GetCategory() const = 0;
    // Bytes that Encode writes.
    virtual std::uint32_t GetEncodedSize(bool xByte) = 0;
    virtual std::uint8_t GetValueKind() const = 0;
    virtual std::uint16_t GetRegisterNumber() const = 0;
    virtual bool IsDefault() const = 0;
    // Same value kind, same template and equal values.
    virtual bool IsEqual(const CBasicEntryClass& other) const = 0;
    virtual EntryDescription Describe() = 0;
    virtual bool IsChangeableByTelegram() const = 0;

protected:
    // Entries are members of their register set and die with it, never through this
    // interface.
    CBasicEntryClass() = default;
    CBasicEntryClass(const CBasicEntryClass&) = default;
    CBasicEntryClass& operator=(const CBasicEntryClass&) = default;
    ~CBasicEntryClass() = default;
};

// Access policies. Only Describe's read-only flag and IsChangeableByTelegram depend
// on them.
struct policyChangeableByUser {
    static constexpr bool kReadOnly = false;
    static constexpr bool kChangeableByTelegram = false;
};
struct policyReadOnly {
    static constexpr bool kReadOnly = true;
    static constexpr bool kChangeableByTelegram = true;
};
struct policyChangeableByTelegram {
    static constexpr bool kReadOnly = true;
    static constexpr bool kChangeableByTelegram = true;
};
