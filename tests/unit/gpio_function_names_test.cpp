/*
 * Checks the texts and properties looked up for GPIO input and output function codes. A code holds
 * the function in its low byte and the sub-function above it: 270 is 1 * 256 + 14, sub-function 1
 * of function 14. Unknown codes, negative ones included, give "?". The functions ending in Base
 * answer differently for some codes and are checked separately.
 */
#include "unit/gpio_function_names.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(GpioFunctionNames, InputNames)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Idle"},
        {1, "Call Out / Accept Call In / Drop"},
        {3, "Set Information Base entry"},
        {5, "Load configuration"},
        {7, "Connect via DTMF / Accept Call In"},
        {8, "?"},
        {14, "?"},
        {31, "Set Audio Line depending on current Audio Line state"},
        {43, "Transfer CALL"},
        {44, "?"},
        {270, "Select Studio"},
        {526, "Import System Settings File"},
        {2062, "Toggle Recording"},
        {2318, "?"}, // function 14, sub-function 9
        {-1, "?"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(GetInputFunctionName(code, 0), name) << code;
}

TEST(GpioFunctionNames, InputNamesDependingOnKind)
{
    // Indexed by kind, 0 to 4; kinds 1 and 4 share the text with (!!!).
    const char* const call[] = {"TTL CALL", "CALL (!!!)", "DHD CALL", "Ember+ CALL", "CALL (!!!)"};
    const char* const redial[] = {"TTL Redial last CALL", "Redial last CALL (!!!)", "DHD Redial last CALL",
                                  "Ember+ Redial last CALL", "Redial last CALL (!!!)"};
    for (int kind = 0; kind < 5; ++kind) {
        EXPECT_EQ(GetInputFunctionName(34, kind), call[kind]);
        EXPECT_EQ(GetInputFunctionName(41, kind), redial[kind]);
    }
    EXPECT_EQ(GetInputFunctionName(35, 2), "Set Audio Line / Accept Call In / DHD CALL");
    EXPECT_EQ(GetInputFunctionName(35, 4), "Set Audio Line / Accept Call In (!!!)");
    // The kinds just outside 0..4 turn the whole name into "?", even for 35, whose first part is
    // the same for the kinds tested above.
    for (const int kind : {-1, 5}) {
        EXPECT_EQ(GetInputFunctionName(34, kind), "?");
        EXPECT_EQ(GetInputFunctionName(35, kind), "?");
        EXPECT_EQ(GetInputFunctionName(41, kind), "?");
    }
    EXPECT_EQ(GetInputFunctionName(2, 7), "Drop"); // other codes ignore the kind
}

TEST(GpioFunctionNames, OutputNames)
{
    // Functions 23, 29 and 31 have PC variants chosen by the sub-function: 1047 is 4 * 256 + 23.
    // Function 23 without a sub-function gives "?", and so does -233, although its low byte is 23
    // too.
    const std::pair<int, const char*> cases[] = {
        {2, "PC controlled"},
        {3, "Connection State"},
        {17, "System Alarm pending (inverted)"},
        {20, "Application Alarm pending"},
        {23, "?"},
        {36, "LOCK State at Lines"},
        {279, "Connection Status in Studio (PC)"},
        {285, "Connection Status in Studio (PC)"},
        {287, "Connection Status in Studio (PC)"},
        {541, "ON AIR in Studio (PC)"},
        {799, "PRETALK in Studio (PC)"},
        {1047, "Audio Interface Used for HOLD Signal Recording (PC)"},
        {1311, "NightService or Answering Machine on Line Group (PC)"},
        {1567, "Client is Recording (PC)"},
        {1815, "?"}, // sub-function 7
        {281, "?"},  // function 25 has no PC variants
        {-233, "?"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(GetOutputFunctionName(code, false), name) << code;

    EXPECT_EQ(GetOutputFunctionName(0, true), "Fixed Low");
    EXPECT_EQ(GetOutputFunctionName(0, false), "Open");
    EXPECT_EQ(GetOutputFunctionName(1, true), "Fixed High");
    EXPECT_EQ(GetOutputFunctionName(1, false), "Always Closed");
    // Code 3 is "Connection State" in the full lookup above but unknown to the Base one.
    EXPECT_EQ(GetOutputFunctionNameBase(3, false), "?");
}

TEST(GpioFunctionNames, InputFunctionProperties)
{
    const std::set<int> withParameter = {1, 2, 3, 4, 5, 6, 33, 35, 39, 40};
    // From 270 on these are sub-functions 1 and 3 to 8 of function 14; 526, sub-function 2, is
    // left out because it is not level driven.
    const std::set<int> levelDriven = {10, 11, 12, 22, 36, 270, 782, 1038, 1294, 1550, 1806, 2062};
    // The range runs into sub-function 8 (2100 is 8 * 256 + 52). It shows that properties go by
    // the whole code: 1 has a parameter, 257 (1 * 256 + 1) has none.
    for (int code = -1; code <= 2100; ++code) {
        EXPECT_EQ(HasInputFunctionParameter(code), withParameter.count(code) == 1) << code;
        EXPECT_EQ(IsStateInputFunction(code), levelDriven.count(code) == 1) << code;
        EXPECT_FALSE(IsStateInputFunctionBase(code));
    }
    EXPECT_TRUE(HasInputFunctionParameterBase(4));
    EXPECT_FALSE(HasInputFunctionParameterBase(1));
}

} // namespace
