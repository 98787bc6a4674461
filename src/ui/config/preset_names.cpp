#include "ui/config/preset_names.h"

#include <filesystem>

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
