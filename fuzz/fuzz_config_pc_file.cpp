// deps: qx4_ui_config
// Arbitrary bytes as a preset or configuration file on the PC: the load takes
// the file whole or leaves the configuration as it was, with a message for
// every refusal but a file shorter than the header, and the presets window's
// header check agrees with the load's first bytes.
#include "registers/qx4_config_base.h"
#include "ui/config/config_pc_file.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/qx4-fuzz-config-" + std::to_string(::getpid()) + ".Q4P";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CQx4ConfigBase config;
    config.unitName.GetValue() = "KEPT";
    const ConfigFileResult load = LoadConfigFromPcFile(config, path);
    if (!load.ok && config.unitName.GetValue() != "KEPT")
        __builtin_trap();
    const std::string header = CheckPresetFileHeader(path);
    if (size < 3 && header != "File too short!")
        __builtin_trap();
    if (size >= 3 && data[0] != 2 && header != "No config file!")
        __builtin_trap();
    return 0;
}
