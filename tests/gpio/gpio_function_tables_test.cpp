/*
 * Checks which functions a port of each kind offers, how a chosen function passes through the edit
 * controls and back, and how its parameters are packed into bytes. The link between these is the
 * extended code: the stored code plus 256 times a sub-code kept in the parameter bytes, so 14 with
 * sub-code 8 is 2062. The lists carry extended codes, while the function objects store the short
 * code and the bytes separately. Filling the controls therefore combines the two and reading them
 * splits them again. The fake combo and check box stand in for the dialog, so no window is needed.
 */
#include "gpio/gpio_function_tables.h"

#include "registers/gpio_fake_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using gpio_function::ListItem;

// Keeps the order of the list, so comparing the result with a vector checks the order of the rows
// as well as their presence.
std::vector<int> Codes(const std::vector<ListItem>& list)
{
    std::vector<int> codes;
    codes.reserve(list.size());
    for (const ListItem& item : list)
        codes.push_back(item.code);
    return codes;
}

bool Holds(const std::vector<ListItem>& list, int code)
{
    return std::ranges::any_of(list, [code](const ListItem& item) { return item.code == code; });
}

// Codes 34 and 41 are the call and redial rows that the DHD and Ember+ lists add at their end; a
// TTL port must not offer them.
TEST(GpioFunctionTables, InputListOfTtlPortHasTheLevelRowsAndNoCallRows)
{
    const auto list = CQx4TtlInputFunction().GetFunctionList(kGpioTtlPort);
    EXPECT_EQ(list.size(), 21U);
    EXPECT_FALSE(Holds(list, 34));
    EXPECT_FALSE(Holds(list, 41));
    EXPECT_EQ(gpio_function::ListText(list, 2062), "Toggle Recording (PC)");
    EXPECT_EQ(gpio_function::ListText(list, 35), "Set Audio Line / Accept Call In");
    EXPECT_EQ(list.front().text, "-");
    EXPECT_EQ(list.back().text, "Disable Auto Answer (Level Trig.)");
}

TEST(GpioFunctionTables, InputListsOfOtherKindsDropLevelRowsButKeepTheRecordingToggle)
{
    struct Case {
        GpioPortType kind;
        const char* call;
        const char* redial;
        const char* setAudioLine;
    };
    // Both kinds follow the same rules and differ only in the name put into three of the texts.
    for (const Case& c :
         {Case{kGpioDhdSetLogic, "DHD CALL", "DHD Redial last CALL", "Set Audio Line / Accept Call In / DHD CALL"},
          Case{kGpioEmberPlusInput, "Ember+ CALL", "Ember+ Redial last CALL",
               "Set Audio Line / Accept Call In / Ember+ CALL"}}) {
        SCOPED_TRACE(c.kind);
        const auto list = CQx4TtlInputFunction().GetFunctionList(c.kind);
        for (const int level : {10, 11, 12, 36})
            EXPECT_FALSE(Holds(list, level)) << level;
        EXPECT_TRUE(Holds(list, 2062));
        // Guards the size() - 2 below, which would wrap around for a shorter list because size()
        // is unsigned.
        ASSERT_GE(list.size(), 2U);
        EXPECT_EQ(list[list.size() - 2].code, 34);
        EXPECT_EQ(list[list.size() - 2].text, c.call);
        EXPECT_EQ(list.back().code, 41);
        EXPECT_EQ(list.back().text, c.redial);
        EXPECT_EQ(gpio_function::ListText(list, 35), c.setAudioLine);
        // Looks at the texts as well as the codes, so a level row added under a new code is caught
        // too.
        for (const ListItem& item : list)
            EXPECT_EQ(item.text.find("(Level Trig.)"), std::string::npos) << item.text;
    }
}

TEST(GpioFunctionTables, OutputListsNameFixedLevelsAndTheRecordingCodeByKind)
{
    const auto relay = CQx4TtlOutputFunction().GetFunctionList(kGpioRelay);
    ASSERT_GE(relay.size(), 2U);
    EXPECT_EQ(relay[0].text, "Always Open");
    EXPECT_EQ(relay[1].text, "Always Closed");
    EXPECT_EQ(CQx4TtlOutputFunction().GetFunctionList(kGpioTtlPort)[0].text, "Fixed Low");
    // The rows are in display order, not sorted by code. The last one, 1559, is 23 + 6 * 256:
    // stored code 23 with sub-code 6.
    EXPECT_EQ(Codes(relay), (std::vector<int>{0, 1, 3, 32, 4, 33, 5, 6, 18, 35, 34, 36, 7, 8, 20, 21, 22, 1559}));
    // The recording function keeps sub-code 6 but has another stored code for each of these kinds:
    // 29 + 1536 = 1565 here and 31 + 1536 = 1567 for Ember+ outputs.
    EXPECT_EQ(CQx4TtlOutputFunction().GetFunctionList(kGpioDhdSetLogic).back().code, 1565);
    EXPECT_EQ(CQx4TtlOutputFunction().GetFunctionList(kGpioEmberPlusOutput).back().code, 1567);
    EXPECT_EQ(CQx4TtlOutputFunction().GetFunctionList(kGpioEmberPlusOutput).back().text, "Client is Recording (PC)");
}

TEST(GpioFunctionTables, PortBoxesSelectAndStoreThePcFunctionsByTheirExtendedCodes)
{
    gpio_test::FakeCombo combo;
    gpio_test::FakeCheck check;
    CQx4TtlInputFunction input;
    const auto toggle = gpio_tables::ToggleRecordingParameters(gpio_tables::PcClientStationBit(2));
    input.Assign(gpio_tables::kToggleRecordingCode, false, toggle);
    input.FillFunctionList(GpioEditContext{.kind = kGpioDhdSetLogic}, &combo, &check, GpioParameterPanel{});
    // The selection is used as an index below, and -1 cast to size_t would reach far outside the
    // items.
    ASSERT_GE(combo.selected, 0);
    EXPECT_EQ(combo.items[static_cast<std::size_t>(combo.selected)].first, "Toggle Recording (PC)");
    // Read back unchanged: stored code 14, sub-code 8 and the station mask stay.
    input.ReadControls(&combo, &check, GpioReadControls{});
    EXPECT_EQ(input.GetStoredCode(), 14);
    EXPECT_EQ(input.GetFunctionCode(), 2062);
    EXPECT_EQ(std::vector<int>(input.GetParameters().begin(), input.GetParameters().end()),
              (std::vector<int>{0x08, 0x00, 0x00, 0x00, 0x10}));

    // A stored code the list does not offer shows no selection and stores "-".
    CQx4TtlInputFunction hidden;
    hidden.Assign(7, false);
    // The combo still holds the rows and the selection of the fill above, so filling it again has
    // to reset the selection as well.
    hidden.FillFunctionList(GpioEditContext{}, &combo, &check, GpioParameterPanel{});
    EXPECT_EQ(combo.selected, -1);
    hidden.ReadControls(&combo, &check, GpioReadControls{});
    EXPECT_EQ(hidden.GetStoredCode(), 0);

    CQx4TtlOutputFunction output;
    // The parameter bytes are output number 40, sub-code 6 and station 5. For this output function
    // the sub-code is the second byte, while the input function above has it first.
    output.Assign(31, false, gpio_tables::ClientIsRecordingParameters(40, 5));
    output.FillFunctionList(GpioEditContext{.kind = kGpioEmberPlusOutput}, &combo, &check, GpioParameterPanel{});
    output.ReadControls(&combo, &check, GpioReadControls{});
    EXPECT_EQ(output.GetFunctionCode(), 1567);
    EXPECT_EQ(std::vector<int>(output.GetParameters().begin(), output.GetParameters().end()),
              (std::vector<int>{40, 6, 5}));
}

// The sub-code 8 comes first, then the station mask as four bytes with the highest first. PC 2 has
// the mask 0x10, which therefore lands in the last byte.
TEST(GpioFunctionTables, ToggleRecordingForPcTwoEncodesItsStationBit)
{
    const auto bytes = gpio_tables::ToggleRecordingParameters(gpio_tables::PcClientStationBit(2));
    EXPECT_EQ(std::vector<int>(bytes.begin(), bytes.end()), (std::vector<int>{0x08, 0x00, 0x00, 0x00, 0x10}));
    EXPECT_EQ(gpio_tables::StationMaskOf(bytes), 0x10U);
    // PC numbers 0 and 9 have no station bit and give an empty mask.
    EXPECT_EQ(gpio_tables::PcClientStationBit(0), 0U);
    EXPECT_EQ(gpio_tables::PcClientStationBit(9), 0U);
    // The 1 follows the sub-code and so is the highest byte of the mask; the three bytes that are
    // not there count as zero.
    EXPECT_EQ(gpio_tables::StationMaskOf(std::vector<std::uint8_t>{8, 1}), 0x01000000U); // short block: zeros
}

// Alarm n uses bit n - 32 of a 32-bit value stored highest byte first. Alarms 32 and 37 set bits 0
// and 5, 0x01 + 0x20 = 0x21 in the last byte; 31 and 64 fall outside the range and are dropped, so
// decoding returns only two. Alarm 63 is bit 31, the top bit of the first byte.
TEST(GpioFunctionTables, ApplicationAlarmsEncodeOneBitFromAlarm32)
{
    const std::vector<int> alarms{32, 37, 31, 64};
    const auto bytes = gpio_tables::ApplicationAlarmParameters(alarms);
    EXPECT_EQ(std::vector<int>(bytes.begin(), bytes.end()), (std::vector<int>{0x00, 0x00, 0x00, 0x21}));
    EXPECT_EQ(gpio_tables::ApplicationAlarmsOf(bytes), (std::vector<int>{32, 37}));
    const std::vector<int> last{63};
    EXPECT_EQ(gpio_tables::ApplicationAlarmParameters(last)[0], 0x80);
}

// Relay index 1 behind six TTL ports becomes output 1 + 6 = 7. The TTL and Ember+ ports keep their
// own index, whatever the number of TTL ports.
TEST(GpioFunctionTables, ClientIsRecordingNumbersRelaysAfterTheTtlPorts)
{
    EXPECT_EQ(gpio_tables::ClientIsRecordingOutputNumber(kGpioRelay, 1, 6), 7);
    EXPECT_EQ(gpio_tables::ClientIsRecordingOutputNumber(kGpioTtlPort, 1, 6), 1);
    EXPECT_EQ(gpio_tables::ClientIsRecordingOutputNumber(kGpioEmberPlusOutput, 40, 6), 40);
    const auto bytes = gpio_tables::ClientIsRecordingParameters(7, 4);
    EXPECT_EQ(std::vector<int>(bytes.begin(), bytes.end()), (std::vector<int>{7, 6, 4}));
}

// Indexes count from 0 and the shown numbers from 1, padded to two digits in the default names.
TEST(GpioFunctionTables, DefaultNamesAndRelayTitles)
{
    EXPECT_EQ(gpio_tables::DefaultGpiName(0), "gpi01");
    EXPECT_EQ(gpio_tables::DefaultGpoName(63), "gpo64");
    const gpio_tables::RelayPins pins{5, 6, 7};
    EXPECT_EQ(gpio_tables::RelayTitle(0, pins, 0), "Relay 1 (Pins 5->6+7) NC");
    EXPECT_EQ(gpio_tables::RelayTitle(1, pins, 1), "Relay 2 (Pins 5->6+7) NO");
    // A contact value other than 0 (NC) or 1 (NO) leaves the suffix out. Without pins, as in the
    // next case, the title ends after the number even though the contact value is 0.
    EXPECT_EQ(gpio_tables::RelayTitle(2, pins, 9), "Relay 3 (Pins 5->6+7)");
    EXPECT_EQ(gpio_tables::RelayTitle(3, std::nullopt, 0), "Relay 4");
}

} // namespace
