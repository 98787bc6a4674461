// Grid cells: what each constructor makes, the tagged lists, the packed image
// fields and the value, blink, colour and text rules.
#include "controls/lists/grid_cell.h"
#include "controls/lists/vex_grid.h"
#include "platform/gui/dpi_scaler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::gui::LogFont;

// Makes an image button with value 0, image list 2 and overlay list 5. The images 11 to 14 all
// differ, so a swapped field shows up, and all are below 16, so they read back unchanged from the
// packed format. A null text gives a button without captions, and the last argument, a null
// scaler, leaves the caption heights unscaled.
CColumnDescriber ImageButton(int alignment = 3, const char* text = "Call")
{
    return CColumnDescriber(kImageButtonCell, 40, text, 0, 2, 5, 11, 12, 13, 14, alignment, 100, 200, kCellActive,
                            kColoursGrid, 0x123456, 0x654321, 0, 15, nullptr);
}

// Makes a multi-state cell with value 0. List, part and the 0x25 argument share the index, with
// the part from bit 8 and 0x25 from bit 12: part 1 gives 1 + 0x100 + 0x25000 = 0x25101.
CColumnDescriber MultiState(int part)
{
    return CColumnDescriber(kMultiStateCell, 40, part, "Check", 1, 0x25, 300, 0, kCellActive, 0, 0xFFFFFF, 0, 0, 15);
}

// Reads the five packed fields in the order in which PackFields takes them, so an expected row can
// be compared directly with the arguments that built it.
std::vector<int> Fields(const CColumnDescriber& cell)
{
    return {cell.Field(kFieldNormal), cell.Field(kFieldPushed), cell.Field(kFieldBlink), cell.Field(kFieldInactive),
            cell.Field(kFieldAlignment)};
}

// Builds one cell per constructor form and compares the members that mean something different for
// each kind. An image cell, for example, keeps its picture number in value, while an image button
// keeps its pictures in format.
TEST(GridCell, ConstructorsFillKindIndexFormatAndValue)
{
    struct Case {
        const char* name;
        CColumnDescriber cell;
        int kind;
        int index;
        std::uint32_t format;
        int value;
        std::string text;
    };
    // Two rows need arithmetic. Without an overlay, the -1 fills the high half of the index with
    // 0xFFFF above list 2, giving 0xFFFF0002. For the bitmap, 0x33 loses bit 16 and becomes 0x23
    // in the top field, and only the 0x01 of 0x101 reaches the low field, while value keeps the
    // full 0x101.
    const std::vector<Case> cases = {
        {"default spacer", CColumnDescriber(), kCellSpacer, -1, 0, -1, ""},
        {"text", CColumnDescriber(kTextCell, 10, "Line 1", 2, 0x25, 0, 1, 0xFF, 0xAA, 0, 15), kCellText, 2, 0x25, -1,
         "Line 1"},
        {"text, null", CColumnDescriber(kTextCell, 10, nullptr, -1, 0, 0, 0, 0, 0, 0, 15), kCellText, -1, 0, -1, ""},
        {"image", CColumnDescriber(kImageCell, 10, 4, 1, 7, 0, 0, 0, 0, 0, 15), kCellImage, 1, 7, 4, ""},
        {"window", CColumnDescriber(kWindowCell, 10, 3, 9, 0, 0, 0, 0, 0, 15), kCellWindow, 3, 9, 0, ""},
        {"image button", ImageButton(), kCellImageButton, 2 | (5 << 16), PackFields(11, 12, 13, 14, 3), 0, "Call"},
        {"image button, no overlay",
         CColumnDescriber(kImageButtonCell, 40, "x", 1, 2, -1, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 15, nullptr),
         kCellImageButton, static_cast<int>(0xFFFF0002u), PackFields(0, 1, 2, 3, 0), 1, "x"},
        {"multi-state push button", MultiState(1), kCellMultiState, 1 | (1 << 8) | (0x25 << 12),
         PackFields(1, 3, 2, 4, 0), 0, "Check"},
        {"multi-state other part", MultiState(5), kCellMultiState, 1 | (5 << 8) | (0x25 << 12), 0, 0, "Check"},
        {"frame part", CColumnDescriber(kFramePartCell, 10, "BUTTON", 4, 3, 0, 0, 0, 0, 0, 15), kCellFramePart, 0, 4, 3,
         "BUTTON"},
        {"bitmap", CColumnDescriber(kBitmapCell, 10, 2, 0x33, 0x101, 0, 0, 0, 0, 0, 15), kCellBitmap, 2,
         (0x23u << 24) | 0x01, 0x101, ""},
        {"generic", CColumnDescriber(kGenericCell, 10, 6, 9, 77, "t", 5, 1, 0, 0, 0, 0, 15), 6, 9, 77, 5, "t"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message. The checks below are EXPECTs, so one wrong
        // member does not hide the others or the later rows.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cell.kind, c.kind);
        EXPECT_EQ(c.cell.index, c.index);
        EXPECT_EQ(c.cell.format, c.format);
        EXPECT_EQ(c.cell.value, c.value);
        EXPECT_EQ(c.cell.text, c.text);
        // A cell that was only constructed belongs to no grid and has not been pressed or laid
        // out, so these three stay at their empty values whatever the constructor.
        EXPECT_EQ(c.cell.owner, nullptr);
        EXPECT_EQ(c.cell.pressState, 0);
        EXPECT_EQ(c.cell.heightCode, 0);
    }
}

TEST(GridCell, DefaultCellHasTheSpacerDefaults)
{
    const CColumnDescriber cell;
    EXPECT_EQ(cell.background, 0xFFFFFFu);
    EXPECT_EQ(cell.edgeSides, 15);
    EXPECT_EQ(cell.widthCode, 0);
    EXPECT_TRUE(cell.captions.empty());
}

// Image buttons carry their text in two caption records besides the text member. The test covers
// how the text is split, how the heights are scaled and which font the records take.
TEST(GridCell, ImageButtonCaptions)
{
    // The line break splits the caption: what stands before it becomes the main text, the rest the
    // sub text.
    const CColumnDescriber plain = ImageButton(3, "Call\nLine 2");
    // An ASSERT stops the test here if the records are absent, because indexing an empty vector
    // below would be undefined behaviour.
    ASSERT_EQ(plain.captions.size(), 2u);
    EXPECT_EQ(plain.captions[0].mainText, "Call");
    EXPECT_EQ(plain.captions[0].subText, "Line 2");
    EXPECT_EQ(plain.referenceWidth, 0);

    EXPECT_TRUE(ImageButton(3, nullptr).captions.empty());

    // 192 dpi is twice the usual 96, so the height must double. Comparing with the unscaled button
    // keeps the test independent of the default font height.
    CDpiScaler dpi(true, 192, 192);
    const CColumnDescriber scaled(kImageButtonCell, 40, "Call", 0, 0, -1, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0, 15, &dpi);
    ASSERT_EQ(scaled.captions.size(), 2u);
    EXPECT_EQ(scaled.captions[0].mainHeight, 2 * plain.captions[0].mainHeight);

    // This form takes a reference width and height, 80 and 30, ahead of the text. The forms
    // without them leave the reference width at 0.
    const CColumnDescriber reference(kImageButtonCell, 40, 80, 30, "Ref", 0, 0, -1, 0, 1, 2, 3, 4, 7, 8, 0, 0, 0, 0, 0,
                                     15);
    EXPECT_EQ(reference.referenceWidth, 80);
    EXPECT_EQ(reference.referenceHeight, 30);
    EXPECT_EQ(reference.clickCommand, 7u);
    EXPECT_EQ(reference.longPressCommand, 8u);
    ASSERT_EQ(reference.captions.size(), 2u);
    EXPECT_EQ(reference.captions[0].mainText, "Ref");

    LogFont big;
    big.lfFaceName = "Wingdings";
    big.lfHeight = -30;
    big.lfWeight = 700;
    // Only the first of the two fonts is given. The null second one must not leave the second
    // record with a default font, so both records are expected to carry the first font.
    const CColumnDescriber fonts(kImageButtonCell, 40, "Fonts", 0, &big, nullptr, 0, -1, 0, 1, 2, 3, 4, 7, 8, 0, 0, 0,
                                 0, 0, 15);
    ASSERT_EQ(fonts.captions.size(), 2u);
    for (const CCaptionDescriber& record : fonts.captions) {
        EXPECT_EQ(record.mainFace, "Wingdings");
        EXPECT_EQ(record.mainHeight, -30);
        EXPECT_EQ(record.mainText, "Fonts");
    }
    EXPECT_EQ(fonts.text, "Fonts");
}

// The attribute list is a flat row of tags, each followed by the values it takes. A wrong value
// count for one tag would shift everything after it, so many tags are chained in one list and each
// result is checked.
TEST(GridCell, TaggedConstructor)
{
    LogFont font;
    font.lfFaceName = "Tahoma";
    font.lfHeight = -20;
    // The two blink colours follow a single tag, and the list index is set in two halves, 3 low
    // and 4 high, that are read back separately below. The entries behind the end tag would change
    // value from 1 to 99 if reading went on.
    const CColumnDescriber cell(kTaggedCell, 30, kCellInactive,
                                {kTagKind,
                                 kCellImageButton,
                                 kTagMaxWidthCode,
                                 60,
                                 kTagBackground,
                                 0x112233,
                                 kTagTextColour,
                                 0x445566,
                                 kTagIndexLow,
                                 3,
                                 kTagIndexHigh,
                                 4,
                                 kTagColourMode,
                                 3,
                                 kTagValue,
                                 1,
                                 kTagText,
                                 "Tagged",
                                 kTagCaptionText,
                                 "Cap",
                                 kTagSecondCaptionText,
                                 "Second",
                                 kTagFormat,
                                 0x2F285040u,
                                 kTagBlinkColours,
                                 0x0000FF,
                                 0x00FF00,
                                 kTagClickCommand,
                                 40089,
                                 kTagLongPressCommand,
                                 40098,
                                 kTagEdgeType,
                                 0x8005,
                                 kTagEdgeSides,
                                 0x400F,
                                 kTagEnd,
                                 kTagValue,
                                 99});
    EXPECT_EQ(cell.widthCode, 30);
    EXPECT_EQ(cell.state, kCellInactive);
    EXPECT_EQ(cell.kind, kCellImageButton);
    EXPECT_EQ(cell.maxWidthCode, 60);
    EXPECT_EQ(cell.background, 0x112233u);
    EXPECT_EQ(cell.textColour, 0x445566u);
    EXPECT_EQ(cell.ImageListIndex(), 3);
    EXPECT_EQ(cell.OverlayListIndex(), 4);
    EXPECT_EQ(cell.colourMode, 3);
    EXPECT_EQ(cell.value, 1); // the value after the end tag is not read
    EXPECT_EQ(cell.text, "Tagged");
    ASSERT_EQ(cell.captions.size(), 2u);
    EXPECT_EQ(cell.captions[0].mainText, "Cap");
    ASSERT_EQ(cell.secondCaptions.size(), 2u);
    EXPECT_EQ(cell.secondCaptions[0].mainText, "Second");
    EXPECT_EQ(cell.format, 0x2F285040u);
    EXPECT_EQ(cell.blinkBackground, 0x0000FFu);
    EXPECT_EQ(cell.blinkTextColour, 0x00FF00u);
    EXPECT_EQ(cell.clickCommand, 40089u);
    EXPECT_EQ(cell.longPressCommand, 40098u);
    EXPECT_EQ(cell.edgeType, 0x8005);
    EXPECT_EQ(cell.edgeSides, 0x400F);

    // No end tag is given here: the end of the list also ends the reading. One font serves both
    // caption records.
    const CColumnDescriber oneFont(kTaggedCell, 0, 0, {kTagCaptionFont, &font});
    ASSERT_EQ(oneFont.captions.size(), 2u);
    EXPECT_EQ(oneFont.captions[1].mainHeight, -20);
    // The tag for two fonts takes two entries even when the second is null. The value 4 behind
    // them is only found if both were consumed, and the null font falls back to the first.
    const CColumnDescriber twoFonts(kTaggedCell, 0, 0, {kTagCaptionFonts, &font, nullptr, kTagValue, 4});
    ASSERT_EQ(twoFonts.captions.size(), 2u);
    EXPECT_EQ(twoFonts.captions[1].mainHeight, -20);
    EXPECT_EQ(twoFonts.value, 4);
}

// A list that breaks off keeps what was applied before the break and ignores the rest.
// SetAttributes returns how many entries it consumed.
TEST(GridCell, TaggedListsEndEarly)
{
    struct Case {
        const char* name;
        std::vector<CellTagArg> tags;
        int value;
        int kind;
        std::size_t read;
    };
    // The count includes the tag that stopped the reading, but not a value of the wrong type. With
    // an unknown tag, kind, 2 and 22 make 3; with a text after the value tag only the tag counts,
    // giving 1; half a colour pair counts tag and colour, giving 4. A text in a tag's place is not
    // counted.
    const std::vector<Case> cases = {
        {"empty", {}, -1, 0, 0},
        {"end tag", {kTagEnd, kTagValue, 5}, -1, 0, 1},
        {"unknown tag", {kTagKind, 2, 22, kTagValue, 5}, -1, 2, 3},
        {"negative tag", {-1, kTagValue, 5}, -1, 0, 1},
        {"missing value", {kTagKind, 2, kTagValue}, -1, 2, 3},
        {"text where a number belongs", {kTagValue, "x", kTagKind, 3}, -1, 0, 1},
        {"number where a text belongs", {kTagText, 5, kTagKind, 3}, -1, 0, 1},
        {"one of two values", {kTagKind, 1, kTagBlinkColours, 5}, -1, 1, 4},
        {"a text where a tag belongs", {"tag", kTagValue, 5}, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh cell, since the expected -1 and 0 are the default value and kind
        // that show nothing was applied.
        CColumnDescriber cell;
        EXPECT_EQ(cell.SetAttributes(c.tags), c.read);
        EXPECT_EQ(cell.value, c.value);
        EXPECT_EQ(cell.kind, c.kind);
    }
}

TEST(GridCell, PackedFieldsAreMaskedWith0x2F)
{
    struct Case {
        int stored;
        int read;
    };
    // 16..31 read back less 16; 32..47 as they are; 48..63 less 16 again.
    const std::vector<Case> cases = {{0, 0}, {15, 15}, {16, 0}, {20, 4}, {31, 15}, {32, 32}, {47, 47}, {63, 47}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The same number goes into all five fields, so the loop below checks each position, and a
        // bit spilling into a neighbour would show as well.
        const std::uint32_t packed = PackFields(c.stored, c.stored, c.stored, c.stored, c.stored);
        for (int field = 0; field < 5; ++field) {
            EXPECT_EQ(PackedField(packed, field), c.read);
        }
        CColumnDescriber button = ImageButton(c.stored);
        EXPECT_EQ(button.Field(kFieldAlignment), c.read);
    }
}

// In an image button the field value 47 means "leave this field alone". The result tells whether
// any field really changed, so writing equal numbers reports false.
TEST(GridCell, SetImageIndicesKeepsFields47)
{
    struct Case {
        const char* name;
        std::uint32_t packed;
        std::vector<int> fields;
        bool changed;
    };
    // Each field is six bits wide, lowest first. 0x2F285040 therefore splits into 0, 1, 5, 10 and
    // 47: four new images, and the alignment stays at 3. In the last row 20 is read back as 4.
    const std::vector<Case> cases = {
        {"owners' example keeps the alignment", 0x2F285040u, {0, 1, 5, 10, 3}, true},
        {"all kept", PackFields(47, 47, 47, 47, 47), {11, 12, 13, 14, 3}, false},
        {"same values", PackFields(11, 12, 13, 14, 3), {11, 12, 13, 14, 3}, false},
        {"only the blink image", PackFields(47, 47, 2, 47, 47), {11, 12, 2, 14, 3}, true},
        {"16..31 stored less 16", PackFields(47, 20, 47, 47, 47), {11, 4, 13, 14, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CColumnDescriber button = ImageButton(3);
        EXPECT_EQ(button.SetImageIndices(c.packed, false), c.changed);
        EXPECT_EQ(Fields(button), c.fields);
    }
    // Other kinds take the value as it is.
    CColumnDescriber text(kTextCell, 10, "t", -1, 0x25, 0, 0, 0, 0, 0, 15);
    // For a text cell format is not a set of image fields, so 47 has no special meaning and the
    // whole number replaces 0x25.
    EXPECT_TRUE(text.SetImageIndices(0x2F285040u, false));
    EXPECT_EQ(text.format, 0x2F285040u);
}

// A check box derives its four image fields from its value. Value 3 puts the inactive image of the
// current state into all four, so its result depends on the value before it: 4 after 0, but 8
// after 1.
TEST(GridCell, MultiStateCheckBoxValues)
{
    struct Case {
        const char* name;
        int from;
        int set;
        int value;
        std::vector<int> states;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"0", 1, 0, 0, {1, 3, 2, 4}, true},
        {"1", 0, 1, 1, {5, 7, 6, 8}, true},
        {"3 from 0", 0, 3, 3, {4, 4, 4, 4}, true},
        {"3 from 1 keeps the check", 1, 3, 3, {8, 8, 8, 8}, true},
        {"3 twice changes nothing", 3, 3, 3, {8, 8, 8, 8}, false},
        {"other values change nothing", 1, 7, 1, {5, 7, 6, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CColumnDescriber box = MultiState(CColumnDescriber::kThemeCheckBox);
        box.SetValue(c.from == 3 ? 1 : c.from);
        // Value 3 is reached by way of 1, so the box starts with its fields at 8. A second 3 must
        // then find nothing to change.
        if (c.from == 3) {
            box.SetValue(3);
        }
        EXPECT_EQ(box.SetValue(c.set), c.changed);
        EXPECT_EQ(box.value, c.value);
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into separate macro arguments. The final 0 is the alignment field.
        EXPECT_EQ(Fields(box), (std::vector<int>{c.states[0], c.states[1], c.states[2], c.states[3], 0}));
    }
    // The check box rule is tied to the part: a push button accepts 5, which a check box would
    // refuse, and part 6 refuses even 1.
    CColumnDescriber push = MultiState(CColumnDescriber::kThemePushButton);
    EXPECT_TRUE(push.SetValue(5));
    EXPECT_EQ(push.value, 5);
    CColumnDescriber other = MultiState(6);
    EXPECT_FALSE(other.SetValue(1));
    EXPECT_EQ(other.value, 0);
}

// Value 2 is refused in two steps: first for a cell without a grid, then for one that is in a grid
// but has no name. Both keep their old value 0.
TEST(GridCell, ValueTwoNeedsANamedCellInAGrid)
{
    CColumnDescriber loose = ImageButton();
    EXPECT_FALSE(loose.SetValue(2));
    EXPECT_EQ(loose.value, 0);

    CVexGrid grid;
    const CColumnDescriber button = ImageButton();
    grid.AddLine(20, {&button});
    // The grid's line holds its own cell object, so the test has to change that one and not the
    // local button. The cast is needed because the lines are only handed out as const.
    auto* unnamed = const_cast<CColumnDescriber*>(&grid.Lines()[0].cells[0]);
    EXPECT_FALSE(unnamed->SetValue(2));
    EXPECT_EQ(unnamed->value, 0);
    // A refused value must not leave the cell registered for blinking either.
    EXPECT_TRUE(grid.BlinkList().empty());
}

// The mode chooses which of the two passed colours is stored. The colour not chosen is ignored,
// and a mode outside 0 to 3 changes neither the mode nor the colours.
TEST(GridCell, ColourModes)
{
    struct Case {
        const char* name;
        int mode;
        bool changed;
        int storedMode;
        std::uint32_t background;
        std::uint32_t text;
    };
    // From mode 0 with background 0x111111 and text 0x222222.
    const std::vector<Case> cases = {
        {"0 unchanged", 0, false, 0, 0x111111, 0x222222},
        {"1 stores the background", 1, true, 1, 0xAAAAAA, 0x222222},
        {"2 stores the text colour", 2, true, 2, 0x111111, 0xBBBBBB},
        {"3 stores both", 3, true, 3, 0xAAAAAA, 0xBBBBBB},
        {"other modes change nothing", 4, false, 0, 0x111111, 0x222222},
        {"negative modes change nothing", -1, false, 0, 0x111111, 0x222222},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CColumnDescriber cell(kTextCell, 10, "t", -1, 0, 0, 0, 0x111111, 0x222222, 0, 15);
        EXPECT_EQ(cell.SetColourMode(c.mode, 0xAAAAAA, 0xBBBBBB, true), c.changed);
        EXPECT_EQ(cell.colourMode, c.storedMode);
        EXPECT_EQ(cell.background, c.background);
        EXPECT_EQ(cell.textColour, c.text);
    }
    // Mode and background already match. The text colour 0 differs from the stored 0x222222, but
    // mode 1 does not use it, so nothing counts as changed.
    CColumnDescriber same(kTextCell, 10, "t", -1, 0, 0, 1, 0x111111, 0x222222, 0, 15);
    EXPECT_FALSE(same.SetColourMode(1, 0x111111, 0, false));
}

TEST(GridCell, ImageButtonTextGoesToItsCaptions)
{
    CColumnDescriber button = ImageButton(3, "Call");
    EXPECT_FALSE(button.SetText("Call"));
    EXPECT_TRUE(button.SetText("Hold\nLine 3"));
    EXPECT_EQ(button.text, "Hold\nLine 3");
    ASSERT_EQ(button.captions.size(), 2u);
    EXPECT_EQ(button.captions[0].mainText, "Hold");
    EXPECT_EQ(button.captions[1].subText, "Line 3");
    // An empty text empties the captions, which must not keep the old text.
    EXPECT_TRUE(button.SetText(""));
    EXPECT_EQ(button.captions[0].mainText, "");
    EXPECT_EQ(button.captions[1].subText, "");

    // This button has no caption records to update, so setting a text has to create them.
    CColumnDescriber bare = ImageButton(3, nullptr);
    EXPECT_TRUE(bare.SetText("New"));
    ASSERT_EQ(bare.captions.size(), 2u);
    EXPECT_EQ(bare.captions[0].mainText, "New");
}

// Part 0 is the whole cell, and the parts 1 to 3 lie inside its edge. Without an edge type the
// inset is 2 on each side: 10 + 2 = 12 for x and 100 - 4 = 96 for the width.
TEST(GridCell, RectangleParts)
{
    CColumnDescriber cell(kTextCell, 10, "t", -1, 0, 0, 0, 0, 0, 0, 15);
    cell.x = 10;
    cell.y = 20;
    cell.width = 100;
    cell.height = 40;
    EXPECT_EQ(cell.GetRect(0), QRect(10, 20, 100, 40));
    EXPECT_EQ(cell.GetRect(1), QRect(12, 22, 96, 36));
    EXPECT_EQ(cell.GetRect(2), QRect(12, 22, 96, 36));
    EXPECT_EQ(cell.GetRect(3), QRect(12, 22, 96, 36));
    // This edge type widens the inset to 4 at the left and right and 3 at the top and bottom, so
    // the width is 100 - 8 = 92 and the height 40 - 6 = 34.
    cell.edgeType = 0x0A;
    EXPECT_EQ(cell.GetRect(1), QRect(14, 23, 92, 34));
    EXPECT_EQ(cell.GetRect(3), QRect(14, 23, 92, 34));
    // A spacer has no inset: its part 3 is the full rectangle.
    CColumnDescriber spacer;
    spacer.width = 30;
    spacer.height = 10;
    EXPECT_EQ(spacer.GetRect(3), QRect(0, 0, 30, 10));
}

} // namespace
