// The Ember+ GPIO identifiers page's values without windows: the station rows and
// what a cell of the consumer assignment shows and does.
#include "registers/qx4_config_base.h"
#include "ui/config/ember_plus_gpio_values.h"
#include "ui/config/network_control_values.h"
#include "unit/unit_definitions.h"

#include <gtest/gtest.h>

namespace {

TEST(EmberPlusGpioValues, RowsForThePcStationsTheUnitHas)
{
    CQx4ConfigBase c;
    c.operationMode.SetMode(3);
    c.controlPorts[0].GetValue() = 5001; // station 3
    c.controlPorts[7].GetValue() = 5008; // station 10
    c.controlPorts[8].GetValue() = 5009; // the ninth station is no PC row
    const std::vector<EmberPlusStationRow> expected{{" ", -1}, {GetStationName(3, 3), 2}, {GetStationName(10, 3), 9}};
    EXPECT_EQ(EmberPlusStationRows(c), expected);
}

TEST(EmberPlusGpioValues, CellsFollowTheConsumersPorts)
{
    CQx4ConfigBase c;
    c.emberPlusNumbers.GetValue() = {PortWord(9000), 0, 0, 0, 0, PortWord(9005)};
    auto& words = c.emberPlusProviderToClient.GetValue();

    // Station 10 (data 9) on consumer 1: bit 9 of word 0, inverted by each click.
    EXPECT_EQ(EmberPlusCellState(c, 9, 0), 0);
    EXPECT_TRUE(ClickEmberPlusCell(c, 9, 0));
    EXPECT_EQ(words[0], 1u << 9);
    EXPECT_EQ(EmberPlusCellState(c, 9, 0), 1);
    EXPECT_TRUE(ClickEmberPlusCell(c, 9, 0));
    EXPECT_EQ(words[0], 0u);

    // A consumer without a port shows state 6 on every row; a click only clears its bit.
    words[1] = (1u << 2) | (1u << 9);
    for (const std::intptr_t data : {std::intptr_t{2}, std::intptr_t{9}, std::intptr_t{-1}})
        EXPECT_EQ(EmberPlusCellState(c, data, 1), kUnavailableCellState) << data;
    EXPECT_TRUE(ClickEmberPlusCell(c, 2, 1));
    EXPECT_TRUE(ClickEmberPlusCell(c, 2, 1));
    EXPECT_EQ(words[1], 1u << 9);

    // The label row never changes anything.
    const auto before = words;
    for (int consumer = 0; consumer < kEmberPlusConsumerCount; ++consumer) {
        EXPECT_EQ(EmberPlusCellState(c, kEmberPlusLabelRow, consumer), kUnavailableCellState);
        EXPECT_FALSE(ClickEmberPlusCell(c, kEmberPlusLabelRow, consumer));
    }
    EXPECT_EQ(words, before);
    EXPECT_EQ(words[6], 0u); // the word of the predefined DHD functions is never touched
}

} // namespace
