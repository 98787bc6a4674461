/*
 * Checks the path a GPIO function takes through its editor: parameter bytes are assigned to a
 * function, shown in the controls of a fake panel, changed there as a user would, read back and
 * compared byte by byte. The text that describes the function is then built from the bytes read
 * back, so layout and wording are tested together. Configuration, editors and controls belong to
 * the fixture and are shared by the functions edited within one test, so a later fill has to
 * replace what an earlier one left. The last test needs no controls and calls the text helpers
 * directly.
 */
#include "gpio/gpio_function_tables.h"
#include "gpio/gpio_parameter_editors.h"
#include "registers/gpio_fake_controls.h"
#include "registers/gpio_function.h"
#include "registers/qx4_config_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using gpio_test::FakeCombo;
using gpio_test::FakePanel;

// Passed to operationMode.SetMode; in this mode the editors offer the two studios, in mode 0 only
// the "All" or "Any" item.
constexpr unsigned kTwoStudioMode = 3;

// Copies into a plain vector so that results compare with Bytes literals. GetParameters is called
// twice, which works only while both calls refer to the same storage.
Bytes Parameters(const gpio_function::Record& record)
{
    return Bytes(record.GetParameters().begin(), record.GetParameters().end());
}

// Keeps the order of the list, so comparing the result checks the order of the items as well as
// their texts.
std::vector<std::string> Texts(const FakeCombo& combo)
{
    std::vector<std::string> texts;
    for (const auto& item : combo.items)
        texts.push_back(item.first);
    return texts;
}

// GoogleTest builds a new fixture for each test, but loops inside a test reuse the same controls
// and configuration.
class EditorTest : public ::testing::Test {
protected:
    // The context only points at the fixture's config and editors, so a mode set in config later
    // is still seen through it. Ports count from 0.
    GpioEditContext Context(GpioPortType kind, int port = 0)
    {
        return {.portIndex = port, .configuration = &config, .kind = kind, .editors = &editors};
    }

    // Shows the function's editor as a port dialog does, lets the test choose, reads it back.
    template <class Function, class Choose>
    void EditAndRead(Function& function, const GpioEditContext& context, Choose choose)
    {
        // The fill must come first, because it creates the items that choose() selects; only then
        // does ReadControls turn the selection into parameter bytes.
        function.FillFunctionList(context, &functions, &flag, panel.panel);
        choose();
        function.ReadControls(&functions, &flag, panel.panel.read);
    }

    template <class Function>
    std::string Describe(const Function& function, const GpioEditContext& context)
    {
        std::string text;
        function.Describe(text, context);
        return text;
    }

    CQx4ConfigBase config;
    CQx4GpioParameterEditors editors;
    FakeCombo functions;
    gpio_test::FakeCheck flag;
    FakePanel panel;
};

TEST_F(EditorTest, InputEditorsStoreTheirLayoutsAndDescribeThem)
{
    // stored is assigned before the editor opens, choose plays the user, and read and description
    // are what must result after reading the controls back.
    struct Case {
        const char* what;
        int code;
        Bytes stored;
        std::function<void(FakePanel&)> choose;
        Bytes read;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"ON AIR at lines with HOLD toggle",
         29,
         {0, 3, 0, 0},
         [](FakePanel& p) { p.combo3.SelectByData(1); },
         {0, 3, 0, 1},
         "Set ON AIR at Lines:Line(s) :Audio Line:ON AIR/ON AIR 1:HOLD Toggle Mode:Post State:My HOLD"},
        {"drop by state without direction",
         30,
         {0, 0, 2},
         [](FakePanel& p) { p.combo4.SelectByData(0); },
         {0, 0, 0},
         "Drop by Audio Line/State:Line(s) Any:Audio Line:Any HOLD"},
        {"toggle recording for PC 2",
         gpio_tables::kToggleRecordingCode,
         {8, 0, 0, 0, 0},
         [](FakePanel& p) { p.combo1.SelectByData(1 << 4); },
         {8, 0, 0, 0, 0x10},
         "Toggle Recording:PC 2"},
        {"toggle recording for no PC",
         gpio_tables::kToggleRecordingCode,
         {8, 0, 0, 0, 0},
         [](FakePanel&) {},
         {8, 0, 0, 0, 0},
         "Toggle Recording:-"},
        {"drop on line 3", 2, {0}, [](FakePanel& p) { p.combo1.SelectByData(2); }, {2}, "Drop:ISDN Line 3"},
        {"finish transfer",
         43,
         {67, 1, 3},
         [](FakePanel&) {},
         {67, 1, 3, 0},
         "Transfer CALL:Finish Transfer : ISDN Line 2"},
        {"call out keeps the dial number",
         1,
         {1, 16, '1', '2', '3', '4', ' ', '5', 0},
         [](FakePanel&) {},
         {1, 16, '1', '2', '3', '4', 0},
         "Call Out / Accept Call In / Drop:ISDN Line 2:Audio Line PRE TALK Keypad 1:Number 1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The function is new for each case while the panel is not, so bytes can't carry over but
        // stale control contents would show up.
        CQx4TtlInputFunction function;
        function.Assign(c.code, false, c.stored);
        EditAndRead(function, Context(kGpioTtlPort), [&] { c.choose(panel); });
        EXPECT_EQ(function.GetFunctionCode(), c.code);
        EXPECT_EQ(Parameters(function), c.read);
        // Describes the function after the edit, so the text reflects the bytes in read, not those
        // in stored.
        EXPECT_EQ(Describe(function, Context(kGpioTtlPort)), c.description);
    }
    // Input 22 has no editor; its lines are bits 0..5 of byte 0 * 256 + byte 1,
    // and its text, alone of all, has no ":" of its own.
    CQx4TtlInputFunction terminal;
    terminal.Assign(22, false, Bytes{0, 0x0B});
    EXPECT_EQ(Describe(terminal, Context(kGpioTtlPort)), "Disable ISDN linesLine 1, 2, 4");
}

TEST_F(EditorTest, TransferShowsOnlyTheControlsOfItsCommand)
{
    // Ordered from most controls to fewest. As the panel is reused, command 66 also proves that
    // the number field shown for 64 is hidden again, and 67 the same for the audio combo.
    const struct {
        int command;
        bool audio, number;
    } cases[] = {{64, true, true}, {66, true, false}, {67, false, false}};
    for (const auto& c : cases) {
        CQx4TtlInputFunction function;
        // The cast is required: a run-time int inside braces would be a narrowing conversion to a
        // byte.
        function.Assign(43, false, Bytes{static_cast<std::uint8_t>(c.command), 0, 0, '1', 0});
        function.FillFunctionList(Context(kGpioTtlPort), &functions, &flag, panel.panel);
        EXPECT_EQ(panel.combo4.state.visible, c.audio) << c.command;
        EXPECT_EQ(panel.edit3.state.visible, c.number) << c.command;
        EXPECT_TRUE(panel.combo2.state.visible);
    }
}

TEST_F(EditorTest, StudioItemsFollowTheOperationMode)
{
    for (const bool twoStudios : {false, true}) {
        SCOPED_TRACE(twoStudios);
        // Set before the fill, since the studio items are expected to match the mode in force when
        // the list is built.
        config.operationMode.SetMode(twoStudios ? kTwoStudioMode : 0);
        CQx4TtlInputFunction lineGroup;
        lineGroup.Assign(40, false);
        lineGroup.FillFunctionList(Context(kGpioTtlPort), &functions, &flag, panel.panel);
        // The parentheses keep the preprocessor from splitting the braced list at its commas into
        // extra macro arguments.
        EXPECT_EQ(Texts(panel.combo1), twoStudios ? (std::vector<std::string>{"All", "Studio 1", "Studio 2"})
                                                  : std::vector<std::string>{"All"});
        // Fills the same combo1 again; the exact comparison fails if the items of the line group
        // were still in it.
        CQx4TtlOutputFunction lockState;
        lockState.Assign(36, false);
        lockState.FillFunctionList(Context(kGpioTtlPort), &functions, &flag, panel.panel);
        EXPECT_EQ(Texts(panel.combo1), twoStudios ? (std::vector<std::string>{"Any", "Studio 1", "Studio 2"})
                                                  : std::vector<std::string>{"Any"});
    }
}

TEST_F(EditorTest, OutputEditorsStoreTheirLayoutsAndDescribeThem)
{
    // Needed for the first part below: the studio entries, among them the one with data 128, are
    // offered only in two-studio mode.
    config.operationMode.SetMode(kTwoStudioMode);
    // Audio line on studio 1: the line byte is 128 and the studio is named as such.
    CQx4TtlOutputFunction audio;
    // Byte 0 must survive the edit unchanged; only byte 1, the line, takes the selected value.
    audio.Assign(4, false, Bytes{3, 0});
    EditAndRead(audio, Context(kGpioTtlPort), [&] { panel.combo1.SelectByData(128); });
    EXPECT_EQ(Parameters(audio), (Bytes{3, 128}));
    EXPECT_EQ(Describe(audio, Context(kGpioTtlPort)), "Audio Line:Studio 1 :Audio Line ON AIR/ON AIR 1");

    // Application alarms 32 and 37 ticked.
    CQx4TtlOutputFunction alarms;
    alarms.Assign(20, false);
    EditAndRead(alarms, Context(kGpioTtlPort), [&] {
        // A failing ASSERT leaves only this lambda, not the test; the comparison of the bytes
        // below still runs.
        ASSERT_EQ(panel.checkList.items.size(), 2u);
        EXPECT_EQ(panel.checkList.heading, "Application Alarms");
        for (auto& item : panel.checkList.items)
            item.checked = true;
    });
    // Alarm 32 is bit 0 and alarm 37 is bit 5 of the last byte: 0x01 + 0x20 = 0x21.
    EXPECT_EQ(Parameters(alarms), (Bytes{0, 0, 0, 0x21}));

    // ON AIR is never described as inverted; the base alarm output is.
    CQx4TtlOutputFunction onAir;
    // Both functions are assigned with the inverted flag set, so the missing ":inverted" comes
    // from the function and not from the input. Line byte 255 reads "Any Line".
    onAir.Assign(5, true, Bytes{255});
    EXPECT_EQ(Describe(onAir, Context(kGpioTtlPort)), "ON AIR:Any Line");
    CQx4TtlOutputFunction anyAlarm;
    anyAlarm.Assign(8, true);
    EXPECT_EQ(Describe(anyAlarm, Context(kGpioTtlPort)), "Any System Alarm Pending:inverted");
}

TEST_F(EditorTest, ClientIsRecordingNumbersRelaysAfterTheTtlPorts)
{
    CQx4TtlOutputFunction recording;
    recording.Assign(23, false, Bytes{0, 6, 3});
    // Relay index 1 follows the six TTL ports, so byte 0 changes from the stored 0 to 6 + 1 = 7.
    // Byte 1 stays 6, and byte 2 takes the selected station 4, described as PC 2.
    EditAndRead(recording, Context(kGpioRelay, 1), [&] { panel.combo1.SelectByData(4); });
    // 1559 is 6 * 256 + 23, with 23 being the code that was assigned.
    EXPECT_EQ(recording.GetFunctionCode(), 1559);
    EXPECT_EQ(Parameters(recording), (Bytes{7, 6, 4}));
    EXPECT_EQ(Describe(recording, Context(kGpioRelay, 1)), "Client is Recording (PC):PC 2");
}

TEST(GpioEditorTexts, PcClientsAndTargets)
{
    using namespace gpio_editors;
    EXPECT_EQ(PcClientText(gpio_tables::PcClientStationBit(2)), "PC 2");
    EXPECT_EQ(PcClientText(0), "-");
    // Bit 1 belongs to no PC client, so it reads the same as an empty mask.
    EXPECT_EQ(PcClientText(1U << 1), "-");
    EXPECT_EQ(TargetText(2, 0, "Any"), "Any ON AIR");
    EXPECT_EQ(TargetText(255, 0x200, ""), "DROP line");
    // Studios start at 128, hence 129 is Studio 2, while 255 is kept for "Any Line". These texts
    // need no second argument, so null is enough.
    EXPECT_EQ(OutputLineText(129, nullptr), "Studio 2");
    EXPECT_EQ(OutputLineText(255, nullptr), "Any Line");
}

} // namespace
