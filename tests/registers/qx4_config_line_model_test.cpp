/*
 * Checks how a unit configuration tells ISDN, POTS and VoIP lines apart and how it divides the
 * lines between two studios. The tests write raw register values into a CQx4ConfigBase and then
 * ask its query methods, so no image or telegram is involved. The answer for a line combines three
 * registers: the interface type, the switch that makes the VoIP marks count, and the marks
 * themselves. The studio test works on the line assignment register alone, which packs both ranges
 * into one word.
 */
#include "registers/qx4_config_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct LineCase {
    unsigned type;    // register 57
    unsigned marksOn; // register 73
    unsigned marks;   // register 74
    int line;
    bool isdn;
    bool pots;
    bool voip;
    std::uint32_t kind;
    const char* name;
    // 0 goes with ISDN and 2 with VoIP. 1 goes with POTS but also with a type that is none of
    // them, so index 1 alone does not prove a POTS line.
    int index;
};

TEST(Qx4LineModel, InterfaceOfEachLine)
{
    const LineCase cases[] = {
        // POTS unit with line 2 marked VoIP.
        {1, 1, 4, 2, false, false, true, 6, "VoIP", 2},
        {1, 1, 4, 1, false, true, false, 1, "POTS", 1},
        // Marks without register 73 bit 0 do not count.
        {3, 0, 63, 0, true, false, false, 3, "ISDN", 0},
        {3, 0, 63, 5, true, false, false, 3, "ISDN", 0},
        {0, 1, 1, 0, false, false, true, 6, "VoIP", 2},
        {0, 1, 1, 1, true, false, false, 0, "ISDN", 0},
        // A VoIP unit: every line VoIP, marked or not.
        {6, 0, 0, 3, false, false, true, 6, "VoIP", 2},
        // A type that is none of them.
        {7, 0, 0, 0, false, false, false, 7, "", 1},
        // The mark of line n is bit n & 31.
        {1, 1, 1, 32, false, false, true, 6, "VoIP", 2},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "57=" << c.type << " 73=" << c.marksOn << " 74=" << c.marks << " line "
                                        << c.line);
        // A new set for each row keeps the marks of the row before from deciding the next one.
        CQx4ConfigBase set;
        set.lineInterface.GetValue() = static_cast<LineInterfaceType>(c.type);
        set.voipMarksValid.GetValue() = c.marksOn;
        set.voipLineMarks.GetValue() = c.marks;
        EXPECT_EQ(set.IsIsdnLine(c.line), c.isdn);
        EXPECT_EQ(set.IsPotsLine(c.line), c.pots);
        EXPECT_EQ(set.IsVoipLine(c.line), c.voip);
        EXPECT_EQ(set.GetLineKind(c.line), c.kind);
        EXPECT_EQ(set.GetLineTypeName(c.line), c.name);
        EXPECT_EQ(set.GetLineTypeIndex(c.line), c.index);
    }
}

TEST(Qx4LineModel, TypeNamesOfTheUnitsInterface)
{
    struct Case {
        unsigned type;
        const char* plain;
        // Type 6 has the same name in both columns, because a VoIP unit gets no second "VoIP"
        // appended.
        const char* withVoip;
        int index;
    };
    for (const Case c : {Case{0, "ISDN", "ISDN/VoIP", 0},
                         {5, "ISDN", "ISDN/VoIP", 0},
                         {1, "POTS", "POTS/VoIP", 1},
                         {6, "VoIP", "VoIP", 2},
                         {7, "", "", 1}}) {
        CQx4ConfigBase set;
        set.lineInterface.GetValue() = static_cast<LineInterfaceType>(c.type);
        EXPECT_EQ(set.lineInterface.GetTypeName(false), c.plain) << c.type;
        EXPECT_EQ(set.lineInterface.GetTypeName(true), c.withVoip) << c.type;
        EXPECT_EQ(set.lineInterface.GetTypeIndex(), c.index) << c.type;
        EXPECT_EQ(set.lineInterface.IsIsdn(), c.index == 0) << c.type;
    }
}

TEST(Qx4LineModel, StudioRanges)
{
    CQx4ConfigBase set;
    CLineAssignmentConfig& studios = set.lineAssignment;

    // The default puts every line into studio 1, and with the flag none into studio 2.
    for (unsigned line = 0; line < 256; ++line) {
        EXPECT_TRUE(studios.IsLineOfFirstStudio(static_cast<std::uint8_t>(line)));
        EXPECT_TRUE(studios.IsLineOfSecondStudio(static_cast<std::uint8_t>(line), false));
        EXPECT_FALSE(studios.IsLineOfSecondStudio(static_cast<std::uint8_t>(line), true));
    }
    EXPECT_FALSE(studios.StudioRangesOverlap());

    // Studio 1 lines 0..2, studio 2 lines 2..5.
    studios.GetValue() = 0x04020300;
    EXPECT_TRUE(studios.IsLineOfFirstStudio(2));
    EXPECT_FALSE(studios.IsLineOfFirstStudio(3));
    EXPECT_TRUE(studios.IsLineOfSecondStudio(2, false));
    EXPECT_FALSE(studios.IsLineOfSecondStudio(2, true));
    EXPECT_TRUE(studios.IsLineOfSecondStudio(5, true));
    EXPECT_FALSE(studios.IsLineOfSecondStudio(6, false));
    EXPECT_TRUE(studios.StudioRangesOverlap());

    struct Overlap {
        std::uint8_t first1, count1, first2, count2;
        bool overlaps;
    };
    for (const Overlap o : {Overlap{0, 3, 3, 3, false},
                            {3, 3, 0, 3, false},
                            {3, 3, 0, 4, true},
                            {0, 6, 5, 1, true},
                            {2, 1, 2, 1, true},
                            {0, 0, 0, 6, false}}) {
        studios.SetRange(0, o.first1, o.count1);
        studios.SetRange(1, o.first2, o.count2);
        EXPECT_EQ(studios.StudioRangesOverlap(), o.overlaps)
            << int(o.first1) << "+" << int(o.count1) << " / " << int(o.first2) << "+" << int(o.count2);
    }
    studios.SetRange(0, 4, 2);
    EXPECT_EQ(studios.GetFirstLine(0), 4);
    EXPECT_EQ(studios.GetLineCount(0), 2);
}

} // namespace
