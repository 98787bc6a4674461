// deps: qx4_app
// Arbitrary text as the program's command line: the options parse into lower-case
// keys that hold no "/", the count returned is the map's, a second parse of the
// same line gives the same map, and a line without "/i:" keeps the instance number.
#include "app/command_line_options.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    CommandLineOptions options{{"stale", "1"}};
    const std::size_t count = ParseCommandLineOptions(line, options);
    if (count != options.size())
        std::abort();
    for (const auto& [key, value] : options) {
        if (key != LowerAscii(key) || key.find('/') != std::string::npos || value.find('/') != std::string::npos)
            std::abort();
    }
    CommandLineOptions again;
    ParseCommandLineOptions(line, again);
    if (again != options)
        std::abort();

    const int instance = ReadInstanceNumberFromCommandLine(line, 7);
    if (line.find("/i:") == std::string_view::npos && instance != 7)
        std::abort();
    return 0;
}
