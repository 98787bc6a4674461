#pragma once
// Preset names as the presets window takes them: at most 16 characters of
// letters, digits, space and "#+-!&%$,;()", stored upper-cased. The same rules hold
// for a name typed with New, for the name an imported file brings and for the
// names of a system configuration that is imported.
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kPresetNameLimit = 16;
inline constexpr std::string_view kPresetNameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 #+-!&%$,;()";

// The name upper-cased, or nothing when it is empty, too long or holds another character.
std::optional<std::string> ValidPresetName(std::string_view name);
