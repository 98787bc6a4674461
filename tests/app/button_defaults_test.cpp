/*
 * Pins the built-in keypad captions, fonts and colours to literal values, then checks what loading
 * from a resource library does to them. LoadColorDefs and LoadButtonTextDefs are run once with an
 * empty module and once with QX4_RESOURCES_LIBRARY, whose result is compared entry by entry with
 * an untouched object. The last test needs no library and passes raw char buffers straight to
 * ButtonTextFromLibraryBuffer.
 */
#include "app/button_defaults.h"

#include "platform/module.h"

#include <gtest/gtest.h>

namespace {

TEST(KeypadDefaults, CaptionTextsAreByteExact)
{
    const CKeypadDefaults defaults;
    struct Case {
        int index;
        const char* text;
    };
    // Tabs split the fields and \v ends each record, so the \n in entry 18 belongs to the caption
    // and separates nothing.
    const Case cases[] = {
        {12, "0\tC\tTahoma\t-38\t700\tffffff\v"
             "0\tC\tTahoma\t-36\t700\tffffff\v"},
        {14, "0\t\tTahoma\t-24\t550\t4c4c4c\v"
             "0\t\tTahoma\t-22\t550\tffffff\v"
             "0\t\tTahoma\t-22\t550\t4c4c4c\v"
             "0\t\tTahoma\t-24\t550\tc0c0c0\v"},
        {18, "0\tSEND\nCH. 2\tTahoma\t-24\t550\t4c4c4c\v"
             "0\tSEND\nCH. 2\tTahoma\t-22\t550\t4c4c4c\v"
             "0\tSEND\nCH. 2\tTahoma\t-24\t550\t4c4c4c\v"
             "0\tSEND\nCH. 2\tTahoma\t-22\t550\t4c4c4c\v"
             "0\tSEND\nCH. 2\tTahoma\t-24\t550\t4c4c4c\v"
             "0\tSEND\nCH. 2\tTahoma\t-22\t550\t4c4c4c\v"
             "0\tSEND\nCH. 2\tTahoma\t-24\t550\tffffff\v"
             "0\tSEND\nCH. 2\tTahoma\t-22\t550\tffffff\v"},
        {26, "0\tOFF\tTahoma\t-12\t700\t4c4c4c\v"
             "0\tOFF\tTahoma\t-12\t700\t4c4c4c\v"
             "0\tON\tTahoma\t-12\t700\tffffff\v"
             "0\tON\tTahoma\t-11\t700\t4c4c4c\v"
             "0\tON\tTahoma\t-12\t700\tffffff\v"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaults.ButtonText(c.index), c.text) << "index " << c.index;
    // An index without a text, negative ones included, yields an empty string.
    EXPECT_EQ(defaults.ButtonText(28), "");
    EXPECT_EQ(defaults.ButtonText(-1), "");
}

TEST(KeypadDefaults, FontRecordsAndColours)
{
    const CKeypadDefaults defaults;
    EXPECT_EQ(defaults.Font(2).face, "Wingdings");
    EXPECT_EQ(defaults.Font(2).firstHeight, -38);
    EXPECT_EQ(defaults.Font(2).secondHeight, -36);
    EXPECT_EQ(defaults.Font(1).weight, 700);
    EXPECT_EQ(defaults.Colour(8), 0x0000C0u);
    EXPECT_EQ(defaults.Colour(14), 0x99A8ACu);
    EXPECT_EQ(defaults.Colour(15), 0x747474u);
    // Stays null until a library has been loaded; the library test below expects the opposite.
    EXPECT_EQ(defaults.FormatEntry(), nullptr);
}

TEST(KeypadDefaults, NothingIsTakenWithoutALibrary)
{
    CKeypadDefaults defaults;
    platform::Module none;
    // No Load was called on this module, so both calls must report false and leave colour 1 at its
    // default.
    EXPECT_FALSE(defaults.LoadColorDefs(none));
    EXPECT_FALSE(defaults.LoadButtonTextDefs(none));
    EXPECT_EQ(defaults.Colour(1), 0xFFFFFFu);
}

TEST(KeypadDefaults, ShippingLibraryKeepsTheBuiltInDefaults)
{
    platform::Module library;
    // ASSERT ends the test here, since the comparisons below mean nothing without the library.
    ASSERT_TRUE(library.Load(QX4_RESOURCES_LIBRARY)) << library.ErrorText();
    CKeypadDefaults loaded;
    EXPECT_TRUE(loaded.LoadColorDefs(library));
    EXPECT_TRUE(loaded.LoadButtonTextDefs(library));
    EXPECT_NE(loaded.FormatEntry(), nullptr);

    const CKeypadDefaults builtIn;
    // The library's values must equal the built-in ones, so changing a default on one side alone
    // fails here.
    for (int i = 0; i < CKeypadDefaults::kColourCount; ++i)
        EXPECT_EQ(loaded.Colour(i), builtIn.Colour(i)) << i;
    for (int i = 0; i < CKeypadDefaults::kButtonTextCount; ++i)
        EXPECT_EQ(loaded.ButtonText(i), builtIn.ButtonText(i)) << i;
}

TEST(KeypadDefaults, LibraryTextsAreUtf8OrWindows1252)
{
    // \xE9 followed by a tab is not valid UTF-8, so the buffer is read as Windows-1252: E9 becomes
    // C3 A9 and 80 becomes E2 82 AC. sizeof also counts the closing zero, which must not reach the
    // result.
    const char cp1252[] = "0\tCaf\xE9\t\x80";
    EXPECT_EQ(ButtonTextFromLibraryBuffer(cp1252, sizeof cp1252), "0\tCaf\xC3\xA9\t\xE2\x82\xAC");
    const char utf8[] = "0\tCaf\xC3\xA9";
    EXPECT_EQ(ButtonTextFromLibraryBuffer(utf8, sizeof utf8), utf8);
    // A library that fills the buffer without a terminator: read up to its end only.
    const char unterminated[4] = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(ButtonTextFromLibraryBuffer(unterminated, sizeof unterminated), "ABCD");
}

} // namespace
