#pragma once
// The entries of configuration registers and the configuration classes over them.
//
// Every configuration register uses policyChangeableByUser and registers itself
// with policyRegister2 into its set (a CBasicBase: a configuration base or a
// sub-configuration). config_entry names the entry forms the configuration tables
// use; the configuration classes derive from one entry each, keep its register
// behaviour unchanged and only carry the limits the configuration pages apply to
// their editing controls.
#include "registers/basic_base.h"
#include "registers/register_entries.h"
#include "util/dynamic_multi_string.h"
#include "util/multi_string.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace config_entry {

using Owner = CBasicBase;
using Registration = policyRegister2<CBasicBase>;

// One number or enumeration.
template <typename T, int Category>
using Number = CHolisticEntry<T, Category, policyChangeableByUser, policy_X_ByteEntry, Registration>;
// A word of bit fields; BitField names the layout (a plain integer type for a word
// of independent bits).
template <typename T, typename BitField, int Category>
using Bits = CBitsEntry<T, BitField, Category, policyChangeableByUser, policy_X_ByteEntry, Registration>;
// One text.
template <int Category>
using Text =
    CObjectEntry<std::string, const char*, Category, policyChangeableByUser, policy_X_ByteStringEntry, Registration>;
// A list of texts: CMultiStringW (127 characters) or TDynamicMultiString<wchar_t>.
template <typename List, int Category>
using TextList =
    CObjectEntry<List, const char*, Category, policyChangeableByUser, policy_X_ByteStringEntry, Registration>;
template <int Category>
using GrowableTextList = TextList<TDynamicMultiString<wchar_t>, Category>;
template <int Category>
using FixedTextList = TextList<CMultiStringW, Category>;
// A record that travels through the text codec (its raw bytes).
template <typename Record, int Category>
using RecordText =
    CObjectEntry<Record, const Record&, Category, policyChangeableByUser, policy_X_ByteStringEntry, Registration>;
// N elements of T; elements not received take the fill value.
template <typename T, std::size_t N, int Category, unsigned Fill = 0, typename Meaning = T>
using Field =
    CByteFieldEntry<T, Meaning, N, Category, policyChangeableByUser, policy_X_ByteFieldEntry<T, N, Fill>, Registration>;
// N records stored byte for byte; records not received are cleared.
template <typename Record, std::size_t N, int Category>
using RecordField = CByteFieldEntry<Record, Record, N, Category, policyChangeableByUser,
                                    policy_X_ObjByteFieldEntry<Record, N>, Registration>;
// N bytes: a 16-bit used count, then N - 2 data bytes. CodecN is the codec's own
// byte count where it differs from the value's.
template <std::size_t N, int Category, typename Meaning = std::uint8_t, std::size_t CodecN = N>
using VariableField = CByteFieldEntry<std::uint8_t, Meaning, N, Category, policyChangeableByUser,
                                      policy_X_ByteFieldVariableLengthEntry<std::uint8_t, CodecN, 0>, Registration>;

} // namespace config_entry

// A run of N entries of one class held as an array (registers 19..22 and 9..13,
// the ports of a GPIO kind ...). Every element is built first; then element k is
// registered under the k-th number, in that order, when the run is built, so a run
// takes its place in the registration order of its set where it is declared.
// Elements beyond the numbers stay unregistered (spares that no image or telegram
// reaches).
template <typename Entry, std::size_t N>
class CConfigEntryRun {
public:
    CConfigEntryRun(CBasicBase* owner, std::initializer_list<std::uint32_t> numbers)
    {
        RegisterEntryArray(m_entries, owner, numbers);
    }
    CConfigEntryRun(const CConfigEntryRun&) = delete;
    CConfigEntryRun& operator=(const CConfigEntryRun&) = delete;

    static constexpr std::size_t size() { return N; }
    Entry& operator[](std::size_t k) { return m_entries[k]; }
    const Entry& operator[](std::size_t k) const { return m_entries[k]; }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::array<Entry, N> m_entries;
};

// A number edited in a numeric edit field: range Min..Max, Digits digits.
template <typename T, long long Min, long long Max, int Digits, typename Entry>
class CNumericEditConfig : public Entry {
public:
    using Entry::Entry;
    using LimitType = T;
    static constexpr long long kMin = Min;
    static constexpr long long kMax = Max;
    static constexpr int kDigits = Digits;
};

// The same for each element of a byte field.
template <typename T, long long Min, long long Max, int Digits, typename Entry>
class CMultiNumericEditConfig : public Entry {
public:
    using Entry::Entry;
    using LimitType = T;
    static constexpr long long kMin = Min;
    static constexpr long long kMax = Max;
    static constexpr int kDigits = Digits;
};

// A number edited with a slider of range Min..Max; K is a further number the page uses.
template <typename T, long long Min, long long Max, int K, typename Entry>
class CSliderConfig : public Entry {
public:
    using Entry::Entry;
    using LimitType = T;
    static constexpr long long kMin = Min;
    static constexpr long long kMax = Max;
    static constexpr int kK = K;
};

// A 32-bit word with one setting in each 16-bit half, each with its own range.
template <typename T, int Min1, int Max1, int Min2, int Max2, typename Entry>
class CTwoRangeConfig : public Entry {
public:
    using Entry::Entry;
    using LimitType = T;
    static constexpr int kMin1 = Min1;
    static constexpr int kMax1 = Max1;
    static constexpr int kMin2 = Min2;
    static constexpr int kMax2 = Max2;

    // The setting in half 0 (bits 0..15) or half 1 (bits 16..31), sign-extended.
    int GetHalf(unsigned half) const { return this->GetSignedField(half == 0 ? 0 : 16, 16); }
    void SetHalf(unsigned half, int setting)
    {
        const unsigned shift = half == 0 ? 0 : 16;
        const auto bits = register_value::ToBits(this->GetValue());
        const auto field = static_cast<std::uint32_t>(static_cast<std::uint16_t>(setting)) << shift;
        this->GetValue() =
            register_value::FromBits<typename Entry::ValueType>((bits & ~(std::uint32_t{0xFFFF} << shift)) | field);
    }
};

template <typename T, int Min1, int Max1, int Min2, int Max2, typename Entry>
class CHandsetGainConfig : public CTwoRangeConfig<T, Min1, Max1, Min2, Max2, Entry> {
public:
    using CTwoRangeConfig<T, Min1, Max1, Min2, Max2, Entry>::CTwoRangeConfig;
};

template <typename T, int Min1, int Max1, int Min2, int Max2, typename Entry>
class CNominalLevelConfig : public CTwoRangeConfig<T, Min1, Max1, Min2, Max2, Entry> {
public:
    using CTwoRangeConfig<T, Min1, Max1, Min2, Max2, Entry>::CTwoRangeConfig;
};

// A value edited as one check box.
template <typename T, typename Entry>
class CCheckConfig : public Entry {
public:
    using Entry::Entry;
    using LimitType = T;
};

// A bit word edited as a group of check boxes.
template <typename Entry>
class CMultiCheckConfig : public Entry {
public:
    using Entry::Entry;
};

// A text of at most N characters (UTF-16 units; -1: no limit).
template <typename TextPtr, int N, typename Entry>
class CStringConfig : public Entry {
public:
    using Entry::Entry;
    using TextPointerType = TextPtr;
    static constexpr int kLimit = N;
};

// A text of at most N characters shown through a mask.
template <typename TextPtr, int N, typename Entry>
class CMaskedStringConfig : public Entry {
public:
    using Entry::Entry;
    using TextPointerType = TextPtr;
    static constexpr int kLimit = N;
};

// A list of texts, each of at most N characters (-1: no limit).
template <typename TextPtr, int N, typename Entry>
class CMultiStringConfig : public Entry {
public:
    using Entry::Entry;
    using TextPointerType = TextPtr;
    static constexpr int kLimit = N;
};

// Flag bytes, edited flag by flag.
template <typename Entry>
class CMultiEntryFlagsArray : public Entry {
public:
    using Entry::Entry;
};
