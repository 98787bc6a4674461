/*
 * Checks the predefined-DHD helpers on a bare configuration object, without any window. Typed text
 * becomes an id stored by function index, and control ports decide which station rows exist. A
 * row's data value is then the bit number that the dial-info calls read and change in one shared
 * word.
 */
#include "registers/qx4_config_base.h"
#include "ui/config/dhd_predefined_values.h"

#include <gtest/gtest.h>

namespace {

using namespace dhd_predefined;

TEST(DhdPredefinedValues, IdsHoldAtMostSixDigits)
{
    // Parsing stops at the first character that is no digit, so "12a4" gives 12. The cut to six
    // digits comes before the conversion, so 99999999999 gives 999999 and cannot overflow.
    const struct {
        const char* typed;
        std::uint32_t id;
    } cases[] = {{"123", 123}, {"", 0}, {"abc", 0}, {"12a4", 12}, {"1234567", 123456}, {"99999999999", 999999}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseId(c.typed), c.id) << c.typed;

    CQx4ConfigBase config;
    SetId(config, 4, 123);
    EXPECT_EQ(config.dhdLogicNumbers.GetValue()[4], 123u);
    SetId(config, 15, 7); // past the 15 functions: nothing
    SetId(config, 0, 5000000);
    EXPECT_EQ(GetId(config, 0), kMaxId);
    EXPECT_EQ(GetId(config, 15), 0u);
}

TEST(DhdPredefinedValues, DialInfoBoxesFollowTheDhdControl)
{
    CQx4ConfigBase config;
    config.controlPorts[0].GetValue() = 50001; // station 3
    config.controlPorts[2].GetValue() = 50003; // station 5
    const std::vector<StationRow> rows = StationRows(config);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].data, 2); // station 3 is bit 2 of word 6
    EXPECT_EQ(rows[1].data, 4);

    // Off: every box unavailable, a click only clears.
    config.emberPlusProviderToClient.SetAssignment(kDialInfoWord, 2, true);
    EXPECT_EQ(GetDialInfoState(config, 2), kUnavailable);
    EXPECT_TRUE(ClickDialInfo(config, 2));
    EXPECT_FALSE(config.emberPlusProviderToClient.GetAssignment(kDialInfoWord, 2));
    EXPECT_TRUE(ClickDialInfo(config, 2));
    EXPECT_FALSE(config.emberPlusProviderToClient.GetAssignment(kDialInfoWord, 2));

    // On: a click inverts.
    config.dhdConfiguration.SetOn(true);
    EXPECT_EQ(GetDialInfoState(config, 2), 0);
    EXPECT_TRUE(ClickDialInfo(config, 2));
    EXPECT_EQ(GetDialInfoState(config, 2), 1);
    // Data -1 names no bit, so a click reports no change.
    EXPECT_FALSE(ClickDialInfo(config, -1));
    EXPECT_EQ(GetDialInfoState(config, -1), kUnavailable);
}

} // namespace
