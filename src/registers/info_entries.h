#pragma once
// The entry templates as information registers (4-byte numbers and bit words,
// zero-terminated texts, length-prefixed byte fields, all registered by section and
// index into a CInfoBaseType), and the thin entry classes that read and show
// particular values: addresses, dates, versions, AES/EBU status, preselections,
// stream occupation.
#include "registers/info_base.h"
#include "registers/info_types.h"
#include "registers/register_entries.h"
#include "registers/update_object.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

using InfoRegistration = policySectionRegister2<CInfoBaseType>;

// The key an information entry is built with.
constexpr std::uint32_t InfoKey(unsigned section, unsigned index)
{
    return InfoRegistration::MakeKey(section, index);
}

template <typename T, int Category, typename Access>
using CInfoNumberEntry = CHolisticEntry<T, Category, Access, policy32BitEntry, InfoRegistration>;

template <typename T, typename Bits, int Category, typename Access>
using CInfoBitsEntry = CBitsEntry<T, Bits, Category, Access, policy32BitEntry, InfoRegistration>;

template <typename T, typename Meaning, std::size_t N, int Category, typename Access>
using CInfoByteFieldEntry =
    CByteFieldEntry<T, Meaning, N, Category, Access, policyInfoByteFieldEntry<T, N * sizeof(T)>, InfoRegistration>;

// A text register (section 1). The text codec takes a text of 100 bytes or more
// (zero included) but reports it as not parsed; a changed text must still raise its
// category, so the change is judged here by whether the text was taken at all.
template <int Category, typename Access, typename Codec = policyZtStringEntry>
class CInfoTextEntry : public CObjectEntry<std::string, const wchar_t*, Category, Access, Codec, InfoRegistration> {
    using Base = CObjectEntry<std::string, const wchar_t*, Category, Access, Codec, InfoRegistration>;

public:
    using Base::Base;

    bool Decode(std::uint32_t address, RegisterBytes source, std::uint32_t& consumed, CUpdateObject* changes,
                bool xByte) override
    {
        const std::string before = changes != nullptr ? this->m_value : std::string();
        const bool parsed = Base::Decode(address, source, consumed, nullptr, xByte);
        const bool taken = consumed != 0 && consumed <= source.size();
        if (changes != nullptr && taken && before != this->m_value)
            this->RaiseCategory(changes);
        return parsed;
    }
};

// A software version × 1000, shown as "%d.%03d%s".
class CSoftwareVersionEntry : public CInfoNumberEntry<unsigned, kFlagSystemInfo, policyReadOnly> {
    using Base = CInfoNumberEntry<unsigned, kFlagSystemInfo, policyReadOnly>;

public:
    using Base::Base;
    std::string Format(std::string_view suffix) const;
};

// Signal state of an AES/EBU input (AesEbuSignalBits); text: FormatAesInputStatus.
class CAesInputStatusEntry : public CInfoBitsEntry<unsigned char, AesEbuSignalBits, kFlagSystemInfo, policyReadOnly> {
    using Base = CInfoBitsEntry<unsigned char, AesEbuSignalBits, kFlagSystemInfo, policyReadOnly>;

public:
    using Base::Base;
};

// An IPv4 address, bytes in network order.
class CIpAddressEntry : public CInfoByteFieldEntry<unsigned char, unsigned char, 4, kFlagSystemInfo, policyReadOnly> {
    using Base = CInfoByteFieldEntry<unsigned char, unsigned char, 4, kFlagSystemInfo, policyReadOnly>;

public:
    using Base::Base;

    // The address as a number, first byte most significant.
    std::uint32_t GetValue() const;
    // The four bytes (the template's GetValue, which the number above hides).
    std::array<unsigned char, 4>& GetBytes() { return m_value; }
    const std::array<unsigned char, 4>& GetBytes() const { return m_value; }
    // "%d.%d.%d.%d", or an empty text for 0.0.0.0 when suppressZero is set.
    std::string Format(bool suppressZero) const;
};

// The unit's date and time: [day][month][year of the century][hour][minute][second]
// [day of week].
class CKplDateTimeEntry : public CInfoByteFieldEntry<unsigned char, unsigned char, 7, kFlagSystemInfo, policyReadOnly> {
    using Base = CInfoByteFieldEntry<unsigned char, unsigned char, 7, kFlagSystemInfo, policyReadOnly>;

public:
    using Base::Base;

    // The date with the year in the century that starts at centuryStart (2000, ...);
    // false when the bytes are no valid date and time. The day of the week is taken
    // from the date, not from the unit's byte.
    bool GetDateTime(int centuryStart, std::tm& dateTime) const;
    // "%c" of the date in the current century; "-" when the bytes are no valid date.
    std::string Format() const;
    std::string Format(int centuryStart) const;
};

// [port][not interpreted][IPv4 address, network order].
class CPortAndIpAddressEntry
    : public CInfoByteFieldEntry<unsigned char, unsigned char, 6, kFlagSystemInfo, policyReadOnly> {
    using Base = CInfoByteFieldEntry<unsigned char, unsigned char, 6, kFlagSystemInfo, policyReadOnly>;

public:
    using Base::Base;
    // "%d.%d.%d.%d:%d": the address, then the port byte.
    std::string Format() const;
};

// A 48-bit count of milliseconds since 1970-01-01 00:00 UTC, most significant byte first.
class CGmtTimeEntry : public CInfoByteFieldEntry<unsigned char, unsigned char, 6, kFlagSystemInfo, policyReadOnly> {
    using Base = CInfoByteFieldEntry<unsigned char, unsigned char, 6, kFlagSystemInfo, policyReadOnly>;

public:
    using Base::Base;

    std::uint64_t GetMilliseconds() const;
    // "-" for 0; else the time in whole seconds, in local time, as "%c".
    std::string Format() const;
};

// IPv4 addresses held as numbers (most significant byte first on the wire).
template <std::size_t N, int Category>
class CMultiIpAddressEntry : public CInfoByteFieldEntry<unsigned, unsigned, N, Category, policyReadOnly> {
    using Base = CInfoByteFieldEntry<unsigned, unsigned, N, Category, policyReadOnly>;

public:
    using Base::Base;

    // Address n; 0 beyond the count.
    std::uint32_t GetAddress(std::size_t n) const { return n < N ? this->m_value[n] : 0; }
    // "%d.%d.%d.%d" of address n, or an empty text when suppressZero is set and the
    // address is 0 (also for n beyond the count).
    std::string Format(std::size_t n, bool suppressZero) const;
};

std::string FormatIpv4Address(std::uint32_t address, bool suppressZero);

template <std::size_t N, int Category>
std::string CMultiIpAddressEntry<N, Category>::Format(std::size_t n, bool suppressZero) const
{
    return FormatIpv4Address(GetAddress(n), suppressZero);
}

// Per IP audio stream 0..5: the code of what occupies it, 0 = free.
class CIpAudioStreamOccupationInfo
    : public CInfoByteFieldEntry<unsigned char, unsigned char, 6, kFlagIpStreamOccupation, policyReadOnly> {
    using Base = CInfoByteFieldEntry<unsigned char, unsigned char, 6, kFlagIpStreamOccupation, policyReadOnly>;

public:
    using Base::Base;
    // The first stream whose byte equals code; -1 for code 0 or when none does.
    int FindStream(unsigned code) const;
};

// Audio source and length of the recorded hold signal.
class CRecordHoldSignalSource
    : public CInfoBitsEntry<unsigned, RhsAudioSourceType, kFlagHoldSignalRecording, policyChangeableByUser> {
    using Base = CInfoBitsEntry<unsigned, RhsAudioSourceType, kFlagHoldSignalRecording, policyChangeableByUser>;

public:
    using Base::Base;
};

class CRecordedHoldSignalLength
    : public CInfoBitsEntry<unsigned, unsigned, kFlagHoldSignalRecording, policyChangeableByUser> {
    using Base = CInfoBitsEntry<unsigned, unsigned, kFlagHoldSignalRecording, policyChangeableByUser>;

public:
    using Base::Base;
};

// The preselected number of a line; an "H" or "h" anywhere marks an HD call.
class CPreselectionInfo : public CInfoTextEntry<kFlagLines, policyChangeableByUser> {
    using Base = CInfoTextEntry<kFlagLines, policyChangeableByUser>;

public:
    using Base::Base;

    bool IsHd() const;
    // Without an HD mark the text unchanged; else without any "H" and "h" and
    // without leading white space.
    std::string GetNumberWithoutHdMark() const;
};
