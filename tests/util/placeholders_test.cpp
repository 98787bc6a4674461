#include "util/placeholders.h"

#include <gtest/gtest.h>

TEST(Placeholders, ReplacesFieldsAndCutsTheValue)
{
    struct Case {
        const char* text;
        const char* name;
        std::string value;
        const char* result;
    };
    const Case cases[] = {
        {"Nr {Field:4}", "{Field}", "0123456789", "Nr 6789"},
        {"Nr {Field:-4}", "{Field}", "0123456789", "Nr 0123"},
        {"{Field:0}", "{Field}", "0123456789", "0123456789"},
        {"{Field:}", "{Field}", "0123456789", "0123456789"},
        {"{Field:x}", "{Field}", "0123456789", "0123456789"},
        {"{Field:20}", "{Field}", "0123", "0123"},
        {"{Field:-99999999999999999999}", "{Field}", "0123", "0123"},
        {"{Field: +2}", "{Field}", "0123", "23"},
        {"Call {number} ({name})", "{number}", "0891234", "Call 0891234 ({name})"},
        {"Call {number} ({name})", "{name", "Studio", "Call {number} (Studio)"},
        {"{a}-{a}-{a}", "{a}", "x", "x-x-x"},
        // The first field found decides; only its exact text is replaced.
        {"A{x:2}B{x:-1}C{x:2}", "{x}", "12345", "A45B{x:-1}C45"},
        {"{id:-2} {id}", "{id}", "12345", "12 {id}"},
        {"{id} {id:-2}", "{id}", "12345", "12345 {id:-2}"},
        {"{id}", "{id}", "{id}", "{id}"}, // the value is not searched again
        // The field runs from the name to the first "}" after it.
        {"{lineid2}", "{lineid}", "7", "7"},
        {"{numbers} {number}", "{number}", "7", "7 {number}"},
        {"{Fielding}", "{Field}", "value", "value"},
        // Cuts count UTF-16 units and never split a character.
        {"{v:2}", "{v}", "ab\xC3\xA4\xF0\x9F\x93\x9E", "\xF0\x9F\x93\x9E"},
        {"{v:3}", "{v}", "ab\xC3\xA4\xF0\x9F\x93\x9E", "\xC3\xA4\xF0\x9F\x93\x9E"},
        {"{v:-3}", "{v}",
         "\xF0\x9F\x93\x9E"
         "ab",
         "\xF0\x9F\x93\x9E"
         "a"},
        {"{v:-1}", "{v}",
         "\xF0\x9F\x93\x9E"
         "ab",
         ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_TRUE(ReplacePlaceholder(text, c.name, c.value)) << c.text << " / " << c.name;
        EXPECT_EQ(text, c.result) << c.text << " / " << c.name;
    }
}

TEST(Placeholders, LeavesTheTextAloneWithoutAField)
{
    struct Case {
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"no field", "{Field}"}, {"{Field", "{Field}"}, // no closing brace
        {"{Field:4", "{Field}"},                        // no closing brace
        {"}{Field", "{Field}"},                         // the brace is before the name
        {"{Field}", "}"},                               // an empty name
        {"{Field}", ""},         {"", "{Field}"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_FALSE(ReplacePlaceholder(text, c.name, "value")) << c.text << " / " << c.name;
        EXPECT_EQ(text, c.text);
    }
}
