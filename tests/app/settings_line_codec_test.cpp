/*
 * Checks the codec that turns one settings line into hex digits and back, and the decoder for the
 * older 8-bit form. The current form holds the enciphered UTF-16 units of the text, then its CRC
 * as four digit characters, one unit each. Decoding gives an empty text when the check fails, so
 * most cases compare with "" to show that a line was dropped. The tests also pin down which
 * damaged forms still pass, because the decoders are lenient about unreadable digits.
 */
#include "app/settings_line_codec.h"
#include "legacy_settings_line.h"
#include "util/crc16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using settings_test::LegacyLine;

bool InPrivateUseArea(unsigned unit)
{
    return unit >= 0xE000 && unit <= 0xF8FF;
}

TEST(SettingsLineCodec, KeyCollisionsLieInThePrivateUseArea)
{
    // The cipher is an XOR with the key, so the key itself becomes 0, 0xE5A7 ^ 0x0A = 0xE5AD
    // becomes LF and 0xE5A7 ^ 0x0D = 0xE5AA becomes CR. Unicode assigns no characters in this
    // area, so ordinary text does not hold these units.
    EXPECT_TRUE(InPrivateUseArea(kSettingsLineKey));
    EXPECT_TRUE(InPrivateUseArea(kSettingsLineKey ^ 0x0Au));
    EXPECT_TRUE(InPrivateUseArea(kSettingsLineKey ^ 0x0Du));
}

TEST(SettingsLineCodec, AbcEncodesToTwentyEightDigitsWithItsCrcAtTheEnd)
{
    // Three text units and four CRC digits make 7 units of 4 hex digits each, 28 in all, and the
    // LF makes 29. The CRC starts at 3 * 4 = 12 and is not enciphered.
    const std::string hex = EncodeSettingsLine(std::string("abc"));
    ASSERT_EQ(hex.size(), 29u);
    EXPECT_EQ(hex.back(), '\n');
    // The CRC 0x9bba as the text "9bba", one UTF-16 unit per digit.
    EXPECT_EQ(hex.substr(12, 16), "3900620062006100");
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), 28u);
    EXPECT_EQ(DecodeSettingsLine(hex.substr(0, 28)), "abc");
    // An empty text gets no CRC, just the line end.
    EXPECT_EQ(EncodeSettingsLine(std::string()), "\n");
}

TEST(SettingsLineCodec, TextsComeBackUnchanged)
{
    const std::string texts[] = {
        "Section\\Key\tvalue", "A\\b\t  blanks and\ttabs\t ", "Multi\\Line\tfirst\r\nsecond\nthird\r",
        "Unicode\\\xC3\xA9\t\xE2\x82\xAC \xF0\x9F\x98\x80", // é, €, an emoji (a surrogate pair)
    };
    for (const std::string& text : texts) {
        std::string hex = EncodeSettingsLine(text);
        hex.pop_back();
        EXPECT_EQ(DecodeSettingsLine(hex), text) << text;
        EXPECT_EQ(hex.find_first_of("\r\n\t"), std::string::npos);
    }
}

TEST(SettingsLineCodec, AnyChangedHexPairDropsTheLine)
{
    std::string hex = EncodeSettingsLine(std::string("Sec\\Key\tvalue 1"));
    hex.pop_back();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        for (const char* replacement : {"00", "FF", "5A"}) {
            std::string damaged = hex;
            damaged.replace(i, 2, replacement);
            // A replacement equal to the pair already there damages nothing, and that line would
            // rightly decode.
            if (damaged != hex) {
                EXPECT_EQ(DecodeSettingsLine(damaged), "") << "pair at " << i << " -> " << replacement;
            }
        }
    }
}

// A text whose CRC-16/X-25 is 0, found by trying short keys of the form K\x<TAB>yz;
// the units are UTF-16 (least significant byte first) or 8-bit characters.
template <typename Char>
std::basic_string<Char> TextWithZeroCrc()
{
    // There are 26 * 95 * 95 = 234,650 candidates for 65,536 CRC values, so a hit is likely but
    // not certain. Callers assert that the result is not empty.
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = ' '; b <= '~'; ++b)
            for (char c = ' '; c <= '~'; ++c) {
                const Char units[] = {Char('K'), Char('\\'), Char(a), Char('\t'), Char(b), Char(c)};
                // The CRC runs over bytes, 12 for char16_t and 6 for char, so each width needs a
                // search of its own.
                if (Crc16X25(units, sizeof units) == 0)
                    return std::basic_string<Char>(units, 6);
            }
    return {};
}

TEST(SettingsLineCodec, DamagedFormsStillDecodeWhenTheirCheckHolds)
{
    std::string good = EncodeSettingsLine(std::string("ab\tc"));
    good.pop_back();
    std::string pairNotHex = good;
    pairNotHex.replace(pairNotHex.size() - 2, 2, "ZZ"); // the zero high byte of a CRC digit
    struct Case {
        const char* what;
        std::string line;
        std::string plain;
    };
    // The text is cut at the first zero unit before the CRC is checked. Zeros after a whole line
    // therefore do no harm, while zeros before the text or within the CRC leave nothing whose
    // check holds.
    const Case cases[] = {
        {"whole", good, "ab\tc"},
        {"a last odd character is ignored", good + "0", "ab\tc"},
        {"the line end left on", EncodeSettingsLine(std::string("a")), "a"},
        {"the text ends at the first zero unit", good + "00000000" + good, "ab\tc"},
        {"a pair that is not hex reads as 0", pairNotHex, "ab\tc"},
        // An odd byte count: the last byte is a unit of its own with a zero high byte.
        {"half a unit", good.substr(0, good.size() - 2), "ab\tc"},
        {"half a unit and an odd digit", good.substr(0, good.size() - 1), "ab\tc"},
        // Forms that decode but fail their check, or are too short.
        {"empty", "", ""},
        {"a pair that is not hex in the text", "G" + good.substr(1), ""},
        {"a CRC digit that is not hex", good.substr(0, good.size() - 4) + "2B00", ""},
        {"a zero unit inside the text", "0000" + good, ""},
        {"a zero unit inside the CRC", good.substr(0, good.size() - 4) + "0000", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeSettingsLine(c.line), c.plain) << c.what;

    // Four units are the CRC alone: fewer than five units is no line.
    std::string onlyCrc = EncodeSettingsLine(std::string("x"));
    // "x" encodes to 5 units; skipping the first 4 hex digits leaves the 16 of the CRC.
    EXPECT_EQ(DecodeSettingsLine(onlyCrc.substr(4, 16)), "");
}

TEST(SettingsLineCodec, AnUnreadableCrcFieldCountsAsCrcZero)
{
    // An unreadable field reads as 0, so only a text whose own CRC is 0 can show it: with any
    // other text the line would just be dropped.
    const std::u16string zeroCrcText = TextWithZeroCrc<char16_t>();
    ASSERT_FALSE(zeroCrcText.empty());
    std::u16string zeroCrc = EncodeSettingsLine(zeroCrcText);
    zeroCrc.pop_back();
    ASSERT_EQ(zeroCrc.substr(zeroCrc.size() - 16), u"3000300030003000");
    ASSERT_EQ(DecodeSettingsLine(zeroCrc), zeroCrcText);
    const std::u16string body = zeroCrc.substr(0, zeroCrc.size() - 16);
    EXPECT_EQ(DecodeSettingsLine(body + u"7A007A007A007A00"), zeroCrcText); // "zzzz"
    EXPECT_EQ(DecodeSettingsLine(body + u"3000300030007A00"), zeroCrcText); // "000z": the digits read
    EXPECT_EQ(DecodeSettingsLine(body + u"3100300030007A00"), u"");         // "100z" is 0x100

    const std::string legacyZero = TextWithZeroCrc<char>();
    ASSERT_FALSE(legacyZero.empty());
    const std::string legacyLine = LegacyLine(legacyZero);
    ASSERT_EQ(legacyLine.substr(legacyLine.size() - 4), "0000");
    EXPECT_EQ(DecodeLegacySettingsLine(legacyLine.substr(0, legacyLine.size() - 4) + "zzzz"), legacyZero);
}

TEST(SettingsLineCodec, CollidingUnitsDoNotComeBack)
{
    for (char16_t unit : {kSettingsLineKey, static_cast<char16_t>(kSettingsLineKey ^ 0x0A),
                          static_cast<char16_t>(kSettingsLineKey ^ 0x0D)}) {
        // The encoder reports nothing here, and the loss shows only on decoding. Code that must
        // keep such a unit has to store the line another way, as the data file does by writing it
        // plain.
        const std::u16string plain = std::u16string(u"S\\K\tx") + unit;
        std::u16string hex = EncodeSettingsLine(plain);
        hex.pop_back();
        EXPECT_NE(DecodeSettingsLine(hex), plain);
    }
}

TEST(SettingsLineCodec, LegacyLinesDecodeAndFailTheirCheck)
{
    const std::string plain = "[Sec]\\Key=\tvalue 42";
    const std::string line = LegacyLine(plain);
    EXPECT_EQ(DecodeLegacySettingsLine(line), plain);

    std::string damaged = line;
    // Flipping the lowest bit gives a different character whatever was there, and the swap of the
    // last CRC digit below likewise cannot leave the line intact.
    damaged[3] = static_cast<char>(damaged[3] ^ 1);
    std::string badCrc = line;
    badCrc.back() = badCrc.back() == '0' ? '1' : '0';
    const std::string cases[] = {
        damaged,
        badCrc,
        line.substr(0, line.size() - 4) + "zzzz", // reads as CRC 0, which is not this text's
        line.substr(0, line.size() - 4) + "-0 1",
        LegacyLine("x").substr(0, 4), // nothing before the CRC
        "",
        "abc",
    };
    for (const std::string& bad : cases)
        EXPECT_EQ(DecodeLegacySettingsLine(bad), "") << bad;
}

} // namespace
