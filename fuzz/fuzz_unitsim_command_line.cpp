// deps: qx4_unitsim
// Arbitrary arguments as qx4-unitsim's command line (the input's 0 bytes part
// them), --pty taken out first as the program does: the parse either gives at
// least one unit that listens somewhere, or refuses with a message; the
// links-only parse agrees with it.
#include "unitsim/command_line.h"
#include "unitsim/pty_option.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0)
        arguments.push_back(current);
    if (arguments.size() > 64)
        return 0;

    unitsim::AsksForHelp(arguments);
    std::vector<std::string> rest = arguments;
    unitsim::TakePtyOptions(rest);

    std::vector<unitsim::UnitSetup> units;
    std::string error;
    const bool accepted = unitsim::ParseCommandLine(rest, units, error);
    if (!accepted && error.empty())
        std::abort(); // refused without a message
    std::vector<unitsim::UnitOptions> links;
    std::string linkError;
    if (unitsim::ParseCommandLine(rest, links, linkError) != accepted)
        std::abort();
    if (accepted) {
        if (units.empty() || units.size() != links.size())
            std::abort();
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (!units[i].link.udp && !units[i].link.tcp)
                std::abort();
            if (units[i].link.address != links[i].address)
                std::abort();
        }
    }
    return 0;
}
