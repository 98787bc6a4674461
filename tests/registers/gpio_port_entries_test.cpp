/*
 * Checks the register entries that hold a port's configuration: TTL ports, DHD ports and relays.
 * An entry keeps a value, made of a two-byte used length and the data, beside function records
 * parsed from it; setters write the value, and ParseFunctions brings the records in line after the
 * value was decoded or changed directly. The helpers turn values into elements and back, so that
 * layouts, length limits and change flags are tested on real bytes. The last tests take the same
 * entries through the fake page controls.
 */
#include "gpio_fake_controls.h"
#include "registers/gpio_port_entries.h"
#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using gpio_test::FakeEdit;
using gpio_test::FakePortPage;

// Values run upward from first and wrap after 255, so in a sequence of 300 starting at 1 the byte
// at index 255 is 0.
Bytes Sequence(std::size_t count, std::uint8_t first = 1)
{
    Bytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// The bytes the used length covers (what travels to the unit).
template <typename Entry>
Bytes UsedBytes(const Entry& entry)
{
    // The first two bytes of a value are its used length, so the data starts at index 2.
    const auto& value = entry.GetValue();
    return Bytes(value.begin() + 2, value.begin() + 2 + entry.GetUsedLength());
}

// The value as the unit would send it in an image: an X-byte element of form 01 or 10.
Bytes Element(unsigned number, const Bytes& data)
{
    // The number takes the first byte and the low six bits of the second, whose top two bits give
    // the form. Form 01 has one length byte, form 10 has two with the low byte first. Number 144
    // with 300 data bytes starts 90 80 2C 01; with two bytes it starts 90 40 02.
    Bytes element{static_cast<std::uint8_t>(number), static_cast<std::uint8_t>((number >> 8) & 0x3F)};
    if (data.size() <= 0xFF) {
        element[1] |= 0x40;
        element.push_back(static_cast<std::uint8_t>(data.size()));
    } else {
        element[1] |= 0x80;
        element.push_back(static_cast<std::uint8_t>(data.size()));
        element.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    }
    element.insert(element.end(), data.begin(), data.end());
    return element;
}

bool DecodeElement(CBasicEntryClass& entry, const Bytes& element, CUpdateObject* changes = nullptr)
{
    std::uint32_t consumed = 0;
    // The entry is asked for its own number, so the number built into the element does not decide
    // whether it is taken.
    const bool parsed = entry.Decode(entry.GetRegisterNumber(), element, consumed, changes, true);
    // The whole element has to be consumed even when the entry keeps only part of its data;
    // otherwise a reader would lose its place in the image.
    EXPECT_EQ(consumed, element.size());
    return parsed;
}

Bytes EncodeElement(CBasicEntryClass& entry)
{
    Bytes element(entry.GetEncodedSize(true));
    // The register number is put in before Encode is called, and the written count covers the
    // header as well as the data.
    element[0] = static_cast<std::uint8_t>(entry.GetRegisterNumber());
    element[1] = static_cast<std::uint8_t>((entry.GetRegisterNumber() >> 8) & 0x3F);
    std::uint32_t written = 0;
    EXPECT_TRUE(entry.Encode(element, written, true));
    EXPECT_EQ(written, element.size());
    return element;
}

// Every value an entry can have is carried through an element into a fresh entry.
template <typename Entry>
void ExpectTravels(Entry& entry)
{
    Entry target;
    EXPECT_TRUE(DecodeElement(target, EncodeElement(entry)));
    // Whole values are compared, including the bytes past the used length, so those have to match
    // a fresh entry too.
    EXPECT_EQ(target.GetValue(), entry.GetValue());
}

TEST(GpioPortEntries, RecordLayoutsOfTheUnit)
{
    // Input port: function 1 of 2 bytes, function 2 of 1 byte.
    CQx4TtlConfiguration ttl;
    ASSERT_TRUE(ttl.SetInputFunctions(1, Bytes{3}, 2, {}, false));
    // The first data byte is the offset of function 2, counted from that byte itself: 1 + 2 bytes
    // of function 1 = 3. Function 2 follows with code 2, and a zero byte ends the record.
    EXPECT_EQ(UsedBytes(ttl), (Bytes{0x03, 0x01, 0x03, 0x02, 0x00}));
    CDhdSetLogicConfiguration dhd;
    ASSERT_TRUE(dhd.SetInputFunctions(1, Bytes{3}, 2, {}, false));
    // A DHD port puts a four-byte id ahead of the same five bytes, which makes 9.
    EXPECT_EQ(dhd.GetUsedLength(), 9);
    // Skips the two length bytes and the four id bytes to reach the port byte.
    EXPECT_EQ(dhd.GetValue()[2 + 4], 0x03);

    // Output port with a one-byte function.
    ASSERT_TRUE(ttl.SetOutputFunction(1, false));
    // Bit 7 of the port byte marks an output; its function follows directly.
    EXPECT_EQ(UsedBytes(ttl), (Bytes{0x80, 0x01}));
    dhd.SetDhdId(1000);
    ASSERT_TRUE(dhd.SetOutputFunction(1, false));
    // The id is stored high byte first: 1000 is 0x03E8. Setting another id later leaves the port
    // data behind it alone.
    EXPECT_EQ(UsedBytes(dhd), (Bytes{0x00, 0x00, 0x03, 0xE8, 0x80, 0x01}));
    EXPECT_EQ(dhd.GetDhdId(), 1000u);
    dhd.SetDhdId(1234);
    EXPECT_EQ(UsedBytes(dhd), (Bytes{0x00, 0x00, 0x04, 0xD2, 0x80, 0x01}));
    CQx4RelayConfiguration relay;
    ASSERT_TRUE(relay.SetOutputFunction(1, false));
    // A relay has a single function and therefore no port byte.
    EXPECT_EQ(UsedBytes(relay), (Bytes{0x01}));

    // "Load Preset" with a 7-character name, function 2 "-".
    const Bytes name = {'A', ':', 'S', 'T', 'U', 'D', 'I', 0};
    ASSERT_TRUE(ttl.SetInputFunctions(5, name, 0, {}, false));
    // Port byte, code and eight name bytes, the closing zero included, put function 2 at offset
    // 10. Its code byte and the final zero byte bring the length to 12.
    EXPECT_EQ(ttl.GetValue()[2], 0x0A);
    EXPECT_EQ(ttl.GetUsedLength(), 12);
    CQx4TtlConfiguration parsed;
    // Copying the value alone does not touch the function records; they follow with
    // ParseFunctions.
    parsed.GetValue() = ttl.GetValue();
    parsed.ParseFunctions();
    EXPECT_EQ(parsed.GetFunction1Code(), 5);
    EXPECT_EQ(Bytes(parsed.GetInputFunction1().GetParameters().begin(),
                    parsed.GetInputFunction1().GetParameters().end()),
              name);
    EXPECT_EQ(parsed.GetFunction2Code(), 0);
    EXPECT_EQ(parsed.GetInputFunction2().GetParameterLength(), 0);
}

TEST(GpioPortEntries, AnEmptyValueIsAnInputPortWithoutFunctions)
{
    CQx4TtlConfiguration ttl;
    // Leaves something in the record that the value does not contain, so that the parse has to
    // clear it.
    ttl.GetInputFunction1().Assign(5, true, Bytes{1, 2});
    ttl.ParseFunctions();
    EXPECT_FALSE(ttl.IsOutputPort());
    EXPECT_EQ(ttl.GetFunction1Code(), 0);
    EXPECT_EQ(ttl.GetInputFunction1().GetParameterLength(), 0);
    std::string direction, text1, text2;
    ttl.DescribePort(GpioEditContext{}, direction, text1, text2);
    EXPECT_EQ(direction, "In");
    EXPECT_EQ(text1, "-");
}

TEST(GpioPortEntries, ParseAndStoreKeepEveryByteOfEveryPortKind)
{
    const Bytes infoBaseEntry = {0x00, 0x10, 0x00, 0x00, 0x01, 0x2C}; // entry 16, value 300
    const Bytes command = Sequence(84, 0x20);

    CQx4TtlConfiguration ttl;
    CDhdSetLogicConfiguration dhd;
    dhd.SetDhdId(999999);
    CQx4RelayConfiguration relay;
    // The output round comes first: the input round then has to replace an output record, and the
    // check of function 2 after the loop needs the input state.
    for (const bool output : {true, false}) {
        if (output) {
            ASSERT_TRUE(ttl.SetOutputFunction(7, true, infoBaseEntry));
            // Code 1567 is 6 * 256 + 31. The record stores 31, and the 6 is already among the
            // parameters.
            ASSERT_TRUE(dhd.SetOutputFunction(1567, false, Bytes{0, 6, 2}));
        } else {
            ASSERT_TRUE(ttl.SetInputFunctions(4, command, 2062, Bytes{8}, true));
            ASSERT_TRUE(dhd.SetInputFunctions(3, infoBaseEntry, 5, Bytes{'P', 0}, false));
        }
        ASSERT_TRUE(relay.SetOutputFunction(7, true, infoBaseEntry));

        // Register values travel byte for byte.
        ExpectTravels(ttl);
        ExpectTravels(dhd);
        ExpectTravels(relay);

        // Parsing and storing the parsed functions again gives the same value.
        const auto ttlValue = ttl.GetValue();
        const auto dhdValue = dhd.GetValue();
        const auto relayValue = relay.GetValue();
        ttl.ParseFunctions();
        dhd.ParseFunctions();
        relay.ParseFunctions();
        // Rebuilds an entry from its own parsed records. Parameters are copied out first, so no
        // argument refers to a record that the setter is about to change. Stored codes are enough,
        // since a sub-code travels in the parameters.
        const auto restore = [](auto& entry) {
            if (entry.IsOutputPort()) {
                const auto& f = entry.GetOutputFunction();
                const Bytes p(f.GetParameters().begin(), f.GetParameters().end());
                return entry.SetOutputFunction(f.GetStoredCode(), f.GetFlag(), p);
            }
            const auto& f1 = entry.GetInputFunction1();
            const auto& f2 = entry.GetInputFunction2();
            const Bytes p1(f1.GetParameters().begin(), f1.GetParameters().end());
            const Bytes p2(f2.GetParameters().begin(), f2.GetParameters().end());
            // The setter takes one flag for the whole input port, and it is kept with function 1.
            return entry.SetInputFunctions(f1.GetStoredCode(), p1, f2.GetStoredCode(), p2, f1.GetFlag());
        };
        EXPECT_TRUE(restore(ttl));
        EXPECT_TRUE(restore(dhd));
        const auto& relayFunction = relay.GetOutputFunction();
        EXPECT_EQ(relayFunction.GetParameterLength(), 6);
        const Bytes relayParameters(relayFunction.GetParameters().begin(), relayFunction.GetParameters().end());
        EXPECT_TRUE(relay.SetOutputFunction(relayFunction.GetStoredCode(), relayFunction.GetFlag(), relayParameters));
        EXPECT_EQ(ttl.GetValue(), ttlValue) << "output " << output;
        EXPECT_EQ(dhd.GetValue(), dhdValue) << "output " << output;
        EXPECT_EQ(relay.GetValue(), relayValue);
    }
    // Neither storing nor parsing functions may disturb the id in front of them.
    EXPECT_EQ(dhd.GetDhdId(), 999999u);
    EXPECT_EQ(ttl.GetFunction2Code(), 2062);
}

TEST(GpioPortEntries, StoringRebuildsTheWholeRecord)
{
    CQx4TtlConfiguration ttl;
    ASSERT_TRUE(ttl.SetOutputFunction(7, true, Sequence(6)));
    ASSERT_TRUE(ttl.SetInputFunctions(2, {}, 0, {}, false));
    CQx4TtlConfiguration fresh;
    ASSERT_TRUE(fresh.SetInputFunctions(2, {}, 0, {}, false));
    // Comparing whole values and not just the used bytes reveals old parameters behind the shorter
    // record.
    EXPECT_EQ(ttl.GetValue(), fresh.GetValue()) << "no byte of the output function is left behind";
}

TEST(GpioPortEntries, RecordsThatDoNotFitTheirRoomAreRefused)
{
    const Bytes longest = Sequence(84);
    // Two functions of 85 bytes, the port byte and the zero byte: 172 bytes, which a
    // TTL port holds and a DHD port (171 bytes after the id) does not.
    CQx4TtlConfiguration ttl;
    EXPECT_TRUE(ttl.SetInputFunctions(4, longest, 4, longest, false));
    EXPECT_EQ(ttl.GetUsedLength(), 172);

    CDhdSetLogicConfiguration dhd;
    ASSERT_TRUE(dhd.SetOutputFunction(1, false));
    const auto before = dhd.GetValue();
    // A refused record must leave the entry as it was, in its value as well as in its parsed
    // functions.
    EXPECT_FALSE(dhd.SetInputFunctions(4, longest, 4, longest, false));
    EXPECT_EQ(dhd.GetValue(), before);
    EXPECT_TRUE(dhd.IsOutputPort());
    EXPECT_EQ(dhd.GetOutputFunction().GetStoredCode(), 1) << "the records follow the value again";
    // One parameter less just fits: 1 + 84 + 85 + 1 = 171 bytes, or 175 with the id.
    EXPECT_TRUE(dhd.SetInputFunctions(4, Bytes(longest.begin(), longest.end() - 1), 4, longest, false));
    EXPECT_EQ(dhd.GetUsedLength(), 175);

    // A relay holds the code byte and at most 6 parameter bytes.
    CQx4RelayConfiguration relay;
    EXPECT_TRUE(relay.SetOutputFunction(7, false, Sequence(6)));
    EXPECT_EQ(relay.GetUsedLength(), 7);
    EXPECT_FALSE(relay.SetOutputFunction(7, false, Sequence(7)));
    // The refused store keeps the earlier seven bytes: the code and six parameters.
    EXPECT_EQ(relay.GetUsedLength(), 7);
    EXPECT_EQ(relay.GetOutputFunction().GetParameterLength(), 6);
}

TEST(GpioPortEntries, OversizeValuesFromTheUnitAreCutToTheRoom)
{
    CQx4TtlConfiguration ttl;
    ttl.RegisterEntry(nullptr, 144);
    Bytes data = Sequence(300);
    data[0] = 0x7F; // an input port whose function 2 would begin far out
    ASSERT_TRUE(DecodeElement(ttl, Element(144, data)));
    EXPECT_EQ(ttl.GetUsedLength(), 175);
    // The header takes four bytes here, with two for the length, although 175 would fit into one.
    EXPECT_EQ(ttl.GetEncodedSize(true), 175u + 4);
    ttl.ParseFunctions();
    // Between the port byte and offset 127 there is room for a code and 125 parameters, but a
    // record holds no more than 84.
    EXPECT_EQ(ttl.GetInputFunction1().GetParameterLength(), 84);
    // The byte at index 127 is 128, or 0x80, so without its top bit the code is 0.
    EXPECT_EQ(ttl.GetInputFunction2().GetStoredCode(), data[127] & 0x7F);
    // From offset 127 to the cut at 175 there are 48 bytes; the code and the last byte, which
    // stands in the place of the closing zero, leave 46 parameters.
    EXPECT_EQ(ttl.GetInputFunction2().GetParameterLength(), 175 - 127 - 2);

    CDhdSetLogicConfiguration dhd;
    ASSERT_TRUE(DecodeElement(dhd, Element(400, Sequence(181))));
    EXPECT_EQ(dhd.GetUsedLength(), 175);
    // Of the 175 bytes kept, four are the id.
    EXPECT_EQ(dhd.GetPortDataLength(), 171u);

    CQx4RelayConfiguration relay;
    ASSERT_TRUE(DecodeElement(relay, Element(160, Sequence(50))));
    EXPECT_EQ(relay.GetUsedLength(), 9);
    relay.ParseFunctions();
    // A relay value from the unit may fill all nine bytes, which gives eight parameters, two more
    // than SetOutputFunction accepts.
    EXPECT_EQ(relay.GetOutputFunction().GetParameterLength(), 8);

    // A used length written straight into the value never reaches past it.
    ttl.GetValue()[0] = 0xFF;
    ttl.GetValue()[1] = 0xFF;
    EXPECT_EQ(ttl.GetUsedLength(), 175);
    Bytes fixed(ttl.GetEncodedSize(false));
    std::uint32_t written = 0;
    EXPECT_TRUE(ttl.Encode(fixed, written, false));
    // The fixed form is the full room of 175 bytes without an element header.
    EXPECT_EQ(written, 175u);
}

TEST(GpioPortEntries, FunctionsAreReadWithinTheUsedLength)
{
    // Port data as it arrives, followed by the code and parameter count expected for each
    // function.
    struct Case {
        Bytes portData;
        int code1;
        std::size_t parameters1;
        int code2;
        std::size_t parameters2;
    };
    // In the first case offset 0x40 lies past the four bytes, so function 1 takes all that follows
    // the port byte: code 5 and two parameters. In the last, offset 3 points to the final byte,
    // which is read as code 12 without parameters.
    const Case cases[] = {
        // Function 2 would begin past the used length.
        {{0x40, 0x05, 'a', 'b'}, 5, 2, 0, 0},
        // Offset 0: function 2 would begin on the port byte itself.
        {{0x00, 0x03, 0x01, 0x02}, 0, 0, 0, 0},
        // Offset 1: no function 1.
        {{0x01, 0x02, 0x00}, 0, 0, 2, 0},
        // The zero byte after function 2 is missing: its code byte still counts.
        {{0x03, 0x01, 0x04, 0x0C}, 1, 1, 12, 0},
    };
    for (const Case& c : cases) {
        CQx4TtlConfiguration ttl;
        ASSERT_TRUE(DecodeElement(ttl, Element(144, c.portData)));
        ttl.ParseFunctions();
        EXPECT_EQ(ttl.GetFunction1Code(), c.code1);
        EXPECT_EQ(ttl.GetInputFunction1().GetParameterLength(), c.parameters1);
        EXPECT_EQ(ttl.GetFunction2Code(), c.code2);
        EXPECT_EQ(ttl.GetInputFunction2().GetParameterLength(), c.parameters2);
    }

    // After a decode the functions follow the new value's length, not the last store.
    CQx4TtlConfiguration ttl;
    ASSERT_TRUE(ttl.SetInputFunctions(4, Sequence(80), 4, Sequence(80), false));
    // Five bytes replace a much longer record. Offset 3 leads to code 2, and the zero after it
    // ends the record, so no parameters remain.
    ASSERT_TRUE(DecodeElement(ttl, Element(144, {0x03, 0x01, 0x07, 0x02, 0x00})));
    ttl.ParseFunctions();
    EXPECT_EQ(ttl.GetFunction2Code(), 2);
    EXPECT_EQ(ttl.GetInputFunction2().GetParameterLength(), 0);

    // A DHD port whose used length does not even cover its id has no port data.
    CDhdSetLogicConfiguration dhd;
    ASSERT_TRUE(DecodeElement(dhd, Element(400, {0x00, 0x01})));
    EXPECT_EQ(dhd.GetPortDataLength(), 0u);
    dhd.ParseFunctions();
    EXPECT_EQ(dhd.GetFunction1Code(), 0);
}

TEST(GpioPortEntries, DecodingRaisesChangeFlag34OnlyForAChangedValue)
{
    CQx4TtlConfiguration ttl;
    CUpdateObject changes;
    const Bytes element = Element(144, {0x80, 0x01});
    ASSERT_TRUE(DecodeElement(ttl, element, &changes));
    EXPECT_TRUE(changes.IsFlagSet(34));
    // The flag stays set until it is cleared, so it has to be reset to show whether the next
    // decode raises it.
    changes.SetFlag(34, false);
    ASSERT_TRUE(DecodeElement(ttl, element, &changes));
    EXPECT_FALSE(changes.IsFlagSet(34));
    // Same length, one byte different: a change of content alone must be noticed.
    ASSERT_TRUE(DecodeElement(ttl, Element(144, {0x80, 0x00}), &changes));
    EXPECT_TRUE(changes.IsFlagSet(34));

    CQx4RelayConfiguration relay;
    ASSERT_TRUE(DecodeElement(relay, Element(160, {0x08}), &changes));
    // Flag 34 is still set from the TTL port, so the relay is checked by its category.
    EXPECT_EQ(relay.GetCategory(), 34);
}

TEST(GpioPortEntries, DhdRecordsMoveThroughATtlWorkingEntry)
{
    CDhdSetLogicConfiguration dhd;
    dhd.SetDhdId(1000);
    ASSERT_TRUE(dhd.SetInputFunctions(1, Bytes{2}, 0, {}, true));

    CQx4TtlConfiguration working;
    // Loading leaves out the four id bytes and shortens the used length by as much. The functions
    // can be read at once, without a call to ParseFunctions.
    ASSERT_TRUE(working.LoadRecord(dhd.GetValue(), CDhdSetLogicConfiguration::kRecordSkip));
    EXPECT_EQ(working.GetUsedLength(), dhd.GetUsedLength() - 4);
    EXPECT_EQ(working.GetFunction1Code(), 1);
    EXPECT_TRUE(working.GetInputFunction1().GetFlag());

    ASSERT_TRUE(working.SetOutputFunction(29, false, Bytes{0, 6}));
    // Storing writes behind the id and adds the four bytes to the length again. It changes only
    // the DHD value, so that entry must parse its functions afterwards.
    ASSERT_TRUE(working.StoreRecord(dhd.GetValue(), CDhdSetLogicConfiguration::kRecordSkip));
    EXPECT_EQ(dhd.GetUsedLength(), working.GetUsedLength() + 4);
    EXPECT_EQ(dhd.GetDhdId(), 1000u);
    dhd.ParseFunctions();
    // Code 29 with 6 as second parameter folds to 6 * 256 + 29 = 1565.
    EXPECT_EQ(dhd.GetOutputFunction().GetFunctionCode(), 1565);

    // A DHD port whose used length is below 4 loads as an empty record.
    CDhdSetLogicConfiguration shortPort;
    // The low byte of the used length comes first, so this makes it 3, less than the id needs.
    shortPort.GetValue()[0] = 3;
    ASSERT_TRUE(working.LoadRecord(shortPort.GetValue(), CDhdSetLogicConfiguration::kRecordSkip));
    EXPECT_EQ(working.GetUsedLength(), 0);

    // A TTL record longer than a DHD port's room is not stored there.
    ASSERT_TRUE(working.SetInputFunctions(4, Sequence(84), 4, Sequence(84), false));
    const auto before = dhd.GetValue();
    // The record has 172 bytes and would need 176 with the id, one more than the 175 available.
    EXPECT_FALSE(working.StoreRecord(dhd.GetValue(), CDhdSetLogicConfiguration::kRecordSkip));
    EXPECT_EQ(dhd.GetValue(), before);
}

TEST(GpioPortEntries, ControlsOfAPortPage)
{
    CQx4TtlConfiguration ttl;
    FakePortPage page;

    // No direction selected: the port becomes an output.
    page.function.Choose(1);
    // The direction box of the fake page is still empty, so there is no selection to read.
    ASSERT_TRUE(ttl.StoreControls(page.controls));
    EXPECT_EQ(UsedBytes(ttl), (Bytes{0x80, 0x01}));

    // Both functions level-triggered: function 1 is dropped, function 2 stays.
    page.direction.Choose(0);
    page.function.Choose(10);
    page.function2.Choose(11);
    // The box is checked, yet the flag is expected to be off: it goes with function 1, which is
    // dropped here.
    page.powerUp.checked = true;
    ASSERT_TRUE(ttl.StoreControls(page.controls));
    ttl.ParseFunctions();
    EXPECT_EQ(ttl.GetFunction1Code(), 0);
    EXPECT_FALSE(ttl.GetInputFunction1().GetFlag());
    EXPECT_EQ(ttl.GetFunction2Code(), 11);
    // A level-triggered function 1 alone drops function 2.
    page.function.Choose(12);
    // Here function 2 is an ordinary one, so the level-triggered function 1 is kept and function 2
    // gives way.
    page.function2.Choose(2);
    ASSERT_TRUE(ttl.StoreControls(page.controls));
    ttl.ParseFunctions();
    EXPECT_EQ(ttl.GetFunction1Code(), 12);
    EXPECT_EQ(ttl.GetFunction2Code(), 0);

    // Loading: the direction box, and the power-up box by kind and functions.
    struct Case {
        GpioPortType kind;
        int code1;
        int code2;
        // Visibility and check mark are expected separately: with code 10 as function 2 the
        // power-up box is hidden but keeps its check, while without any function it loses both.
        bool powerUpShown;
        bool flagKept;
    };
    const Case cases[] = {
        {kGpioTtlPort, 1, 0, true, true},
        {kGpioTtlPort, 1, 10, false, true},
        {kGpioTtlPort, 0, 0, false, false},
        {kGpioEmberPlusInput, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ttl.SetInputFunctions(c.code1, {}, c.code2, {}, true));
        // A new page starts with its controls visible, unchecked and without items, so the state
        // seen afterwards was set by LoadControls.
        FakePortPage shown;
        GpioEditContext context;
        context.kind = c.kind;
        ttl.LoadControls(context, shown.controls);
        ASSERT_EQ(shown.direction.items.size(), 2u);
        EXPECT_EQ(shown.direction.items[0].first, "Input");
        EXPECT_EQ(shown.direction.selected, 0);
        EXPECT_EQ(shown.powerUp.state.visible, c.powerUpShown) << c.code1 << "/" << c.code2;
        EXPECT_EQ(shown.powerUp.checked, c.flagKept);
        EXPECT_FALSE(shown.inverted.state.visible);
    }

    ASSERT_TRUE(ttl.SetOutputFunction(8, true));
    FakePortPage shown;
    ttl.LoadControls(GpioEditContext{}, shown.controls);
    // Output is the second item of the direction box.
    EXPECT_EQ(shown.direction.selected, 1);
    EXPECT_TRUE(shown.inverted.checked);
    EXPECT_FALSE(shown.powerUp.state.visible);
    // The second panel belongs to function 2, which an output does not have.
    EXPECT_FALSE(shown.panel2Combo.state.visible);
}

TEST(GpioPortEntries, DhdIdEdit)
{
    CDhdSetLogicConfiguration dhd;
    dhd.SetDhdId(4711);
    FakePortPage page;
    FakeEdit id;
    dhd.LoadDhdControls(GpioEditContext{}, page.controls, &id);
    EXPECT_EQ(id.text, "4711");
    // Six characters allow ids up to 999999.
    EXPECT_EQ(id.limit, 6);

    // Text without a number is not refused: the store succeeds and the id becomes 0, in place of
    // the 1000 stored just before.
    for (const auto& [text, expected] : {std::pair<std::string, std::uint32_t>{"1000", 1000}, {"abc", 0}, {"", 0}}) {
        id.text = text;
        ASSERT_TRUE(dhd.StoreDhdControls(page.controls, &id));
        EXPECT_EQ(dhd.GetDhdId(), expected) << text;
    }
}

TEST(GpioPortEntries, RelayControlsAndDescription)
{
    CQx4RelayConfiguration relay;
    FakePortPage page;
    page.function.Choose(1);
    page.inverted.checked = true;
    ASSERT_TRUE(relay.StoreControls(page.controls));
    // Code 1 is a fixed level, so the checked inverted box is ignored and the byte is 0x01, not
    // 0x81. The direction box has no selection, and a relay does not need one.
    EXPECT_EQ(UsedBytes(relay), (Bytes{0x01}));

    // Loading into a second page shows that the selection comes from the entry and not from the
    // choice made above.
    FakePortPage shown;
    GpioEditContext context;
    context.kind = kGpioRelay;
    relay.LoadControls(context, shown.controls);
    EXPECT_EQ(shown.function.items[static_cast<std::size_t>(shown.function.selected)].first, "Always Closed");
    std::string text;
    // The description uses the same relay list as the box, chosen by the kind in the context.
    relay.DescribePort(context, text);
    EXPECT_EQ(text, "Always Closed");
}

} // namespace
