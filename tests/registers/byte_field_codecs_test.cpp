/*
 * Exercises the codecs that move fixed-size fields between memory and telegram bytes: plain byte
 * fields, record fields, fields with a leading count, and information fields with a length in
 * front. The tests feed hand-built bytes to DecodeElement, DecodeRange or DecodeFixed, then
 * compare the field, the result and the consumed count. Consumed is checked on failures too,
 * because it still reports the length an element claims. The encoding direction goes through one
 * helper that also checks the buffer and the announced size.
 */
#include "registers/byte_field_codecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the memory image of a value, so that fields of different element types can be compared as
// bytes. V must hold its data inside itself, as std::array does; for a vector, sizeof(V) would
// cover only its bookkeeping and not its elements.
template <typename V>
Bytes BytesOf(const V& value)
{
    const std::uint8_t* bytes = register_field::BytesOf(value);
    return Bytes(bytes, bytes + sizeof(V));
}

// Runs an encoder in a buffer of exactly room bytes and returns what it wrote. An empty result
// means a refusal, but also a successful encoding of zero bytes, as for an empty variable-length
// field without header. Callers with commas in the template arguments or braces put extra
// parentheses around the call because of the macros.
template <typename Codec, typename V>
Bytes Encode(const V& value, bool xByte, std::size_t room)
{
    Bytes out(room, 0xEE);
    // The two header bytes are set beforehand because the encoder merges its length form into the
    // second one: 0x01 becomes 0x41 for a one-byte length. The room check keeps out[1] inside
    // buffers shorter than two bytes.
    if (xByte && room >= 2) {
        out[0] = 0x30;
        out[1] = 0x01;
    }
    const Bytes before = out;
    std::uint32_t written = 0;
    if (!Codec::Encode(value, RegisterBuffer(out), written, xByte)) {
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(out, before); // nothing written when the value does not fit
        return {};
    }
    // The size announced beforehand must match the bytes written, so a caller can reserve room
    // with GetEncodedSize.
    EXPECT_EQ(written, Codec::GetEncodedSize(value, xByte));
    out.resize(written);
    return out;
}

TEST(ByteFields, UncoveredElementsTakeTheFillBeforeTheReceivedBytes)
{
    using Plain = policy_X_ByteFieldEntry<std::uint8_t, 4>;
    std::array<std::uint8_t, 4> field{0xAA, 0xAA, 0xAA, 0xAA};
    // Two header bytes, one length byte and two value bytes: the top bits 01 of 0x40 announce a
    // one-byte length, so 2 + 1 + 2 = 5 bytes are consumed.
    const Bytes two = {0, 0x40, 2, 0x11, 0x22};
    std::uint32_t consumed = 0;
    EXPECT_TRUE(Plain::DecodeElement(field, RegisterBytes(two), 0, consumed));
    EXPECT_EQ(BytesOf(field), (Bytes{0x11, 0x22, 0, 0}));
    EXPECT_EQ(consumed, 5u);

    using Lines = policy_X_ByteFieldEntry<std::uint8_t, 14, 255>;
    std::array<std::uint8_t, 14> lines{};
    Bytes ten = {0, 0x40, 10};
    for (std::uint8_t i = 1; i <= 10; ++i)
        ten.push_back(i);
    EXPECT_TRUE(Lines::DecodeElement(lines, RegisterBytes(ten), 0, consumed));
    EXPECT_EQ(BytesOf(lines), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 255, 255, 255, 255}));

    // A 16-bit element with fill 4: no byte gives 4, one byte replaces the low byte.
    using Param = policy_X_ByteFieldEntry<std::uint16_t, 1, 4>;
    // The old value has a nonzero high byte so that a missing fill would show: the single byte 7
    // would then give 0x1207 instead of 0x0007. The fill is an element value, not a repeated byte,
    // which would give 0x0404.
    std::array<std::uint16_t, 1> param{0x1234};
    EXPECT_TRUE(Param::DecodeElement(param, RegisterBytes(Bytes{0, 0x40, 0}), 0, consumed));
    EXPECT_EQ(param[0], 4);
    param[0] = 0x1234;
    EXPECT_TRUE(Param::DecodeElement(param, RegisterBytes(Bytes{0, 0x40, 1, 7}), 0, consumed));
    EXPECT_EQ(param[0], 7);
    EXPECT_TRUE(Param::DecodeElement(param, RegisterBytes(Bytes{0, 0x40, 3, 0x34, 0x12, 0x99}), 0, consumed));
    EXPECT_EQ(param[0], 0x1234);
    // Three value bytes are consumed although the field holds two; 0x99 is dropped and 3 + 3 = 6.
    EXPECT_EQ(consumed, 6u);

    // Form 11 carries no bytes: everything filled, length 0.
    EXPECT_TRUE(Lines::DecodeElement(lines, RegisterBytes(Bytes{0, 0xC0}), 0, consumed));
    EXPECT_EQ(BytesOf(lines), Bytes(14, 255));
    // Not even the two header bytes are counted here, so adding consumed to a read position does
    // not move it.
    EXPECT_EQ(consumed, 0u);
}

TEST(ByteFields, ElementsThatCannotBeTakenLeaveTheValue)
{
    using Plain = policy_X_ByteFieldEntry<std::uint8_t, 4>;
    std::array<std::uint8_t, 4> field{1, 2, 3, 4};
    std::uint32_t consumed = 0;
    const Bytes cut = {0, 0x40, 4, 9, 9}; // two value bytes missing
    EXPECT_FALSE(Plain::DecodeElement(field, RegisterBytes(cut), 0, consumed));
    // The claimed length, 3 + 4, although only five bytes are there.
    EXPECT_EQ(consumed, 7u);
    const Bytes whole = {0, 0x40, 4, 9, 9, 9, 9};
    // The same bytes that are complete for section argument 0 are refused with 6, and the length
    // is still reported as 7.
    EXPECT_FALSE(Plain::DecodeElement(field, RegisterBytes(whole), 6, consumed)); // a section byte
    EXPECT_EQ(consumed, 7u);
    // Five bytes are asked for and four are given; consumed reports the five asked for.
    EXPECT_FALSE(Plain::DecodeRange(field, 0, 5, RegisterBytes(whole).first(4), consumed));
    EXPECT_EQ(consumed, 5u);
    EXPECT_EQ(BytesOf(field), (Bytes{1, 2, 3, 4}));
}

// A write that fits is copied whole, but one that runs past the end leaves the last byte of the
// field as it was. For offset 2 and three bytes in a field of four, 4 - 1 - 2 = 1 byte is copied;
// for offsets 3 and 4 nothing is. The call still succeeds and consumes the full count, so the
// result does not tell that bytes were dropped.
TEST(ByteFields, FixedFormWritesThatOverrunTheFieldStopBeforeItsLastByte)
{
    using Plain = policy_X_ByteFieldEntry<std::uint8_t, 4>;
    struct Case {
        unsigned offset;
        Bytes received;
        Bytes field; // from 1 2 3 4
    };
    const Case cases[] = {
        {0, {9, 8}, {9, 8, 3, 4}},
        {2, {9, 8}, {1, 2, 9, 8}}, // ends exactly at the field's end: all taken
        {0, {9, 8, 7, 6}, {9, 8, 7, 6}},
        // Past the end only S - 1 - offset bytes are copied.
        {2, {9, 8, 7}, {1, 2, 9, 4}},
        {1, {9, 8, 7, 6}, {1, 9, 8, 4}},
        {3, {9, 8, 7}, {1, 2, 3, 4}},
        {4, {9}, {1, 2, 3, 4}},
        {0, {9, 8, 7, 6, 5, 4}, {9, 8, 7, 4}},
    };
    for (const Case& c : cases) {
        // Offset and length in one number: 203 stands for offset 2 with three bytes.
        SCOPED_TRACE(c.offset * 100 + c.received.size());
        std::array<std::uint8_t, 4> field{1, 2, 3, 4};
        std::uint32_t consumed = 0;
        const auto count = static_cast<unsigned>(c.received.size());
        EXPECT_TRUE(Plain::DecodeRange(field, c.offset, count, RegisterBytes(c.received), consumed));
        EXPECT_EQ(BytesOf(field), c.field);
        EXPECT_EQ(consumed, count);
    }
    std::array<std::uint8_t, 4> field{1, 2, 3, 4};
    std::uint32_t consumed = 0;
    // The whole value is a write at offset 0 of the telegram's remaining bytes.
    const Bytes rest = {7, 7, 7, 7, 7, 7};
    EXPECT_TRUE(Plain::DecodeFixed(field, RegisterBytes(rest), consumed));
    EXPECT_EQ(BytesOf(field), (Bytes{7, 7, 7, 4}));
    EXPECT_EQ(consumed, 6u);
    field = {1, 2, 3, 4};
    EXPECT_TRUE(Plain::DecodeFixed(field, RegisterBytes(rest).first(4), consumed));
    EXPECT_EQ(BytesOf(field), Bytes(4, 7));
    EXPECT_EQ(consumed, 4u);
    // Its count is the low byte of the remaining byte count.
    const Bytes long260(260, 5);
    field = {1, 2, 3, 4};
    // 260 is 0x104, so the count is 4. That fits the field exactly, so the last byte is written
    // too, and only 4 of the 260 bytes are consumed.
    EXPECT_TRUE(Plain::DecodeFixed(field, RegisterBytes(long260), consumed));
    EXPECT_EQ(BytesOf(field), (Bytes{5, 5, 5, 5}));
    EXPECT_EQ(consumed, 4u);
}

// With header, the four value bytes need 3 + 4 = 7 bytes, without it just 4. Rooms of 6 and 3 are
// each one byte short and must give nothing. The element encoded into exactly 7 bytes is then
// decoded again to show that both directions agree.
TEST(ByteFields, EncodeWritesTheWholeFieldLittleEndian)
{
    using Words = policy_X_ByteFieldEntry<std::uint16_t, 2>;
    const std::array<std::uint16_t, 2> words{0x1234, 0xABCD};
    EXPECT_EQ((Encode<Words>(words, true, 16)), (Bytes{0x30, 0x41, 4, 0x34, 0x12, 0xCD, 0xAB}));
    EXPECT_EQ((Encode<Words>(words, false, 4)), (Bytes{0x34, 0x12, 0xCD, 0xAB}));
    EXPECT_EQ((Encode<Words>(words, true, 6)), Bytes{});
    EXPECT_EQ((Encode<Words>(words, false, 3)), Bytes{});

    std::array<std::uint16_t, 2> back{};
    std::uint32_t consumed = 0;
    const Bytes element = Encode<Words>(words, true, 7);
    EXPECT_TRUE(Words::DecodeElement(back, RegisterBytes(element), 0, consumed));
    EXPECT_EQ(back, words);
}

// Five single bytes have no padding, so two records form ten bytes in a row and can be compared as
// one image.
struct LocationRecord {
    std::uint8_t bytes[5];
};

TEST(RecordFields, RecordsNotCoveredAreCleared)
{
    using Locations = policy_X_ObjByteFieldEntry<LocationRecord, 2>;
    std::array<LocationRecord, 2> records;
    std::uint32_t consumed = 0;
    // 5 bytes fill the first record, 7 end in the middle of the second, and 12 exceed the ten
    // bytes of the field. The surplus two are dropped, and unlike a fixed-form overrun the last
    // byte is written.
    for (const std::size_t count : {std::size_t{5}, std::size_t{7}, std::size_t{12}}) {
        SCOPED_TRACE(count);
        // A nonzero start makes bytes visible that the decoder should have cleared but left alone.
        std::memset(records.data(), 0xAA, sizeof records);
        Bytes element = {0, 0x40, static_cast<std::uint8_t>(count)};
        for (std::size_t i = 0; i < count; ++i)
            element.push_back(static_cast<std::uint8_t>(i + 1));
        EXPECT_TRUE(Locations::DecodeElement(records, RegisterBytes(element), 0, consumed));
        Bytes expected(10, 0);
        for (std::size_t i = 0; i < std::min<std::size_t>(count, 10); ++i)
            expected[i] = static_cast<std::uint8_t>(i + 1);
        EXPECT_EQ(BytesOf(records), expected);
        EXPECT_EQ(consumed, count + 3);
    }
}

using Port = std::array<std::uint8_t, 181>;
using PortCodec = policy_X_ByteFieldVariableLengthEntry<std::uint8_t, 181>;

std::uint32_t CountOf(const Port& port)
{
    return PortCodec::GetCount(port);
}

// The 181 bytes hold a two-byte count, low byte first, and up to 179 data bytes, so 179 is the
// full field. Counts 123 and 124 lie on both sides of the switch from a one-byte to a two-byte
// length, which makes the header grow from 3 to 4 bytes.
TEST(VariableLengthFields, OnlyTheUsedBytesTravel)
{
    Port port{};
    std::uint32_t consumed = 0;
    for (const std::uint32_t count : {0u, 1u, 123u, 124u, 179u}) {
        SCOPED_TRACE(count);
        Bytes data(count);
        for (std::uint32_t i = 0; i < count; ++i)
            data[i] = static_cast<std::uint8_t>(i + 1);
        ASSERT_TRUE(PortCodec::DecodeFixed(port, RegisterBytes(data), consumed));
        EXPECT_EQ(CountOf(port), count);
        const Bytes element = Encode<PortCodec>(port, true, 200);
        const std::size_t header = count <= 123 ? 3 : 4;
        // Must stop the test on a mismatch, because the iterator arithmetic below needs at least
        // header bytes in the element.
        ASSERT_EQ(element.size(), count + header);
        EXPECT_EQ(element[1] >> 6, count <= 123 ? 1 : 2);
        EXPECT_EQ(Bytes(element.begin() + static_cast<std::ptrdiff_t>(header), element.end()), data);
        EXPECT_EQ((Encode<PortCodec>(port, false, 200)), data);

        Port back{};
        // Filled with junk so that the comparison with port proves the unused tail is zeroed, not
        // just skipped.
        back.fill(0x55);
        EXPECT_TRUE(PortCodec::DecodeElement(back, RegisterBytes(element), 0, consumed));
        EXPECT_EQ(consumed, element.size());
        EXPECT_EQ(BytesOf(back), BytesOf(port)); // data after the count cleared
    }
}

TEST(VariableLengthFields, CountsAreBoundedByTheRoom)
{
    // A field of 11 bytes declared with a larger codec: its room is its own 9 bytes.
    using Relay = policy_X_ByteFieldVariableLengthEntry<std::uint8_t, 13>;
    std::array<std::uint8_t, 11> relay{};
    std::uint32_t consumed = 0;
    Bytes element = {0, 0x40, 12};
    for (std::uint8_t i = 1; i <= 12; ++i)
        element.push_back(i);
    // Twelve bytes arrive for nine places: the count stored is 9, the rest is dropped, and
    // consumed is still 3 + 12 = 15.
    EXPECT_TRUE(Relay::DecodeElement(relay, RegisterBytes(element), 0, consumed));
    EXPECT_EQ(Relay::GetCount(relay), 9u);
    EXPECT_EQ(BytesOf(relay), (Bytes{9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(consumed, 15u);

    // A count set beyond the room never makes the encoder read past the field.
    relay[0] = 0xFF;
    relay[1] = 0xFF;
    // A stored count of 0xFFFF is cut to the nine data bytes, so the size is 3 + 9 = 12.
    EXPECT_EQ(Relay::GetEncodedSize(relay, true), 12u);

    // The form 11 that refills a plain byte field is refused here, and the old data stays.
    const Bytes invalid = {0, 0xC0, 1, 2};
    EXPECT_FALSE(Relay::DecodeElement(relay, RegisterBytes(invalid), 0, consumed));
    EXPECT_EQ(relay[2], 1);
}

TEST(VariableLengthFields, SubRangeKeepsTheBytesBeforeAndGrowsTheCount)
{
    Port port{};
    std::uint32_t consumed = 0;
    ASSERT_TRUE(PortCodec::DecodeFixed(port, RegisterBytes(Bytes{1, 2, 3, 4}), consumed));
    // The offset counts data bytes, without the two count bytes. Writing two bytes at 6 raises the
    // count from 4 to 6 + 2 = 8, and the gap at 4 and 5 reads as zero.
    ASSERT_TRUE(PortCodec::DecodeRange(port, 6, 2, RegisterBytes(Bytes{7, 8}), consumed));
    EXPECT_EQ(CountOf(port), 8u);
    EXPECT_EQ((Encode<PortCodec>(port, false, 20)), (Bytes{1, 2, 3, 4, 0, 0, 7, 8}));
    // This write ends at 2, inside the eight used bytes, so the count must not shrink.
    ASSERT_TRUE(PortCodec::DecodeRange(port, 1, 1, RegisterBytes(Bytes{9}), consumed));
    EXPECT_EQ(CountOf(port), 8u);
    // A whole fixed value replaces everything.
    ASSERT_TRUE(PortCodec::DecodeFixed(port, RegisterBytes(Bytes{5}), consumed));
    EXPECT_EQ((Encode<PortCodec>(port, false, 20)), (Bytes{5}));
    // Data byte 6 lies behind the two count bytes and held 7; the shorter value has to clear it.
    EXPECT_EQ(port[2 + 6], 0);
}

TEST(InformationFields, NumbersTravelMostSignificantByteFirstAfterAOneByteLength)
{
    using Counters = policyInfoByteFieldEntry<std::uint16_t, 6>;
    std::array<std::uint16_t, 3> counters{0x0102, 0x0304, 0x0506};
    EXPECT_EQ((Encode<Counters>(counters, false, 7)), (Bytes{6, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ((Encode<Counters>(counters, true, 6)), Bytes{}); // room n is too little

    // The result is kept apart from the value because an element that is too long is stored as far
    // as it fits and still reported false. Consumed is one length byte plus the length it states,
    // so 8 gives 9.
    struct Case {
        const char* what;
        Bytes element;
        std::array<std::uint16_t, 3> value;
        std::uint32_t consumed;
        bool result;
    };
    const Case cases[] = {
        {"whole", {6, 0xA1, 0xA2, 0xB1, 0xB2, 0xC1, 0xC2}, {0xA1A2, 0xB1B2, 0xC1C2}, 7, true},
        {"short: the rest zeroed", {2, 0xA1, 0xA2}, {0xA1A2, 0, 0}, 3, true},
        {"long: n taken, reported false", {8, 1, 2, 3, 4, 5, 6, 7, 8}, {0x0102, 0x0304, 0x0506}, 9, false},
        {"empty", {0}, {0, 0, 0}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nonzero start values show that counters without received bytes are set to zero.
        std::array<std::uint16_t, 3> value{9, 9, 9};
        std::uint32_t consumed = 0;
        EXPECT_EQ(Counters::DecodeElement(value, RegisterBytes(c.element), 0, consumed), c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(consumed, c.consumed);
    }

    std::array<std::uint16_t, 3> value{9, 9, 9};
    std::uint32_t consumed = 0;
    // The length says 6 but two bytes follow, so nothing is stored, while consumed gives the
    // claimed 1 + 6.
    EXPECT_FALSE(Counters::DecodeElement(value, RegisterBytes(Bytes{6, 1, 2}), 0, consumed));
    EXPECT_EQ(consumed, 7u);
    EXPECT_EQ(value, (std::array<std::uint16_t, 3>{9, 9, 9}));
}

TEST(InformationFields, CallerRecordTakesASixteenBitLengthInSectionSix)
{
    using Record = policyInfoByteFieldEntry<std::uint8_t, 384>;
    std::array<std::uint8_t, 384> record{};
    // Since 7 is odd, the pattern repeats only after 256 bytes, so data shifted by a few places
    // would not compare equal.
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(i * 7);

    EXPECT_EQ(Record::GetEncodedSize(record, false), 386u);
    const Bytes element = Encode<Record>(record, false, 386);
    ASSERT_EQ(element.size(), 386u);
    // 384 is 0x0180 and its low byte goes first, unlike the most significant byte first order of
    // the counters.
    EXPECT_EQ(element[0], 0x80);
    EXPECT_EQ(element[1], 0x01);
    EXPECT_EQ((Encode<Record>(record, false, 385)), Bytes{}); // n + 1 bytes are not enough

    std::array<std::uint8_t, 384> back{};
    std::uint32_t consumed = 0;
    EXPECT_TRUE(Record::DecodeElement(back, RegisterBytes(element), 6, consumed));
    EXPECT_EQ(back, record);
    EXPECT_EQ(consumed, 386u);
    // The fixed form carries the two length bytes as well, hence 2 + 384.
    EXPECT_TRUE(Record::DecodeFixed(back, RegisterBytes(element), consumed));
    EXPECT_EQ(consumed, 386u);

    // The same record addressed as section 2: a one-byte length fills the start only.
    Bytes shortForm = {200};
    shortForm.insert(shortForm.end(), 200, 0x5A);
    EXPECT_TRUE(Record::DecodeElement(back, RegisterBytes(shortForm), 0, consumed));
    EXPECT_EQ(consumed, 201u);
    EXPECT_EQ(back[199], 0x5A);
    // This byte held 200 * 7 modulo 256 = 120 before, so the zero shows that the part not received
    // is cleared.
    EXPECT_EQ(back[200], 0);

    // A longer element: the 384 bytes taken, the rest consumed, reported false.
    Bytes longer = {0x90, 0x01};
    longer.insert(longer.end(), 400, 0x33);
    EXPECT_FALSE(Record::DecodeElement(back, RegisterBytes(longer), 6, consumed));
    EXPECT_EQ(consumed, 402u);
    EXPECT_EQ(BytesOf(back), Bytes(384, 0x33));

    // A cut element is not taken and its length says so.
    EXPECT_FALSE(Record::DecodeElement(back, RegisterBytes(element).first(300), 6, consumed));
    EXPECT_EQ(consumed, 386u);
    EXPECT_EQ(back[0], 0x33);
    // With one byte the length itself cannot be read, so consumed is just the size of the length,
    // 2.
    EXPECT_FALSE(Record::DecodeElement(back, RegisterBytes(element).first(1), 6, consumed));
    EXPECT_EQ(consumed, 2u);
}

// Offsets count bytes of the wire form, where the value is 11 11 22 22 33 33, so offset 2 hits the
// second counter, high byte first. The received bytes start with their own length, which is
// included in consumed.
TEST(InformationFields, SubRangeCopiesIntoTheWireImage)
{
    using Counters = policyInfoByteFieldEntry<std::uint16_t, 6>;
    std::array<std::uint16_t, 3> value{0x1111, 0x2222, 0x3333};
    std::uint32_t consumed = 0;
    EXPECT_TRUE(Counters::DecodeRange(value, 2, 2, RegisterBytes(Bytes{2, 0xAB, 0xCD}), consumed));
    EXPECT_EQ(value, (std::array<std::uint16_t, 3>{0x1111, 0xABCD, 0x3333}));
    EXPECT_EQ(consumed, 3u);
    // 5 + 2 goes past the six wire bytes, and not even the byte at 5 changes, yet the call returns
    // true.
    EXPECT_TRUE(Counters::DecodeRange(value, 5, 2, RegisterBytes(Bytes{2, 0xAB, 0xCD}), consumed));
    EXPECT_EQ(value, (std::array<std::uint16_t, 3>{0x1111, 0xABCD, 0x3333})); // past the field
    // Consumed follows the received length byte, 1 + 7, and not the count of 2 passed in.
    EXPECT_FALSE(Counters::DecodeRange(value, 0, 2, RegisterBytes(Bytes{7, 1}), consumed));
    EXPECT_EQ(consumed, 8u);
}

} // namespace
