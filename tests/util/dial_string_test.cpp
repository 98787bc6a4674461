/*
 * Runs one table of texts through IsValidDialString with its second argument false and then true,
 * so a row that passes only with true holds characters of the extended set, such as letters, '@'
 * or '~'.
 */
#include "util/dial_string.h"

#include <gtest/gtest.h>

TEST(DialString, AllowedCharacters)
{
    struct Case {
        std::string text;
        bool plain;
        bool extended;
    };
    // The last row gives its length, 4, so the string keeps the zero byte and the '3' behind it.
    const Case cases[] = {
        {"", false, false},
        {"+49 (89) 123-456", true, true},
        {"*31#,0/1\\2", true, true},
        {"0891234a", false, true},
        {"studio@example.org", false, true},
        {"sip:studio", false, false}, // the colon is never part of a number
        {"!$%&'.;=?_~", false, true},
        {"12\t3", false, false},
        {"12\"3", false, false},
        {"M\xC3\xBCller", false, false}, // non-ASCII letter
        {std::string("12\0"
                     "3",
                     4),
         false, false}, // a zero byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidDialString(c.text, false), c.plain) << '"' << c.text << '"';
        EXPECT_EQ(IsValidDialString(c.text, true), c.extended) << '"' << c.text << '"';
    }
}
