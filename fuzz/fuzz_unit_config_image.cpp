// deps: qx4_registers
// Arbitrary bytes as a unit configuration image (a configuration file or the unit's
// configuration base file), loaded into the unit's full register set. The load stays
// within the bytes and reports consistently; whatever values result, the set's own
// image reads back into an equal set and writes the same bytes again; a copy of the
// set compares equal register by register.
#include "registers/qx4_config_base.h"
#include "registers/update_object.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The set's image, or nothing when a value does not fit any element.
bool WriteAll(const CConfigBaseType& set, std::vector<std::uint8_t>& image)
{
    image.assign(set.GetImageSize(CConfigBaseType::kAllGroups), 0);
    std::uint32_t written = 0;
    if (set.WriteImage(RegisterBuffer(image), CConfigBaseType::kAllGroups, written) != kImageOk)
        return false;
    Check(written == image.size());
    return true;
}

bool SameRegisters(const CQx4ConfigBase& a, const CQx4ConfigBase& b)
{
    CBasicBase::Iteration iteration(a.GetMap());
    CBasicEntryClass* entry = nullptr;
    unsigned key = 0;
    while (iteration.Next(entry, key)) {
        const CBasicEntryClass* other = b.FindEntry(key);
        if (other == nullptr || !other->IsEqual(*entry))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exactly the input's bytes on the heap, so a read past them is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    CQx4ConfigBase set;
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    const int result = set.LoadImage(RegisterBytes(bytes), consumed, &changes);
    Check(result == kImageOk || result == kImageOverrun || result == kImageBadHeader);
    if (result == kImageOk)
        Check(consumed == bytes.size());
    if (result == kImageOverrun && bytes.size() >= 3)
        Check(consumed != bytes.size());
    if (result == kImageBadHeader)
        return 0;

    std::vector<std::uint8_t> image;
    if (!WriteAll(set, image))
        return 0; // a sub-configuration or text that no element can carry
    CQx4ConfigBase reread;
    Check(reread.LoadImage(RegisterBytes(image), consumed, nullptr) == kImageOk);
    Check(consumed == image.size());
    Check(SameRegisters(set, reread));
    std::vector<std::uint8_t> again;
    Check(WriteAll(reread, again) && again == image);

    CQx4ConfigBase copy;
    copy = set;
    Check(SameRegisters(set, copy));
    return 0;
}
