#include "util/field_excerpt.h"

#include <gtest/gtest.h>

#include <string>

TEST(FieldExcerpt, QuotesAShortFieldWholeAndALongOneByItsStart)
{
    using namespace std::string_literals;
    struct Case {
        std::string field;
        std::string excerpt;
    };
    const Case cases[] = {
        {"", ""},
        {"65536", "65536"},
        {std::string(20, '9'), std::string(20, '9')},
        {std::string(21, '9'), std::string(20, '9') + "\u2026"},
        {std::string(1'000'000, '9'), std::string(20, '9') + "\u2026"},
        {"A\x01\x1b[2J\tB\r\n\x7f"s, "A??[2J?B???"},
        {"\0X"s, "?X"},
        // A character is never cut in two.
        {std::string(19, 'x') + "\u00e4\u00e4", std::string(19, 'x') + "\u00e4\u2026"},
        {std::string(18, 'x') + "\U0001F600", std::string(18, 'x') + "\U0001F600"},
        {std::string(19, 'x') + "\U0001F600", std::string(19, 'x') + "\u2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.substr(0, 40));
        EXPECT_EQ(FieldExcerpt(c.field), c.excerpt);
    }
}

// What would break the message's line or turn the direction of the rest of it
// shows as "?"; the letters around those ranges stay.
TEST(FieldExcerpt, KeepsTheQuoteOnItsLineAndInItsDirection)
{
    struct Case {
        std::string field;
        std::string excerpt;
    };
    const Case cases[] = {
        // Line and paragraph separators, NEL and the rest of C1 (CSI).
        {"A\u2028B\u2029C\u0085D", "A?B?C?D"},
        {"\u0080\u009B[2J\u009F\u00A0", "??[2J?\u00A0"},
        // 70000 followed by a right-to-left override: "EVIL" would show reversed.
        {"70000\u202EEVIL", "70000?EVIL"},
        // Every embedding, override, isolate and direction mark.
        {"\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u200E\u200F\u061C", "????????????"},
        // Their neighbours are ordinary characters.
        {"\u2027\u202F\u2070\u061B", "\u2027\u202F\u2070\u061B"},
        {"\u00D8rsted \U0001F600", "\u00D8rsted \U0001F600"},
        // A byte that is no UTF-8 shows as the replacement character.
        {"A\xFF"
         "B\xC3",
         "A\uFFFDB\uFFFD"},
        // The cut counts them as one character each.
        {std::string(19, 'x') + "\u202E\u202E", std::string(19, 'x') + "?\u2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.excerpt);
        EXPECT_EQ(FieldExcerpt(c.field), c.excerpt);
        if (c.excerpt.find("\u2026") == std::string::npos)
            EXPECT_EQ(QuotableText(c.field), c.excerpt);
    }
    // Unlike the excerpt, the quotable text keeps its whole length.
    EXPECT_EQ(QuotableText(std::string(300, 'x') + "\u202E"), std::string(300, 'x') + "?");
}
