#pragma once
// The system configuration file (*.QX4, *.QX4I for the ISDN hardware): a
// unit's system settings and operation presets as configuration images in
// hexadecimal text, one image per line, each line ended by CR LF:
//   ;System Settings
//   1;;812;0204320100...            the configuration base, groups 1 and 2
//
//   ;Operation Presets              only when the unit has presets
//   1;Morning;406;0204320200...     one line per preset, in name order
//
// A configuration line is "version;name;length;data": version 1, the name
// (empty for the system settings), the image's length n in bytes and 2 n
// upper-case hexadecimal digits. The name is everything between the first ';'
// and the last two fields, so a name may hold ';' itself.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kSystemSettingsHeading = ";System Settings";
inline constexpr std::string_view kOperationPresetsHeading = ";Operation Presets";
inline constexpr int kConfigLineVersion = 1;
// A preset name is cut to this many characters.
inline constexpr std::size_t kConfigLineNameLength = 16;

struct ConfigImageLine {
    std::string name;
    std::vector<std::uint8_t> image;
};

// "1;<name>;<n>;<hex>".
std::string FormatConfigLine(std::string_view name, std::span<const std::uint8_t> image);
// The whole file: the system-settings section, the presets section when there
// are presets (in the order given), and the final empty line.
std::string WriteSystemConfigFile(const ConfigImageLine& systemSettings, const std::vector<ConfigImageLine>& presets);

enum class ConfigLineError {
    None,
    WrongVersion,   // "Wrong file version!"
    MissingLength,  // "Missing data length information!" (no length, or not above 0)
    MissingData,    // "Missing data string!"
    DataLength,     // "Data string length incorrect!"
    NotHexadecimal, // a pair of data characters is not a hexadecimal number
};
// The message of an error; empty for None.
std::string ConfigLineErrorText(ConfigLineError error);

struct ParsedConfigLine {
    ConfigLineError error = ConfigLineError::None;
    ConfigImageLine line;
};
// One configuration line (already trimmed). A line that is refused leaves the
// image empty.
ParsedConfigLine ParseConfigLine(std::string_view text);

enum class ConfigFileSection { SystemSettings, OperationPresets };

struct SystemConfigFileLine {
    ConfigFileSection section = ConfigFileSection::SystemSettings;
    int lineNumber = 0; // counted from 1
    ParsedConfigLine parsed;
};
// Every configuration line of the file with its section. Lines are trimmed,
// empty lines skipped; the two section headings (in any case) switch the
// section, other lines starting with ';' are comments, and lines before the
// first heading are ignored. CR LF and LF line ends are both read.
std::vector<SystemConfigFileLine> ReadSystemConfigFile(std::string_view bytes);
