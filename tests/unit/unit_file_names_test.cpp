/*
 * Checks how names of the form drive:name.extension are taken apart and put together, and which
 * texts belong to the result codes and mode bits of file transfers. The functions are called with
 * literal input and keep no state between tests. Splitting reports failure through its return
 * value, composing and title lookup return a string directly, and the text functions answer
 * unknown codes with a fallback.
 */
#include "unit/unit_file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// In rows with a non-zero result the three strings are not compared; the loop checks for its own
// filler there.
struct SplitCase {
    const char* input;
    int result;
    const char* drive;
    const char* name;
    const char* extension;
};

TEST(UnitFileNames, SplitUnitFileNameTable)
{
    // The drive ends at the colon, a directory is dropped, and the last dot starts the extension:
    // "R:FILE.TAR.GZ" gives FILE.TAR and GZ. An empty extension is allowed, an empty name is not.
    const SplitCase cases[] = {
        {"A:CONTACTS.DAT", 0, "A", "CONTACTS", "DAT"},
        {"C:\\DIR\\X.BIN", 0, "C", "X", "BIN"},
        {"UC:SIPD.LOG", 0, "UC", "SIPD", "LOG"},
        {"A:X.", 0, "A", "X", ""},
        {"R:FILE.TAR.GZ", 0, "R", "FILE.TAR", "GZ"},
        {"A:.DAT", kUnitPathSyntax, "", "", ""},
        {"C:\\DIR\\.BIN", kUnitPathSyntax, "", "", ""},
        {"A:NODOT", kUnitPathSyntax, "", "", ""},
        {"NOCOLON.DAT", kUnitPathSyntax, "", "", ""},
        {"X.Y:Z", kUnitPathSyntax, "", "", ""}, // the last dot has no colon before it
        {"", kUnitPathSyntax, "", "", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.input);
        // The filler occurs in no expected result, so an output written before a failure would
        // show.
        std::string drive = "-";
        std::string name = "-";
        std::string extension = "-";
        EXPECT_EQ(SplitUnitFileName(c.input, &drive, &name, &extension), c.result);
        if (c.result == 0) {
            EXPECT_EQ(drive, c.drive);
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(extension, c.extension);
        } else {
            // A failed split leaves the outputs alone.
            EXPECT_EQ(drive, "-");
            EXPECT_EQ(name, "-");
            EXPECT_EQ(extension, "-");
        }
    }
}

TEST(UnitFileNames, SplitChecksTheNameOnlyWhenAskedFor)
{
    std::string drive;
    std::string extension;
    // The same input fails in the table above, where a name output is passed: a null name pointer
    // also skips the check for an empty name.
    EXPECT_EQ(SplitUnitFileName("A:.DAT", &drive, nullptr, &extension), 0);
    EXPECT_EQ(drive, "A");
    EXPECT_EQ(extension, "DAT");
    EXPECT_EQ(SplitUnitFileName("A:NODOT", &drive, nullptr, nullptr), kUnitPathSyntax);
    // With three null outputs the call is a pure syntax check.
    EXPECT_EQ(SplitUnitFileName("R:CFGBASE.CFS", nullptr, nullptr, nullptr), 0);
}

TEST(UnitFileNames, MakeAndTitle)
{
    EXPECT_EQ(MakeUnitFileName("R", "CFGBASE", "CFS"), "R:CFGBASE.CFS");
    // A name with both colon and dot is reduced to its title first, so drive and extension are
    // replaced, not doubled.
    EXPECT_EQ(MakeUnitFileName("R", "R:INFOBASE.INF", "INF"), "R:INFOBASE.INF");
    EXPECT_EQ(MakeUnitFileName("A", "B:PRESET.CFG", "CDM"), "A:PRESET.CDM");
    // Only a colon or only a dot: the name stays as it is.
    EXPECT_EQ(MakeUnitFileName("A", "X.Y", "CFG"), "A:X.Y.CFG");

    EXPECT_EQ(GetUnitFileTitle("A:PRESET.CFG"), "PRESET");
    EXPECT_EQ(GetUnitFileTitle("PRESET"), "PRESET");
    EXPECT_EQ(GetUnitFileTitle("A:PRESET"), "A:PRESET");
    // Both marks are present but in the wrong order, which leaves an empty title and not the
    // input.
    EXPECT_EQ(GetUnitFileTitle("X.Y:Z"), "");
}

TEST(UnitFileNames, ResultTexts)
{
    // Known codes run from 0 down to -17; a positive code is unknown here, unlike in the two
    // tables below.
    const std::pair<int, const char*> unitCases[] = {
        {0, "No Error"},           {-1, "Unexpected Command"}, {-8, "Max Simultanus File Transfers Reached"},
        {-11, "Path Syntax"},      {-17, "Invalid File Type"}, {-18, "UNKNOWN_ERROR_CODE"},
        {3, "UNKNOWN_ERROR_CODE"},
    };
    for (const auto& [code, text] : unitCases)
        EXPECT_EQ(GetUnitErrorText(code), text) << code;
    EXPECT_EQ(FormatUnitErrorText(-7), "Error : File Name Already Exists");
    EXPECT_EQ(FormatUnitErrorText(3), "Error : UNKNOWN_ERROR_CODE");

    const std::pair<int, const char*> ftpCases[] = {
        {0, "FTP_NO_ERROR"},     {7, "FTP_DRIVE_USED_BY_ANOTHER_INSTANCE"}, {12, "FTP System not responding"},
        {13, "Aborted by User"}, {14, "FTP_UNKNOWN_RESPONSE_CODE"},         {-1, "FTP_UNKNOWN_RESPONSE_CODE"},
    };
    for (const auto& [code, text] : ftpCases)
        EXPECT_EQ(GetFtpResultName(code), text) << code;

    // Two fallbacks differ by one detail of spelling: gaps inside the range 0 to 50, such as 6 and
    // 47, give "UNKNOWN ERROR", codes outside it "UNKNOWN_ERROR_CODE".
    const std::pair<int, const char*> fileCases[] = {
        {0, "NO ERROR"},
        {5, "SAVE FILE COMMAND/PARAMETER ERROR"},
        {6, "UNKNOWN ERROR"},
        {20, "LOAD CONFIGURATION: ERROR WRITING INTO CONFIG-BASE"},
        {32, "ERROR ERASING FILE"},
        {47, "UNKNOWN ERROR"},
        {50, "LOAD HOLD SIGNAL: MISSING BYTES IN HOLD SIGNAL FILE HEADER"},
        {51, "UNKNOWN_ERROR_CODE"},
        {-1, "UNKNOWN_ERROR_CODE"},
    };
    for (const auto& [code, text] : fileCases)
        EXPECT_EQ(GetUnitFileErrorText(code), text) << code;
}

TEST(UnitFileNames, ModeText)
{
    EXPECT_EQ(GetFtpModeText(0), "");
    // Each set bit adds its name and a separator, and the last separator stays: 3 has two bits set
    // and gives two names.
    EXPECT_EQ(GetFtpModeText(3), "READ / WRITE / ");
    EXPECT_EQ(GetFtpModeText(0x48), "ERASE / ATTRIB_SYSTEM / ");
    // A bit without a name still adds its separator.
    EXPECT_EQ(GetFtpModeText(0x80), " / ");
}

} // namespace
