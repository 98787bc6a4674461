#pragma once
// Importing a configuration file from the PC into a unit: after the
// administrator login the file is loaded into a copy of the configuration and
// the copy is written to the unit file; only once the unit took it does the
// configuration hold the file's values, so a refused file, a unit that refuses
// the write or a unit gone meanwhile leave it as it was. Every outcome is
// told in the styled box: white on dark green for success, on red for errors.
#include <functional>
#include <optional>
#include <string>

class CKplBase;
class CQx4ConfigBase;
class QWidget;

struct ConfigImport {
    std::string name;      // the configuration's name; the file's name in a folder
    std::string title;     // what it is, e.g. "Preset", for the messages and the window
    std::string extension; // of the PC file, e.g. "Q4P"
    std::string unitFile;  // the unit file written, e.g. "A:STUDIO.CFG"
    int groupMask = 2;
    int waitFlag = 12; // the change flag the write waits for
};

// The styled result box of configuration file operations.
void ReportConfigFileResult(const std::string& text, bool error, QWidget* parent);

// Imports "<folder>/<name>.<extension>".
bool ImportConfigFromFolder(CKplBase& unit, CQx4ConfigBase& config, const std::string& folder,
                            const ConfigImport& import, QWidget* parent);

// The file paths window (PC to unit) chooses the PC file; the chosen path, or
// nothing when it was cancelled.
std::optional<std::string> ChooseImportFile(const ConfigImport& import, QWidget* parent);

// Imports the file the file paths window chose; false when it was cancelled.
bool ImportConfigWithDialog(CKplBase& unit, CQx4ConfigBase& config, const ConfigImport& import, QWidget* parent);
