#pragma once
// Preset names as the presets window takes them: at most 16 characters of
// letters, digits, space and "#+-!&%$,;()", stored upper-cased. The same rules hold
// for a name typed with New and for the name an imported file brings.
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kPresetNameLimit = 16;
inline constexpr std::string_view kPresetNameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 #+-!&%$,;()";

// The name upper-cased, or nothing when it is empty, too long or holds another character.
std::optional<std::string> ValidPresetName(std::string_view name);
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
