// deps: qx4_service qx4_platform
// A unit's file name (any bytes but NUL) as the PC name offered for it: one
// plain file name, never empty, "." or "..", with no '/', '\', control or
// reserved character, of at most the length a file name may have, and valid
// UTF-8 whenever the unit's name was.
#include "platform/utf.h"
#include "service/pc_file_name.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view unitName(reinterpret_cast<const char*>(data), size);
    const std::string name = PcFileNameOfUnitFile(unitName);
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxPcFileNameBytes)
        std::abort();
    if (std::any_of(name.begin(), name.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F || std::string_view("/\\<>:\"|?*").find(c) != std::string_view::npos;
        }))
        std::abort();
    if (platform::IsValidUtf8(unitName) && !platform::IsValidUtf8(name))
        std::abort();
    return 0;
}
