#pragma once
// What the unit file-system explorer and its copy windows show and decide,
// without widgets: the drives and files listed, the file list's columns, the
// names and questions, the targets of dropped files and the drives no copy may
// touch.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDriveSection;
class CFileSystemInfo;

struct ExplorerDriveRow {
    char letter = 0;
    std::string text; // "%c: %s" with the drive's caption
};

struct ExplorerFileRow {
    std::string name; // name and extension
    std::string size; // "%d Bytes"
    std::string dateTime;
    std::string attributes; // "S", "H", "R" for the bits set
};

struct ExplorerColumnWidths {
    int name = 0;
    int size = 0;
    int dateTime = 0;
    int attributes = 0;
};

// The drives of the listing the explorer shows: every one but H, I, J and K
// (board identification and slots).
std::vector<ExplorerDriveRow> ExplorerDrives(const CFileSystemInfo& listing);
// The files of a drive the explorer lists: hidden files and "CMZ" files never.
// The date and time show in the locale's form; two-digit years are read against currentYear.
std::vector<ExplorerFileRow> ExplorerFiles(const CDriveSection& drive, int currentYear);
// The drive statistics text of the explorer.
std::string ExplorerDriveStatistics(const CDriveSection& drive);
// The file list's columns for a list of `width` pixels.
ExplorerColumnWidths ExplorerColumns(int width);

// The drives H and K hold the board identification: no copy goes to or from
// them (the letter before the colon compares without regard to case).
bool IsProtectedUnitPath(std::string_view unitPath);
// Why a copy with the paths from the file paths window is not run (a path left
// empty, a unit path on a board drive), as the engineer is told; none when it runs.
std::optional<std::string> CopyPathsRefusal(bool pcToUnit, std::string_view pcPath, std::string_view unitPath);
// The unit file a PC file dropped on `drive` becomes: the drive, the first 8
// characters of the file's name and its extension ("A:Recordin.wav").
std::string DroppedFileTarget(char drive, std::string_view pcPath);
// The question before a unit file is deleted; firmware ("SSW") files get a warning.
std::string DeleteFileQuestion(std::string_view unitFile);

// The file dialog's filter and default extension for copying `unitFile` to the PC.
struct CopyFilter {
    std::string filter;
    std::string defaultExtension;
};
CopyFilter UnitToPcCopyFilter(std::string_view unitFile);

// A file name as the copy window shows it: longer than 32 characters, its
// first 5, " .. " and its last 23.
std::string CopyDisplayName(std::string_view name);
// The box after a copy ended well; a copy to the PC names the file it wrote
// and what that file could not keep of the one it replaced (notKept).
std::string CopySucceededText(bool pcToUnit, std::string_view target, std::string_view notKept = {});
// The error PcTargetRefusal takes for a pipe, a device or a socket at the path.
inline constexpr int kPcTargetNotAFile = -2;
// Why the PC file of a copy to the PC cannot be created (create) or written,
// with its path and the system's text for the error number (-1: the unit's
// data never came; kPcTargetNotAFile).
std::string PcTargetRefusal(bool create, std::string_view pcPath, int error);
// Why the PC file of a copy to the PC cannot be created at the path chosen (a
// folder, a pipe or a device there, or a folder that takes no file), looked at
// before the unit's file is transferred for nothing; none when it can.
std::optional<std::string> ChosenPcTargetRefusal(const std::string& pcPath);
// The caption of the file paths window.
std::string FilePathsCaption(std::string_view prefix, bool pcToUnit);
