#pragma once
// One entry of a unit's phone book and its stored form in "A:CONTACTS.DAT"
// (the file puts the byte 0xFF in front of every stored form):
//   Name     code page 1252, zero-terminated
//   Flags    1 byte
//   AuxText  code page 1252, zero-terminated
//   Type     the low byte of Type
//   Numbers  UTF-8 parts with their zero separators and a final zero (two zeros
//            when empty), at most 126 bytes
// Since 0xFF starts the next entry, a stored form never holds that byte.
#include "util/multi_string.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CTelBookEntryData {
public:
    static constexpr std::int32_t kNoType = -1;
    // The Numbers part of a stored form, its final zero included.
    static constexpr std::size_t kMaxNumberBytes = 126;

    // The other fields start as after Clear.
    CTelBookEntryData(std::int32_t deviceType, std::int32_t version);

    // The device types whose layout the stored form follows: 50, 51, 56, 57, 59.
    static bool HasStoredForm(std::int32_t deviceType);
    bool HasStoredForm() const { return HasStoredForm(m_deviceType); }

    // Empties Name, AuxText and Numbers, Type -1, Flags 0; the device type and
    // version stay.
    void Clear();
    // Nothing but the values of Clear.
    bool IsEmpty() const;
    // Name, AuxText, Numbers, Type and Flags equal (exact); the device type and
    // version are not compared.
    bool IsEqual(const CTelBookEntryData& other) const;

    // Reads one stored form (the bytes after its 0xFF). A form whose texts are
    // not terminated, or that ends before its Numbers, leaves the entry empty.
    // Name and AuxText lose leading and trailing white space.
    void Deserialize(std::span<const std::uint8_t> form);
    // The stored form; empty for a device type without one.
    std::string GetStoredForm() const;
    // The size of GetStoredForm: 0 for a device type without a stored form.
    // Counted without building the form where its texts are ASCII, as an
    // import counts it for every entry it takes.
    std::size_t GetSerializedSize() const;
    // Writes the stored form at the start of the destination; false when the
    // device type has none or the destination is too small (nothing written).
    bool Serialize(std::span<std::uint8_t> destination) const;

    std::int32_t GetDeviceType() const { return m_deviceType; }
    void SetDeviceType(std::int32_t deviceType) { m_deviceType = deviceType; }
    std::int32_t GetVersion() const { return m_version; }
    void SetVersion(std::int32_t version) { m_version = version; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name) { m_name = name; }
    std::int32_t GetType() const { return m_type; }
    void SetType(std::int32_t type) { m_type = type; }
    std::uint8_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint8_t flags) { m_flags = flags; }
    const std::string& GetAuxText() const { return m_auxText; }
    void SetAuxText(std::string_view text) { m_auxText = text; }
    const CMultiStringW& GetNumbers() const { return m_numbers; }

    // Part n of Numbers; part 1 is the telephone number.
    std::string GetNumberPart(int n) const { return m_numbers.GetPart(n); }
    // Replaces part n, keeping the others, cut at the 127 characters of Numbers.
    void SetNumberPart(int n, std::string_view text) { m_numbers.SetPart(n, text); }
    // Part 0 for n = 0; otherwise part 0 followed by part n when part n is not
    // empty, else empty.
    std::string GetDisplayText(int n) const;
    std::string GetDisplayNumber() const { return GetDisplayText(1); }

private:
    std::int32_t m_deviceType;
    std::int32_t m_version;
    std::string m_name;
    std::int32_t m_type = kNoType;
    std::uint8_t m_flags = 0;
    std::string m_auxText;
    CMultiStringW m_numbers;
};
