// The network control pages' values without windows: port words, the reconnect
// time, the LAN binding bits and the reports of the GPIO functions.
#include "registers/lan_address_combo.h"
#include "registers/qx4_config_base.h"
#include "ui/config/network_control_values.h"
#include "unit/gpio_function_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(NetworkControlValues, PortTextsAndTheirWords)
{
    struct Case {
        const char* text;
        std::uint16_t port;
    };
    // Text without leading digits gives port 0, and larger numbers are held to 65535 instead of
    // wrapping: 70000 cut to 16 bits would be 4464. "080" must be read as decimal, so a leading
    // zero does not switch the base.
    const Case cases[] = {
        {"5004", 5004},   {"0", 0},         {"", 0},          {"abc", 0},
        {"65535", 65535}, {"70000", 65535}, {"99999", 65535}, {"080", 80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePortText(c.text), c.port) << c.text;

    // Port 5004 goes to the unit as the bytes 13 8C.
    CQx4ConfigBase copy;
    // 5004 is 0x138C. The high byte has to come first in memory, so the test looks at the stored
    // bytes through memcpy and not at the numeric value, which depends on the host's byte order.
    copy.dhdPageNumber.GetValue()[0] = PortWord(5004);
    std::uint8_t bytes[2];
    std::memcpy(bytes, copy.dhdPageNumber.GetValue().data(), 2);
    EXPECT_EQ(bytes[0], 0x13);
    EXPECT_EQ(bytes[1], 0x8C);
    EXPECT_EQ(PortOfWord(copy.dhdPageNumber.GetValue()[0]), 5004);
}

TEST(NetworkControlValues, ReconnectTimeIsAtLeastOneSecond)
{
    struct Case {
        const char* text;
        unsigned seconds;
    };
    // Zero, empty and non-numeric texts all end at the lower limit 1, and 300 is held to 255, the
    // largest value eight bits can take.
    const Case cases[] = {{"7", 7}, {"0", 1}, {"", 1}, {"x", 1}, {"99", 99}, {"300", 255}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseReconnectText(c.text), c.seconds) << c.text;
}

TEST(NetworkControlValues, DhdRegisterBitsKeepTheOthers)
{
    CQx4ConfigBase copy;
    auto& dhd = copy.dhdConfiguration;
    dhd.SetOn(true);
    dhd.SetDeviceNumber(ParseReconnectText("7"));
    dhd.SetLanSelection(MakeLanAddressItemData(1, 2));
    // The reconnect seconds travel in the field that SetDeviceNumber writes. On is bit 0, 7 << 1
    // gives 0x0E, LAN 1 << 9 gives 0x200 and setting 2 << 11 gives 0x1000, together 0x120F.
    EXPECT_EQ(dhd.GetWord(), 0x0000120Fu);

    // SetWord replaces the whole word, so the 7 from above is gone. The setters that follow may
    // touch only their own bits: the upper half stays, and 0x400 and 0x2800 are added.
    dhd.SetWord(0xFFFF0000u);
    dhd.SetOn(false);
    dhd.SetLanSelection(MakeLanAddressItemData(2, 5));
    EXPECT_EQ(dhd.GetWord(), 0xFFFF0000u | (2u << 9) | (5u << 11));
}

TEST(NetworkControlValues, InputFunctionTexts)
{
    const std::string call = GetInputFunctionName(1, kGpioKindEmber);
    const std::string drop = GetInputFunctionName(2, kGpioKindEmber);
    struct Case {
        int code1;
        int code2;
        std::string text;
    };
    // Code 0 adds neither text nor separator, so the comma appears only when both codes are set.
    const Case cases[] = {{1, 0, call}, {0, 2, drop}, {1, 2, call + ", " + drop}, {0, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(InputFunctionsText(c.code1, c.code2, kGpioKindEmber), c.text) << c.code1 << "/" << c.code2;
}

std::string Joined(const std::vector<std::string>& pieces)
{
    std::string all;
    for (const std::string& piece : pieces)
        all += piece + "\n";
    return all;
}

TEST(NetworkControlValues, DhdReportListsOutputsAndUsedInputs)
{
    CQx4ConfigBase copy;
    ASSERT_TRUE(copy.dhdSetLogicPorts[0].SetOutputFunction(0, false)); // an output with function 0
    copy.dhdSetLogicPorts[0].SetDhdId(4711);
    // Index 2 is reported as port 3. Its second function is 0, which for an input means none,
    // while the output above is listed even with function 0.
    ASSERT_TRUE(copy.dhdSetLogicPorts[2].SetInputFunctions(2, {}, 0, {}, false));
    copy.dhdSetLogicPorts[2].SetDhdId(12);
    const auto pieces = DhdReportPieces(copy);
    ASSERT_EQ(pieces.size(), 3u) << Joined(pieces); // title, port 1, port 3; unused inputs give no line
    EXPECT_EQ(pieces[0], "\\b DHD IDs used by ROVAN QX4\\b0 \\par \\par");
    // The ID is padded on the left to six characters, so 4711 and 12 line up in the report.
    EXPECT_EQ(pieces[1], "  4711 : Set Logic 1 : Output : Function : " + GetOutputFunctionName(0, true) + " \\par");
    EXPECT_EQ(pieces[2],
              "    12 : Set Logic 3 : Input  : Function : " + GetInputFunctionName(2, kGpioKindDhd) + " \\par");
}

TEST(NetworkControlValues, EmberPlusReportNamesPortsAndEscapesTheirTexts)
{
    CQx4ConfigBase copy;
    copy.emberPlusPathNames.GetValue().SetPart(0, "qx4PreDefinedGPIO");
    copy.emberPlusPathNames.GetValue().SetPart(1, "a{b}\\par c");
    ASSERT_TRUE(copy.emberPlusGpiPorts[1].SetInputFunctions(0, {}, 2, {}, false)); // only function 2
    copy.emberPlusGpiNames[0].GetValue().SetPart(1, "Fader\\b 2");
    ASSERT_TRUE(copy.emberPlusGpiPorts[3].SetOutputFunction(5, false)); // an input marked as output
    // Port index 33 is shown as 34 and takes its name from list 1, part 1: each name list serves
    // 32 ports, and 33 = 1 * 32 + 1.
    ASSERT_TRUE(copy.emberPlusGpoPorts[33].SetOutputFunction(5, false));
    copy.emberPlusGpoNames[1].GetValue().SetPart(1, "Röt");

    const auto pieces = EmberPlusReportPieces(copy);
    ASSERT_EQ(pieces.size(), 5u) << Joined(pieces);
    // Backslashes and braces from the register are escaped, so the "\par" inside the name is shown
    // as text. The unescaped \b and \par are the report's own RTF commands.
    EXPECT_EQ(pieces[0], "\\b Predefined GPIO Identifier:\\b0  qx4PreDefinedGPIO\\par \\par\\b GPIO "
                         "Identifier:\\b0  a\\{b\\}\\\\par c\\par \\par");
    EXPECT_EQ(pieces[1], "\\b Ember+ Input Functions\\b0 \\par \\par");
    EXPECT_EQ(pieces[2], "   2 : Fader\\\\b 2 : Function : " + GetInputFunctionName(2, kGpioKindEmber) + " \\par");
    EXPECT_EQ(pieces[3], "\\par\\b Ember+ Output Functions\\b0 \\par \\par");
    EXPECT_EQ(pieces[4], "  34 : R\\u246?t : Function : " + GetOutputFunctionName(5, true) + " \\par");
}

} // namespace
