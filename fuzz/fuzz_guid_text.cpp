// deps: qx4_app
// GUID texts come from the settings files; whatever a file holds must parse
// without fault, and an accepted GUID must write back as text that reads the same.
#include "util/guid_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Guid guid;
    if (!GuidFromText(text, guid)) {
        if (!(guid == Guid{}))
            std::abort();
        return 0;
    }
    Guid again;
    if (!GuidFromText(GuidToText(guid), again) || !(again == guid))
        std::abort();
    return 0;
}
