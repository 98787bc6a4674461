// deps: qx4_unit
// Names from the unit's file-system listing and from firmware folders: unit file
// names split and rebuilt, and firmware file versions read from file names.
#include "unit/firmware_files.h"
#include "unit/unit_file_names.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string drive;
    std::string name;
    std::string extension;
    if (SplitUnitFileName(input, &drive, &name, &extension) == kUnitNoError) {
        // A split name holds no separators, so it rebuilds to a name that splits the same way.
        if (name.empty() || name.find_first_of(":\\") != std::string::npos)
            std::abort();
        if (drive.find(':') == std::string::npos && extension.find('.') == std::string::npos &&
            name.find('.') == std::string::npos) {
            const std::string rebuilt = MakeUnitFileName(drive, name, extension);
            std::string drive2;
            std::string name2;
            std::string extension2;
            if (SplitUnitFileName(rebuilt, &drive2, &name2, &extension2) != kUnitNoError || drive2 != drive ||
                name2 != name || extension2 != extension)
                std::abort();
        }
    }
    // The name is only checked when it is asked for.
    if (SplitUnitFileName(input, nullptr, nullptr, nullptr) != kUnitNoError &&
        SplitUnitFileName(input, &drive, &name, nullptr) == kUnitNoError)
        std::abort();

    const std::string title = GetUnitFileTitle(input);
    if (title.size() > input.size())
        std::abort();
    (void)ReadFirmwareFileVersion(input);
    return 0;
}
