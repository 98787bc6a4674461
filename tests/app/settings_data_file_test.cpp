/*
 * Checks the reader and the writer of the settings data file against exact bytes and by round
 * trip. A body is a ";PV1" header and one line per value, with a tab between key and value, and a
 * line is either plain or enciphered by the line codec. Read and Write wrap the two calls under
 * test, while Hex builds the enciphered lines a body should hold. Bodies without the header stand
 * for legacy files, whose lines come from LegacyLine.
 */
#include "app/settings_data_file.h"
#include "app/settings_line_codec.h"
#include "legacy_settings_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The codec ends its line with a bare LF, while the file writes CR LF, so the LF is dropped here
// and each test adds the line end it needs.
std::string Hex(const std::string& plain)
{
    std::string hex = EncodeSettingsLine(plain);
    hex.pop_back();
    return hex;
}

SettingsValues Read(const std::string& body)
{
    SettingsValues values;
    ReadSettingsDataFile(body, values);
    return values;
}

// Only for values that can be written: a refusal fails the test here, though the body is still
// returned.
std::string Write(const SettingsValues& values, bool enciphered)
{
    std::string body;
    EXPECT_TRUE(WriteSettingsDataFile(values, enciphered, body));
    return body;
}

// U+FF5E sorts before U+1F600 in UTF-8 bytes (EF < F0) but after it in UTF-16
// units (FF5E > D83D): the file uses the UTF-16 order.
const std::string kFullwidthTilde = "\xEF\xBD\x9E";
const std::string kEmoji = "\xF0\x9F\x98\x80";

TEST(SettingsDataFile, PlainFileIsWrittenByteExactInUtf16KeyOrder)
{
    // Only the first tab of a line separates; the later tab and the outer blanks of " 1 \t2 "
    // belong to the value. Case counts in keys, and capitals sort first: B (0x42), U (0x55), a
    // (0x61), b (0x62).
    const SettingsValues values = {
        {"b\\k", "v"}, {"B\\k", "x"}, {"a\\k", " 1 \t2 "}, {"U\\" + kFullwidthTilde, "t"}, {"U\\" + kEmoji, "e"},
    };
    EXPECT_EQ(Write(values, false), ";PV1\r\n"
                                    "B\\k\tx\r\n"
                                    "U\\" +
                                        kEmoji +
                                        "\te\r\n"
                                        "U\\" +
                                        kFullwidthTilde +
                                        "\tt\r\n"
                                        "a\\k\t 1 \t2 \r\n"
                                        "b\\k\tv\r\n");
}

TEST(SettingsDataFile, EncipheredFileIsWrittenByteExact)
{
    const SettingsValues values = {{"S\\b", "2"}, {"S\\a", "1"}};
    EXPECT_EQ(Write(values, true), ";PV1\r\n" + Hex("S\\a\t1") + "\r\n" + Hex("S\\b\t2") + "\r\n");
}

TEST(SettingsDataFile, BothFormsReadBackEveryValueExactly)
{
    const SettingsValues values = {
        {"Blanks\\Lead", "  value"},
        {"Blanks\\Trail", "value \t "},
        {"Blanks\\Only", " "},
        {"Tabs\\Inside", "a\tb\t\tc"},
        {"Empty\\Value", ""},
        {"Lines\\Break", "one\r\ntwo\nthree\r"},
        {"Text\\Unicode", "\xC3\xA9 " + kEmoji},
    };
    for (bool enciphered : {false, true}) {
        EXPECT_EQ(Read(Write(values, enciphered)), values) << "enciphered " << enciphered;
    }
}

TEST(SettingsDataFile, PlainLinesNeverHoldARawLineEnd)
{
    // A raw CR LF would end the plain line early, so this one value is enciphered although the
    // plain form was asked for. One file can therefore mix both forms.
    const SettingsValues values = {{"S\\Multi", "a\r\nb"}, {"S\\Single", "c"}};
    const std::string body = Write(values, false);
    EXPECT_EQ(body, ";PV1\r\n" + Hex("S\\Multi\ta\r\nb") + "\r\nS\\Single\tc\r\n");
}

TEST(SettingsDataFile, UnitsTheCodecCannotCarryAreWrittenPlainOrRefused)
{
    const std::string privateUse = "\xEE\x96\xA7"; // U+E5A7, the key itself
    static_assert(kSettingsLineKey == 0xE5A7);

    // A unit equal to the key enciphers to 0, which the decoder takes for the end of the text. The
    // line is therefore written plain although enciphering was asked for.
    const SettingsValues plainFallback = {{"S\\P", "x" + privateUse}};
    const std::string body = Write(plainFallback, true);
    EXPECT_EQ(body, ";PV1\r\nS\\P\tx" + privateUse + "\r\n");
    EXPECT_EQ(Read(body), plainFallback);

    // The LF rules out the plain form and U+E5A7 the enciphered one, so the write fails under
    // either setting. S\A can be written and shows that the key reported is the one that failed.
    const SettingsValues impossible = {{"S\\A", "fine"}, {"S\\P", "x" + privateUse + "\n"}};
    for (bool enciphered : {false, true}) {
        std::string out;
        std::string failedKey;
        EXPECT_FALSE(WriteSettingsDataFile(impossible, enciphered, out, &failedKey));
        EXPECT_EQ(failedKey, "S\\P");
    }
}

TEST(SettingsDataFile, DamagedAndMalformedLinesAreSkippedAlone)
{
    std::string damaged = Hex("S\\Two\t2");
    // Writing 01 where the pair is 00 already makes sure the line really changes; otherwise S\Two
    // would load.
    damaged.replace(6, 2, damaged.substr(6, 2) == "00" ? "01" : "00");
    const std::string body = ";PV1\r\n" + Hex("S\\One\t1") + "\r\n" + damaged + "\r\n" +
                             "no tab here\r\n"
                             "\tempty key\r\n"
                             "k\tone-character key\r\n" +
                             Hex("x\tshort key, enciphered") + "\r\n" + "\r\n" + Hex("S\\Three\t3") +
                             "\n" // LF alone ends a line too
                             "S\\One\treplaced\r\n"
                             "S\\Last\tno line end";
    // A key needs at least two characters in either form, so "k" and "x" are dropped. S\One comes
    // twice and the later line wins, here a plain one over an enciphered one.
    const SettingsValues expected = {{"S\\One", "replaced"}, {"S\\Three", "3"}, {"S\\Last", "no line end"}};
    EXPECT_EQ(Read(body), expected);
}

TEST(SettingsDataFile, HeaderOnlyAndEmptyBodiesLoadEmpty)
{
    for (const char* body : {"", ";PV1", ";PV1\r\n", ";PV1\n", "\r\n\r\n"})
        EXPECT_TRUE(Read(body).empty()) << body;
}

TEST(SettingsDataFile, PlainFileWithAJunkFirstLineKeepsItsOtherLines)
{
    EXPECT_EQ(Read(";PV1\r\njunk without tab\r\nS\\A\t1\r\nS\\B\t2\r\n"),
              (SettingsValues{{"S\\A", "1"}, {"S\\B", "2"}}));
}

TEST(SettingsDataFile, PlainLinesThatAreNotUtf8ReadAsWindows1252)
{
    // The encoding is chosen for each line: E9 and 80 are not valid UTF-8 in the first, so they
    // become é and €, while the second is valid and stays as it is.
    EXPECT_EQ(Read(";PV1\r\nS\\K\tcaf\xE9 \x80\r\nS\\U\tcaf\xC3\xA9\r\n"),
              (SettingsValues{{"S\\K", "caf\xC3\xA9 \xE2\x82\xAC"}, {"S\\U", "caf\xC3\xA9"}}));
}

using settings_test::LegacyLine;

TEST(SettingsDataFile, LegacyFilesLoad)
{
    const std::string enciphered =
        LegacyLine("Old\\Name\tcaf\xE9") + "\r\n" + LegacyLine("Old\\[x]=\t1") + "\r\n" + "Old\\Plain\tp\r\n";
    EXPECT_EQ(Read(enciphered),
              (SettingsValues{{"Old\\Name", "caf\xC3\xA9"}, {"Old\\[x]=", "1"}, {"Old\\Plain", "p"}}));

    // A plain legacy file is read plain, even where a value looks like a CRC field.
    const std::string plain = "Old\\A\t1234abcd\r\n" + LegacyLine("Old\\B\t2") + "\r\n";
    EXPECT_EQ(Read(plain), (SettingsValues{{"Old\\A", "1234abcd"}, {"Old\\B", "2"}}));
}

} // namespace
