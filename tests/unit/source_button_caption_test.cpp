/*
 * Checks the caption of a source button, which depends on source number and mode, and the label
 * that is finally shown. A configured label takes precedence over the caption, and suppressing PRE
 * TALK takes precedence over both.
 */
#include "unit/source_button_caption.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The same text stands in two records, each ended by a vertical tab. The 0 after that tab is a
// character of its own and opens the second record.
std::string Text(const std::string& text)
{
    return "0\t" + text + "\tTahoma\t-13\t900\tffffffff\v0\t" + text + "\tTahoma\t-11\t700\tffffffff\v";
}

std::string Symbol(const char* utf8)
{
    return std::string("0\t") + utf8 + "\tTahoma\t-26\t900\tffffffff\v0\t" + utf8 + "\tTahoma\t-24\t700\tffffffff\v";
}

TEST(SourceButtonCaption, CaptionsPerSourceAndMode)
{
    struct Case {
        int source;
        int mode;
        std::string caption;
    };
    // Circled numbers run with the source, from U+278A for 3 to U+278F for 8. Plain numbers are
    // the source minus 2, PC numbers the source minus 17. In modes 3 and 4 the PC rows fit pairs
    // that alternate between studios: 18 is PC 1 of Studio 1, 20 PC 1 of Studio 2, 22 PC 3 of
    // Studio 1.
    const Case cases[] = {
        {0, 1, Text("HOLD")},
        {1, 0, ""},
        {2, 0, ""},
        {3, 0, Text("ON AIR")},
        {3, 3, Text("Studio 1\nON AIR")},
        {3, 1, Symbol("\u278A")},
        {4, 0, Symbol("\u278B")},
        {5, 3, Text("Studio 2\nON AIR")},
        {5, 4, Symbol("\u2780")},
        {5, 0, Symbol("\u278C")},
        {6, 4, Symbol("\u2781")},
        {6, 3, Symbol("\u278D")},
        {7, 0, Symbol("\u278E")},
        {8, 0, Symbol("\u278F")},
        {9, 0, "7"},
        {14, 0, "12"},
        {15, 0, ""},
        {16, 3, Text("Studio 1\nKeypad")},
        {16, 0, Text("Keypad\n1")},
        {17, 4, Text("Studio 2\nKeypad")},
        {17, 1, Text("Keypad\n2")},
        {18, 0, Text("PC 1")},
        {26, 0, Text("PC 9")},
        {18, 3, Text("Studio 1\nPC 1")},
        {20, 3, Text("Studio 2\nPC 1")},
        {22, 4, Text("Studio 1\nPC 3")},
        {25, 4, Text("Studio 2\nPC 4")},
        {253, 0, Text("PRE\nTALK")},
        {100, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSourceButtonCaption(c.source, c.mode, -1), c.caption) << c.source << " mode " << c.mode;

    // This PC's own dynamic PRE TALK source.
    EXPECT_EQ(FormatSourceButtonCaption(28, 0, 28), Text("PRE\nTALK"));
    // With another source as this PC's own, 28 is an ordinary PC again: 28 - 17 = 11.
    EXPECT_EQ(FormatSourceButtonCaption(28, 0, 27), Text("PC 11"));
}

TEST(SourceButtonCaption, LabelPrefersTheConfiguredPart)
{
    CMultiStringW labels;
    labels.SetPart(3, "My ON AIR");
    labels.SetPart(18, "Producer");

    // Source 4 has no configured part, and a null list has none at all; both fall back to the
    // caption.
    EXPECT_EQ(GetSourceButtonLabel(3, 0, false, &labels, -1), "My ON AIR");
    EXPECT_EQ(GetSourceButtonLabel(4, 0, false, &labels, -1), Symbol("\u278B"));
    EXPECT_EQ(GetSourceButtonLabel(0, 0, false, static_cast<const CMultiStringW*>(nullptr), -1), Text("HOLD"));
    // PRE TALK suppressed: empty even with a configured label.
    EXPECT_EQ(GetSourceButtonLabel(18, 0, true, &labels, -1), "");
    EXPECT_EQ(GetSourceButtonLabel(18, 0, false, &labels, -1), "Producer");
    EXPECT_EQ(GetSourceButtonLabel(3, 0, true, &labels, -1), "My ON AIR");
}

} // namespace
