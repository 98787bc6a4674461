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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.substr(0, 40));
        EXPECT_EQ(FieldExcerpt(c.field), c.excerpt);
    }
}
