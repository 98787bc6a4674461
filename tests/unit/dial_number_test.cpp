// How numbers are rewritten before a line dials them.
#include "unit_test_support.h"

#include "unit/dial_number.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of numbers through PrepareDialNumber under a hand-filled DialPlan and compares the
// dial strings exactly. A test fills the plan, and ExpectAll then walks its rows with either the
// simple or the full rule. Some tests change the plan between two tables, so a later table
// inherits the fields set before it. The last test starts from a unit's configuration instead and
// checks which values reach the plan.
struct DialCase {
    int line;
    const char* number;
    const char* expected;
};

void ExpectAll(const DialPlan& plan, bool fullRule, std::initializer_list<DialCase> cases)
{
    // EXPECT_EQ lets the remaining rows run after a failure, so the message has to name the row.
    for (const DialCase& c : cases)
        EXPECT_EQ(PrepareDialNumber(c.line, c.number, plan, fullRule), c.expected)
            << "line " << c.line << " number \"" << c.number << "\"";
}

TEST(DialNumber, SimpleRulePrefixesShortNumbersOnPrefixLines)
{
    DialPlan plan;
    plan.prefixLineMask = 3;
    // The limit is inclusive: four digits still get the prefix, five do not.
    plan.shortNumberLength = 4;
    plan.linePrefix = "0";
    ExpectAll(plan, false,
              {{1, "123", "0123"},
               {0, "1234", "01234"},
               {1, "12345", "12345"},
               {2, "123", "123"},
               {1, "", ""},
               {-1, "123", "123"},
               {6, "123", "123"}});
    plan.prefixLineMask = 63;
    ExpectAll(plan, false, {{0, "123", "123"}, {5, "1", "1"}});
    plan.prefixLineMask = 0;
    ExpectAll(plan, false, {{0, "123", "123"}});
}

TEST(DialNumber, FullRuleMakesOwnCountryNumbersNational)
{
    DialPlan plan;
    plan.internationalAccess = "00";
    plan.ownCountryCode = " +49 ";
    plan.trunkPrefix = "0";
    plan.shortNumberLength = 4;
    ExpectAll(plan, true,
              {{0, "00 49 89 12", "08912"},
               {0, "+49 (89) 12-34", "0891234"},
               {0, "(08) 1-2", "0812"},
               {0, "-12", "-12"},
               {0, "0044 20 7", "+44207"},
               {0,
                "\xC2\xBB"
                "0049 30",
                "030"},
               {6, "00 49 89 12", "00 49 89 12"},
               {-1, "00 49", "00 49"}});

    // Prefix lines get the line prefix in front of inside numbers; other lines lose
    // it from numbers at least as long as an inside number.
    plan.prefixLineMask = 1;
    plan.linePrefix = "9";
    plan.shortNumberLength = 3;
    ExpectAll(plan, true,
              {{0,
                "\xC2\xBB"
                "123",
                "9123"},
               {0, "1234", "1234"},
               {1, "9123", "123"},
               {1, "91", "91"}});
}

TEST(DialNumber, FullRuleOnVoipLinesOnlyForMarkedOrPlainDialStrings)
{
    DialPlan plan;
    plan.internationalAccess = "00";
    plan.ownCountryCode = "+49";
    plan.trunkPrefix = "0";
    plan.voipLine = true;
    // The sip address must come back unchanged, though the full rule is on.
    ExpectAll(plan, true,
              {{2, "sip:studio@example.org", "sip:studio@example.org"},
               {2, "0049 89", "089"},
               {2,
                "\xC2\xBB"
                "0049 89",
                "089"}});
}

TEST(DialNumber, StripNumberFormattingKeepsOnlyALeadingDash)
{
    EXPECT_EQ(StripNumberFormatting(" (0)89 / 12-34 \\5"), "08912345");
    EXPECT_EQ(StripNumberFormatting("-1-2"), "-12");
    EXPECT_EQ(StripNumberFormatting(""), "");
}

TEST(DialNumber, UnitTakesTheRuleValuesFromItsConfiguration)
{
    unittest::ScriptedUnit unit;
    unit.CreateDataModel();
    CQx4ConfigBase* config = unit.GetQx4ConfigBase();
    ASSERT_NE(config, nullptr);
    config->switches49.GetValue() = 3;
    config->insidePhoneNumberLength.SetLength(0, 4);
    config->lineInterfaceTexts.GetValue().SetPart(0, "0");
    config->lineInterfaceTexts.GetValue().SetPart(1, "8");
    const DialPlan plan = unit.GetDialPlan(1);
    EXPECT_EQ(plan.prefixLineMask, 3u);
    EXPECT_EQ(plan.shortNumberLength, 4u);
    EXPECT_EQ(plan.linePrefix, "0");
    EXPECT_FALSE(plan.voipLine);
    EXPECT_EQ(unit.PrepareDialNumber(1, "123"), "0123");
    EXPECT_EQ(unit.PrepareDialNumber(2, "123"), "123");
}

} // namespace
