#include "app/command_line_options.h"

#include <gtest/gtest.h>

namespace {

struct OptionsCase {
    const char* commandLine;
    CommandLineOptions expected;
};

TEST(CommandLineOptions, PartsBecomeLowerCaseKeysWithTheirValues)
{
    const OptionsCase cases[] = {
        {"/quietlistener", {{"quietlistener", "1"}}},
        {"/Com 3", {{"com", "3"}}},
        {"/COM  4 ", {{"com", "4"}}},
        {"/x:", {{"x", ""}}},
        {"/:y", {{":y", "1"}}},
        {"/Key:1 /KEY:2", {{"key", "2"}}},
        {" ignored text /A : Some Value: with colon ", {{"a", "Some Value: with colon"}}},
        {"/I:2", {{"i", "2"}}},
        {"/path:C:/data", {{"path", "C:"}, {"data", "1"}}}, // a value never holds "/"
        {"/a//b", {{"a", "1"}, {"", "1"}, {"b", "1"}}},     // empty parts between two "/" count
        {"/a//", {{"a", "1"}}},                             // empty parts at the end do not
        {"/Command", {{"command", "1"}}},
        {"no options at all", {}},
        {"", {}},
    };
    for (const auto& [commandLine, expected] : cases) {
        CommandLineOptions options = {{"stale", "1"}};
        EXPECT_EQ(ParseCommandLineOptions(commandLine, options), expected.size()) << commandLine;
        EXPECT_EQ(options, expected) << commandLine;
    }
}

TEST(CommandLineOptions, InstanceNumberFollowsLowerCaseSlashIColon)
{
    const std::tuple<const char*, int, int> cases[] = {
        // command line, instance before, instance after
        {"", 0, 0},          {"/quietlistener", 4, 4}, {"/i:2", 0, 2}, {"/x /i: 7 /y", 0, 7}, {"/I:2", 0, 0},
        {"/i:", 0, 0},                                 // the line ends after "/i:": unchanged
        {"/i:   ", 5, 5},    {"/i:x", 0, 1},           // no number: 1
        {"/i:/quiet", 0, 1}, {"/i:99999999999", 0, 1}, // does not fit an int: no number
        {"/i:-3", 0, -3},    {"/i:12abc", 0, 12},
    };
    for (const auto& [commandLine, before, after] : cases)
        EXPECT_EQ(ReadInstanceNumberFromCommandLine(commandLine, before), after) << commandLine;
}

} // namespace
