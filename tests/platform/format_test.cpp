/*
 * Pins down which printf-style formats are accepted and what text they give. The static_asserts
 * run CheckFormat on a format and a list of argument kinds, so a wrong verdict there stops the
 * build. The tests then compare the output of Format byte by byte, and last feed FormatChecked,
 * which yields an empty optional where format and arguments do not match.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using namespace platform;
using format_detail::ArgKind;
using format_detail::CheckFormat;

namespace {

// The compile-time check itself: Format("%d", "text") does not compile.
template <class... Kinds>
constexpr bool Fits(std::string_view format, Kinds... kinds)
{
    // The leading Integer is a dummy: without it the array would have no elements when no kinds
    // are given, which C++ does not allow. list + 1 skips it, and the count leaves it out.
    const ArgKind list[] = {ArgKind::Integer, kinds...};
    return CheckFormat(format, list + 1, sizeof...(Kinds));
}
constexpr ArgKind I = ArgKind::Integer, F = ArgKind::Float, T = ArgKind::Text;
static_assert(Fits("COM%d (%s)", I, T));
// Each * takes an Integer of its own ahead of the text, and %% takes no argument, hence I, I, T.
static_assert(Fits("%-*.*s|%%", I, I, T));
static_assert(Fits("%c%lc%lu%I64d%hhx%zu", I, I, I, I, I, I));
static_assert(Fits("%2.1f %Lg", F, F));
static_assert(!Fits("%d", T));
static_assert(!Fits("%s", I));
static_assert(!Fits("%f", I));
static_assert(!Fits("%d %d", I));
static_assert(!Fits("%d", I, I));
static_assert(!Fits("%n", I));
static_assert(!Fits("%p", I));
static_assert(!Fits("100%", I));
static_assert(!Fits("%Ld", I));
static_assert(!Fits("%ls", I));
static_assert(!Fits("%5000d", I));

enum Colour : std::uint32_t { kWhite = 0xFFFFFF };

} // namespace

TEST(Format, KeepsTheProgramsFormats)
{
    EXPECT_EQ(Format("COM%d (%s)", 3, "Studio"), "COM3 (Studio)");
    EXPECT_EQ(Format("%03d|%08d|%2d|%7d", 7, -42, 5, 123), "007|-0000042| 5|    123");
    EXPECT_EQ(Format("%-10s|%5s|", std::string("ab"), std::string_view("cd")), "ab        |   cd|");
    EXPECT_EQ(Format("%X %02X %04x %08x %lx", 255, std::uint8_t{10}, 0xBEEF, 0x1234, kWhite),
              "FF 0A beef 00001234 ffffff");
    EXPECT_EQ(Format("%lu %zu", 4000000000ul, std::size_t{1} << 40), "4000000000 1099511627776");
    // 2.25 is exact in binary, so %2.1f meets a tie and rounds to the even digit, 2.2.
    EXPECT_EQ(Format("100 %% %.2f %2.1f %3.2f %e", 3.14159, 2.25, 1.0, 1e10), "100 % 3.14 2.2 1.00 1.000000e+10");
    EXPECT_EQ(Format("%c%c", 'x', '7'), "x7");
    EXPECT_EQ(Format("%s; %ld Baud", "COM1", 38400L), "COM1; 38400 Baud");
    // The explicit lengths keep the embedded NUL: 1 + 6 + 1 + 3 = 11 bytes.
    EXPECT_EQ(Format("%s|%s|%s", "", static_cast<const char*>(nullptr), std::string("x\0y", 3)),
              std::string("|(null)|x\0y", 11));
    EXPECT_EQ(Format("no conversions"), "no conversions");
}

TEST(Format, IntegersTakeTheWidthOfTheirArgument)
{
    // The l does not widen a 32-bit argument; sign extension to 64 bits would print sixteen f's.
    EXPECT_EQ(Format("%lx", -1), "ffffffff"); // a 32-bit colour -1
    EXPECT_EQ(Format("%lx", std::int64_t{-1}), "ffffffffffffffff");
    EXPECT_EQ(Format("%u", -1), "4294967295");
    EXPECT_EQ(Format("%d", 0xFFFFFFFFu), "-1");
    EXPECT_EQ(Format("%d", std::int64_t{1} << 40), "1099511627776"); // never cut
    EXPECT_EQ(Format("%lld %llu", LLONG_MIN, ULLONG_MAX), "-9223372036854775808 18446744073709551615");
    // Only h, hh and I32 narrow the value: 70000 - 65536 = 4464, and 300 - 256 = 44.
    EXPECT_EQ(Format("%hd %hhu %I32x", 70000, 300, std::int64_t{-1}), "4464 44 ffffffff");
    EXPECT_EQ(Format("%d %d", 'A', true), "65 1");
    EXPECT_EQ(Format("%+d % d %#x %#o", 5, 5, 255, 8), "+5  5 0xff 010");
}

TEST(Format, TextsAndCharactersCountUtf16Units)
{
    const char* umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"; // äöüß
    EXPECT_EQ(Format("%.3s", umlauts), "\xC3\xA4\xC3\xB6\xC3\xBC");
    // The umlaut is two bytes but one unit, so four spaces fill the width of 5.
    EXPECT_EQ(Format("%5s|", "\xC3\xA4"), "    \xC3\xA4|");
    EXPECT_EQ(Format("%.1s|", "\xF0\x9F\x93\x9E"), "|"); // a surrogate pair is not split
    EXPECT_EQ(Format("%lc%c", 0xF118, 0x1F4DE), "\xEF\x84\x98\xF0\x9F\x93\x9E");
    EXPECT_EQ(Format("%c", std::uint8_t{0xE9}), "\xC3\xA9"); // a character code, not a byte
    // A lone surrogate and a negative number are no characters; each becomes U+FFFD.
    EXPECT_EQ(Format("%c|%c", 0xD800, -5), "\xEF\xBF\xBD|\xEF\xBF\xBD");
    EXPECT_EQ(Format("%-3c|%3c", 'a', 'b'), "a  |  b");
    EXPECT_EQ(Format("[%*d][%-*d][%.*s]", 4, 1, 4, 2, 2, "abc"), "[   1][2   ][ab]");
    // A negative * width aligns left in its absolute value, and a negative precision counts as
    // none.
    EXPECT_EQ(Format("[%*d][%.*s]", -3, 1, -1, "abc"), "[1  ][abc]");
}

TEST(Format, RunTimeFormatsAreCheckedBeforeUse)
{
    EXPECT_EQ(FormatChecked("There is already running an instance of %s PC Software!", "X"),
              "There is already running an instance of X PC Software!");
    EXPECT_EQ(FormatChecked("TX: %2.1f kBit/s", 12.34), "TX: 12.3 kBit/s");

    // The 100000 and 5000 arrive as arguments, so their refusal depends on the values, not on the
    // format text alone.
    const std::optional<std::string> refused[] = {
        FormatChecked("%d", "text"),      FormatChecked("%s", 5),
        FormatChecked("%f", 5),           FormatChecked("%d"),
        FormatChecked("%d %d", 1),        FormatChecked("%d", 1, 2),
        FormatChecked("%n", 1),           FormatChecked("%s%", "x"),
        FormatChecked("%5", 1),           FormatChecked("%Ld", 1),
        FormatChecked("%99999d", 1),      FormatChecked("%*d", 100000, 1),
        FormatChecked("%.*f", 5000, 1.0), FormatChecked("%y", 1),
        FormatChecked("%c", 1.5),         FormatChecked("%*s", "w", "x"),
    };
    for (std::size_t i = 0; i < std::size(refused); ++i)
        EXPECT_FALSE(refused[i].has_value()) << "case " << i << ": " << refused[i].value_or("");
}
