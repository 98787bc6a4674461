// deps: qx4_service
// Feeds arbitrary bytes to the firmware download as a firmware file and as the
// names typed for one: a file is taken whole or refused with one of the
// download's texts, and every name gives a unit file on drive C.
#include "service/firmware_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string unitName = FirmwareUnitFileName(text);
    if (unitName.rfind("C:", 0) != 0 || unitName.size() < 6 || unitName.substr(unitName.size() - 4) != ".SSW")
        __builtin_trap();
    for (const std::uint32_t hardware : {50u, 51u, 54u, 56u})
        (void)MapFirmwareFileToHardware(text, true, hardware);

    static const std::string path = "/tmp/qx4-fuzz-firmware-" + std::to_string(::getpid()) + ".ssw";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
    const FirmwareLoad load = LoadFirmwareFile(path);
    if (load.image) {
        if (load.image->bytes.size() != size || !std::equal(load.image->bytes.begin(), load.image->bytes.end(), data) ||
            data[0] != kFirmwareFileType || load.image->hardwareType != data[2])
            __builtin_trap();
    } else if (load.error != "Invalid file type") {
        __builtin_trap();
    }
    return 0;
}
