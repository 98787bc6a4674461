/*
 * Rewrites the command line in one forward pass that splits it into units at each "--unit", then
 * adds the missing "--tcp 0" in a backward pass.
 */
#include "unitsim/pty_option.h"

#include <cstddef>
#include <utility>

namespace unitsim {

const char* const kPtyUsage =
    "  --pty also serves the unit on a pseudo-terminal (over its TCP side; --tcp 0 when not given)\n"
    "  and prints \"pty /dev/pts/N\" after its other lines\n";

std::vector<bool> TakePtyOptions(std::vector<std::string>& arguments)
{
    // The first entry stands for the options ahead of any "--unit", so back() is valid from the
    // start.
    std::vector<bool> wanted{false};
    std::vector<bool> hasTcp{false};
    std::vector<std::string> kept;
    // Where each unit's options end in `kept`, for adding "--tcp 0".
    std::vector<std::size_t> unitEnds;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--pty") {
            wanted.back() = true;
            continue;
        }
        if (option == "--unit") {
            unitEnds.push_back(kept.size());
            wanted.push_back(false);
            hasTcp.push_back(false);
            kept.push_back(option);
            continue;
        }
        kept.push_back(option);
        if (option == "--tcp")
            hasTcp.back() = true;
        // The value is copied unexamined: in "--address --pty" the second word stays an address.
        if ((option == "--udp" || option == "--tcp" || option == "--address") && i + 1 < arguments.size())
            kept.push_back(arguments[++i]);
    }
    unitEnds.push_back(kept.size());
    // From the last unit back, so the earlier positions stay right.
    for (std::size_t unit = wanted.size(); unit-- > 0;) {
        // For "--pty --unit --tcp 5" the ends are 0 and 3, and the result is "--tcp 0 --unit --tcp
        // 5".
        if (wanted[unit] && !hasTcp[unit])
            kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(unitEnds[unit]), {"--tcp", "0"});
    }
    arguments = std::move(kept);
    return wanted;
}

} // namespace unitsim
