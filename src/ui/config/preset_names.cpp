#include "ui/config/preset_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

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

std::string PresetUnitFileName(std::string_view name)
{
    return "A:" + std::string(name) + ".CFG";
}

std::string PresetNameOfPcFile(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

PresetButtons ComputePresetButtons(int count, int selected, int maximum)
{
    PresetButtons buttons;
    buttons.exportSelected = selected >= 1;
    buttons.editDeleteSelect = selected == 1;
    buttons.newImport = count < maximum;
    return buttons;
}
