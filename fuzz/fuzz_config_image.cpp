// deps: qx4_registers
// Arbitrary bytes as a configuration image and as a received register telegram, read
// into a small configuration set with registers of every kind. Every read stays
// within the bytes and reports its consumed length consistently; whatever values
// result, the set's own image must read back into the same image; and every
// register the set writes in a telegram must parse back from it.
#include "../tests/registers/sample_config_base.h"
#include "link/telegram.h"
#include "registers/update_object.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using sample::SampleConfigBase;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<std::uint8_t> WriteAll(const CConfigBaseType& set, int& result)
{
    std::vector<std::uint8_t> image(set.GetImageSize(CConfigBaseType::kAllGroups));
    std::uint32_t written = 0;
    result = set.WriteImage(RegisterBuffer(image), CConfigBaseType::kAllGroups, written);
    image.resize(result == kImageOk ? written : 0);
    return image;
}

void ReadAsImage(SampleConfigBase& set, RegisterBytes bytes)
{
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    const int result = set.LoadImage(bytes, consumed, &changes);
    Check(result == kImageOk || result == kImageOverrun || result == kImageBadHeader);
    if (result == kImageOk)
        Check(consumed == bytes.size());
    if (result == kImageOverrun && bytes.size() >= 3)
        Check(consumed != bytes.size());

    // A refused header still leaves its type id in the set, and an image of that
    // type would be refused as well.
    if (result == kImageBadHeader)
        return;
    int written = 0;
    const std::vector<std::uint8_t> image = WriteAll(set, written);
    if (written != kImageOk)
        return; // a text too long for any element
    Check(image.size() == set.GetImageSize(CConfigBaseType::kAllGroups));
    SampleConfigBase copy;
    Check(copy.ReadImage(RegisterBytes(image), consumed, nullptr) == kImageOk);
    int again = 0;
    Check(WriteAll(copy, again) == image);
}

void ReadAsTelegram(SampleConfigBase& set, RegisterBytes bytes)
{
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    const int result = set.ParseRegisterTelegram(bytes, consumed, &changes);
    Check(result == kImageOk || result == kImageOverrun);
    Check(result == kImageOverrun || (consumed >= 5 && consumed <= bytes.size()));

    // Every register the set can put into a telegram with a value parses back from
    // it (register data without a value byte, such as an empty variable field, is
    // too short for the parser).
    for (const unsigned number : {51u, 17u, 272u, 102u, 6u, 400u, 401u, 402u, 403u, 404u, 405u, 406u, 0x3FFFu}) {
        CIfeTelegram telegram;
        if (!set.FillWriteTelegram(telegram, number, 0, 0) || telegram.GetLength() <= 14)
            continue;
        SampleConfigBase target;
        Check(target.ParseRegisterTelegram(telegram, nullptr) == kImageOk);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exactly the input's bytes on the heap, so a read past them is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    SampleConfigBase set;
    ReadAsImage(set, RegisterBytes(bytes));
    ReadAsTelegram(set, RegisterBytes(bytes));
    return 0;
}
