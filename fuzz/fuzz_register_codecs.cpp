// deps: qx4_registers
// Arbitrary bytes as received register values, through an entry of every codec: the
// first four bytes are the register address of a fixed-form telegram, the rest the
// value bytes. Each entry decodes them as a whole element and in the fixed form; a
// decode that succeeds must not claim more bytes than it was given. Then whatever
// value resulted must survive its own encoding: written in each form and read back
// it is equal to itself.
#include "registers/register_entries.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Record {
    std::uint8_t bytes[5];
};
enum class Mode : std::uint32_t {};

template <typename T, typename Codec>
using Number = CHolisticEntry<T, 34, policyChangeableByUser, Codec, policyNoRegister>;
template <typename T, std::size_t N, typename Codec>
using Field = CByteFieldEntry<T, T, N, 34, policyChangeableByUser, Codec, policyNoRegister>;
template <typename T, typename Codec>
using Object = CObjectEntry<T, const char*, 33, policyChangeableByUser, Codec, policyNoRegister>;

constexpr std::uint32_t kSection6 = 6u << 24;

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Writes the entry in one form and reads it into a fresh entry of its type.
template <typename Entry>
void RoundTrip(Entry& entry, bool xByte, std::uint32_t address)
{
    const std::uint32_t size = entry.GetEncodedSize(xByte);
    std::vector<std::uint8_t> bytes(size + 8, 0xEE);
    std::uint32_t written = 0;
    Require(!entry.Encode(RegisterBuffer(bytes).first(size ? size - 1 : 0), written, xByte) || size == 0);
    if (!entry.Encode(RegisterBuffer(bytes).first(size), written, xByte)) {
        Require(xByte && size > xbyte::kLongLimit); // only a text too long for the long form
        return;
    }
    Require(written == size);
    for (std::size_t i = size; i < bytes.size(); ++i)
        Require(bytes[i] == 0xEE);

    Entry back;
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    // An element says its own length; a fixed value is the rest of the telegram.
    const RegisterBytes source = xByte ? RegisterBytes(bytes) : RegisterBytes(bytes).first(written);
    back.Decode(address, source, consumed, &changes, xByte);
    Require(consumed == written);
    Require(back.IsEqual(entry) && entry.IsEqual(back));
}

template <typename Entry>
void Exercise(std::uint32_t address, RegisterBytes value, bool fixedRoundTrip, std::uint32_t elementAddress = 0,
              std::uint32_t roundTripAddress = 0)
{
    Entry entry;
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    if (entry.Decode(elementAddress, value, consumed, &changes, true))
        Require(consumed <= value.size());
    RoundTrip(entry, true, roundTripAddress);
    if (entry.Decode(address, value, consumed, &changes, false))
        Require(consumed <= value.size());
    RoundTrip(entry, true, roundTripAddress);
    if (fixedRoundTrip)
        RoundTrip(entry, false, 0);
    entry.Reset();
    Require(entry.IsDefault());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint32_t address = xbyte::ReadLe32(data);
    const RegisterBytes value(data + 4, size - 4);
    const std::uint32_t section = (data[0] & 1) != 0 ? kSection6 : 0;

    (void)XByteLength(value);
    (void)GetRawElementLength(data[1], value, (data[2] & 1) != 0);

    Exercise<Number<std::uint8_t, policy_X_ByteEntry>>(address, value, true);
    Exercise<Number<std::uint16_t, policy_X_ByteEntry>>(address, value, true);
    Exercise<Number<Mode, policy_X_ByteEntry>>(address, value, true);
    Exercise<Number<int, policy32BitEntry>>(address, value, true);

    Exercise<Field<std::uint8_t, 14, policy_X_ByteFieldEntry<std::uint8_t, 14, 255>>>(address, value, true);
    Exercise<Field<std::uint16_t, 1, policy_X_ByteFieldEntry<std::uint16_t, 1, 4>>>(address, value, true);
    Exercise<Field<std::uint32_t, 7, policy_X_ByteFieldEntry<std::uint32_t, 7>>>(address, value, true);
    // A fixed value carries only the low byte of its count: above 255 bytes (no
    // register is) the fixed form cannot travel whole.
    Exercise<Field<std::uint8_t, 300, policy_X_ByteFieldEntry<std::uint8_t, 300>>>(address, value, false);
    Exercise<Field<Record, 2, policy_X_ObjByteFieldEntry<Record, 2>>>(address, value, true);
    Exercise<Field<std::uint8_t, 177, policy_X_ByteFieldVariableLengthEntry<std::uint8_t, 181>>>(address, value, true);
    Exercise<Field<std::uint8_t, 11, policy_X_ByteFieldVariableLengthEntry<std::uint8_t, 11>>>(address, value, true);
    Exercise<Field<std::uint16_t, 6, policyInfoByteFieldEntry<std::uint16_t, 12>>>(address, value, true, section);
    Exercise<Field<std::uint8_t, 384, policyInfoByteFieldEntry<std::uint8_t, 384>>>(address, value, true, section,
                                                                                    kSection6);

    Exercise<Object<std::string, policy_X_ByteStringEntry>>(address, value, true);
    Exercise<Object<CMultiStringW, policy_X_ByteStringEntry>>(address, value, false);
    Exercise<Object<TDynamicMultiString<wchar_t>, policy_X_ByteStringEntry>>(address, value, false);
    Exercise<Object<std::string, policyZtStringEntry>>(address, value, true);
    return 0;
}
