/*
 * Checks the conversions between Windows-1252 bytes and the program's UTF-8 text in both
 * directions, and the repair of ill-formed UTF-8. Characters the code page lacks become a question
 * mark, while combining marks are composed with their base letter or dropped.
 */
#include "util/text_convert.h"

#include <gtest/gtest.h>

TEST(TextConvert, Cp1252ToProgramText)
{
    EXPECT_EQ(AnsiToWide1252(""), "");
    EXPECT_EQ(AnsiToWide1252("M\xFCller \x80 5"), "M\xC3\xBCller \xE2\x82\xAC 5"); // ü, €
    EXPECT_EQ(Ansi1252ToWide("\x9A"), "\xC5\xA1");                                 // š
}

TEST(TextConvert, ProgramTextToCp1252)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string cp1252;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"plain", "Studio 1", "Studio 1"},
        {"precomposed", "M\xC3\xBCller \xE2\x82\xAC", "M\xFCller \x80"},
        {"e + acute composes", "Cafe\xCC\x81", "Caf\xE9"},
        {"S + caron composes", "S\xCC\x8C", "\x8A"},
        {"y + diaeresis composes", "y\xCC\x88", "\xFF"},
        {"mark without precomposed form is dropped", "x\xCC\x81y", "xy"},
        {"second mark is dropped", "a\xCC\x81\xCC\x80", "\xE1"},
        {"leading mark is dropped",
         "\xCC\x81"
         "a",
         "a"},
        {"outside the code page",
         "\xE2\x98\x8E"
         "1",
         "?1"},
        {"ill-formed UTF-8",
         "a\xFF"
         "b",
         "a?b"},
        {"embedded zero kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // The name goes into the failure message, because several inputs look alike when printed.
    for (const Case& c : cases)
        EXPECT_EQ(WideToAnsi1252(c.utf8), c.cp1252) << c.name;
}

TEST(TextConvert, Utf8ConversionsRepairIllFormedInput)
{
    // One character each of one, two and four bytes: well-formed text must pass through both
    // functions unchanged.
    const std::string valid = "A\xC3\xA4\xF0\x9F\x93\x9E";
    EXPECT_EQ(WideToUtf8(valid), valid);
    EXPECT_EQ(Utf8ToWide(valid), valid);
    EXPECT_EQ(Utf8ToWide(""), "");
    EXPECT_EQ(Utf8ToWide("a\xC3"), "a\xEF\xBF\xBD");                                 // truncated at the end
    // An encoded surrogate gives one U+FFFD for each of its three bytes, whereas the truncated
    // sequence above gives one for its single byte.
    EXPECT_EQ(WideToUtf8("\xED\xA0\x80x"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"); // a surrogate
}
