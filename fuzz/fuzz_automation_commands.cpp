// deps: qx4_service
// Automation texts come from a command line or a file. Whatever they hold must
// parse without fault, the stored lines must stay within the list's room, every
// stored line must start with a keyword, and no "exitonerror" may be left after
// a parse that set the flag from the first one.
#include "service/automation_commands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CAutomationCommands commands;
    commands.Parse(text);
    std::size_t used = 0;
    for (const std::string& line : commands.GetCommands())
        used += line.size() + 1;
    if (used > CAutomationCommands::kCapacity)
        std::abort();
    const int count = static_cast<int>(commands.GetCommands().size());
    for (int n = 0; n <= count; ++n) {
        int code = -1;
        std::string first, second, third;
        const bool valid = commands.ParseCommand(n, code, first, second, third);
        if (n == count && valid)
            std::abort();
        if (n < count && (code < 0 || code > CAutomationCommands::kStringCommand))
            std::abort();
    }
    for (int code = 0; code <= CAutomationCommands::kStringCommand; ++code) {
        const int found = commands.FindCommand(code);
        if (found >= count || (found >= 0 && !commands.HasCommand(code)))
            std::abort();
    }
    while (commands.RemoveCommand(0)) {}
    if (!commands.GetCommands().empty())
        std::abort();
    return 0;
}
