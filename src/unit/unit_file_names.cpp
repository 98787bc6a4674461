/*
 * Builds and splits unit file names and turns numeric result codes into fixed English texts. The
 * functions keep no state between calls: names are cut at the positions of their colon, dot and
 * backslash, and codes are looked up in the constant tables below. Each lookup tests the range of
 * its code before it touches a table, so the tables, their bounds and the constants in the header
 * have to change together.
 */
#include "unit/unit_file_names.h"

#include <array>

namespace {

constexpr std::string_view kUnknownErrorCode = "UNKNOWN_ERROR_CODE";

// Index = -code.
constexpr std::array<std::string_view, 18> kUnitErrorTexts = {
    "No Error",
    "Unexpected Command",
    "Unexpected File Pointer",
    "Unexpected Low Sequence Number",
    "Unexpected High Sequence Number",
    "Memory Allocation Failed",
    "Data Set Incomplete",
    "File Name Already Exists",
    "Max Simultanus File Transfers Reached",
    "Data Parsing Failed",
    "Channel Not Defined",
    "Path Syntax",
    "File Not Found",
    "Drive Not Found",
    "Invalid Parameter",
    "Not Enough Memory",
    "Max Number Length Exceeded",
    "Invalid File Type",
};

// Index = code, in the order of the kFtp result constants; the table's size is also the upper
// bound in GetFtpResultName.
constexpr std::array<std::string_view, 14> kFtpResultNames = {
    "FTP_NO_ERROR",
    "FTP_RESOURCE_NOT_AVAILABLE",
    "FTP_CANNOT_OPEN_FILE",
    "FTP_FILE_WRITE_ERROR",
    "FTP_CRC_CHECK_ERROR",
    "FTP_TIMER2_EXPIRED",
    "FTP_N1_EXPIRED",
    "FTP_DRIVE_USED_BY_ANOTHER_INSTANCE",
    "FTP_FILE_USED_BY_ANOTHER_INSTANCE",
    "FTP_OUT_OF_DRIVE_SPACE",
    "FTP_CANNOT_SAVE_TMP_FILE",
    "FTP_CANNOT_ERASE_FILE",
    "FTP System not responding",
    "Aborted by User",
};

// Index = bit number, so the first four entries line up with kFtpModeRead to kFtpModeErase.
constexpr std::array<std::string_view, 8> kFtpModeNames = {
    "READ", "WRITE", "APPEND", "ERASE", "ATTRIB_HIDDEN", "ATTRIB_READ_ONLY", "ATTRIB_SYSTEM", "",
};

// These codes have gaps, so each text carries its code instead of being found by index.
struct FileErrorText {
    int code;
    std::string_view text;
};

// Codes 0..50 not listed here read "UNKNOWN ERROR".
constexpr FileErrorText kUnitFileErrors[] = {
    {0, "NO ERROR"},
    {1, "ERROR OPEN FILE FOR WRITING"},
    {2, "ERROR WRITING TO FILE (OUT OF DRIVE SPACE)"},
    {3, "ERROR CLOSING WRITTEN FILE"},
    {4, "SAVE FILE: INTERNAL RESOURCE ERROR"},
    {5, "SAVE FILE COMMAND/PARAMETER ERROR"},
    {16, "LOAD CONFIGURATION: CANNOT OPEN FILE FOR READING"},
    {17, "LOAD CONFIGURATION: INTERNAL RESOURCE ERROR"},
    {18, "LOAD CONFIGURATION: INVALID CONFIGURATION FILE"},
    {19, "LOAD CONFIGURATION: UNEXPECTED END OF CONFIGURATION FILE"},
    {20, "LOAD CONFIGURATION: ERROR WRITING INTO CONFIG-BASE"},
    {32, "ERROR ERASING FILE"},
    {48, "LOAD HOLD SIGNAL: CANNOT OPEN FILE FOR READING"},
    {49, "LOAD HOLD SIGNAL: INVALID HOLD SIGNAL FILE"},
    {50, "LOAD HOLD SIGNAL: MISSING BYTES IN HOLD SIGNAL FILE HEADER"},
};
// Must stay the highest code in the table: GetUnitFileErrorText rejects anything above it before
// searching.
constexpr int kLastUnitFileError = 50;

} // namespace

// A path stays in the title, and the first dot ends it: "R:A.B.CFS" gives "A", where
// SplitUnitFileName gives "A.B".
std::string GetUnitFileTitle(std::string_view unitFileName)
{
    const std::size_t colon = unitFileName.find(':');
    const std::size_t dot = unitFileName.find('.');
    if (colon == std::string_view::npos || dot == std::string_view::npos)
        return std::string(unitFileName);
    // Without this test the unsigned length below would wrap around and return everything after
    // the colon.
    if (dot < colon)
        return std::string();
    return std::string(unitFileName.substr(colon + 1, dot - colon - 1));
}

std::string MakeUnitFileName(std::string_view drive, std::string_view name, std::string_view extension)
{
    // A full name loses its own drive and extension: drive "A", name "R:CFGBASE.CFS" and extension
    // "BAK" give "A:CFGBASE.BAK". A name with only a colon or only a dot is taken as it stands.
    const bool fullName = name.find(':') != std::string_view::npos && name.find('.') != std::string_view::npos;
    const std::string title = fullName ? GetUnitFileTitle(name) : std::string(name);
    std::string result(drive);
    result += ':';
    result += title;
    result += '.';
    result += extension;
    return result;
}

// Every check comes before the first write, so a failure leaves all outputs untouched. No output
// may be the string that unitFileName views, since writing one part would change the text the next
// is cut from.
int SplitUnitFileName(std::string_view unitFileName, std::string* drive, std::string* name, std::string* extension)
{
    const std::size_t colon = unitFileName.find(':');
    const std::size_t dot = unitFileName.rfind('.');
    if (colon == std::string_view::npos || dot == std::string_view::npos)
        return kUnitPathSyntax;

    std::string_view baseName;
    if (name != nullptr) {
        const std::string_view beforeDot = unitFileName.substr(0, dot);
        // The nearest colon or backslash before the last dot starts the name: "R:LOG\DATA.TXT"
        // gives "DATA". In "A.B:C" nothing precedes the dot but "A", so it is refused.
        const std::size_t separator = beforeDot.find_last_of(":\\");
        if (separator == std::string_view::npos)
            return kUnitPathSyntax;
        baseName = beforeDot.substr(separator + 1);
        if (baseName.empty())
            return kUnitPathSyntax;
    }

    if (drive != nullptr)
        *drive = unitFileName.substr(0, colon);
    if (name != nullptr)
        *name = baseName;
    if (extension != nullptr)
        *extension = unitFileName.substr(dot + 1);
    return kUnitNoError;
}

std::string GetUnitErrorText(int code)
{
    // kUnitInvalidFileType is the lowest code, -17, which negates to 17, the table's last index. A
    // new code needs both a text and a new bound here.
    if (code > 0 || code < kUnitInvalidFileType)
        return std::string(kUnknownErrorCode);
    return std::string(kUnitErrorTexts[static_cast<std::size_t>(-code)]);
}

std::string FormatUnitErrorText(int code)
{
    return "Error : " + GetUnitErrorText(code);
}

std::string GetFtpResultName(int code)
{
    if (code < 0 || code >= static_cast<int>(kFtpResultNames.size()))
        return "FTP_UNKNOWN_RESPONSE_CODE";
    return std::string(kFtpResultNames[static_cast<std::size_t>(code)]);
}

std::string GetFtpModeText(std::uint8_t mode)
{
    std::string text;
    for (std::size_t bit = 0; bit < kFtpModeNames.size(); ++bit) {
        // The separator follows each name, the last one too: mode 5 gives "READ / APPEND / ".
        if ((mode & (1u << bit)) != 0) {
            text += kFtpModeNames[bit];
            text += " / ";
        }
    }
    return text;
}

std::string GetUnitFileErrorText(int code)
{
    if (code < 0 || code > kLastUnitFileError)
        return std::string(kUnknownErrorCode);
    for (const FileErrorText& entry : kUnitFileErrors) {
        if (entry.code == code)
            return std::string(entry.text);
    }
    // Reached only by gaps within the range: 6 ends here, while 51 has already returned
    // "UNKNOWN_ERROR_CODE".
    return "UNKNOWN ERROR";
}
