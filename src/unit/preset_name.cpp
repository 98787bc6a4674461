/*
 * Tests length and characters while building the upper-cased copy, so one character outside the
 * list discards the whole name and nothing is shortened or replaced.
 */
#include "unit/preset_name.h"

#include <cctype>

std::optional<std::string> ValidPresetName(std::string_view name)
{
    if (name.empty() || name.size() > static_cast<std::size_t>(kPresetNameLimit))
        return std::nullopt;
    std::string upper;
    for (const char c : name) {
        if (kPresetNameChars.find(c) == std::string_view::npos)
            return std::nullopt;
        upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return upper;
}
