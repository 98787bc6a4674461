#pragma once
// Configuration files on the PC: exactly the configuration image of the chosen
// register groups (header 2, version 4, the software type, the registers), as
// presets are exported (*.Q4P, *.Q4I for the ISDN unit) and imported. A file is
// written beside its final name and renamed over it only once whole, so a failed
// save never leaves a damaged file where a good one was. A load decodes into a
// copy and changes the configuration only when the whole file was read.
#include <string>

class CQx4ConfigBase;

struct ConfigFileResult {
    bool ok = false;
    std::string message; // what to tell the engineer; empty for nothing
};

ConfigFileResult SaveConfigToPcFile(const CQx4ConfigBase& config, const std::string& path, int groupMask);
ConfigFileResult LoadConfigFromPcFile(CQx4ConfigBase& config, const std::string& path);

// The presets window's check of a file before it is imported: its first three
// bytes. The message of the first failed check ("File too short!", "No config
// file!", "Config file not valid for this software application!", "Invalid
// config file version"); empty when the file may be imported.
std::string CheckPresetFileHeader(const std::string& path);
