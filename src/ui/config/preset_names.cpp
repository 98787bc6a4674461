#include "ui/config/preset_names.h"

#include "service/pc_file_name.h"

#include <filesystem>
#include <set>

std::string PresetUnitFileName(std::string_view name)
{
    return "A:" + std::string(name) + ".CFG";
}

std::string PresetNameOfPcFile(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

std::map<std::string, std::string> PresetPcFileNames(const std::vector<std::string>& presets,
                                                     std::string_view extension)
{
    // The preset's name comes from the unit's file: one plain name in the folder.
    std::map<std::string, std::vector<std::string>> byFile; // plain file name: its presets, in the store's order
    std::vector<std::string> order;
    for (const std::string& preset : presets) {
        const std::string plain = PcFileNameOfUnitFile(preset + "." + std::string(extension));
        auto& group = byFile[plain];
        if (group.empty())
            order.push_back(plain);
        group.push_back(preset);
    }
    std::map<std::string, std::string> files;
    std::set<std::string> taken;
    for (const std::string& plain : order) {
        files[byFile[plain].front()] = plain;
        taken.insert(plain);
    }
    // The second and later of one PC name are numbered by their place among
    // them; a number another preset's own name holds is passed over.
    for (const std::string& plain : order) {
        const std::vector<std::string>& group = byFile[plain];
        const std::filesystem::path path(plain);
        for (std::size_t k = 1; k < group.size(); ++k) {
            std::string numbered;
            for (std::size_t n = k + 1; numbered.empty() || taken.contains(numbered); ++n)
                numbered = path.stem().string() + " (" + std::to_string(n) + ")" + path.extension().string();
            taken.insert(numbered);
            files[group[k]] = numbered;
        }
    }
    return files;
}

PresetButtons ComputePresetButtons(int count, int selected, int maximum)
{
    PresetButtons buttons;
    buttons.exportSelected = selected >= 1;
    buttons.editDeleteSelect = selected == 1;
    buttons.newImport = count < maximum;
    return buttons;
}
