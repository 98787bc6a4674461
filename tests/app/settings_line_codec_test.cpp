#include "util/crc16.h"
#include "app/settings_line_codec.h"
#include "legacy_settings_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using settings_test::LegacyLine;

bool InPrivateUseArea(unsigned unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

TEST(SettingsLineCodec, KeyCollisionsLieInThePrivateUseArea)
{
    EXPECT_TRUE(InPrivateUseArea(kSettingsLineKey));
    EXPECT_TRUE(InPrivateUseArea(kSettingsLineKey ^ 0x0Au));
    EXPECT_TRUE(InPrivateUseArea(kSettingsLineKey ^ 0x0Du));
}

TEST(SettingsLineCodec, AbcEncodesToTwentyEightDigitsWithItsCrcAtTheEnd)
{
    const std::string hex = EncodeSettingsLine(std::string("abc"));
    ASSERT_EQ(hex.size(), 29u);
    EXPECT_EQ(hex.back(), '\n');
    // The CRC 0x9bba as the text "9bba", one UTF-16 unit per digit.
    EXPECT_EQ(hex.substr(12, 16), "3900620062006100");
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), 28u);
    EXPECT_EQ(DecodeSettingsLine(hex.substr(0, 28)), "abc");
    EXPECT_EQ(EncodeSettingsLine(std::string()), "\n");
}

TEST(SettingsLineCodec, TextsComeBackUnchanged)
{
    const std::string texts[] = {
        "Section\\Key\tvalue",
        "A\\b\t  blanks and\ttabs\t ",
        "Multi\\Line\tfirst\r\nsecond\nthird\r",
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
            if (damaged != hex) {
                EXPECT_EQ(DecodeSettingsLine(damaged), "") << "pair at " << i << " -> " << replacement;
            }
        }
    }
}

TEST(SettingsLineCodec, MalformedLinesDecodeToEmpty)
{
    std::string good = EncodeSettingsLine(std::string("ab\tc"));
    good.pop_back();
    const std::string cases[] = {
        "",
        good.substr(0, good.size() - 1),      // odd length
        good.substr(0, good.size() - 2),      // half a unit
        good + "0",                           // a trailing odd digit
        good + "00000000",                    // a zero unit after the text
        "G" + good.substr(1),                 // not a hex digit
        good.substr(0, good.size() - 4) + "2B00", // "+" as a CRC digit
        EncodeSettingsLine(std::string("a")), // with its line end still on
    };
    for (const std::string& line : cases)
        EXPECT_EQ(DecodeSettingsLine(line), "") << line;

    // Four units are the CRC alone: fewer than five units is no line.
    std::string onlyCrc = EncodeSettingsLine(std::string("x"));
    EXPECT_EQ(DecodeSettingsLine(onlyCrc.substr(4, 16)), "");

    // A CRC field that is not four hex digits never counts as CRC 0, not even
    // for a text whose CRC is 0.
    std::string zeroCrcText;
    for (char a = 'a'; a <= 'z' && zeroCrcText.empty(); ++a)
        for (char b = ' '; b <= '~' && zeroCrcText.empty(); ++b)
            for (char c = ' '; c <= '~' && zeroCrcText.empty(); ++c) {
                const char16_t units[] = {u'K', u'\\', static_cast<char16_t>(a), u'\t',
                                          static_cast<char16_t>(b), static_cast<char16_t>(c)};
                if (Crc16X25(units, sizeof units) == 0)
                    zeroCrcText = std::string("K\\") + a + '\t' + b + c;
            }
    ASSERT_FALSE(zeroCrcText.empty());
    std::string zeroCrc = EncodeSettingsLine(zeroCrcText);
    zeroCrc.pop_back();
    ASSERT_EQ(zeroCrc.substr(zeroCrc.size() - 16), "3000300030003000");
    ASSERT_EQ(DecodeSettingsLine(zeroCrc), zeroCrcText);
    EXPECT_EQ(DecodeSettingsLine(zeroCrc.substr(0, zeroCrc.size() - 16) + "7A007A007A007A00"), "");
}

TEST(SettingsLineCodec, CollidingUnitsDoNotComeBack)
{
    for (char16_t unit : {kSettingsLineKey, static_cast<char16_t>(kSettingsLineKey ^ 0x0A),
                          static_cast<char16_t>(kSettingsLineKey ^ 0x0D)}) {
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
    damaged[3] = static_cast<char>(damaged[3] ^ 1);
    std::string badCrc = line;
    badCrc.back() = badCrc.back() == '0' ? '1' : '0';
    const std::string cases[] = {
        damaged, badCrc,
        line.substr(0, line.size() - 4) + "zzzz", // CRC field not hex
        line.substr(0, line.size() - 4) + "-0 1",
        LegacyLine("x").substr(0, 4),             // nothing before the CRC
        "", "abc",
    };
    for (const std::string& bad : cases)
        EXPECT_EQ(DecodeLegacySettingsLine(bad), "") << bad;
}

} // namespace
