/*
 * Checks that TakePtyOptions removes each unit's pty switch from the arguments and reports it as
 * one flag per unit, and that ParseCommandLine accepts what is left. A unit that has the switch
 * but no TCP option gets "--tcp 0" at the end of its own arguments.
 */
#include "unitsim/command_line.h"
#include "unitsim/pty_option.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PtyOptionCase {
    std::vector<std::string> arguments;
    std::vector<std::string> left;
    std::vector<bool> ptys;
};

TEST(PtyOptionTest, TakesThePtySwitchPerUnit)
{
    const PtyOptionCase cases[] = {
        {{"--udp", "0"}, {"--udp", "0"}, {false}},
        {{"--pty"}, {"--tcp", "0"}, {true}},
        {{"--tcp", "4000", "--pty"}, {"--tcp", "4000"}, {true}},
        {{"--pty", "--udp", "0", "--unit", "--udp", "1", "--unit", "--pty", "--tcp", "5"},
         {"--udp", "0", "--tcp", "0", "--unit", "--udp", "1", "--unit", "--tcp", "5"},
         {true, false, true}},
        {{"--address", "--pty", "--udp", "0"},
         {"--address", "--pty", "--udp", "0"},
         {false}}, // a value, not the switch
    };
    for (const auto& c : cases) {
        // TakePtyOptions edits the list in place, so it works on a copy and runs before the
        // leftovers are compared.
        std::vector<std::string> arguments = c.arguments;
        EXPECT_EQ(unitsim::TakePtyOptions(arguments), c.ptys);
        EXPECT_EQ(arguments, c.left);
    }

    // What is left parses as the units it stands for.
    std::vector<std::string> arguments{"--pty", "--unit", "--udp", "0", "--pty"};
    const std::vector<bool> ptys = unitsim::TakePtyOptions(arguments);
    std::vector<unitsim::UnitOptions> units;
    std::string error;
    ASSERT_TRUE(unitsim::ParseCommandLine(arguments, units, error)) << error;
    ASSERT_EQ(units.size(), 2u);
    EXPECT_TRUE(units[0].tcp);
    EXPECT_FALSE(units[0].udp);
    EXPECT_TRUE(units[1].tcp && units[1].udp);
    EXPECT_EQ(ptys, (std::vector<bool>{true, true}));
}

} // namespace
