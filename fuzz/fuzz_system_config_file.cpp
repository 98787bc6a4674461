// deps: qx4_unit
// System configuration files (*.QX4, *.QX4I): any bytes give configuration
// lines without reading past the end, a refused line holds no image, and an
// accepted line written again reads back to the same name and image.
#include "unit/system_config_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const SystemConfigFileLine& line : ReadSystemConfigFile(text)) {
        const ParsedConfigLine& parsed = line.parsed;
        if (parsed.error != ConfigLineError::None) {
            if (!parsed.line.image.empty())
                std::abort();
            continue;
        }
        const ParsedConfigLine again = ParseConfigLine(FormatConfigLine(parsed.line.name, parsed.line.image));
        if (again.error != ConfigLineError::None || again.line.image != parsed.line.image ||
            again.line.name != parsed.line.name)
            std::abort();
    }
    return 0;
}
