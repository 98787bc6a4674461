// deps: qx4_registers
// Arbitrary bytes as what the unit sends inside registers 240 and 241 (a
// sub-configuration image) and inside a quick-dial register (a raw record). Every
// read stays within the bytes; what is read writes back and reads back to the same
// bytes; a quick-dial record written back is the record as received, up to its
// text's zero byte.
#include "registers/basic_configuration_base.h"
#include "registers/short_cut_data.h"
#include "registers/update_object.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

Bytes EncodeElement(CBasicEntryClass& entry)
{
    Bytes element(entry.GetEncodedSize(true) + 8);
    element[0] = static_cast<std::uint8_t>(entry.GetRegisterNumber());
    element[1] = static_cast<std::uint8_t>(entry.GetRegisterNumber() >> 8);
    std::uint32_t written = 0;
    if (!entry.Encode(RegisterBuffer(element), written, true))
        return {};
    Check(written == entry.GetEncodedSize(true));
    element.resize(written);
    return element;
}

void ReadAsSubImage(CCustomConfigBaseType& config, CBasicEntryClass& carrier, CBasicEntryClass& other,
                    RegisterBytes bytes)
{
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    const int result = config.ReadImage(bytes, consumed, &changes);
    Check(result == kImageOk || result == kImageOverrun);
    if (result == kImageOk)
        Check(consumed == bytes.size());

    // Whatever was read travels in the carrying register and back (when it fits).
    const Bytes element = EncodeElement(carrier);
    if (element.empty())
        return;
    consumed = 0;
    Check(other.Decode(carrier.GetRegisterNumber(), RegisterBytes(element), consumed, nullptr, true));
    Check(consumed == element.size());
    Check(other.IsEqual(carrier));
    Check(EncodeElement(other) == element);
}

void ReadAsQuickDial(RegisterBytes bytes)
{
    CShortCutData data;
    data.SetRaw(bytes.data(), bytes.size());
    const std::size_t length = data.GetEncodedLength();
    Check(length >= 2 && length <= CShortCutData::kRawSize);
    if (data.GetType() == CShortCutData::kTypePreset || data.GetType() == CShortCutData::kTypeThree)
        Check(std::equal(data.GetRawBytes(), data.GetRawBytes() + std::min(length, bytes.size()), bytes.begin()));
    else
        Check(data.IsEmpty());

    CShortCutData again;
    again.SetRaw(data.GetRawBytes(), length);
    Check(again.GetEncodedLength() == length);
    Check(std::equal(data.GetRawBytes(), data.GetRawBytes() + length, again.GetRawBytes()));
    Check(again.GetText() == data.GetText() && again.GetTypeThreeText() == data.GetTypeThreeText());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exactly the input's bytes on the heap, so a read past them is caught.
    const Bytes bytes(data, data + size);
    CBasicConfigurationBase set(50);
    CBasicConfigurationBase other(50);
    ReadAsSubImage(set.GetCustomOperationConfig(), set.customOperation, other.customOperation, RegisterBytes(bytes));
    ReadAsSubImage(set.GetCustomSystemConfig(), set.customSystem, other.customSystem, RegisterBytes(bytes));
    ReadAsQuickDial(RegisterBytes(bytes));
    return 0;
}
