// The letter sets that narrow a search word without three characters in a
// row: what a caller's texts hold, and the letter a word is looked up by.
#include "callerdb/search_letters.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchLetters, TextsGiveTheirLettersAndDigitsOnceInLowerCase)
{
    EXPECT_EQ(SearchLetters({"Name01", "Äbe-e", "", "0301"}), "0 1 3 a b e m n");
    EXPECT_EQ(SearchLetters({"-- ü ,"}), "");
}

TEST(SearchLetters, AWordIsLookedUpByItsRarestLetter)
{
    struct Case {
        const char* word;
        const char* query;
    };
    const Case cases[] = {
        {"*a*b*c*", "\"b\""}, {"*A*B*C*", "\"b\""}, {"*0*8", "\"8\""}, {"*e1", "\"e\""},
        {"*q?x", "\"q\""},    {"*?*", ""},          {"*ä*", ""},       {"*-*", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchLettersQuery(c.word), c.query) << c.word;
}

} // namespace
