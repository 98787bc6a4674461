#include "platform/cp1252.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Cp1252, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    bool usedDefault = true;
    EXPECT_EQ(Utf8ToCp1252(utf8, &usedDefault), all);
    EXPECT_FALSE(usedDefault);
}

TEST(Cp1252, MapsTheSpecialRange)
{
    const struct {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x41, "A"},
        {0x80, "\xE2\x82\xAC"}, // euro sign
        {0x81, "\xC2\x81"},     // no character: the C1 control of the same value
        {0x8A, "\xC5\xA0"},     // S with caron
        {0x8D, "\xC2\x8D"},
        {0x8F, "\xC2\x8F"},
        {0x90, "\xC2\x90"},
        {0x96, "\xE2\x80\x93"}, // en dash
        {0x99, "\xE2\x84\xA2"}, // trade mark
        {0x9D, "\xC2\x9D"},
        {0x9F, "\xC5\xB8"}, // Y with diaeresis
        {0xA0, "\xC2\xA0"},
        {0xE9, "\xC3\xA9"}, // e acute
        {0xFF, "\xC3\xBF"},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252ToUtf8(byte), c.utf8) << int(c.byte);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), byte) << int(c.byte);
    }
}

TEST(Cp1252, CharactersOutsideBecomeOneQuestionMarkEach)
{
    const struct {
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"\xCE\xA9", "?"}, // Greek omega
        {"a\xF0\x9F\x93\x9E"
         "b",
         "a?b"},            // outside the BMP: one character, one '?'
        {"\xC2\x80", "?"},  // a C1 control the code page replaces by the euro sign
        {"x\xFFy", "x?y"},  // malformed UTF-8
        {"\xE2\x82", "??"}, // truncated sequence
    };
    for (const auto& c : cases) {
        bool usedDefault = false;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, &usedDefault), c.expected) << c.utf8;
        EXPECT_TRUE(usedDefault) << c.utf8;
    }
    EXPECT_EQ(Utf8ToCp1252("plain?"), "plain?");
}
