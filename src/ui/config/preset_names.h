#pragma once
// The presets window's names (the rule itself is the unit's: unit/preset_name.h).
#include "unit/preset_name.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// "A:<NAME>.CFG"
std::string PresetUnitFileName(std::string_view name);
// The file's name without folder and extension ("/x/Morning.q4p" -> "Morning").
std::string PresetNameOfPcFile(const std::string& path);
// The PC file name of each preset (given in the store's order) with the
// extension: its name made one plain file name. Presets whose names give one
// PC name ("NEWS?" and "NEWS|" both give "NEWS_") take it in the store's order
// as "NEWS_", "NEWS_ (2)", ..., so that every export gives a preset the file
// it had before.
std::map<std::string, std::string> PresetPcFileNames(const std::vector<std::string>& presets,
                                                     std::string_view extension);

// Which buttons of the presets window are usable.
struct PresetButtons {
    bool exportAll = true;
    bool exportSelected = false;
    bool editDeleteSelect = false;
    bool newImport = false;
};
PresetButtons ComputePresetButtons(int count, int selected, int maximum);
