// An audio-line label as its editor changes it: the caption pair it gives, the
// size rules and the line breaks.
#include "ui/config/audio_line_label.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Cuts label text after each kRecordEnd and parses each piece with its end mark still on. A piece
// that fails to parse is reported but still added, so the callers' size checks count pieces, not
// successful parses.
std::vector<CCaptionDescriber> Records(const std::string& text)
{
    std::vector<CCaptionDescriber> records;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(CCaptionDescriber::kRecordEnd, at);
        CCaptionDescriber record;
        EXPECT_TRUE(record.Parse(text.substr(at, end - at + 1)));
        records.push_back(record);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return records;
}

TEST(AudioLineLabel, AnEmptyLabelGivesNoRecords)
{
    AudioLineLabel label;
    EXPECT_EQ(label.GetLabelText(), "");
    label.SetText("ON AIR");
    // Clearing a label that already had text must also leave no records, not a pair with empty
    // captions.
    label.SetText("");
    EXPECT_EQ(label.GetLabelText(), "");
}

// The normal face comes first, the pushed one second. The pushed face is two units smaller and
// lighter: -13 + 2 = -11, weight 700 instead of 900.
TEST(AudioLineLabel, GivesTheNormalAndThePushedFace)
{
    AudioLineLabel label;
    label.SetText("HOTLINE");
    const auto records = Records(label.GetLabelText());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].mainText, "HOTLINE");
    EXPECT_EQ(records[0].mainHeight, -13);
    EXPECT_EQ(records[0].mainWeight, 900);
    EXPECT_NE(label.GetLabelText().find("\tffffffff\v"), std::string::npos); // colour -1
    EXPECT_EQ(records[1].mainText, "HOTLINE");
    EXPECT_EQ(records[1].mainHeight, -11);
    EXPECT_EQ(records[1].mainWeight, 700);
}

// The typed sign doesn't matter: "20" and "-20" style input both end up negative. Zero, empty and
// non-numeric text fall back to -13, and large sizes stop at -32768.
TEST(AudioLineLabel, SizeAsTyped)
{
    const struct {
        const char* typed;
        int height;
    } cases[] = {{"20", -20}, {"1", -1},    {"0", -13},           {"", -13},         {"abc", -13},
                 {"-9", -9},  {" 14", -14}, {"99999999", -32768}, {"-99999", -32768}};
    for (const auto& c : cases) {
        AudioLineLabel label;
        label.SetText("X");
        label.SetSizeText(c.typed);
        const auto records = Records(label.GetLabelText());
        ASSERT_EQ(records.size(), 2u) << c.typed;
        EXPECT_EQ(records[0].mainHeight, c.height) << c.typed;
        // The +2 is applied without a stop at zero, so "1" gives -1 and then +1, while the lower
        // limit gives -32766.
        EXPECT_EQ(records[1].mainHeight, c.height + 2) << c.typed;
    }
}

TEST(AudioLineLabel, TwoLinesTravelWithOneLineFeedAndComeBackForTheEdit)
{
    AudioLineLabel label;
    label.SetText("STUDIO\r\nGUEST");
    const std::string text = label.GetLabelText();
    const auto records = Records(text);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].mainText, "STUDIO\nGUEST");
    EXPECT_EQ(label.Text(), "STUDIO\r\nGUEST"); // unchanged by the reading

    // Reading the text into a second label and writing it again must reproduce it exactly, so line
    // breaks don't pile up over repeated edits.
    AudioLineLabel again;
    again.SetLabelText(text);
    EXPECT_EQ(again.Text(), "STUDIO\r\nGUEST");
    EXPECT_EQ(again.GetLabelText(), text);
}

TEST(AudioLineLabel, KeepsTheFaceAndTakesAPlainCaption)
{
    AudioLineLabel label;
    label.SetText("A");
    label.SetFace("DejaVu Sans");
    label.SetSizeText("18");
    AudioLineLabel copy;
    copy.SetLabelText(label.GetLabelText());
    EXPECT_EQ(copy.Record().mainFace, "DejaVu Sans");
    EXPECT_EQ(copy.Record().mainHeight, -18);

    // Text without record marks is taken whole as the caption, with the default height and weight.
    AudioLineLabel plain;
    plain.SetLabelText("PRE TALK\n2");
    EXPECT_EQ(plain.Text(), "PRE TALK\r\n2");
    EXPECT_EQ(plain.Record().mainHeight, -13);
    EXPECT_EQ(plain.Record().mainWeight, 900);
}

} // namespace
