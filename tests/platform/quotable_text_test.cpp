#include "platform/quotable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Each character that would break the quote's line, turn its direction or
// hide in it shows as one "?", between letters that stay.
TEST(QuotableText, ShowsEveryInvisibleFormatAndControlCharacterAsAQuestionMark)
{
    const std::string hidden[] = {
        "\x1b"s,      "\n"s,        "\r"s,        "\t"s,        "\0"s,        "\x7f"s,
        "\u0085",     "\u009B", // C0, DEL, C1
        "\u2028",     "\u2029", // line, paragraph separator
        "\u202A",     "\u202E",     "\u2066",     "\u2069",     "\u200E",     "\u200F",
        "\u061C", // direction
        "\u200B",     "\u200C",     "\u200D",     "\u2060",     "\u2063",     "\u2065",
        "\u206A",                                                                           // zero width, joiners
        "\uFEFF",     "\u00AD",     "\u180E",     "\u0600",     "\uFFF9",     "\uFFFB",     // other format characters
        "\U000E0001", "\U000E0020", "\U000E0041", "\U000E007F", "\U000E0000",               // tags
        "\u3164",     "\u115F",     "\u1160",     "\uFFA0",                                 // Hangul fillers
        "\u034F",     "\uFE00",     "\uFE0F",     "\u180B",     "\u17B4",     "\U000E0100", // drawn as nothing
    };
    for (const std::string& c : hidden) {
        const std::string text = "a" + c + "b";
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(platform::QuotableText(text), "a?b");
    }
}

TEST(QuotableText, KeepsVisibleCharactersAndNamesAsTheyAre)
{
    const std::string visible[] = {
        "list second line.SSW",
        "\u00D8rsted \u00E4\u00DF \U0001F600",  // letters beyond ASCII, a character beyond 16 bits
        "\u00A0\u202F\u2009\u3000",             // spaces that show as space
        "\u2027\u061B\u2070\uFE10\uFFFC\uFFFD", // neighbours of the ranges above
        "\u3163\u115E\u1161\uFFA1\u17B3\u17B6", // Hangul letters beside the fillers, Khmer
        "\u05D0\u05D1 \u0627\u0644",            // right-to-left letters are text, not controls
        "e\u0301",                              // a combining accent is drawn on its letter
    };
    for (const std::string& text : visible) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(platform::QuotableText(text), text);
    }
}

// Names of files a person may pick or a unit may list, as a message quotes them.
TEST(QuotableText, QuotesAPathOnOneLineAndInItsDirection)
{
    struct Case {
        std::string path;
        std::string quoted;
    };
    const Case cases[] = {
        {"/home/op/list\nsecond line.SSW", "/home/op/list?second line.SSW"},
        {"/home/op/list\r\nsecond line.SSW", "/home/op/list??second line.SSW"},
        {"/home/op/fw\u202EWSS.exe", "/home/op/fw?WSS.exe"},
        {"/home/op/\x1b[2Jfw.SSW", "/home/op/?[2Jfw.SSW"},
        {"C:FW\u200B.SSW", "C:FW?.SSW"},
        {"C:\U000E0046\U000E0057.SSW", "C:??.SSW"},
        // A byte that is no UTF-8 shows as the replacement character.
        {"/tmp/a\xFF.ifl", "/tmp/a\uFFFD.ifl"},
        // A lead surrogate without its pair is no character.
        {"/tmp/\xED\xA0\x80.ifl", "/tmp/\uFFFD\uFFFD\uFFFD.ifl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        EXPECT_EQ(platform::QuotableText(c.path), c.quoted);
    }
}

} // namespace
