#pragma once
// Export and import of a unit's whole configuration (system settings and
// operation presets) as a system configuration file, against the unit object.
// The windows choose the file and show the messages; everything else is here.
//
// The import reads the whole file before it touches anything, parses each
// image into a configuration of its own and sends that to the unit; the unit
// object's model takes a configuration only when the unit has the file whole,
// and the unit is read again afterwards. A write counts only once its transfer
// has ended well.
#include "unit/system_config_file.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CKplBase;

inline constexpr std::string_view kSystemConfigExported = "Settings successfully exported";
inline constexpr std::string_view kSystemConfigImported = "System configuration successfully imported.";
inline constexpr std::string_view kSystemConfigImportProblems =
    "Problems occured during import of the system configuartion.";
inline constexpr std::string_view kSystemConfigFileHoldsNone =
    "This file holds no system configuration: no system settings and no preset line. Nothing was imported.";
// The unit file the system settings are written to, and the preset files' form.
inline constexpr std::string_view kSystemConfigTemporaryName = "R:TMPCFGB.CFG";

// "QX4", or "QX4I" for the ISDN hardware.
std::string SystemConfigFileExtension(CKplBase& unit);

// The file's bytes of the unit's configuration: false, with a message, when the
// unit has no configuration or an image cannot be written whole.
bool BuildSystemConfigFile(CKplBase& unit, std::string& bytes, std::string& message);
// Builds the file and writes it through a temporary file that replaces the old
// one only when complete. message: "Settings successfully exported" or why not.
bool ExportSystemConfig(CKplBase& unit, const std::filesystem::path& path, std::string& message);

struct SystemConfigImportResult {
    bool problem = false;
    // The file has no system-settings or preset line: nothing was sent, not
    // even the unit's re-read.
    bool holdsNothing = false;
    // Each refused line or failed write, in file order ("Line 3: Wrong file version!"):
    // the first 20, then one line with the count of the rest.
    std::vector<std::string> messages;
    // The unit object was destroyed during a wait: it must not be touched again.
    bool unitGone = false;

    // The closing message: the problems text, the text of a file without a
    // configuration, or the success text.
    std::string FinalText() const;
};

// Asked before a preset of the same name but other content is replaced; true replaces it.
using ReplacePresetQuestion = std::function<bool(const std::string& question)>;

// Imports the file's bytes into the unit, then has the unit read again when
// anything was sent. Every refused line, a preset's too, is a problem.
SystemConfigImportResult ImportSystemConfig(CKplBase& unit, std::string_view bytes, const ReplacePresetQuestion& ask);
// The same for a file; a file that cannot be read is a problem with its message
// and nothing is sent.
SystemConfigImportResult ImportSystemConfigFile(CKplBase& unit, const std::filesystem::path& path,
                                                const ReplacePresetQuestion& ask);
