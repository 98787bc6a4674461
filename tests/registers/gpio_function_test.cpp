/*
 * Checks a single function record: its byte form, its parameters, its descriptions and its
 * exchange with the page controls. Records are filled by Deserialize, Assign or ReadControls and
 * then inspected through their getters, Serialize, Describe or the fake controls. In byte form the
 * first byte holds the code in its low seven bits and the flag in bit 7, and the parameters
 * follow. Most checks reuse one record for several steps, so they also show that nothing is left
 * over from the step before.
 */
#include "gpio_fake_controls.h"
#include "registers/gpio_function.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using gpio_test::FakeCheck;
using gpio_test::FakeCombo;
using gpio_test::FakeEdit;

// Gives consecutive values, so that a byte shifted by one place is noticed. The values wrap after
// 255: a count of 200 starting at 1 ends at 200 without repeating any.
Bytes Sequence(std::size_t count, std::uint8_t first = 1)
{
    Bytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(GpioFunctionRecord, ByteFormCarriesCodeFlagAndParameters)
{
    struct Case {
        Bytes form;
        int code;
        bool flag;
        Bytes parameters;
    };
    // The first byte splits into flag and code: 0x8E is 0x80 + 14, so code 14 with the flag set,
    // while 0x0E is the same code without it. An empty form reads as code 0 without flag or
    // parameters.
    const Case cases[] = {
        {{0x8E}, 14, true, {}},
        {{0x0E, 0x08}, 14, false, {0x08}},
        {{0x87, 0x00, 0x10, 0x00, 0x00, 0x00, 0x2A}, 7, true, {0x00, 0x10, 0x00, 0x00, 0x00, 0x2A}},
        {{}, 0, false, {}},
    };
    for (const Case& c : cases) {
        CTtlOutputFunction function;
        function.Deserialize(c.form);
        EXPECT_EQ(function.GetStoredCode(), c.code);
        EXPECT_EQ(function.GetFlag(), c.flag);
        EXPECT_EQ(Bytes(function.GetParameters().begin(), function.GetParameters().end()), c.parameters);
        // The empty form is checked for reading only; there is no byte to compare after writing.
        if (c.form.empty())
            continue;
        Bytes written(c.form.size());
        std::uint16_t length = 0;
        EXPECT_TRUE(function.Serialize(written, length));
        EXPECT_EQ(length, c.form.size());
        EXPECT_EQ(written, c.form);
    }
}

TEST(GpioFunctionRecord, DeserializeTakesAtMost84ParametersAndClearsTheRest)
{
    CTtlInputFunction function;
    const Bytes full = Sequence(200);
    function.Deserialize(full);
    EXPECT_EQ(function.GetParameterLength(), 84);
    // Byte 0 is the code, so parameter i comes from byte i + 1: parameter 83 is full[84], which
    // holds 85.
    EXPECT_EQ(function.GetParameter(83), full[84]);

    // The same record is used again on purpose: it still holds 84 non-zero parameters, so bytes 2
    // and up are zero only if Deserialize clears them.
    const Bytes shorter = {0x05, 'A', 0};
    function.Deserialize(shorter);
    EXPECT_EQ(function.GetParameterLength(), 2);
    for (std::size_t i = 2; i < gpio_function::kParameterBytes; ++i)
        ASSERT_EQ(function.GetParameter(i), 0) << i;
}

TEST(GpioFunctionRecord, SerializeWritesNoMoreThanItsRoom)
{
    CTtlInputFunction function;
    const Bytes parameters = Sequence(10);
    function.Assign(3, false, parameters);

    // The filler 0xEE does not occur in the record, so an overwritten byte past the room would
    // show.
    Bytes buffer(12, 0xEE);
    std::uint16_t length = 99;
    // Six bytes of room take the code and the first five of ten parameters. The result is false,
    // yet the part that fits is written and its length reported.
    EXPECT_FALSE(function.Serialize(RegisterBuffer(buffer).first(6), length));
    EXPECT_EQ(length, 6);
    EXPECT_EQ(buffer[0], 0x03);
    EXPECT_EQ(buffer[5], parameters[4]);
    EXPECT_EQ(buffer[6], 0xEE) << "the byte after the room stays";

    EXPECT_FALSE(function.Serialize(RegisterBuffer(buffer).first(0), length));
    EXPECT_EQ(length, 0);

    // Eleven bytes are exactly enough: one for the code and ten for the parameters.
    EXPECT_TRUE(function.Serialize(RegisterBuffer(buffer).first(11), length));
    EXPECT_EQ(length, 11);
}

TEST(GpioFunctionRecord, AssignKeepsTheLowByteOfTheCodeAndAtMost84Parameters)
{
    CTtlOutputFunction function;
    const Bytes many = Sequence(100);
    function.Assign(0x1234, true, many);
    // Of 0x1234 just 0x34 is kept, while the parameters are cut from 100 to 84.
    EXPECT_EQ(function.GetStoredCode(), 0x34);
    EXPECT_EQ(function.GetParameterLength(), 84);

    // A record's own parameters can be assigned back to it.
    function.Assign(9, false, function.GetParameters());
    // The argument refers to the same storage that Assign writes to, so clearing that storage
    // before copying would lose the values 1 to 84 checked here.
    EXPECT_EQ(function.GetParameterLength(), 84);
    EXPECT_EQ(function.GetParameter(0), 1);
    EXPECT_EQ(function.GetParameter(83), 84);

    function.Assign(2, false);
    EXPECT_EQ(function.GetParameterLength(), 0);
    EXPECT_EQ(function.GetParameter(0), 0);
}

TEST(GpioFunctionRecord, UnitClassesFoldSubCodesIntoExtendedCodes)
{
    CQx4TtlInputFunction input;
    // An extended code is the stored code plus 256 times a sub-code held in the parameters: 8 *
    // 256 + 14 = 2062. The low byte goes into the code and the 8 comes from the first parameter.
    input.Assign(2062, false, Bytes{8});
    EXPECT_EQ(input.GetStoredCode(), 14);
    EXPECT_EQ(input.GetFunctionCode(), 2062);
    CTtlInputFunction baseInput;
    baseInput.Assign(2062, false, Bytes{8});
    // The base class does not fold, so the same bytes read as plain code 14.
    EXPECT_EQ(baseInput.GetFunctionCode(), 14);

    struct Case {
        int extended;
        int stored;
    };
    // For these outputs the sub-code is the second parameter: with 6 there, 6 * 256 + 23 = 1559,
    // and 29 and 31 lead to 1565 and 1567 in the same way.
    for (const Case c : {Case{1559, 23}, Case{1565, 29}, Case{1567, 31}}) {
        CQx4TtlOutputFunction output;
        output.Assign(c.extended, false, Bytes{3, 6, 1});
        EXPECT_EQ(output.GetStoredCode(), c.stored);
        EXPECT_EQ(output.GetFunctionCode(), c.extended);
    }
    CQx4TtlOutputFunction plain;
    // Code 7 does not fold although its second parameter is 6, so folding depends on the stored
    // code as well.
    plain.Assign(7, false, Bytes{0, 6});
    EXPECT_EQ(plain.GetFunctionCode(), 7);
}

TEST(GpioFunctionRecord, BaseListsAndDescriptions)
{
    const auto inputs = gpio_function::BaseInputFunctionList();
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(inputs[1].code, 5);
    EXPECT_EQ(inputs[1].text, "Load Preset");
    // The list depends on the port kind, so the text for a given code may differ between a relay
    // and a TTL port.
    EXPECT_EQ(gpio_function::BaseOutputFunctionList(kGpioRelay)[0].text, "Always Open");
    EXPECT_EQ(gpio_function::BaseOutputFunctionList(kGpioTtlPort)[1].text, "Fixed High");
    EXPECT_EQ(gpio_function::BaseOutputFunctionList(kGpioDhdSetLogic).back().code, 20);

    std::string text;
    CTtlInputFunction input;
    input.Describe(text, GpioEditContext{});
    EXPECT_EQ(text, "-");

    CTtlOutputFunction output;
    output.Assign(8, true);
    // Emptying the text first keeps each check independent of the description before it.
    text.clear();
    output.Describe(text, GpioEditContext{});
    EXPECT_EQ(text, "Any System Alarm Pending:inverted");
    output.Assign(99, false);
    text.clear();
    output.Describe(text, GpioEditContext{});
    EXPECT_EQ(text, "?");
}

TEST(GpioFunctionRecord, BaseDescriptionsCarryTheParameterFields)
{
    struct Case {
        bool output;
        int code;
        bool flag;
        Bytes parameters;
        const char* text;
    };
    // Numbers are stored high byte first: 01 02 is entry 258, and the four bytes after it are a
    // signed value, so FF FF FF FE reads as -2. Text bytes become UTF-8, which turns 0xE4 into C3
    // A4. Preset names lose a leading "A:" and the ".CFG" ending. The flag adds ":inverted" to
    // outputs, but leaves the input texts here unchanged.
    const Case cases[] = {
        {false, 3, false, {0x01, 0x02, 0x00, 0x00, 0x01, 0x00}, "Set Information Base Entry:Entry 258:Value 256"},
        {false, 3, true, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, "Set Information Base Entry:Entry 65535:Value -2"},
        {false, 4, false, {'S', 'E', 'T', ' ', 0xE4, 0}, "String Command:SET \xC3\xA4"},
        {false, 4, false, {}, "String Command:"},
        {false, 5, false, {'A', ':', 'S', 'T', 'U', 'D', 'I', 'O', '.', 'C', 'F', 'G', 0}, "Load Preset:STUDIO"},
        {false, 5, false, {'N', 'I', 'G', 'H', 'T', 0}, "Load Preset:NIGHT"},
        {false, 0, true, {}, "-"},
        {true, 2, false, {5}, "PC Controlled:Pos.5"},
        {true, 2, true, {23}, "PC Controlled:Pos.23:inverted"},
        {true, 7, false, {0x00, 0x01, 0x00, 0x00, 0x00, 0x02}, "Information Base Entry:Entry 1:Value 2"},
        {true, 17, true, {}, "No System Alarm Pending:inverted"},
    };
    for (const Case& c : cases) {
        std::string text;
        if (c.output) {
            CTtlOutputFunction function;
            function.Assign(c.code, c.flag, c.parameters);
            function.Describe(text, GpioEditContext{});
        } else {
            CTtlInputFunction function;
            function.Assign(c.code, c.flag, c.parameters);
            function.Describe(text, GpioEditContext{});
        }
        EXPECT_EQ(text, c.text);
    }
}

// A function whose editor reads its parameters from edit 1, one byte per character.
class TextParameterFunction : public CTtlOutputFunction {
protected:
    // Replaces the base editor hook, which ReadControls calls to obtain the parameters. A missing
    // edit gives an empty block.
    gpio_function::ParameterBlock ReadParameterEditor(int /*code*/, const GpioReadControls& read) override
    {
        gpio_function::ParameterBlock block;
        const std::string text = read.edit1 != nullptr ? read.edit1->GetText() : std::string();
        for (char c : text)
            block.bytes[block.length++] = static_cast<std::uint8_t>(c);
        return block;
    }
};

TEST(GpioFunctionRecord, ListFillingAndReadingBackThroughTheControls)
{
    CTtlOutputFunction output;
    output.Assign(8, true);
    FakeCombo functions;
    FakeCheck inverted;
    FakeEdit edit;
    GpioParameterPanel panel;
    panel.read.edit1 = &edit;
    GpioEditContext context;
    context.kind = kGpioRelay;
    output.FillFunctionList(context, &functions, &inverted, panel);
    ASSERT_EQ(functions.items.size(), 7u);
    EXPECT_EQ(functions.items[0].first, "Always Open");
    // Filling the list also selects the record's own code, here 8.
    EXPECT_EQ(functions.items[static_cast<std::size_t>(functions.selected)].second, 8);
    EXPECT_TRUE(inverted.checked);
    EXPECT_FALSE(edit.state.visible) << "the base editor hides the panel";

    // Fixed levels are never inverted; no selection reads as code 0.
    functions.Choose(1);
    // The inverted box is still checked from the fill above, so the cleared flag comes from code 1
    // and not from the box.
    output.ReadControls(&functions, &inverted, panel.read);
    EXPECT_EQ(output.GetStoredCode(), 1);
    EXPECT_FALSE(output.GetFlag());
    functions.selected = -1;
    // The inverted box is optional and may be null.
    output.ReadControls(&functions, nullptr, panel.read);
    EXPECT_EQ(output.GetStoredCode(), 0);

    TextParameterFunction withEditor;
    functions.Choose(7);
    edit.text = "abc";
    withEditor.ReadControls(&functions, &inverted, panel.read);
    EXPECT_EQ(withEditor.GetStoredCode(), 7);
    // The box is still checked, and code 7 is not a fixed level, so this time the flag is taken
    // over.
    EXPECT_TRUE(withEditor.GetFlag());
    EXPECT_EQ(Bytes(withEditor.GetParameters().begin(), withEditor.GetParameters().end()), (Bytes{'a', 'b', 'c'}));
}

TEST(GpioFunctionRecord, ParameterControlsAreEnabledForTextAndValueEditors)
{
    FakeCombo combo;
    FakeEdit edit;
    GpioReadControls read;
    read.combo1 = &combo;
    read.edit1 = &edit;
    CTtlInputFunction function;
    function.Assign(1, false);
    function.ShowParameterControls(read);
    // Fakes start disabled, so this shows that code 1 does not enable the edit.
    EXPECT_FALSE(edit.state.enabled);
    function.Assign(4, false);
    function.ShowParameterControls(read);
    EXPECT_TRUE(edit.state.enabled);
    EXPECT_TRUE(combo.state.enabled);
}

TEST(GpioFunctionRecord, UnitInputsMakeTheLineEditorsOperableToo)
{
    const struct {
        // Tells whether the parameter controls of this code can be operated; the first combo and
        // the fourth edit are expected to agree.
        int code;
        bool enabled;
    } cases[] = {{2, true},  {13, true}, {15, true},  {3, true},   {4, true}, {5, true},
                 {1, false}, {6, false}, {29, false}, {43, false}, {0, false}};
    for (const auto& c : cases) {
        // Fresh fakes for each code keep an enabled state from being carried over to the next one.
        FakeCombo combo;
        FakeEdit edit;
        GpioReadControls read;
        read.combo1 = &combo;
        read.edit4 = &edit;
        CQx4TtlInputFunction function;
        function.Assign(c.code, false);
        function.ShowParameterControls(read);
        EXPECT_EQ(combo.state.enabled, c.enabled) << c.code;
        EXPECT_EQ(edit.state.enabled, c.enabled) << c.code;
    }
}

} // namespace
