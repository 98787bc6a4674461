#pragma once
// A small configuration set with registers of every kind and of every group, for the
// tests and the image fuzz target. Registers 51, 17, 272 and 102 are registered in
// that order and all fall into bucket 0, like the common registers of the units.
#include "registers/config_base_type.h"
#include "registers/register_entries.h"
#include "util/dynamic_multi_string.h"

#include <cstdint>
#include <string>

namespace sample {

template <typename T, int Category>
using Number = CHolisticEntry<T, Category, policyChangeableByUser, policy_X_ByteEntry, policyRegister2<CBasicBase>>;
template <typename T, int Category>
using Bits = CBitsEntry<T, T, Category, policyChangeableByUser, policy_X_ByteEntry, policyRegister2<CBasicBase>>;
template <int Category>
using Text = CObjectEntry<std::string, const char*, Category, policyChangeableByUser, policy_X_ByteStringEntry,
                          policyRegister2<CBasicBase>>;
using TextList = CObjectEntry<TDynamicMultiString<wchar_t>, const char*, 34, policyChangeableByUser,
                              policy_X_ByteStringEntry, policyRegister2<CBasicBase>>;
using Field = CByteFieldEntry<std::uint8_t, std::uint8_t, 14, 34, policyChangeableByUser,
                              policy_X_ByteFieldEntry<std::uint8_t, 14, 255>, policyRegister2<CBasicBase>>;
using WordField = CByteFieldEntry<std::uint16_t, std::uint16_t, 4, 36, policyChangeableByUser,
                                  policy_X_ByteFieldEntry<std::uint16_t, 4, 0>, policyRegister2<CBasicBase>>;
using VariableField =
    CByteFieldEntry<std::uint8_t, std::uint8_t, 10, 33, policyChangeableByUser,
                    policy_X_ByteFieldVariableLengthEntry<std::uint8_t, 10, 0>, policyRegister2<CBasicBase>>;

class SampleConfigBase : public CConfigBaseType {
public:
    explicit SampleConfigBase(std::uint32_t typeId = kDefaultTypeId) : CConfigBaseType(typeId) {}
    SampleConfigBase& operator=(const SampleConfigBase& other)
    {
        CConfigBaseType::operator=(other);
        return *this;
    }
    using CConfigBaseType::operator=;

    // As the configuration bases of the units load their images.
    int LoadImage(RegisterBytes image, std::uint32_t& consumed, CUpdateObject* changes)
    {
        return ReadImageWithVersionFixUp(image, consumed, changes);
    }

    Number<std::uint32_t, 33> handsetGain{this, 51};
    Number<std::uint8_t, 35> language{this, 17};
    Bits<std::uint16_t, 36> display{this, 272};
    Text<33> systemName{this, 102};
    Number<std::uint32_t, 33> nominalLevel{this, 6};
    Number<std::uint32_t, 34> operationMode{this, 400};
    TextList labels{this, 401};
    Field lines{this, 402};
    VariableField custom{this, 403};
    WordField ports{this, 404};
    Number<std::uint16_t, 37> spare37{this, 405};
    Number<std::uint32_t, 12> counter{this, 406};
    Text<34> prefix{this, 0x3FFF};
};

// A set of another class: some numbers shared with SampleConfigBase, register 400
// of another kind, and a register of its own.
class OtherConfigBase : public CConfigBaseType {
public:
    OtherConfigBase() : CConfigBaseType(kDefaultTypeId) {}

    Number<std::uint32_t, 33> nominalLevel{this, 6};
    Text<34> operationText{this, 400};
    Number<std::uint32_t, 34> ownRegister{this, 500};
    Number<std::uint32_t, 33> handsetGain{this, 51};
};

// Every register of SampleConfigBase away from its default.
inline void FillWithValues(SampleConfigBase& set)
{
    set.handsetGain.GetValue() = 0x12345678;
    set.language.GetValue() = 7;
    set.display.GetValue() = 0x0300;
    set.systemName.GetValue() = "Studio A";
    set.nominalLevel.GetValue() = 0x00FF;
    set.operationMode.GetValue() = 0x010000;
    set.labels.GetValue().SetPart(0, "one");
    set.labels.GetValue().SetPart(1, "two");
    set.lines.GetValue().fill(3);
    set.custom.GetValue() = {3, 0, 'a', 'b', 'c'};
    set.ports.GetValue() = {0x0102, 0x0304, 0x0506, 0x0708};
    set.spare37.GetValue() = 0x1FF;
    set.counter.GetValue() = 9;
    set.prefix.GetValue() = std::string(130, 'p');
}

} // namespace sample
