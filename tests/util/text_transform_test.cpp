#include "util/text_transform.h"

#include "util/text_convert.h"

#include <gtest/gtest.h>

namespace {

// How stored data for DecodeNotText is made: UTF-8 bytes inverted, read as Windows-1252.
std::string EncodeNotText(std::string_view utf8)
{
    std::string bytes(utf8);
    for (char& c : bytes)
        c = static_cast<char>(~static_cast<std::uint8_t>(c));
    return AnsiToWide1252(bytes);
}

} // namespace

TEST(TextTransform, PasswordTransformIsItsOwnInverse)
{
    const std::string samples[] = {"", "secret", "p@ss w0rd~",
                                   "Gr\xC3\xBC\xC3\x9F"
                                   "e \xE2\x82\xAC"};
    for (const std::string& text : samples) {
        const std::string transformed = PasswordTransform(text);
        EXPECT_EQ(transformed.size(), text.size());
        EXPECT_EQ(PasswordTransform(transformed), text);
        if (!text.empty()) {
            EXPECT_NE(transformed, text);
        }
    }
    // Printable ASCII stays printable ASCII or DEL, never a zero byte.
    for (int c = 0x20; c < 0x7F; ++c) {
        const auto t = static_cast<unsigned char>(PasswordTransform(std::string(1, static_cast<char>(c)))[0]);
        EXPECT_TRUE(t >= 0x20 && t <= 0x7F) << c;
    }
}

TEST(TextTransform, DecodeNotText)
{
    const std::string plain = "Gr\xC3\xBC\xC3\x9F"
                              "e 42!"; // Grüße 42!
    EXPECT_EQ(DecodeNotText(EncodeNotText(plain)), plain);
    EXPECT_EQ(DecodeNotText(""), "");
    // The text ends at the first line break or zero byte.
    EXPECT_EQ(DecodeNotText(EncodeNotText("abc") + "\r\n" + EncodeNotText("def")), "abc");
    EXPECT_EQ(DecodeNotText(EncodeNotText("abc") + "\n"), "abc");
    EXPECT_EQ(DecodeNotText(EncodeNotText("ab") + std::string(1, '\0') + EncodeNotText("c")), "ab");
    // Bytes that invert to ill-formed UTF-8 become U+FFFD.
    EXPECT_EQ(DecodeNotText("a"), "\xEF\xBF\xBD");
}
