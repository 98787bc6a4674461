// The system configuration file's text: configuration lines, sections, and the
// lines that are refused.
#include "unit/system_config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pins the written text byte for byte, with CR LF line ends. A configuration line is the version
// 1, the name, the image's byte count and the image in upper-case hexadecimal, joined by ';'.
TEST(SystemConfigFileTest, WritesTheSectionsAndLines)
{
    const ConfigImageLine system{"", {0x02, 0x04, 0x32, 0xAB}};
    // The system line has an empty name, hence the ";;". Without presets the ";Operation Presets"
    // heading is left out, but the blank line that closes that part is still written.
    EXPECT_EQ(WriteSystemConfigFile(system, {}), ";System Settings\r\n1;;4;020432AB\r\n\r\n\r\n");

    // The ';' in "Late;2" is written unescaped, so its line has one field more than the others.
    // The reader has to find the name by counting fields from the end.
    const std::vector<ConfigImageLine> presets{{"Early", {0x02, 0x04, 0x32}}, {"Late;2", {0x02, 0x04, 0x32, 0x0F}}};
    EXPECT_EQ(WriteSystemConfigFile(system, presets), ";System Settings\r\n1;;4;020432AB\r\n\r\n"
                                                      ";Operation Presets\r\n1;Early;3;020432\r\n"
                                                      "1;Late;2;4;0204320F\r\n\r\n");
}

TEST(SystemConfigFileTest, ConfigLinesAreReadOrRefused)
{
    struct Case {
        const char* text;
        ConfigLineError error;
        const char* name;
        Bytes image;
    };
    // A refused line is expected with an empty name and image, so no half-read content gets
    // through. The length counts bytes, not digits: "1;x;2;020" needs four digits and has three.
    // "02G4" and "02 4" are long enough and fail on the character instead.
    const Case cases[] = {
        {"1;;3;02FF0a", ConfigLineError::None, "", {0x02, 0xFF, 0x0A}},
        {"1;Morning;2;0204", ConfigLineError::None, "Morning", {0x02, 0x04}},
        // A ';' in the name: the name runs up to the last two fields.
        {"1;News; sport;2;0204", ConfigLineError::None, "News; sport", {0x02, 0x04}},
        {"1;;;2;0204", ConfigLineError::None, ";", {0x02, 0x04}},
        // Cut to 16 characters.
        {"1;ABCDEFGHIJKLMNOPQRST;1;02", ConfigLineError::None, "ABCDEFGHIJKLMNOP", {0x02}},
        // More digits than the length needs: the rest is not read.
        {"1;x;1;0204", ConfigLineError::None, "x", {0x02}},
        {"2;x;1;02", ConfigLineError::WrongVersion, "", {}},
        {"x;x;1;02", ConfigLineError::WrongVersion, "", {}},
        {"1", ConfigLineError::MissingLength, "", {}},
        {"1;Morning", ConfigLineError::MissingLength, "", {}},
        {"1;x;0;02", ConfigLineError::MissingLength, "", {}},
        {"1;x;-2;02", ConfigLineError::MissingLength, "", {}},
        {"1;x;y;02", ConfigLineError::MissingLength, "", {}},
        {"1;Morning;2", ConfigLineError::MissingData, "", {}},
        {"1;x;3;0204", ConfigLineError::DataLength, "", {}},
        {"1;x;2;020", ConfigLineError::DataLength, "", {}},
        {"1;x;2;02G4", ConfigLineError::NotHexadecimal, "", {}},
        {"1;x;2;02 4", ConfigLineError::NotHexadecimal, "", {}},
    };
    for (const Case& c : cases) {
        const ParsedConfigLine parsed = ParseConfigLine(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        EXPECT_EQ(parsed.line.name, c.name) << c.text;
        EXPECT_EQ(parsed.line.image, c.image) << c.text;
    }
    // These texts reach the operator behind a line number when a file is imported, so a changed
    // wording also changes the import's messages.
    EXPECT_EQ(ConfigLineErrorText(ConfigLineError::WrongVersion), "Wrong file version!");
    EXPECT_EQ(ConfigLineErrorText(ConfigLineError::MissingLength), "Missing data length information!");
    EXPECT_EQ(ConfigLineErrorText(ConfigLineError::MissingData), "Missing data string!");
    EXPECT_EQ(ConfigLineErrorText(ConfigLineError::DataLength), "Data string length incorrect!");
}

// A round trip through writer and reader with all 256 byte values, which covers every pair of
// hexadecimal digits, and with a name that holds the separator.
TEST(SystemConfigFileTest, WrittenLinesReadBack)
{
    Bytes image;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int byte = 0; byte < 256; ++byte)
        image.push_back(static_cast<std::uint8_t>(byte));
    const ParsedConfigLine parsed = ParseConfigLine(FormatConfigLine("A;B", image));
    EXPECT_EQ(parsed.error, ConfigLineError::None);
    EXPECT_EQ(parsed.line.name, "A;B");
    EXPECT_EQ(parsed.line.image, image);
}

// Headings, comments, blank lines and lines before the first section yield no entry but still
// count as lines, so a reported number matches what an editor shows. Both "\n" and "\r\n" end a
// line.
TEST(SystemConfigFileTest, SectionsCommentsAndBlanksAreSorted)
{
    const std::string text = "1;ignored;1;02\r\n"          // before any section
                             "\t;system settings \r\n"      // any case, blanks around
                             "  1;;1;02\r\n"
                             "; a comment\n"
                             "\r\n"
                             ";OPERATION PRESETS\n"
                             "\t1;Early;1;03\t\r\n"
                             "1;Late;9;03\n"                 // refused, but listed with its error
                             ";System Settings\n"
                             "1;;1;04";                      // no line end at the end
    const std::vector<SystemConfigFileLine> lines = ReadSystemConfigFile(text);
    // Stops the test here on a wrong count, since the checks below index up to lines[3].
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].section, ConfigFileSection::SystemSettings);
    EXPECT_EQ(lines[0].lineNumber, 3);
    EXPECT_EQ(lines[0].parsed.line.image, Bytes{0x02});
    EXPECT_EQ(lines[1].section, ConfigFileSection::OperationPresets);
    EXPECT_EQ(lines[1].lineNumber, 7);
    EXPECT_EQ(lines[1].parsed.line.name, "Early");
    // Nine bytes are announced and one is given. The entry stays in the list so that the caller
    // can report it with its line number.
    EXPECT_EQ(lines[2].parsed.error, ConfigLineError::DataLength);
    EXPECT_EQ(lines[2].lineNumber, 8);
    // A section may come back later in the file: the second heading switches from the presets to
    // the system settings again.
    EXPECT_EQ(lines[3].section, ConfigFileSection::SystemSettings);
    EXPECT_EQ(lines[3].parsed.line.image, Bytes{0x04});
}

} // namespace
