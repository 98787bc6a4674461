#include "platform/utf.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Utf, RoundTripsAndCountsUtf16Units)
{
    const std::string text = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x93\x9E"; // A ä € 📞
    EXPECT_EQ(Utf16Length(text), 5u);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    EXPECT_EQ(Utf8ToUtf16("\xFFok"), u"\uFFFDok");
    EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD"); // truncated sequence
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));               // overlong
    EXPECT_TRUE(IsValidUtf8(text));
}

TEST(Utf, PrefixesNeverSplitACharacter)
{
    const std::string text = "a\xE2\x82\xAC\xF0\x9F\x93\x9E"; // a € 📞 : units 1,1,2
    EXPECT_EQ(Utf8PrefixForUtf16Units(text, 1), 1u);
    EXPECT_EQ(Utf8PrefixForUtf16Units(text, 2), 4u);
    EXPECT_EQ(Utf8PrefixForUtf16Units(text, 3), 4u); // the surrogate pair does not fit
    EXPECT_EQ(Utf8PrefixForUtf16Units(text, 4), text.size());
    EXPECT_EQ(Utf8PrefixForBytes(text, 3), 1u);
    EXPECT_EQ(Utf8PrefixForBytes(text, 4), 4u);
    EXPECT_EQ(Utf8PrefixForBytes(text, 100), text.size());
}

TEST(Utf, ComparesByUtf16UnitsNotCodePoints)
{
    // U+FF21 sorts before U+1F4DE in code points but after it in UTF-16 units (0xD83D).
    EXPECT_GT(CompareUtf16Units("\xEF\xBC\xA1", "\xF0\x9F\x93\x9E"), 0);
    EXPECT_LT(CompareUtf16Units("B", "a"), 0);
    EXPECT_LT(CompareUtf16Units("ab", "abc"), 0);
    EXPECT_EQ(CompareUtf16Units("abc", "abc"), 0);
}
