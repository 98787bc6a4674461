// What the SIP state monitor shows of one server of a line, and what its test
// buttons send.
#include "service/sip_state_monitor.h"

#include <gtest/gtest.h>

namespace {

using sipmon::ServerCell;
using sipmon::ServerFacts;

TEST(SipStateMonitorTest, ServerCellsByTestStateKnownAddressAndRegistration)
{
    struct Case {
        std::uint8_t server;
        ServerFacts facts;
        ServerCell expected;
    };
    const Case cases[] = {
        // A running test of this server hides its state; the other server's test does not.
        {sipmon::kMainTest, {1, true, 1, true}, {"Test in progress ...", sipmon::kBlack, false}},
        {sipmon::kBackupTest, {2, true, 3, true}, {"Test in progress ...", sipmon::kBlack, false}},
        {sipmon::kMainTest, {2, true, 1, true}, {"Registration done successfully", sipmon::kGreen, true}},
        {sipmon::kMainTest, {0, true, 0, false}, {"No Registration done at all", sipmon::kBlack, true}},
        {sipmon::kMainTest, {0, true, 3, false}, {"No Ethernet network available", sipmon::kRed, true}},
        {sipmon::kBackupTest,
         {0, true, 9, false},
         {"Registration rejected by SIP server due to User not found", sipmon::kRed, true}},
        // A state the unit has no text for.
        {sipmon::kBackupTest, {0, true, 200, false}, {"Unknown error 200", sipmon::kRed, true}},
        // No address: red only when something is set up for the line.
        {sipmon::kMainTest, {0, false, 1, false}, {"No IP address available", sipmon::kBlack, false}},
        {sipmon::kMainTest, {0, false, 1, true}, {"No IP address available", sipmon::kRed, false}},
    };
    for (const Case& c : cases) {
        const ServerCell cell = sipmon::MakeServerCell(c.server, c.facts);
        EXPECT_EQ(cell.text, c.expected.text);
        EXPECT_EQ(cell.colour, c.expected.colour) << c.expected.text;
        EXPECT_EQ(cell.testActive, c.expected.testActive) << c.expected.text;
    }
}

TEST(SipStateMonitorTest, TestCommandsAskForTheServerOfTheirLineUnlessATestRuns)
{
    std::array<std::uint8_t, sipmon::kMaxLines> idle{};
    std::array<std::uint8_t, sipmon::kMaxLines> line1Busy{0, 1, 0, 0, 0, 0};
    struct Case {
        int command;
        const std::array<std::uint8_t, sipmon::kMaxLines>* states;
        int line; // -1: nothing sent
        std::uint8_t value;
    };
    const Case cases[] = {
        {39811, &idle, 0, 1},  {39816, &idle, 5, 1},       {39852, &idle, 1, 2},       {39856, &idle, 5, 2},
        {39817, &idle, -1, 0}, {39842, &idle, -1, 0},      {39857, &idle, -1, 0},      {39810, &idle, -1, 0},
        {39843, &idle, -1, 0}, {39852, &line1Busy, -1, 0}, {39812, &line1Busy, -1, 0}, {39811, &line1Busy, 0, 1},
    };
    for (const Case& c : cases) {
        const auto request = sipmon::TestRequestFor(c.command, *c.states);
        if (c.line < 0) {
            EXPECT_FALSE(request.has_value()) << c.command;
            continue;
        }
        ASSERT_TRUE(request.has_value()) << c.command;
        EXPECT_EQ(request->line, c.line);
        EXPECT_EQ(request->value, c.value);
    }
}

TEST(SipStateMonitorTest, TitleNamesTheUnit)
{
    EXPECT_EQ(sipmon::MonitorTitle(""), "SIP State Monitor");
    EXPECT_EQ(sipmon::MonitorTitle("Studio 7"), "SIP State Monitor - Studio 7");
}

} // namespace
