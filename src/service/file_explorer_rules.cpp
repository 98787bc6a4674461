/*
 * Supplies the rows, texts and copy rules for exploring a unit's drives, as plain values without a
 * window. One group turns the file-system listing into drive and file rows; another judges the
 * paths of a copy and words the refusal; the rest builds questions, filters and captions. In the
 * checks that return an optional, an empty one means no objection. ChosenPcTargetRefusal finds the
 * error for a PC target and leaves its wording to PcTargetRefusal.
 */
#include "service/file_explorer_rules.h"

#include "platform/file_io.h"
#include "platform/format.h"
#include "platform/quotable_text.h"
#include "unit/ascii_compare.h"
#include "unit/file_system_info.h"
#include "unit/unit_file_names.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

// Head 5, the separator " .. " with 4 and tail 23 add up to 32, so a shortened name just fills the
// limit; change these together.
constexpr std::size_t kShortNameLength = 32;
constexpr std::size_t kShortHeadLength = 5;
constexpr std::size_t kShortTailLength = 23;
constexpr std::size_t kDroppedNameLength = 8;

bool IsHiddenDrive(char letter)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return upper == 'H' || upper == 'I' || upper == 'J' || upper == 'K';
}

// "%c" of the C library: the locale's date and time.
std::string LocaleDateTime(const UnitFileDateTime& time)
{
    if (!time.valid)
        return {};
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0: 5 March 2024 becomes year 124, month 2,
    // day 5.
    parts.tm_year = time.year - 1900;
    parts.tm_mon = time.month - 1;
    parts.tm_mday = time.day;
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    parts.tm_sec = time.second;
    // Lets mktime decide on daylight saving time; a fixed 0 could make it move the hour of a
    // summer date.
    parts.tm_isdst = -1;
    std::mktime(&parts); // fills in the day of the week
    char text[128] = {};
    std::strftime(text, sizeof text, "%c", &parts);
    return text;
}

} // namespace

std::vector<ExplorerDriveRow> ExplorerDrives(const CFileSystemInfo& listing)
{
    std::vector<ExplorerDriveRow> rows;
    for (const auto& drive : listing.Drives()) {
        const char16_t code = drive->GetDriveLetterCode();
        // Codes above 0x7F are dropped before the narrowing cast, which could turn them into
        // another letter: 0x0141 would become 'A'.
        if (code > 0x7F || IsHiddenDrive(static_cast<char>(code)))
            continue;
        const auto letter = static_cast<char>(code);
        rows.push_back({letter, platform::Format("%c: %s", letter, CFileSystemInfo::GetDriveCaption(code))});
    }
    return rows;
}

std::vector<ExplorerFileRow> ExplorerFiles(const CDriveSection& drive, int currentYear)
{
    std::vector<ExplorerFileRow> rows;
    for (const auto& file : drive.Files()) {
        if (file->IsHidden() != 0 || EqualsAsciiNoCase(file->GetExtension(), "CMZ"))
            continue;
        ExplorerFileRow row;
        row.name = file->GetFileName();
        row.size = platform::Format("%d Bytes", static_cast<int>(file->GetSize()));
        row.dateTime = LocaleDateTime(file->GetDateTime(currentYear));
        row.attributes = std::string(file->IsSystem() != 0 ? "S" : "") + (file->IsHidden() != 0 ? "H" : "") +
                         (file->IsReadOnly() != 0 ? "R" : "");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string ExplorerDriveStatistics(const CDriveSection& drive)
{
    return platform::Format("\nFiles :\t%d\n\nBytes free :\t%d\nSectors free :\t%d", drive.GetFileCount(),
                            drive.GetBytesFree(), drive.GetSectorsFree());
}

// For a width of 400, third is 133, c 89 and d 59, giving columns of 117, 85, 123 and 51. They add
// up to 376: the fixed offsets take away 23 and the integer divisions 1.
ExplorerColumnWidths ExplorerColumns(int width)
{
    const int third = width / 3;
    const int c = (width - third) / 3;
    const int d = (width - c - third) / 3;
    return {third - 16, c - 4, 2 * d + 5, d - 8};
}

bool IsProtectedUnitPath(std::string_view unitPath)
{
    // The letter counts only with a colon behind it: "k:x" is protected, "kx" is not.
    if (unitPath.size() < 2 || unitPath[1] != ':')
        return false;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(unitPath.front())));
    return first == 'H' || first == 'K';
}

// The checks go from missing to wrong, and the first that applies gives the message. The test for
// a file name starts at index 2, which rests on the drive test before it; "H:" is thus refused for
// naming no file before its drive is judged.
std::optional<std::string> CopyPathsRefusal(bool pcToUnit, std::string_view pcPath, std::string_view unitPath)
{
    const std::string nothing = pcToUnit ? "Nothing was copied to the unit." : "Nothing was copied to the PC.";
    if (pcPath.empty())
        return (pcToUnit ? "No PC file was given to copy. " : "No PC path was given to copy the unit file to. ") +
               nothing;
    if (unitPath.empty())
        return "No unit path was given (a drive letter, a colon and the file name, as A:NAME.EXT). " + nothing;
    // "hello.txt" names no drive: it is said as such, whatever its first letter.
    if (unitPath.size() < 2 || unitPath[1] != ':')
        return platform::Format("The unit path \"%s\" names no drive (a drive letter, a colon and the file name, "
                                "as A:NAME.EXT). %s",
                                platform::QuotableText(unitPath), nothing);
    // "A:" is a drive, not a file on it: the unit could only answer that it
    // cannot open it.
    if (unitPath.find_first_not_of(" \\/", 2) == std::string_view::npos)
        return platform::Format("The unit path \"%s\" names no file (a drive letter, a colon and the file name, "
                                "as A:NAME.EXT). %s",
                                platform::QuotableText(unitPath), nothing);
    if (IsProtectedUnitPath(unitPath))
        return platform::Format("The unit path \"%s\" is on drive %c, which holds the board identification; no "
                                "copy goes to or from it. %s",
                                platform::QuotableText(unitPath),
                                static_cast<char>(std::toupper(static_cast<unsigned char>(unitPath.front()))), nothing);
    return std::nullopt;
}

std::string PcTargetRefusal(bool create, std::string_view pcPath, int error)
{
    // The special code is tested before the sign so that its own wording wins. An error of 0 is
    // worded as EIO, since strerror(0) describes no failure.
    const char* const reason = error == kPcTargetNotAFile ? "it is a pipe, a device or a socket, not a file"
                               : error < 0                ? "the unit's data did not arrive"
                                                          : std::strerror(error != 0 ? error : EIO);
    return platform::Format("Can't %s target file \"%s\": %s.", create ? "create" : "write",
                            platform::QuotableText(pcPath), reason);
}

std::optional<std::string> ChosenPcTargetRefusal(const std::string& pcPath)
{
    // Cleared because errno is read after the check, where an old value would pass for its cause.
    // If the check sets none, PcTargetRefusal gets 0 and reports an I/O error.
    errno = 0;
    const platform::ChosenPathState state = platform::CheckChosenPath(pcPath);
    if (state == platform::ChosenPathState::Writable)
        return std::nullopt;
    const int error = state == platform::ChosenPathState::Folder     ? EISDIR
                      : state == platform::ChosenPathState::NotAFile ? kPcTargetNotAFile
                                                                     : errno;
    return PcTargetRefusal(true, pcPath, error);
}

std::string DroppedFileTarget(char drive, std::string_view pcPath)
{
    const std::filesystem::path path{std::string(pcPath)};
    const std::string stem = path.stem().string();
    // The extension brings its own dot and is not shortened: "configuration.txt" on drive A
    // becomes "A:configur.txt".
    return platform::Format("%c:%s%s", drive, stem.substr(0, kDroppedNameLength), path.extension().string());
}

std::string DeleteFileQuestion(std::string_view unitFile)
{
    std::string extension;
    if (SplitUnitFileName(unitFile, nullptr, nullptr, &extension) == 0 && EqualsAsciiNoCase(extension, "SSW"))
        return platform::Format("The selected file is a firmware file!!!\n\nIf you delete this file the system will "
                                "probably NOT work as expected!!!\n\nDo you really want to delete the file %s ?",
                                std::string(unitFile));
    return platform::Format("Do you really want to delete the file %s ?", std::string(unitFile));
}

CopyFilter UnitToPcCopyFilter(std::string_view unitFile)
{
    std::string extension;
    // Filters are pairs of label and pattern split by bars, with two bars at the end: "TXT" gives
    // "TXT Files (*.TXT)|*.TXT|" and then the pair for all files.
    if (SplitUnitFileName(unitFile, nullptr, nullptr, &extension) == 0 && !extension.empty())
        return {platform::Format("%s Files (*.%s)|*.%s|All Files (*.*)|*.*||", extension, extension, extension),
                extension};
    return {"All Files (*.*)|*.*||", {}};
}

std::string CopyDisplayName(std::string_view name)
{
    if (name.size() <= kShortNameLength)
        return std::string(name);
    // A name of 40 characters keeps 0 to 4 and 17 to 39. The length test above also keeps the
    // subtraction from wrapping below zero.
    return platform::Format("%s .. %s", std::string(name.substr(0, kShortHeadLength)),
                            std::string(name.substr(name.size() - kShortTailLength)));
}

std::string CopySucceededText(bool pcToUnit, std::string_view target, std::string_view notKept)
{
    constexpr const char* kSucceeded = "File transfer successful!";
    if (pcToUnit)
        return kSucceeded;
    return platform::Format("%s\n\nSaved as %s%s%s", kSucceeded, platform::QuotableText(target),
                            notKept.empty() ? "" : "\n\n", std::string(notKept));
}

std::string FilePathsCaption(std::string_view prefix, bool pcToUnit)
{
    // An empty prefix drops the separator too, so the caption then starts with "Copy".
    return platform::Format("%s%s%s", std::string(prefix), prefix.empty() ? "" : " : ",
                            pcToUnit ? "Copy from PC --> Unit" : "Copy from Unit --> PC");
}
