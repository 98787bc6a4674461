/*
 * Runs texts, text lists and raw records through the register codecs and compares the exact bytes.
 * An element starts with two address bytes; the top two bits of the second select what follows: a
 * single data byte, a one-byte count, a two-byte count, or nothing. The caller puts the address
 * into the buffer and Encode adds those bits, which is why EncodeX fills in two bytes first;
 * ExpectRoundTrip decodes what EncodeX made. The zero-terminated policies use neither address nor
 * count.
 */
#include "registers/text_codecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Callers whose bytes include a zero pass a std::string with an explicit length, because a view
// made from a plain literal ends at the first zero.
Bytes Element(std::string_view header, std::string_view data)
{
    Bytes bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// The buffer has exactly the size GetEncodedSize reports, so the check on written ties the two
// methods together. The 0xEE filling exposes a byte that Encode skips.
template <typename T>
Bytes EncodeX(const T& value)
{
    Bytes out(policy_X_ByteStringEntry::GetEncodedSize(value, true), 0xEE);
    out[0] = 0x2C;
    out[1] = 0x01;
    std::uint32_t written = 0;
    EXPECT_TRUE(policy_X_ByteStringEntry::Encode(value, RegisterBuffer(out), written, true));
    EXPECT_EQ(written, out.size());
    return out;
}

template <typename T>
void ExpectRoundTrip(const T& value, const T& expected)
{
    const Bytes element = EncodeX(value);
    T decoded{};
    std::uint32_t consumed = 0;
    ASSERT_TRUE(policy_X_ByteStringEntry::DecodeElement(decoded, RegisterBytes(element), consumed));
    EXPECT_EQ(consumed, element.size());
    EXPECT_TRUE(register_text::Equal(decoded, expected));
}

TEST(XByteTexts, TextCountsItsZeroAndSwitchesToTheLongFormAt124Bytes)
{
    EXPECT_EQ(EncodeX(std::string("abc")), (Bytes{0x2C, 0x41, 0x04, 'a', 'b', 'c', 0}));
    EXPECT_EQ(EncodeX(std::string()), (Bytes{0x2C, 0x41, 0x01, 0}));

    const std::string counted(122, 'x'); // 123 bytes with the zero
    const Bytes short_ = EncodeX(counted);
    ASSERT_EQ(short_.size(), 126u);
    EXPECT_EQ(short_[1], 0x41);
    EXPECT_EQ(short_[2], 123);

    // One more character needs the two-byte count, low byte first: 2 + 2 + 123 + 1 = 128.
    const std::string longer(123, 'x'); // 124 bytes with the zero
    const Bytes long_ = EncodeX(longer);
    ASSERT_EQ(long_.size(), 128u);
    EXPECT_EQ(long_[1], 0x81);
    EXPECT_EQ(xbyte::ReadLe16(&long_[2]), 124);
    EXPECT_EQ(long_.back(), 0);

    for (const std::string& text : {std::string(), std::string("abc"), counted, longer})
        ExpectRoundTrip(text, text);
}

TEST(XByteTexts, TextsAreUtf8InEveryForm)
{
    // Seven characters take 11 bytes, 12 with the zero, hence count 0x0C. The e is written as \x65
    // because a plain e after \x9F would be read as a further hex digit.
    const std::string text = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC"; // "Grüße €"
    EXPECT_EQ(EncodeX(text), Element("\x2C\x41\x0C", text + std::string(1, '\0')));

    Bytes fixed(text.size() + 1);
    std::uint32_t written = 0;
    ASSERT_TRUE(policy_X_ByteStringEntry::Encode(text, RegisterBuffer(fixed), written, false));
    EXPECT_EQ(fixed, Element(text, std::string(1, '\0')));

    // A text from a unit that is not UTF-8 is in the unit's 8-bit character
    // set (0xFF is "ÿ"); a zero ends the text.
    std::string value;
    std::uint32_t consumed = 0;
    // The count of 5 covers everything behind the header, so 3 + 5 = 8 bytes are consumed although
    // the text ends at the zero and c is dropped.
    const Bytes received = Element(std::string("\x00\x40\x05", 3), std::string("a\xFF"
                                                                               "b\0c",
                                                                               5));
    ASSERT_TRUE(policy_X_ByteStringEntry::DecodeElement(value, RegisterBytes(received), consumed));
    EXPECT_EQ(value, "a\xC3\xBF"
                     "b");
    EXPECT_EQ(consumed, 8u);
}

TEST(XByteTexts, DecodeOfEachForm)
{
    struct Case {
        const char* what;
        Bytes element;
        std::string text;
        std::uint32_t consumed;
    };
    // Form 11 empties the value and consumes 0, not even its header. In form 01 the count ends the
    // text, so the zero is optional.
    const Case cases[] = {
        {"form 00 one character", {0, 0x00, 'A'}, "A", 3},         {"form 00 zero byte", {0, 0x00, 0}, "", 3},
        {"form 01 without zero", {0, 0x40, 2, 'h', 'i'}, "hi", 5}, {"form 01 count 0", {0, 0x40, 0}, "", 3},
        {"form 10", {0, 0x80, 3, 0, 'x', 'y', 0}, "xy", 7},        {"form 11 empties", {0, 0xC0, 'z'}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string value = "old";
        std::uint32_t consumed = 99;
        EXPECT_TRUE(policy_X_ByteStringEntry::DecodeElement(value, RegisterBytes(c.element), consumed));
        EXPECT_EQ(value, c.text);
        EXPECT_EQ(consumed, c.consumed);
    }

    std::string value = "old";
    std::uint32_t consumed = 0;
    // consumed reports the claimed 2 + 2 + 256 = 260 although only 6 bytes are there, so after a
    // false result it would lead past the end.
    const Bytes cut = {0, 0x80, 0x00, 0x01, 'a', 'b'}; // claims 256 bytes
    EXPECT_FALSE(policy_X_ByteStringEntry::DecodeElement(value, RegisterBytes(cut), consumed));
    EXPECT_EQ(consumed, 260u);
    EXPECT_EQ(value, "old");
}

TEST(XByteTexts, TextBeyondTheLongFormIsNotWritten)
{
    // With its zero the text is 70001 bytes, more than the 65535 a two-byte count can hold. Encode
    // refuses and resets written; without a header there is no count to overflow.
    const std::string huge(70000, 'x');
    EXPECT_EQ(policy_X_ByteStringEntry::GetEncodedSize(huge, true), 70005u);
    Bytes out(80000);
    std::uint32_t written = 1;
    EXPECT_FALSE(policy_X_ByteStringEntry::Encode(huge, RegisterBuffer(out), written, true));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(policy_X_ByteStringEntry::Encode(huge, RegisterBuffer(out), written, false));
    EXPECT_EQ(written, 70001u);
}

TEST(XByteTexts, TextListsCarryTheirPartsAndZeros)
{
    // Part 1 is never set and goes out as a lone zero: ab, 0, 0, the two bytes of é, 0 make the
    // count of 7.
    TDynamicMultiString<wchar_t> list(8);
    list.SetPart(0, "ab");
    list.SetPart(2, "\xC3\xA9"); // é
    EXPECT_EQ(EncodeX(list), Element(std::string("\x2C\x41\x07", 3), std::string("ab\0\0\xC3\xA9\0", 7)));
    ExpectRoundTrip(list, list);

    TDynamicMultiString<wchar_t> empty(4);
    EXPECT_EQ(EncodeX(empty), (Bytes{0x2C, 0x41, 2, 0, 0}));

    // A growable list takes a text longer than its capacity whole; a fixed one cuts
    // at 127 characters.
    const std::string parts = std::string(200, 'q') + std::string(1, '\0') + "end";
    // 0xCC is 204: 200 characters, a zero and "end", which is closed by the count instead of a
    // zero.
    const Bytes element = Element(std::string("\x00\x80\xCC\x00", 4), parts);
    TDynamicMultiString<wchar_t> grown(16);
    CMultiStringW fixed;
    std::uint32_t consumed = 0;
    ASSERT_TRUE(policy_X_ByteStringEntry::DecodeElement(grown, RegisterBytes(element), consumed));
    EXPECT_EQ(consumed, 208u);
    EXPECT_EQ(grown.GetPart(0), std::string(200, 'q'));
    EXPECT_EQ(grown.GetPart(1), "end");
    ASSERT_TRUE(policy_X_ByteStringEntry::DecodeElement(fixed, RegisterBytes(element), consumed));
    EXPECT_EQ(fixed.GetPart(0), std::string(127, 'q'));
    EXPECT_EQ(fixed.GetPartCount(), 1);
}

TEST(FixedTexts, ZeroTerminatedTextAndPartOfAList)
{
    const Bytes received = {'n', 'e', 'w', 0, 'x'};
    std::string text = "old";
    std::uint32_t consumed = 0;
    EXPECT_TRUE(policy_X_ByteStringEntry::DecodeRange(text, 3, 1, RegisterBytes(received), consumed));
    EXPECT_EQ(text, "new"); // a text never looks at the address
    EXPECT_EQ(consumed, 4u);

    TDynamicMultiString<wchar_t> list(32);
    list.SetPart(0, "zero");
    list.SetPart(1, "one");
    // For a list the position picks the part to replace; DecodeFixed takes no position and starts
    // at part 0.
    EXPECT_TRUE(policy_X_ByteStringEntry::DecodeRange(list, 1, 0, RegisterBytes(received), consumed));
    EXPECT_EQ(list.GetPart(0), "zero");
    EXPECT_EQ(list.GetPart(1), "new");
    EXPECT_TRUE(policy_X_ByteStringEntry::DecodeFixed(list, RegisterBytes(received), consumed));
    EXPECT_EQ(list.GetPart(0), "new");

    const Bytes unterminated = {'a', 'b'};
    // The 3 is the two bytes present plus the zero that is missing.
    EXPECT_FALSE(policy_X_ByteStringEntry::DecodeFixed(text, RegisterBytes(unterminated), consumed));
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(text, "new");
}

TEST(ZeroTerminatedTexts, LongTextsAreTakenButReportedFalse)
{
    // 99 and 100 sit on either side of the limit. Unlike DecodeFixed on an unterminated text, a
    // false result here still replaces the value.
    for (const std::size_t length : {std::size_t{0}, std::size_t{99}, std::size_t{100}, std::size_t{300}}) {
        SCOPED_TRACE(length);
        Bytes bytes(length, 'k');
        bytes.push_back(0);
        std::string value = "old";
        std::uint32_t consumed = 0;
        EXPECT_EQ(policyZtUtf8StringEntry::DecodeElement(value, RegisterBytes(bytes), consumed), length < 100);
        EXPECT_EQ(value, std::string(length, 'k'));
        EXPECT_EQ(consumed, length + 1);
    }

    Bytes out(4, 0xEE);
    std::uint32_t written = 0;
    EXPECT_TRUE(policyZtStringEntry::Encode(std::string("abc"), RegisterBuffer(out), written, true));
    EXPECT_EQ(out, (Bytes{'a', 'b', 'c', 0}));
    EXPECT_EQ(policyZtStringEntry::GetEncodedSize(std::string("abc"), true), 4u);
    EXPECT_FALSE(policyZtStringEntry::Encode(std::string("abcd"), RegisterBuffer(out), written, false));
    EXPECT_EQ(out, (Bytes{'a', 'b', 'c', 0}));
}

// A record that travels through the text codec as raw bytes.
struct TextRecord {
    std::uint8_t raw[8] = {};
    std::size_t used = 0;
    std::size_t GetEncodedLength() const { return used; }
    const std::uint8_t* GetRawBytes() const { return raw; }
    // Wiping first matters because IsEqual looks at all eight bytes: a shorter record would
    // otherwise keep the tail of a longer one.
    void SetRaw(const std::uint8_t* bytes, std::size_t count)
    {
        *this = TextRecord{};
        used = std::min(count, sizeof raw);
        std::copy(bytes, bytes + used, raw);
    }
    bool IsEqual(const TextRecord& other) const { return std::equal(raw, raw + 8, other.raw); }
    bool IsEmpty() const { return used == 0; }
};

TEST(XByteTexts, RecordsTravelAsTheirRawBytes)
{
    TextRecord record;
    // The zero belongs to the record, so the count is 4 and the codec appends none.
    const std::uint8_t raw[] = {2, 'h', 'i', 0};
    record.SetRaw(raw, 4);
    EXPECT_EQ(EncodeX(record), (Bytes{0x2C, 0x41, 4, 2, 'h', 'i', 0}));
    ExpectRoundTrip(record, record);
    EXPECT_EQ(register_text::KindWordHigh<TextRecord>(), 0x0200);
}

} // namespace
