// What the SIP state monitor shows of one server of a line, and what its test
// buttons send.
#include "service/sip_state_monitor.h"

#include <gtest/gtest.h>

namespace {

using sipmon::ServerCell;
using sipmon::ServerFacts;

// Calls MakeServerCell once per row. The facts are, in order, the running test, whether the
// address is known, the state, and whether something is set up for the line.
TEST(SipStateMonitorTest, ServerCellsByTestStateKnownAddressAndRegistration)
{
    struct Case {
        std::uint8_t server;
        ServerFacts facts;
        ServerCell expected;
    };
    // The rows show an order of precedence: a running test of the same server hides everything
    // else, then a missing address hides the state, and then the state picks text and colour.
    // testActive is true in just those rows with a known address and no test of that server
    // running.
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
    // The text is compared first and then serves as the label of the other two checks, so a
    // failure names its row.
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
        // A pointer lets the rows share the two arrays above instead of each holding a copy.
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
            // Without a request there is no line or value to compare, so the row ends here.
            continue;
        }
        ASSERT_TRUE(request.has_value()) << c.command;
        EXPECT_EQ(request->line, c.line);
        EXPECT_EQ(request->value, c.value);
    }
}

TEST(SipStateMonitorTest, OneRowPerVoipLine)
{
    sipmon::MonitorFacts facts;
    facts.unitName = "Studio 7";
    facts.users = {"studio1", "studio2", "studio3"};
    facts.backupServers = {"", "backup.example.net"};
    facts.mainKnown = 0b01;
    facts.backupKnown = 0b00;
    facts.mainStates = {1, 0, 1};
    facts.tests = {0, 0, 1};
    struct Case {
        int voipLines;
        int shown;
    };
    // The number of lines is limited to 0 through 6, so 9 shows six rows and -1 shows none.
    for (const Case c : {Case{2, 2}, Case{0, 0}, Case{6, 6}, Case{9, 6}, Case{-1, 0}}) {
        facts.voipLines = c.voipLines;
        EXPECT_EQ(sipmon::MakeMonitorView(facts).lines, c.shown) << c.voipLines;
    }
    // The loop left voipLines at -1, so it has to be set again before the rows are checked.
    facts.voipLines = 2;
    const sipmon::MonitorView view = sipmon::MakeMonitorView(facts);
    EXPECT_EQ(view.title, "SIP State Monitor - Studio 7");
    EXPECT_EQ(view.rows[0].user, "studio1");
    EXPECT_EQ(view.rows[0].main.text, "Registration done successfully");
    EXPECT_EQ(view.rows[0].backup.colour, sipmon::kBlack) << "no backup server set up";
    EXPECT_EQ(view.rows[1].user, "studio2");
    EXPECT_EQ(view.rows[1].main.text, "No IP address available");
    EXPECT_EQ(view.rows[1].main.colour, sipmon::kRed) << "a user is set up";
    EXPECT_EQ(view.rows[1].backup.colour, sipmon::kRed) << "a backup server is set up";
    // The facts hold a third user, but with two lines shown that row must stay empty.
    EXPECT_TRUE(view.rows[2].user.empty()) << "line 2 is not shown";
}

TEST(SipStateMonitorTest, TitleNamesTheUnit)
{
    // Without a unit name the separator is left out too.
    EXPECT_EQ(sipmon::MonitorTitle(""), "SIP State Monitor");
    EXPECT_EQ(sipmon::MonitorTitle("Studio 7"), "SIP State Monitor - Studio 7");
}

} // namespace
