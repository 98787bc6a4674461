#pragma once
// The presets window's names (the rule itself is the unit's: unit/preset_name.h).
#include "unit/preset_name.h"

#include <string>
#include <string_view>

// "A:<NAME>.CFG"
std::string PresetUnitFileName(std::string_view name);
// The file's name without folder and extension ("/x/Morning.q4p" -> "Morning").
std::string PresetNameOfPcFile(const std::string& path);

// Which buttons of the presets window are usable.
struct PresetButtons {
    bool exportAll = true;
    bool exportSelected = false;
    bool editDeleteSelect = false;
    bool newImport = false;
};
PresetButtons ComputePresetButtons(int count, int selected, int maximum);
