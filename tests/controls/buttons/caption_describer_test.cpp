/*
 * Pins down the line form of a caption record and how one or two records are filled from a text.
 * The line holds type, texts, faces, heights with packed weights and a hex colour, parted by TABs
 * and ended by character 11; types 3 and 4 add a symbol font. The CaptionLine tests put single
 * records through Format and Parse, the CaptionText tests go through the static functions that
 * accept plain text as well as record lines. Tests whose result depends on the installed faces use
 * the CaptionFonts fixture, which swaps the font list for a fixed one.
 */
#include "controls/buttons/caption_describer.h"

#include "platform/gui/dpi_scaler.h"
#include "platform/gui/font_utils.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Steers the font questions: "Wingdings" is the one symbol font, "Tahoma" and
// "Wingdings" the installed faces.
class CaptionFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag marks a symbol font. The source is not part of a record but set for all of
        // them, so TearDown puts an empty one back for the tests that follow.
        SetFontFamilySource([] { return std::vector<InstalledFontFamily>{{"Tahoma", false}, {"Wingdings", true}}; });
    }
    void TearDown() override { SetFontFamilySource({}); }
};

// Reads into a fresh record, so fields the line does not reach show their defaults. Without ok the
// result of the read is dropped and the caller sees just the fields.
CCaptionDescriber Parsed(std::string_view line, bool* ok = nullptr)
{
    CCaptionDescriber record;
    const bool result = record.Parse(line);
    if (ok)
        *ok = result;
    return record;
}

TEST(CaptionLine, DefaultRecordIsWrittenAsTypeZeroLine)
{
    EXPECT_EQ(CCaptionDescriber().Format(), "0\t\tTahoma\t-12\t400\t0\v");
}

TEST(CaptionLine, PackedWeightCarriesTheFlags)
{
    CCaptionDescriber record;
    record.mainWeight = 700;
    record.mainFlags = 0x25;
    // Weight fills the low ten bits and the flags lie above: 0x25 is 37, and 37 * 1024 + 700 =
    // 38588.
    EXPECT_EQ(record.Format(), "0\t\tTahoma\t-12\t38588\t0\v");

    bool ok = false;
    const CCaptionDescriber back = Parsed(record.Format(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.mainWeight, 700);
    EXPECT_EQ(back.mainFlags, 0x25);

    // Negative flags (the high DrawText bits) split back arithmetically.
    record.mainFlags = -1;
    // -1 * 1024 + 700 is -324; shifting right by ten gives -1 again and the low ten bits give 700.
    EXPECT_EQ(Parsed(record.Format()).mainFlags, -1);
    EXPECT_EQ(Parsed(record.Format()).mainWeight, 700);
}

// Every type written by Format reads back to an equal record (charsets aside,
// which the line does not carry).
TEST(CaptionLine, EveryTypeRoundTrips)
{
    for (std::uint8_t type = 0; type <= 4; ++type) {
        SCOPED_TRACE(int{type});
        CCaptionDescriber record;
        record.type = type;
        record.mainText = type == 0 ? "Line one\nLine two" : "CALL";
        record.mainFace = "Arial Black";
        record.mainHeight = -26;
        record.mainWeight = 900;
        record.mainFlags = 0x8805;
        record.colour = 0x00C000;
        // Parse works the count out from the line, so it has to be set by hand here for the two
        // records to be equal.
        record.lineCount = type == 0 ? 2 : 1;
        // Sub and symbol fields are set just for the types whose line carries them; elsewhere they
        // would come back as defaults and break the comparison.
        if (type == 1 || type == 4) {
            record.subText = "\xC3\xA4rger \xE2\x82\xAC"; // UTF-8 text stays as written
            record.subFace = "Tahoma";
            record.subHeight = -10;
            record.subWeight = 700;
            record.subFlags = 0x811;
            record.lineCount = 2;
        }
        if (type == 3 || type == 4) {
            record.symbolFace = "Wingdings";
            record.symbolHeight = -20;
            record.symbolWeight = 700;
            record.symbolFlags = 3;
        }
        bool ok = false;
        const CCaptionDescriber back = Parsed(record.Format(), &ok);
        EXPECT_TRUE(ok) << record.Format();
        EXPECT_EQ(back, record) << record.Format();
    }
}

TEST(CaptionLine, TypesAboveFourAreWrittenAsTypeZero)
{
    CCaptionDescriber record;
    record.type = 7;
    record.mainText = "X";
    EXPECT_EQ(record.Format(), "0\tX\tTahoma\t-12\t400\t0\v");

    // Read as they are, with type 0's fields.
    const CCaptionDescriber back = Parsed("9\tY\tArial\t-14\t700\t1f\v");
    EXPECT_EQ(back.type, 9);
    EXPECT_EQ(back.mainText, "Y");
    EXPECT_EQ(back.mainHeight, -14);
    EXPECT_EQ(back.colour, 0x1Fu);
    // The type is kept in 8 bits.
    EXPECT_EQ(Parsed("258\tZ\tArial\t-14\t700\t0").type, 2);
}

TEST(CaptionLine, ColourField)
{
    CCaptionDescriber record;
    record.colour = 0x123456;
    ASSERT_TRUE(record.Parse("0\tA\tTahoma\t-12\t400\tffffffff\v"));
    EXPECT_EQ(record.colour, 0x123456u) << "ffffffff keeps the colour";

    ASSERT_TRUE(record.Parse("0\tA\tTahoma\t-12\t400\tFF00ab\v"));
    EXPECT_EQ(record.colour, 0xFF00ABu);

    // Nonzero again, so that the expected 0 can only come from the failed read.
    record.colour = 0x123456;
    EXPECT_FALSE(record.Parse("0\tA\tTahoma\t-12\t400\v"));
    EXPECT_EQ(record.colour, 0u) << "a missing colour gives 0";
}

TEST(CaptionLine, LineCountFollowsTheLineFeeds)
{
    // One more than the line feeds in the main text; type 1 counts 2 for its two texts, here
    // without a line feed.
    EXPECT_EQ(Parsed("0\tA\nB\tTahoma\t-12\t400\t0\v").lineCount, 2);
    EXPECT_EQ(Parsed("0\tA\nB\nC\tTahoma\t-12\t400\t0\v").lineCount, 3);
    EXPECT_EQ(Parsed("2\tA\tTahoma\t-12\t400\t0\v").lineCount, 1);
    EXPECT_EQ(Parsed("1\tA\tB\tTahoma\tTahoma\t-12\t400\t-10\t400\t0\v").lineCount, 2);
}

TEST(CaptionLine, EscapedLineFeedsTravelAsCharacterSeven)
{
    CCaptionDescriber record;
    record.mainText = "Two\nlines";
    // The flag swaps line feeds for character 7 on writing and back on reading. Both sides must
    // agree: read without it, character 7 stays in the text.
    const std::string escaped = record.Format(true);
    EXPECT_EQ(escaped, "0\tTwo\alines\tTahoma\t-12\t400\t0\v");

    CCaptionDescriber back;
    ASSERT_TRUE(back.Parse(escaped, true));
    EXPECT_EQ(back.mainText, "Two\nlines");
    EXPECT_EQ(back.lineCount, 2);
    ASSERT_TRUE(back.Parse(escaped, false));
    EXPECT_EQ(back.mainText, "Two\alines");
}

// A TAB or character 11 inside a text would shift every later field on reading:
// they are written as blanks so the line still reads back.
TEST(CaptionLine, SeparatorsInsideTextsAreWrittenAsBlanks)
{
    CCaptionDescriber record;
    record.mainText = "a\tb\vc";
    // Not the default -12, so a field shifted by the separators would show.
    record.mainHeight = -20;
    const std::string line = record.Format();
    EXPECT_EQ(line, "0\ta b c\tTahoma\t-20\t400\t0\v");
    EXPECT_EQ(Parsed(line).mainHeight, -20);
}

TEST(CaptionLine, BadLinesFailWithFontsReset)
{
    struct Case {
        const char* line;
        int lineCount; // expected after the failure; -1 = unchanged (5)
    };
    // Parse sets the count once the texts are read: lines that fail before that leave 5, later
    // failures leave 1, or 2 for types 1 and 4.
    const Case cases[] = {
        {"", -1},
        {"0", -1},
        {"0\t", -1},                                     // no text field inside the line
        {"0\tText", -1},                                 // text not ended by a TAB
        {"0\tText\tTahoma", 1},                          // face not ended
        {"0\tText\tTahoma\t", 1},                        // no numbers
        {"0\tText\tTahoma\tx\t400\t0", 1},               // height not a number
        {"1\tA\tB\tTahoma\tTahoma\t-12\t400\t-10", 2},   // type 1 lacks values
        {"3\tA\tTahoma\t-12\t400\t0\v", 1},              // type 3 without symbol fields
        {"3\tA\tTahoma\t-12\t400\t0\tWebDings\t-18", 1}, // symbol weight missing
        {"4\tA\tB\tTahoma\tTahoma\t-12\t400\t-10\t400\t0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CCaptionDescriber record;
        record.mainFace = "Old";
        record.mainHeight = -30;
        record.symbolFace = "Old";
        record.lineCount = 5;
        EXPECT_FALSE(record.Parse(c.line));
        // The lines that get as far as the face and height name Tahoma and -12 themselves, so one
        // expected value fits them all, whether read or reset.
        EXPECT_EQ(record.mainFace, "Tahoma");
        EXPECT_EQ(record.mainHeight, -12);
        EXPECT_EQ(record.symbolFace, "WebDings");
        EXPECT_EQ(record.lineCount, c.lineCount < 0 ? 5 : c.lineCount);
    }
}

TEST(CaptionLine, FieldsReadBeforeAFailureStay)
{
    CCaptionDescriber record;
    // Fields are stored one by one as they are read: here text, face and height are new while the
    // weight has its reset value 400. A caller that gets false must reckon with such a mixed
    // record.
    EXPECT_FALSE(record.Parse("0\tText\tArial\t-30\tnope\t0"));
    EXPECT_EQ(record.mainText, "Text");
    EXPECT_EQ(record.mainFace, "Arial");
    EXPECT_EQ(record.mainHeight, -30);
    EXPECT_EQ(record.mainWeight, 400);
}

TEST(CaptionLine, HeightsScaleToTheGivenDpi)
{
    // 144 dpi is 1.5 times 96: -12 becomes -18, -10 becomes -15 and -18 becomes -27.
    CDpiScaler dpi(true, 144, 144);
    CCaptionDescriber record;
    ASSERT_TRUE(record.Parse("4\tA\tB\tTahoma\tTahoma\t-12\t400\t-10\t400\t0\tWingdings\t-18\t400\v", false, false,
                             true, &dpi));
    EXPECT_EQ(record.mainHeight, -18);
    EXPECT_EQ(record.subHeight, -15);
    EXPECT_EQ(record.symbolHeight, -27);

    // The reset heights: text heights scaled, the symbol height never.
    EXPECT_FALSE(record.Parse("bad", false, false, true, &dpi));
    EXPECT_EQ(record.mainHeight, -18);
    EXPECT_EQ(record.subHeight, -18);
    EXPECT_EQ(record.symbolHeight, -18);
}

TEST_F(CaptionFonts, SymbolFacesGetTheSymbolCharsetWhenAsked)
{
    CCaptionDescriber record;
    const char* line = "1\tA\tB\tWingdings\tTahoma\t-12\t400\t-10\t400\t0\v";
    ASSERT_TRUE(record.Parse(line, false, true));
    // 2 is the Windows symbol charset and 1 the default one. The second read goes into the same
    // record and brings 1 back, so an old charset does not linger.
    EXPECT_EQ(record.mainCharset, 2);
    EXPECT_EQ(record.subCharset, 1);
    ASSERT_TRUE(record.Parse(line, false, false));
    EXPECT_EQ(record.mainCharset, 1);
}

TEST(CaptionText, EmptyTextChangesNothing)
{
    std::array<CCaptionDescriber, 2> records;
    records[0].mainText = "keep";
    // An empty text counts as success, not as a request to clear the caption.
    EXPECT_TRUE(CCaptionDescriber::SetFromText(records, "", false, true));
    EXPECT_EQ(records[0].mainText, "keep");
}

TEST(CaptionText, PlainTextsFillBothRecords)
{
    struct Case {
        const char* text;
        const char* main;
        const char* sub;
        int lineCount;
    };
    const Case cases[] = {
        {"CALL", "CALL", "", 1},       {"LINE\nONE", "LINE", "ONE", 2},
        {"\nLEAD", "\nLEAD", "", 1},   // a line feed at index 0 does not split
        {"\vPLAIN", "\vPLAIN", "", 1}, // character 11 only at index 0: plain text
        {"A\nB\nC", "A", "B\nC", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<CCaptionDescriber, 2> records;
        records[0].mainFace = records[1].mainFace = "Arial"; // fonts are not touched
        records[1].colour = 0x42;
        EXPECT_TRUE(CCaptionDescriber::SetFromText(records, c.text, false, true));
        for (const CCaptionDescriber& record : records) {
            EXPECT_EQ(record.mainText, c.main);
            EXPECT_EQ(record.subText, c.sub);
            EXPECT_EQ(record.lineCount, c.lineCount);
            EXPECT_EQ(record.mainFace, "Arial");
        }
        EXPECT_EQ(records[1].colour, 0x42u);
    }
}

TEST(CaptionText, OneRecordLineMakesThePushedFace)
{
    std::array<CCaptionDescriber, 2> records;
    ASSERT_TRUE(CCaptionDescriber::SetFromText(records, "0\tSELECT\tTahoma\t-12\t600\t1e1e1e\v", false, true));
    // With one line, the second record is a copy two units smaller and 200 lighter: -12 to -10 and
    // 600 to 400.
    EXPECT_EQ(records[1].mainText, "SELECT");
    EXPECT_EQ(records[1].mainHeight, -10);
    EXPECT_EQ(records[1].mainWeight, 400);
    EXPECT_EQ(records[1].colour, 0x1E1E1Eu);
    EXPECT_EQ(records[0].mainHeight, -12);
    EXPECT_EQ(records[0].mainWeight, 600);

    // The copy stays inside the range the line form keeps: a thin face does
    // not wrap to a heavy one, a tall one does not turn negative.
    ASSERT_TRUE(CCaptionDescriber::SetFromText(records, "0\tX\tTahoma\t32767\t150\t0\v", false, true));
    // 150 - 200 is -50, held at 100; packed into ten bits it would read back as 974. The height
    // would grow by 2 to 32769, which is negative in 16 bits, and is held at 32767.
    EXPECT_EQ(records[1].mainWeight, 100);
    EXPECT_EQ(records[1].mainHeight, 32767);
    EXPECT_EQ(Parsed(records[1].Format()), records[1]);
}

TEST(CaptionText, TwoRecordLinesFillThePair)
{
    std::array<CCaptionDescriber, 2> records;
    const char* text = "0\tCALL\tTahoma\t-13\t900\tffffffff\v0\tCALL\tTahoma\t-11\t700\tffffffff\v";
    records[0].colour = records[1].colour = 0x0000FF;
    ASSERT_TRUE(CCaptionDescriber::SetFromText(records, text, false, true));
    EXPECT_EQ(records[0].mainHeight, -13);
    EXPECT_EQ(records[1].mainHeight, -11);
    EXPECT_EQ(records[1].mainWeight, 700);
    EXPECT_EQ(records[1].colour, 0x0000FFu);

    // The result is true only when both lines read.
    EXPECT_FALSE(CCaptionDescriber::SetFromText(records, "0\tA\tTahoma\t-13\t900\t0\v0\tB\v", false, true));
    EXPECT_FALSE(CCaptionDescriber::SetFromText(records, "0\tA\v0\tB\tTahoma\t-13\t900\t0\v", false, true));

    // Without pair (or with one record) only record 0 is filled.
    std::array<CCaptionDescriber, 1> single;
    // The text still holds two lines; the array with one element is what limits the reading.
    ASSERT_TRUE(CCaptionDescriber::SetFromText(single, text, false, true));
    EXPECT_EQ(single[0].mainHeight, -13);
}

TEST(CaptionText, CreateFromTextUsesTheCaptionDefaults)
{
    const auto plain = CCaptionDescriber::CreateFromText("OK", true);
    // The flag decides the size of the result. The first record gets weight 600, not the 400 of an
    // empty record, and the second follows by the usual step to -10 and 400.
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].mainText, "OK");
    EXPECT_EQ(plain[0].mainHeight, -12);
    EXPECT_EQ(plain[0].mainWeight, 600);
    EXPECT_EQ(plain[1].mainHeight, -10);
    EXPECT_EQ(plain[1].mainWeight, 400);

    CDpiScaler dpi(true, 192, 192);
    const auto scaled = CCaptionDescriber::CreateFromText("OK", false, true, &dpi);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(scaled[0].mainHeight, -24);

    // A record line replaces the defaults.
    const auto lined = CCaptionDescriber::CreateFromText("0\tA\tArial\t-20\t800\t0\v", true);
    EXPECT_EQ(lined[0].mainFace, "Arial");
    // The second record is derived from the line, not from the defaults: -20 to -18 and 800 to
    // 600.
    EXPECT_EQ(lined[1].mainHeight, -18);
    EXPECT_EQ(lined[1].mainWeight, 600);
}

TEST(CaptionText, CreateFromFontsTakesTheFontRecords)
{
    platform::gui::LogFont first;
    first.lfFaceName = "Wingdings";
    first.lfHeight = -38;
    first.lfWeight = 700;
    first.lfCharSet = 2;
    const auto single = CCaptionDescriber::CreateFromFonts(&first, nullptr);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].mainFace, "Wingdings");
    EXPECT_EQ(single[0].mainHeight, -38);
    EXPECT_EQ(single[0].mainCharset, 2);

    // A second font alone still makes a pair, so the result keeps its positions and index 1 is the
    // second font.
    const auto pair = CCaptionDescriber::CreateFromFonts(nullptr, &first);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].mainHeight, -12); // no first font: the defaults stay
    EXPECT_EQ(pair[0].mainWeight, 600);
    EXPECT_EQ(pair[1].mainWeight, 700);
}

TEST(CaptionText, FormatWithTextsReplacesEveryRecordsTexts)
{
    const char* pairTemplate = "0\tX\tTahoma\t-13\t900\t5\v0\tX\tTahoma\t-11\t700\t5\v";
    EXPECT_EQ(CCaptionDescriber::FormatWithTexts(pairTemplate, "DROP", "", false, true),
              "0\tDROP\tTahoma\t-13\t900\t5\v0\tDROP\tTahoma\t-11\t700\t5\v");
    // %s stands for the text the record had, so X becomes [X].
    EXPECT_EQ(CCaptionDescriber::FormatWithTextFormats(pairTemplate, "[%s]", "", false, true),
              "0\t[X]\tTahoma\t-13\t900\t5\v0\t[X]\tTahoma\t-11\t700\t5\v");
    // A format that needs more than the one text leaves the text as it was.
    EXPECT_EQ(CCaptionDescriber::FormatWithTextFormats(pairTemplate, "%s %d", "", false, false),
              "0\tX\tTahoma\t-13\t900\t5\v");
    // An empty sub format empties the sub text: S is gone but its field remains, so the later
    // fields keep their places.
    EXPECT_EQ(CCaptionDescriber::FormatWithTextFormats("1\tM\tS\tTahoma\tTahoma\t-12\t400\t-10\t400\t0\v", "%s!", "",
                                                       false, false),
              "1\tM!\t\tTahoma\tTahoma\t-12\t400\t-10\t400\t0\v");
}

TEST_F(CaptionFonts, DisplayTextFitsTheBuffer)
{
    CCaptionDescriber record;
    record.mainText = "AB\nC\xF0\x9F\x98\x80"; // ends in a character of two UTF-16 units
    std::string out;

    // The size counts UTF-16 units and one is kept back. This text has 6 units, so a size of 7
    // would be just enough.
    ASSERT_TRUE(record.GetDisplayText(out, 100, false));
    EXPECT_EQ(out, record.mainText);
    ASSERT_TRUE(record.GetDisplayText(out, 100, true));
    // U+21E9, an arrow, stands for the line feed. The literal is split because C is a hex digit
    // and would be taken into \xA9.
    EXPECT_EQ(out, "AB\xE2\x87\xA9"
                   "C\xF0\x9F\x98\x80");
    ASSERT_TRUE(record.GetDisplayText(out, 3, false));
    EXPECT_EQ(out, "AB");
    ASSERT_TRUE(record.GetDisplayText(out, 6, false)); // 5 units: the pair does not fit whole
    EXPECT_EQ(out, "AB\nC");
    ASSERT_TRUE(record.GetDisplayText(out, 1, false));
    EXPECT_EQ(out, "");

    out = "stale";
    EXPECT_FALSE(record.GetDisplayText(out, 0, false)) << "a buffer of size 0 holds nothing";
    EXPECT_EQ(out, "");

    record.mainFace = "Not Installed";
    EXPECT_FALSE(record.GetDisplayText(out, 100, false));
    // Back to an installed face, so that the type alone causes the next refusal.
    record.mainFace = "Tahoma";
    record.type = 1;
    EXPECT_FALSE(record.GetDisplayText(out, 100, false));
}

} // namespace
