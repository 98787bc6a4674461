/*
 * Converts GUIDs to text and back and checks both accepted notations. The braced form is read
 * strictly and gives the field values, while 32 bare digits give the sixteen bytes in memory
 * order, so the same digits mean different GUIDs in the two forms. White space around either is
 * ignored. A failed read returns false and zeroes the output, which the tests detect by filling it
 * beforehand.
 */
#include "util/guid_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const Guid kSample{0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
const char kSampleText[] = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";

// Used as the starting value before reads that may fail: its fields are all non-zero, so a field
// that was not cleared shows up.
Guid NonZero()
{
    return Guid{0xFFFFFFFF, 0xFFFF, 0xFFFF, {1, 2, 3, 4, 5, 6, 7, 8}};
}

} // namespace

TEST(GuidText, WritesTheBracedUpperCaseForm)
{
    EXPECT_EQ(GuidToText(kSample), kSampleText);
    EXPECT_EQ(GuidToText(Guid{}), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(GuidToText(nullptr), "");
}

TEST(GuidText, ReadsTheBracedFormStrictly)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // Lower-case digits and outer white space are accepted. The bad rows each break one rule of
    // the form, for instance a dash moved by two places with the total length unchanged.
    const Case cases[] = {
        {kSampleText, true},
        {"{6b29fc40-ca47-1067-b31d-00dd010662da}", true},
        {" \t{6B29FC40-CA47-1067-B31D-00DD010662DA}\r\n", true},
        {"{6B29FC40-CA47-1067-B31D-00DD010662D}", false},   // one digit short
        {"{6B29FC40-CA47-1067-B31D-00DD010662DAA}", false}, // one too many
        {"{6B29FC40-CA47-1067-B31D00-DD010662DA}", false},  // dash misplaced
        {"{6B29FC40-CA47-1067-B31D-00DD010662DG}", false},  // not hex
        {"{+B29FC40-CA47-1067-B31D-00DD010662DA}", false},  // sign
        {"{6B29FC40-CA47-1067-B31D-00DD010662DA", false},   // no closing brace
        {"x{6B29FC40-CA47-1067-B31D-00DD010662DA}", false}, // text around it
        {"6B29FC40-CA47-1067-B31D-00DD010662DA}", false},   // '}' but no '{': 37 characters
        {"{}", false},
    };
    for (const auto& c : cases) {
        Guid guid = NonZero();
        EXPECT_EQ(GuidFromText(c.text, guid), c.ok) << c.text;
        // The output is checked on failure too: it must be the zero GUID, not the old value or a
        // half-read one.
        EXPECT_EQ(guid, c.ok ? kSample : Guid{}) << c.text;
    }
}

TEST(GuidText, ThirtyTwoDigitsAreTheBytesInTextOrder)
{
    Guid guid;
    ASSERT_TRUE(GuidFromText("00112233445566778899aabbccddeeff", guid));
    const std::array<std::uint8_t, 16> expected = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                                   0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(GuidToBytes(guid), expected);
    // Memory order: the first three fields are little-endian.
    EXPECT_EQ(GuidToText(guid), "{33221100-5544-7766-8899-AABBCCDDEEFF}");
    EXPECT_EQ(GuidFromBytes(expected), guid);

    // Pairs read like "%02X": a bad first digit gives 0, a bad second one the first digit alone.
    ASSERT_TRUE(GuidFromText("zz1z0000000000000000000000000000", guid));
    EXPECT_EQ(GuidToBytes(guid)[0], 0x00);
    EXPECT_EQ(GuidToBytes(guid)[1], 0x01);
}

TEST(GuidText, OtherLengthsAreRejectedAndLeaveTheGuidZeroed)
{
    const std::string thirtyOne(31, 'A');
    const std::string thirtyThree(33, 'A');
    // The blank text is empty once trimmed and fails like the empty one. The last text shows that
    // characters are counted, not bytes.
    for (const std::string& text : {thirtyOne, thirtyThree, std::string(), std::string(" \t "),
                                    // 32 bytes, but 31 characters:
                                    std::string("A\xC3\xA4") + std::string(29, 'A')}) {
        Guid guid = NonZero();
        EXPECT_FALSE(GuidFromText(text, guid)) << text;
        EXPECT_EQ(guid, Guid{});
    }
    // Trimmed before counting: 32 digits with white space around them are fine.
    Guid guid;
    EXPECT_TRUE(GuidFromText("  " + std::string(32, 'f') + "\n", guid));
    EXPECT_EQ(GuidToText(guid), "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
}

TEST(GuidText, RoundTripsThroughText)
{
    const Guid guids[] = {kSample, Guid{}, NonZero()};
    for (const auto& original : guids) {
        Guid read;
        // GuidToText writes the braced form, so the round trip covers that notation only.
        ASSERT_TRUE(GuidFromText(GuidToText(original), read));
        EXPECT_EQ(read, original);
    }
}
