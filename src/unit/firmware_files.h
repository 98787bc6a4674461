#pragma once
// Firmware on this PC: the range of acceptable firmware versions per hardware type
// ("version.ini" beside the program) and the newest acceptable firmware file in a
// folder. Versions are integers major * 1000 + minor (2420 is version 2.420).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kDefaultFirmwareVersionMin = 2420;
inline constexpr int kDefaultFirmwareVersionMax = 2429;

// For hardware types 50 and 54: the integers under "<type name> min" and
// "<type name> max" of section "Version" in "version.ini" in the program folder
// (defaults 2420 and 2429), and true. Any other type: false, outputs unchanged.
bool ReadFirmwareVersionLimits(std::uint32_t hardwareType, int& minimum, int& maximum);

// The version of a firmware file name from the text after its prefix:
// "<major>_<minor>" read as scanf's "%d_%d" (blanks and a sign allowed before each
// number, anything after the minor ignored), as major * 1000 + minor in unsigned
// 32-bit arithmetic; nothing when either number is missing or does not fit an int.
std::optional<std::uint32_t> ReadFirmwareFileVersion(std::string_view text);

// Looks in the folder for "*.ssw" files (the extension in any case) whose
// lower-cased name holds the type's prefix ("qx4_v" for "qx4.ssw") followed by
// "<major>_<minor>", and takes the highest version within the limits; of equal
// versions the first in name order (case-insensitive) wins. Sets path (folder/name)
// and version when it takes a file; never clears path, so pass an empty one. True
// when path is not empty afterwards; false for a missing folder or a type without
// limits.
bool FindFirmwareFile(std::uint32_t hardwareType, const std::string& folder, std::string& path, int& version);
