#pragma once
// The control-interface list file (*.ifl): the header line "Riredovo:0", then
// one TAB-separated line per slot and a final empty line, each line ended by
// CR LF, texts in Windows-1252.
//    1\tRS232\tCOM3\t38400
//   11\tRS232\t\\.\COM11\t115200
//    2\tTCPIP\t10.0.0.5\t10000\teth0
//    3\tUDP\t10.0.0.6\t10001\t
//    4\t-
#include "link/control_interface_list.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kControlInterfaceFileHeader = "Riredovo:0";
inline constexpr std::string_view kWrongControlInterfaceFile = "Wrong file selected!";

// The file's bytes for the list's 30 rows.
std::string WriteControlInterfaceFile(const ControlInterfaceList& list);

struct ControlInterfaceFileRow {
    int type = kListInterfaceUnused;
    std::string parameter = " ";
};

// A slot line that was not taken, so its row stays unused: its first field is
// not the slot number its place calls for, or its values cannot be used.
struct SkippedControlInterfaceLine {
    int lineNumber = 0;   // in the file, the header being line 1
    int expectedSlot = 0; // counted from 1
    std::string fault;    // why its values were refused ("the address is empty"); empty: another slot's line
};

struct ControlInterfaceFile {
    std::array<ControlInterfaceFileRow, kControlInterfaceRows> rows{};
    std::vector<SkippedControlInterfaceLine> skipped;
};

// Reads the file's bytes; nullopt when the first line is missing or is not
// exactly the header ("Wrong file selected!"). Non-empty line k after the
// header fills row k - 1 when its first field reads as k; at most 30 lines are
// taken.
std::optional<ControlInterfaceFile> ReadControlInterfaceFile(std::string_view bytes);
// Every row takes the file's type and parameter, changed and "modified".
void LoadControlInterfaceFile(ControlInterfaceList& list, const ControlInterfaceFile& file);
// "Line %d was skipped: it is not the line of slot %d." or "Line %d was
// skipped: <fault>." for each skipped line, one per line; empty when none was.
std::string SkippedLinesText(const std::vector<SkippedControlInterfaceLine>& skipped);

// Writes the file through a temporary file that replaces the old one only when
// complete; false (the old file untouched) on any failure.
bool SaveControlInterfaceFile(const std::filesystem::path& path, const ControlInterfaceList& list);
