/*
 * Feeds mark states to the gender and mood caption formatters and compares the complete caption
 * text and the separate colour value with a table. Both functions share one signature, so a single
 * loop runs them through a function pointer.
 */
#include "callerdb/caller_mark_captions.h"

#include <gtest/gtest.h>

namespace {

TEST(CallerMarkCaptions, GenderAndMoodSymbols)
{
    struct Case {
        MarkCaption (*format)(int);
        int markState;
        const char* text;
        std::uint32_t colour;
    };
    // The last text field is the colour in lower-case hex without leading zeros: 0x0000C0 is
    // written as c0 and 0x017FFF as 17fff. States 0 and 5 for gender and -1 for mood give an empty
    // symbol in Arial Black.
    const Case cases[] = {
        {FormatGenderSymbolCaption, 1, "0\t?\tArial Black\t-32\t900\tffffff\v", 0xFFFFFF},
        {FormatGenderSymbolCaption, 2, "0\t\uF222\tFontAwesome\t-26\t900\tffffff\v", 0xFFFFFF},
        {FormatGenderSymbolCaption, 3, "0\t\uF221\tFontAwesome\t-26\t900\tffffff\v", 0xFFFFFF},
        {FormatGenderSymbolCaption, 4, "0\t\tFontAwesome\t-26\t900\tffffff\v", 0xFFFFFF},
        {FormatGenderSymbolCaption, 0, "0\t\tArial Black\t-28\t900\tffffff\v", 0xFFFFFF},
        {FormatGenderSymbolCaption, 5, "0\t\tArial Black\t-28\t900\tffffff\v", 0xFFFFFF},
        {FormatMoodSymbolCaption, 1, "0\t?\tArial Black\t-32\t900\tffffff\v", 0xFFFFFF},
        {FormatMoodSymbolCaption, 2, "0\t\uF118\tFontAwesome\t-30\t900\tc000\v", 0x00C000},
        {FormatMoodSymbolCaption, 3, "0\t\uF11A\tFontAwesome\t-30\t900\t17fff\v", 0x017FFF},
        {FormatMoodSymbolCaption, 4, "0\t\uF119\tFontAwesome\t-30\t900\tc0\v", 0x0000C0},
        {FormatMoodSymbolCaption, -1, "0\t\tArial Black\t-28\t900\tffffff\v", 0xFFFFFF},
    };
    for (const Case& c : cases) {
        const MarkCaption caption = c.format(c.markState);
        EXPECT_EQ(caption.text, c.text) << c.markState;
        EXPECT_EQ(caption.colour, c.colour) << c.markState;
    }
}

} // namespace
