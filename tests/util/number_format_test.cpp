/*
 * Checks how one integer is put into a printf-style pattern, and that a pattern which does not
 * take exactly one int gives an empty text.
 */
#include "util/number_format.h"

#include <gtest/gtest.h>

#include <climits>

TEST(NumberFormat, FormatsOneInteger)
{
    std::string buffer = "old";
    EXPECT_EQ(FormatIndexedText(buffer, 3, "LineId%d"), "LineId3");
    EXPECT_EQ(buffer, "LineId3");
    // Comparing addresses shows that the result is the caller's buffer itself, not a copy.
    EXPECT_EQ(&FormatIndexedText(buffer, 12, "Label%d"), &buffer);
    EXPECT_EQ(buffer, "Label12");

    EXPECT_EQ(FormatInt(7, "%03d"), "007");
    EXPECT_EQ(FormatInt(-5, "%d ms"), "-5 ms");
    EXPECT_EQ(FormatInt(255, "0x%02X"), "0xFF");
    EXPECT_EQ(FormatInt(INT_MIN, "%d"), "-2147483648");
    EXPECT_EQ(FormatInt(50, "%d %%"), "50 %");

    EXPECT_EQ(FormatNumberSuffix(5, " s"), "5 s");
    EXPECT_EQ(FormatNumberSuffix(-12, "%"), "-12%");
    EXPECT_EQ(FormatNumberSuffix(0, ""), "0");
}

TEST(NumberFormat, RefusesPatternsThatDoNotTakeOneInteger)
{
    for (const char* pattern : {"%s", "%d %d", "%f", "%n", "Line%"}) {
        EXPECT_EQ(FormatInt(1, pattern), "") << pattern;
        // Starts non-empty, to show that a refusal clears earlier content.
        std::string buffer = "old";
        EXPECT_EQ(FormatIndexedText(buffer, 1, pattern), "") << pattern;
    }
}
