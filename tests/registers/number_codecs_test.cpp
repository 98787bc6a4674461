/*
 * Checks how register numbers are packed into bytes and read back, in the variable-length X-byte
 * form and as four fixed raw bytes. An X-byte element starts with two bytes holding the register
 * number and, in the top two bits, the form that decides how its length is found. Encoders report
 * the bytes written and decoders the bytes consumed, which is how a caller finds the next element.
 * The tests also pin down that short input or a short buffer leaves the target as it was.
 */
#include "registers/number_codecs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The element of register 300 (2C, 01 before the form bits) as the image writer
// starts it.
Bytes EncodeRegister300(std::uint32_t value, std::size_t room = 16)
{
    // The caller must store the register number before encoding, since Encode adds the form bits
    // to the second byte. The filler 0xEE makes bytes that were never written stand out, and the
    // spare room is cut off at the end.
    Bytes out(room, 0xEE);
    out[0] = 0x2C;
    out[1] = 0x01;
    std::uint32_t written = 0;
    EXPECT_TRUE(policy_X_ByteEntry::Encode(value, RegisterBuffer(out), written, true));
    EXPECT_EQ(written, policy_X_ByteEntry::GetEncodedSize(value, true));
    out.resize(written);
    return out;
}

TEST(XByteNumbers, ThirtyTwoBitValuesTakeTheSmallestForm)
{
    struct Case {
        std::uint32_t value;
        Bytes element;
    };
    // A value up to 0xFF follows the number directly (form 00). Larger values set 0x40 in the
    // second byte and add a count and that many bytes, low byte first: 0x1234 gives count 2, then
    // 0x34, 0x12.
    const Case cases[] = {
        {5, {0x2C, 0x01, 0x05}},
        {0x1234, {0x2C, 0x41, 0x02, 0x34, 0x12}},
        {0xFF, {0x2C, 0x01, 0xFF}},
        {0x100, {0x2C, 0x41, 0x02, 0x00, 0x01}},
        {0xFFFF, {0x2C, 0x41, 0x02, 0xFF, 0xFF}},
        {0x10000, {0x2C, 0x41, 0x03, 0x00, 0x00, 0x01}},
        {0xFFFFFF, {0x2C, 0x41, 0x03, 0xFF, 0xFF, 0xFF}},
        {0x1000000, {0x2C, 0x41, 0x04, 0x00, 0x00, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Bytes element = EncodeRegister300(c.value);
        EXPECT_EQ(element, c.element);

        // Starts from a value that is in none of the cases, so a decoder that stores nothing is
        // noticed.
        std::uint32_t decoded = 0xDEADBEEF;
        std::uint32_t consumed = 0;
        EXPECT_TRUE(policy_X_ByteEntry::DecodeElement(decoded, RegisterBytes(element), consumed));
        EXPECT_EQ(decoded, c.value);
        EXPECT_EQ(consumed, element.size());
        EXPECT_EQ(XByteLength(RegisterBytes(element)), element.size());
    }
}

TEST(XByteNumbers, NarrowValuesUseTheirOwnWidth)
{
    std::uint8_t small = 0xFF;
    std::uint32_t written = 0;
    Bytes out(8, 0);
    ASSERT_TRUE(policy_X_ByteEntry::Encode(small, RegisterBuffer(out), written, true));
    EXPECT_EQ(written, 3u);

    std::uint16_t medium = 0x100;
    // The X-byte form needs 2 + 1 + 2 bytes for 0x100, while the raw form takes four bytes even
    // for a 16-bit value.
    EXPECT_EQ(policy_X_ByteEntry::GetEncodedSize(medium, true), 5u);
    EXPECT_EQ(policy_X_ByteEntry::GetEncodedSize(medium, false), 4u);

    enum class Mode : std::uint32_t { kHigh = 0x10000 };
    // An enum is encoded through its number: 0x10000 needs three value bytes, so 2 + 1 + 3 = 6.
    EXPECT_EQ(policy_X_ByteEntry::GetEncodedSize(Mode::kHigh, true), 6u);
}

TEST(XByteNumbers, DecodeTakesWhatTheFormAndTheValueWidthAllow)
{
    struct Case {
        const char* what;
        Bytes element;
        std::uint32_t wide;   // a 32-bit value that held 0xAAAAAAAA
        std::uint16_t medium; // a 16-bit value that held 0xAAAA
        std::uint8_t narrow;  // an 8-bit value that held 0xAA
        std::uint32_t consumed;
    };
    // A target narrower than the element takes the low bytes, so 0x123456 leaves 0x56 in eight
    // bits. Elements that carry no usable number keep the old value but still report their length,
    // so they can be stepped over: form 10 has a 16-bit length, here 2, and consumes 4 + 2 = 6.
    // Form 11 reports 0, so a loop over elements must stop there.
    const Case cases[] = {
        {"form 00", {0, 0x00, 0x7F}, 0x7F, 0x7F, 0x7F, 3},
        {"n = 1", {0, 0x40, 1, 0x12}, 0x12, 0x12, 0x12, 4},
        {"n = 2", {0, 0x40, 2, 0x34, 0x12}, 0x1234, 0x1234, 0x34, 5},
        {"n = 3", {0, 0x40, 3, 0x56, 0x34, 0x12}, 0x123456, 0x3456, 0x56, 6},
        {"n = 0 keeps", {0, 0x40, 0}, 0xAAAAAAAA, 0xAAAA, 0xAA, 3},
        {"n = 5 keeps", {0, 0x40, 5, 1, 2, 3, 4, 5}, 0xAAAAAAAA, 0xAAAA, 0xAA, 8},
        {"form 10 keeps", {0, 0x80, 2, 0, 9, 9}, 0xAAAAAAAA, 0xAAAA, 0xAA, 6},
        {"form 11 has no length", {0, 0xC0, 1, 2, 3}, 0xAAAAAAAA, 0xAAAA, 0xAA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t wide = 0xAAAAAAAA;
        std::uint16_t medium = 0xAAAA;
        std::uint8_t narrow = 0xAA;
        std::uint32_t consumed = 99;
        EXPECT_TRUE(policy_X_ByteEntry::DecodeElement(wide, RegisterBytes(c.element), consumed));
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_TRUE(policy_X_ByteEntry::DecodeElement(medium, RegisterBytes(c.element), consumed));
        EXPECT_TRUE(policy_X_ByteEntry::DecodeElement(narrow, RegisterBytes(c.element), consumed));
        EXPECT_EQ(wide, c.wide);
        EXPECT_EQ(medium, c.medium);
        EXPECT_EQ(narrow, c.narrow);
    }
}

TEST(XByteNumbers, AnElementRunningPastTheBytesIsNotTaken)
{
    // On failure the consumed count is the length the element would need, as far as it can be
    // told. The first case needs 3 + 4 = 7 bytes but has 5, so a count beyond the input marks the
    // overrun.
    const Bytes cut[] = {
        {0x2C, 0x41, 0x04, 0x01, 0x02}, // n = 4, two value bytes missing
        {0x2C, 0x01},                   // form 00 without its byte
        {0x2C, 0x41},                   // form 01 without its count
        {0x2C, 0x81, 0x10},             // form 10 with half a length
        {0x2C},                         // not even the form
    };
    for (const Bytes& bytes : cut) {
        SCOPED_TRACE(bytes.size());
        std::uint32_t value = 7;
        std::uint32_t consumed = 0;
        EXPECT_FALSE(policy_X_ByteEntry::DecodeElement(value, RegisterBytes(bytes), consumed));
        EXPECT_GT(consumed, bytes.size());
        EXPECT_EQ(XByteLength(RegisterBytes(bytes)), consumed);
        EXPECT_EQ(value, 7u);
    }
}

TEST(XByteNumbers, EncodeThatDoesNotFitWritesNothing)
{
    // 0x1000000 needs seven bytes and there are six. The second byte must stay 0x01, because form
    // bits set before the size check would leave a damaged element.
    Bytes out = {0x2C, 0x01, 0xEE, 0xEE, 0xEE, 0xEE};
    std::uint32_t written = 5;
    EXPECT_FALSE(policy_X_ByteEntry::Encode(std::uint32_t{0x1000000}, RegisterBuffer(out), written, true));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(out, (Bytes{0x2C, 0x01, 0xEE, 0xEE, 0xEE, 0xEE}));
    // The raw form needs four bytes whatever the value, so three are too few even for 1.
    EXPECT_FALSE(policy_X_ByteEntry::Encode(std::uint32_t{1}, RegisterBuffer(out).first(3), written, false));
    EXPECT_EQ(out, (Bytes{0x2C, 0x01, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(FixedNumbers, FourRawBytesZeroExtendedAndTheLowBytesTaken)
{
    Bytes out(4, 0xEE);
    std::uint32_t written = 0;
    ASSERT_TRUE(policy_X_ByteEntry::Encode(std::uint8_t{0x9A}, RegisterBuffer(out), written, false));
    EXPECT_EQ(out, (Bytes{0x9A, 0, 0, 0}));
    ASSERT_TRUE(policy32BitEntry::Encode(-2, RegisterBuffer(out), written, true)); // no X-byte form
    EXPECT_EQ(out, (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(written, 4u);

    // The fifth byte belongs to whatever follows and must not be consumed. The 16-bit target keeps
    // the low half, 0x5678.
    const Bytes raw = {0x78, 0x56, 0x34, 0x12, 0x99};
    std::uint16_t medium = 0;
    std::uint32_t consumed = 0;
    EXPECT_TRUE(policy32BitEntry::DecodeFixed(medium, RegisterBytes(raw), consumed));
    EXPECT_EQ(medium, 0x5678);
    EXPECT_EQ(consumed, 4u);
    int whole = 0;
    EXPECT_TRUE(policy32BitEntry::DecodeElement(whole, RegisterBytes(raw), consumed));
    EXPECT_EQ(whole, 0x12345678);

    std::uint32_t kept = 3;
    // Three bytes are not enough: the call still reports the four it needs, and the target keeps
    // its 3.
    EXPECT_FALSE(policy32BitEntry::DecodeFixed(kept, RegisterBytes(raw).first(3), consumed));
    EXPECT_EQ(consumed, 4u);
    EXPECT_EQ(kept, 3u);
}

TEST(FixedNumbers, SubRangeReplacesOnlyTheNamedBits)
{
    struct Case {
        unsigned position;
        unsigned width;
        std::uint32_t received;
        std::uint32_t result; // from 0xFFFF0000
    };
    // In the first case the low nibble of 0xA5 is 5, which lands in bits 8 to 11 as 0x500. In the
    // second only bits 28 to 31 exist, and the zeros received clear them.
    const Case cases[] = {
        {8, 4, 0x000000A5, 0xFFFF0500},                                   // bits 8..11 take the low 4 bits only
        {28, 8, 0x00000000, 0x0FFF0000},                                  // bits beyond 31 do not exist
        {0, 32, 0x12345678, 0x12345678}, {16, 0, 0x00000000, 0xFFFF0000}, // no width, no change
        {40, 4, 0x0000000F, 0xFFFF0000},                                  // position past the word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        std::uint32_t value = 0xFFFF0000;
        Bytes raw(4);
        xbyte::WriteLe32(raw.data(), c.received);
        std::uint32_t consumed = 0;
        EXPECT_TRUE(policy_X_ByteEntry::DecodeRange(value, c.position, c.width, RegisterBytes(raw), consumed));
        EXPECT_EQ(value, c.result);
        // The four raw bytes are consumed even when the range changes nothing, so the reading
        // position stays right.
        EXPECT_EQ(consumed, 4u);
    }
    // Bits 6 and 7 are set by the received ones, giving 0x0F + 0xC0 = 0xCF.
    std::uint8_t narrow = 0x0F;
    const Bytes raw = {0xFF, 0, 0, 0};
    std::uint32_t consumed = 0;
    EXPECT_TRUE(policy_X_ByteEntry::DecodeRange(narrow, 6, 4, RegisterBytes(raw), consumed));
    EXPECT_EQ(narrow, 0xCF); // bits 8..9 fall outside the byte
}

TEST(RawElementLength, ServesBothForms)
{
    // Kind 0 takes all the bytes, kind 1 runs up to and including the zero, and kind 2 has no raw
    // length and gives 0. An unterminated text reports one more than there is, so 2 becomes 3 and
    // an empty input 1.
    const Bytes text = {'a', 'b', 0, 'c'};
    EXPECT_EQ(GetRawElementLength(0, RegisterBytes(text), false), 4u);
    EXPECT_EQ(GetRawElementLength(1, RegisterBytes(text), false), 3u);
    EXPECT_EQ(GetRawElementLength(1, RegisterBytes(text).first(2), false), 3u); // no zero: past the end
    EXPECT_EQ(GetRawElementLength(2, RegisterBytes(text), false), 0u);
    // Length 0x0105 plus four leading bytes; the result is the declared length, although only four
    // bytes are present.
    const Bytes element = {0x00, 0x80, 0x05, 0x01};
    EXPECT_EQ(GetRawElementLength(0, RegisterBytes(element), true), 0x105u + 4);
    EXPECT_EQ(GetRawElementLength(1, RegisterBytes{}, false), 1u);
}

} // namespace
