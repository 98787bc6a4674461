/*
 * Exercises a fixed-capacity buffer that holds several zero-terminated texts one after another,
 * with bytes as units in the narrow flavour and UTF-16 units in the wide one. The tests fill an
 * object by constructor, assignment, SetPart or AppendPart, then read it back part by part, often
 * through PartsOf, and check the length counters beside it. Text goes in and comes out as
 * std::string in both flavours, so a wide expectation may hold more bytes than the capacity has
 * units. Tables drive the cases with many inputs, and no test depends on objects left by another.
 */
#include "util/multi_string.h"

#include "multi_string_parts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace std::string_literals;
using namespace multistring_test;

namespace {

// --- the four fixed classes share capacity rules -------------------------------

template <typename M>
class FixedMultiStringTest : public ::testing::Test {
};

// A typed test receives one type and nothing else, so the expected values travel inside a class
// derived from the one under test. The capacity is a literal, which keeps GetCapacity from being
// compared with its own answer.
struct NarrowSmall : CMultiStringA {
    static constexpr std::size_t kExpected = 127;
    static constexpr bool kWide = false;
};
struct WideSmall : CMultiStringW {
    static constexpr std::size_t kExpected = 127;
    static constexpr bool kWide = true;
};
struct NarrowBig : CBigMultiStringA {
    static constexpr std::size_t kExpected = 1022;
    static constexpr bool kWide = false;
};
struct WideBig : CBigMultiStringW {
    static constexpr std::size_t kExpected = 1022;
    static constexpr bool kWide = true;
};
using FixedClasses = ::testing::Types<NarrowSmall, WideSmall, NarrowBig, WideBig>;
TYPED_TEST_SUITE(FixedMultiStringTest, FixedClasses);

// Runs once for each type in FixedClasses, so every expectation has to be written in terms of cap
// rather than 127 or 1022.
TYPED_TEST(FixedMultiStringTest, EmptyAndFullFollowTheCapacity)
{
    constexpr std::size_t cap = TypeParam::kExpected;
    TypeParam multi;
    EXPECT_EQ(multi.GetCapacity(), cap);
    EXPECT_EQ(multi.IsWide(), TypeParam::kWide);
    EXPECT_TRUE(multi.IsEmpty());
    EXPECT_EQ(multi.GetPartCount(), 0);
    EXPECT_EQ(multi.CountTrailingZeros(), cap - 1); // the first unit is never counted
    // Used length comes out as capacity minus trailing zeros plus one: 127 - 126 + 1 = 2 in the
    // small classes, although there is no part yet.
    EXPECT_EQ(multi.GetUsedLength(), 2u);
    // The strict look-up reports a missing part as null, while the lenient one gives an empty text
    // that can be read without a null check.
    EXPECT_EQ(multi.GetPartPtr(0, true), nullptr);
    ASSERT_NE(multi.GetPartPtr(0, false), nullptr);
    EXPECT_STREQ(multi.GetPartPtr(0, false), "");

    // One unit short of full: a single zero remains, so 127 - 1 + 1 = 127 and the text with its
    // terminator takes up the whole capacity.
    multi.SetPart(0, std::string(cap - 1, 'x'));
    EXPECT_EQ(multi.GetUsedLength(), cap);
    EXPECT_EQ(multi.CountTrailingZeros(), 1u);

    multi.SetPart(0, std::string(300 + cap, 'y')); // more than fits: cut to the capacity
    EXPECT_EQ(multi.GetPart(0), std::string(cap, 'y'));
    // With no zero left the same sum would be 128, but the used length stops at the capacity. A
    // result equal to the capacity therefore does not tell whether one unit is still free.
    EXPECT_EQ(multi.GetUsedLength(), cap);
    EXPECT_EQ(multi.CountTrailingZeros(), 0u);
    EXPECT_EQ(multi.GetUsedBytes(), std::string(cap, 'y'));
}

// --- cuts for room: never half a character --------------------------------------

struct CutCase {
    const char* name;
    std::function<std::string(const std::string&)> hold; // builds from the text, gives part 0
    std::string text;
    std::string expected;
};

// Gives each class a function of the same signature, so that one table can mix narrow, wide, small
// and big classes through the hold field.
template <typename M>
std::string HoldIn(const std::string& text)
{
    return M(text).GetPart(0);
}

// The result must be a prefix of the input that ends on a character boundary, even if that leaves
// units unused.
TEST(MultiString, CutsAtTheLastWholeCharacterThatFits)
{
    // Leaves exactly one unit free in a small buffer, too little for a surrogate pair or a
    // two-byte character.
    const std::string a126(126, 'a');
    // The rows sit on both sides of the limit. In the wide class 126 + 2 = 128 units drops the
    // pair, while 125 + 2 = 127 keeps it. In the narrow class 125 + 3 = 128 bytes drops the euro
    // sign, and the "b" behind it is not pulled forward into the free bytes. Bytes that form no
    // valid character have no boundary to respect, so those rows are cut at exactly 127 bytes.
    const std::vector<CutCase> cases = {
        {"W 200 ASCII keeps 127", HoldIn<CMultiStringW>, std::string(200, 'x'), std::string(127, 'x')},
        {"W counts units not bytes", HoldIn<CMultiStringW>, Repeat(kE, 200), Repeat(kE, 127)},
        {"W three-byte characters", HoldIn<CMultiStringW>, Repeat(kEuro, 130), Repeat(kEuro, 127)},
        {"W surrogate pair straddles", HoldIn<CMultiStringW>, a126 + kPhone, a126},
        {"W surrogate pair fits", HoldIn<CMultiStringW>, std::string(125, 'a') + kPhone,
         std::string(125, 'a') + kPhone},
        {"A 300 ASCII keeps 127", HoldIn<CMultiStringA>, std::string(300, 'x'), std::string(127, 'x')},
        {"A two-byte straddles", HoldIn<CMultiStringA>, a126 + kE, a126},
        {"A three-byte straddles", HoldIn<CMultiStringA>, std::string(125, 'a') + kEuro + "b", std::string(125, 'a')},
        {"A three-byte fits", HoldIn<CMultiStringA>, std::string(124, 'a') + kEuro + "b",
         std::string(124, 'a') + kEuro},
        {"A 8-bit text cut at the byte", HoldIn<CMultiStringA>, std::string(200, '\xE4'), std::string(127, '\xE4')},
        {"A stray continuation bytes", HoldIn<CMultiStringA>, a126 + "\x80\x80\x80", a126 + "\x80"},
        {"big W straddles", HoldIn<CBigMultiStringW>, std::string(1021, 'a') + kPhone, std::string(1021, 'a')},
        {"big A straddles", HoldIn<CBigMultiStringA>, std::string(1020, 'a') + kEuro, std::string(1020, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hold(c.text), c.expected) << c.name;
}

TEST(MultiString, ThreeHundredCharactersIntoTheSmallCapacity)
{
    const std::string text = Repeat("0123456789", 30);
    CMultiStringW wide(text);
    CMultiStringA narrow(text);
    EXPECT_EQ(wide.GetPart(0), text.substr(0, 127));
    EXPECT_EQ(narrow.GetPart(0), text.substr(0, 127));
    EXPECT_EQ(wide.GetUsedLength(), 127u);

    // The big class has room for the terminator too, hence 300 + 1, whereas the small one above
    // reports just its 127 units.
    CBigMultiStringW big(text);
    EXPECT_EQ(big.GetPart(0), text);
    EXPECT_EQ(big.GetUsedLength(), 301u);
}

// --- parts --------------------------------------------------------------------

TEST(MultiString, ReplaceCharSplitsIntoParts)
{
    CMultiStringW wide;
    // A separator of 0 leaves the slashes in the text, so this starts as one part and ReplaceChar
    // does the splitting.
    wide.AssignText("a/b//c", kAll, 0);
    // The return value counts replaced characters, not parts. The two adjacent slashes enclose an
    // empty part, which still counts because "c" follows it.
    EXPECT_EQ(wide.ReplaceChar('/', 0), 3);
    EXPECT_EQ(wide.GetPartCount(), 4);
    EXPECT_EQ(PartsOf(wide), (Parts{"a", "b", "", "c"}));

    CMultiStringA narrow;
    narrow.AssignText("a/b//c", kAll, '/'); // the separator rule does the same
    EXPECT_EQ(PartsOf(narrow), (Parts{"a", "b", "", "c"}));

    CMultiStringW accented("\xC3\xA4/\xC3\xB6"); // ä/ö
    EXPECT_EQ(accented.ReplaceChar('/', 0), 1);
    EXPECT_EQ(PartsOf(accented), (Parts{"\xC3\xA4", "\xC3\xB6"}));
    // The wide flavour takes an 8-bit character as the character of that code
    // (0xC3 is U+00C3), never as a byte of a UTF-8 sequence.
    EXPECT_EQ(accented.ReplaceChar('\xC3', 'x'), 0);
    EXPECT_EQ(PartsOf(accented), (Parts{"\xC3\xA4", "\xC3\xB6"}));
    // 0xE4 is the code of ä, so the first part matches here, although its UTF-8 form has no such
    // byte.
    EXPECT_EQ(accented.ReplaceChar('\xE4', 'a'), 1);
    EXPECT_EQ(accented.ReplaceChar('o', '\xA7'), 0);
    EXPECT_EQ(PartsOf(accented), (Parts{"a", "\xC3\xB6"}));
    CMultiStringW marks("x\xC2\xA7y\xC2\xA7"); // x§y§
    // The second § is the last character, and turning it into a zero adds no empty third part:
    // zeros at the end are indistinguishable from unused room.
    EXPECT_EQ(marks.ReplaceChar('\xA7', 0), 2);
    EXPECT_EQ(PartsOf(marks), (Parts{"x", "y"}));
    // The sign goes in as one unit and is read back as its two UTF-8 bytes.
    EXPECT_EQ(marks.ReplaceChar('y', '\xA7'), 1);
    EXPECT_EQ(PartsOf(marks), (Parts{"x", "\xC2\xA7"}));
    // The narrow flavour replaces bytes.
    CMultiStringA bytes("\xE4-\xE4");
    EXPECT_EQ(bytes.ReplaceChar('\xE4', 'a'), 2);
    EXPECT_EQ(bytes.GetPart(0), "a-a");
}

// Searching for zero hits the unused room as well as separators, so the object ends up as one part
// that fills the capacity.
TEST(MultiString, ReplaceCharFromZeroFillsTheCapacity)
{
    CMultiStringW wide("\xC3\xA4"s); // one unit, two bytes
    // 127 units less the one taken by ä gives 126 replacements. Counting bytes would have given
    // 125.
    EXPECT_EQ(wide.ReplaceChar(0, '.'), 126);
    EXPECT_EQ(wide.GetPart(0), "\xC3\xA4" + std::string(126, '.'));
    EXPECT_EQ(wide.GetUsedLength(), 127u);

    CMultiStringW latin("\xC3\xA4"s);
    EXPECT_EQ(latin.ReplaceChar(0, '\xE4'), 126);
    EXPECT_EQ(latin.GetPart(0), Repeat("\xC3\xA4", 127));
    EXPECT_EQ(latin.GetUsedLength(), 127u);
}

TEST(MultiString, GetPartPtrStrictAndLenient)
{
    // The s suffix matters wherever a literal contains \0: a plain literal converted to
    // std::string would end at the first zero and lose the later parts.
    CMultiStringW ab;
    ab.AssignText("a\0b"s, kAll, 0);
    CMultiStringW gap;
    gap.AssignText("a\0\0c"s, kAll, 0);
    struct Row {
        const CMultiStringW* multi;
        int n;
        bool strict;
        const char* expected; // null: no part
    };
    // An empty part exists only if something follows it. Part 1 of gap is empty but precedes "c",
    // so strict look-up finds it; part 2 of ab has nothing behind it and is missing. Index 500
    // lies beyond the capacity and must still give an empty text when lenient.
    const Row rows[] = {
        {&ab, 0, true, "a"},     {&ab, 1, true, "b"},  {&ab, 2, true, nullptr},  {&ab, 2, false, ""},
        {&ab, 3, true, nullptr}, {&ab, 3, false, ""},  {&ab, -1, true, nullptr}, {&ab, 500, false, ""},
        {&gap, 1, true, ""},     {&gap, 2, true, "c"},
    };
    for (const auto& row : rows) {
        const char* part = row.multi->GetPartPtr(row.n, row.strict);
        if (row.expected == nullptr) {
            EXPECT_EQ(part, nullptr) << row.n;
        } else {
            ASSERT_NE(part, nullptr) << row.n;
            EXPECT_STREQ(part, row.expected) << row.n;
        }
    }
    EXPECT_EQ(ab.GetPart(2), "");
    EXPECT_EQ(gap.GetPartCount(), 3);
}

// Changing one part moves those behind it. What no longer fits is lost: first the end of the new
// text, and with it the parts that came after.
TEST(MultiString, SetPartRebuildsTheLayout)
{
    struct Case {
        const char* name;
        std::string initial;
        int n;
        std::string text;
        Parts expected;
    };
    const std::string a100(100, 'a');
    // For the cuts, 100 letters and one separator leave 127 - 101 = 26 units. That takes 26 euro
    // signs in the wide class, but 25 letters and a surrogate pair would need 27, so the pair
    // goes. With "x" in front, 1 + 1 + 125 = 127 fills the buffer and "z" has no place left.
    const std::vector<Case> cases = {
        {"missing parts become empty", "a", 2, "x", {"a", "", "x"}},
        {"into an empty one", "", 0, "x", {"x"}},
        {"middle part longer", "a\0b\0c"s, 1, "longer", {"a", "longer", "c"}},
        {"middle part emptied", "a\0b\0c"s, 1, "", {"a", "", "c"}},
        {"last part emptied", "a\0b"s, 1, "", {"a"}},
        {"a zero ends the text", "", 0, "ab\0cd"s, {"ab"}},
        {"cut to the room left", a100 + "\0b"s, 1, std::string(40, 'c'), {a100, std::string(26, 'c')}},
        {"later parts dropped", "x\0y"s, 0, std::string(130, 'z'), {std::string(127, 'z')}},
        {"part fills up, next dropped", "x\0y\0z"s, 1, std::string(125, 'q'), {"x", std::string(125, 'q')}},
        {"wide cut on a whole character", a100 + "\0b"s, 1, Repeat(kEuro, 30), {a100, Repeat(kEuro, 26)}},
        {"wide surrogate pair at the edge",
         a100 + "\0b"s,
         1,
         std::string(25, 'c') + kPhone,
         {a100, std::string(25, 'c')}},
    };
    for (const auto& c : cases) {
        CMultiStringW multi;
        multi.AssignText(c.initial, kAll, 0);
        multi.SetPart(c.n, c.text);
        EXPECT_EQ(PartsOf(multi), c.expected) << c.name;
        // Guards the bound separately, because a correct list of parts alone would not show a
        // wrong length.
        EXPECT_LE(multi.GetUsedLength(), 127u) << c.name;
    }

    // The narrow flavour counts the bytes: 26 bytes of room hold eight euro signs.
    CMultiStringA narrow;
    narrow.AssignText(a100 + "\0b"s, kAll, 0);
    narrow.SetPart(1, Repeat(kEuro, 30));
    // Eight signs take 24 of the 26 bytes; the remaining two cannot hold a ninth.
    EXPECT_EQ(PartsOf(narrow), (Parts{a100, Repeat(kEuro, 8)}));
}

TEST(MultiString, AppendAndFindParts)
{
    CMultiStringW types;
    // The returned index is where the part landed, so an append to an empty object gives 0.
    EXPECT_EQ(types.AppendPart("Home"), 0);
    EXPECT_EQ(types.AppendPart("Mobil"), 1);
    EXPECT_EQ(types.AppendPart("\xC3\x84RGER"), 2); // ÄRGER
    EXPECT_EQ(PartsOf(types), (Parts{"Home", "Mobil", "\xC3\x84RGER"}));

    // The second argument asks for an exact match of case. Without it, letters outside ASCII are
    // folded too, as the umlaut further down shows. The whole part has to match, so "Mobile" does
    // not find "Mobil".
    EXPECT_EQ(types.FindPart("mobil", false), 1);
    EXPECT_EQ(types.FindPart("mobil", true), -1);
    EXPECT_EQ(types.FindPart("Mobil", true), 1);
    EXPECT_EQ(types.FindPart("\xC3\xA4rger", false), 2); // ärger
    EXPECT_EQ(types.FindPart("Mobile", false), -1);
    // An empty object has no parts, so even the empty text is not found in it.
    EXPECT_EQ(CMultiStringW().FindPart("", false), -1);
}

// --- lengths --------------------------------------------------------------------

TEST(MultiString, UsedLengthAndTrailingZerosCountUnits)
{
    CMultiStringW wide;
    wide.AssignText("\xC3\xA4\0b"s, kAll, 0); // ä, b: three units, four bytes
    EXPECT_EQ(wide.GetUsedLength(), 4u);
    EXPECT_EQ(wide.GetUsedBytes(), "\xC3\xA4\0b\0"s);
    // Three units are in use, the separator between the parts included: 127 - 3 = 124.
    EXPECT_EQ(wide.CountTrailingZeros(), 124u);
    EXPECT_EQ(wide.CountTrailingZeros(0), 125u);      // plus the length of part 0
    EXPECT_EQ(wide.CountTrailingZeros(0x8000), 124u); // the bit asks for no part
    EXPECT_EQ(wide.CountTrailingZeros(7), 124u);      // a missing part adds nothing

    CMultiStringA narrow("\xC3\xA4"s);
    EXPECT_EQ(narrow.GetUsedSize(), 3u); // two bytes and a terminator
}

// --- scanning -----------------------------------------------------------------

TEST(MultiString, ScanPartReadsOneIntWithACheckedFormat)
{
    CMultiStringW multi;
    // Part 4 begins with a blank, which %d skips, and it stops reading at the first letter. Part 5
    // needs the suppressed %*s to step over "ab", and that conversion stores nothing, so the
    // format still takes one int.
    multi.AssignText("1|2|x|ff| 42abc|ab 7|-5"s, kAll, '|');
    struct Row {
        int n;
        const char* format;
        int expected;
    };
    // A result of 0 stands for a missing part, unreadable text or a refused format alike. The
    // refused rows use part 1, which holds "2", so that "%d%d" or "%ld" would not give 0 if it
    // were passed on to a scan.
    const Row rows[] = {
        {2, "%d", 0},
        {1, "%d", 2},
        {0, "%d", 1},
        {9, "%d", 0},
        {3, "%x", 255},
        {4, "%d", 42},
        {5, "%*s %d", 7},
        {6, "%d", -5},
        // formats that do not take exactly one int are refused
        {1, "%s", 0},
        {1, "%d%d", 0},
        {1, "%n", 0},
        {1, "%ld", 0},
        {1, "plain", 0},
        {1, "%", 0},
        {1, nullptr, 0},
        {1, "%d%%", 2},
    };
    for (const auto& row : rows)
        EXPECT_EQ(multi.ScanPart(row.n, row.format), row.expected)
            << row.n << " " << (row.format ? row.format : "(null)");
}

// --- assigning --------------------------------------------------------------------

TEST(MultiString, AssignFromBytesAndText)
{
    struct Case {
        const char* name;
        // A callable instead of a finished value, since each case picks its own class and
        // assigning method and is run inside the loop.
        std::function<Parts()> run;
        Parts expected;
    };
    // The count argument follows the method as well as the class. AssignText counts stored units:
    // 3 bytes hold "a" but not the euro sign behind it, as 1 + 3 = 4. AssignUtf8 on the narrow
    // class counts wide units: é and the phone make 1 + 2 = 3, although they are stored as 6
    // bytes. The capacity still applies on top, so 100 two-byte characters shrink to 63, or 126
    // bytes.
    const std::vector<Case> cases = {
        {"text count limits the narrow copy",
         [] {
             CMultiStringA m;
             m.AssignText("abcdef", 3, 0);
             return PartsOf(m);
         },
         {"abc"}},
        {"narrow text count never splits a character",
         [] {
             CMultiStringA m;
             m.AssignText("a" + kEuro + "b", 3, 0);
             return PartsOf(m);
         },
         {"a"}},
        {"text count counts wide units",
         [] {
             CMultiStringW m;
             m.AssignText(kE + kE + kE, 2, 0);
             return PartsOf(m);
         },
         {kE + kE}},
        {"wide from UTF-8 keeps zeros as separators",
         [] {
             CMultiStringW m;
             m.AssignFromUtf8("a\0b\0"s, 4, 0);
             return PartsOf(m);
         },
         {"a", "b"}},
        {"wide from ill-formed UTF-8",
         [] {
             CMultiStringW m;
             // 0xFF can never occur in UTF-8, so it becomes U+FFFD, whose UTF-8 form is the three
             // bytes expected below.
             m.AssignFromUtf8("\xFFok", kAll, 0);
             return PartsOf(m);
         },
         {"\xEF\xBF\xBDok"}},
        {"wide from UTF-8 holds 127 characters, not 127 bytes",
         [] {
             CMultiStringW m;
             m.AssignFromUtf8(Repeat(kE, 300), kAll, 0);
             return PartsOf(m);
         },
         {Repeat(kE, 127)}},
        {"wide from UTF-8 straddling the capacity",
         [] {
             CMultiStringW m;
             m.AssignFromUtf8(std::string(126, 'a') + kPhone, kAll, 0);
             return PartsOf(m);
         },
         {std::string(126, 'a')}},
        {"wide from UTF-8 with a separator",
         [] {
             CMultiStringW m;
             m.AssignFromUtf8("1;2;3", 5, ';');
             return PartsOf(m);
         },
         {"1", "2", "3"}},
        {"wide separator above 0x7F is that character",
         [] {
             CMultiStringW m;
             // The literal is split because a hex escape takes in every hex digit after it, and
             // "b" would be read as part of the number.
             m.AssignText("a\xC2\xA7"
                          "b",
                          kAll, '\xA7');
             return PartsOf(m);
         },
         {"a", "b"}},
        {"wide from UTF-8 with a separator above 0x7F",
         [] {
             CMultiStringW m;
             m.AssignFromUtf8("1\xC2\xA7"
                              "2",
                              kAll, '\xA7');
             return PartsOf(m);
         },
         {"1", "2"}},
        {"narrow from text: bytes limited, whole characters",
         [] {
             CMultiStringA m;
             m.AssignUtf8(Repeat(kE, 100), kAll, 0);
             return PartsOf(m);
         },
         {Repeat(kE, 63)}},
        {"narrow from text: count in wide units",
         [] {
             CMultiStringA m;
             m.AssignUtf8(kE + kPhone + "x", 3, 0);
             return PartsOf(m);
         },
         {kE + kPhone}},
        {"narrow from ill-formed text is made well-formed",
         [] {
             CMultiStringA m;
             m.AssignUtf8("a\xFF", kAll, 0);
             return PartsOf(m);
         },
         {"a\xEF\xBF\xBD"}},
        {"assigning replaces the old content",
         [] {
             // "new" is as long as "old", so if the rest of the buffer were not cleared, "parts"
             // would still show up as a second part.
             CMultiStringW m("old\0parts"s);
             m.AssignText("new", kAll, 0);
             return PartsOf(m);
         },
         {"new"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

// Narrow storage may hold bytes that are not valid UTF-8. GetPart hands them back unchanged,
// GetPartString replaces them, so the two can differ for the same part.
TEST(MultiString, NarrowPartStringIsWellFormedText)
{
    CMultiStringA narrow;
    narrow.AssignText("\xE4\0ok"s, kAll, 0);
    EXPECT_EQ(narrow.GetPart(0), "\xE4");               // the stored byte
    EXPECT_EQ(narrow.GetPartString(0), "\xEF\xBF\xBD"); // read as UTF-8
    EXPECT_EQ(narrow.GetPartString(1), "ok");
    EXPECT_EQ(narrow.GetPartString(2), "");
}

// --- copying and comparing ------------------------------------------------------

TEST(MultiString, CopyFromFitsOrLeavesEmpty)
{
    CBigMultiStringW big;
    // 300 letters, a separator, "y" and a terminator make a used length of 303. Copying between
    // capacities is all or nothing, unlike assigning text, which cuts.
    big.AssignText(std::string(300, 'x') + "\0y"s, kAll, 0);
    CMultiStringW small("keep me?");
    small = big; // the used length does not fit: the target is left empty
    EXPECT_TRUE(small.IsEmpty());

    struct Case {
        std::size_t units;
        bool fits;
    };
    // A used length of units + 1 must fit the 127 units.
    for (const Case c : {Case{125, true}, Case{126, true}, Case{127, false}}) {
        // Two-byte characters tell units from bytes: 126 of them are 252 bytes and still fit. 127
        // would fill the target exactly but are refused, because the terminator counts here.
        CBigMultiStringW source(Repeat(kE, c.units));
        CMultiStringW target("old");
        target.CopyFrom(source);
        EXPECT_EQ(target.IsEmpty(), !c.fits) << c.units;
        if (c.fits) {
            EXPECT_TRUE(target.IsEqual(source)) << c.units;
            EXPECT_TRUE(source.IsEqual(target)) << c.units;
        }
    }

    CBigMultiStringA narrowBig("a\0b"s);
    CMultiStringA narrowSmall;
    narrowSmall.CopyFrom(narrowBig);
    EXPECT_EQ(PartsOf(narrowSmall), PartsOf(narrowBig));
}

TEST(MultiString, EqualityAndCopiesOfTheSameCapacity)
{
    CMultiStringW first("same");
    CBigMultiStringW big("same");
    EXPECT_TRUE(first.IsEqual(big)); // different capacities, same text
    EXPECT_TRUE(big.IsEqual(first));
    EXPECT_FALSE(first.IsEqual(CMultiStringW("Same")));
    CMultiStringW twoParts;
    twoParts.AssignText("same\0x"s, kAll, 0);
    EXPECT_FALSE(first.IsEqual(twoParts));
    EXPECT_FALSE(first.IsEqual(CMultiStringW()));
    // A text that fills the small buffer exactly is the same text in the big one.
    const std::string exact(127, 'e');
    // The used lengths are 127 and 128 for the same text, so equality cannot be decided by
    // comparing them.
    EXPECT_TRUE(CMultiStringW(exact).IsEqual(CBigMultiStringW(exact)));
    EXPECT_EQ(CMultiStringW(exact).GetUsedLength(), 127u);
    EXPECT_EQ(CBigMultiStringW(exact).GetUsedLength(), 128u);
    // The small buffer full to its last byte: the big one is equal only while the
    // rest of its buffer holds nothing.
    const std::string full = Repeat(kEuro, 127);
    EXPECT_TRUE(CMultiStringW(full).IsEqual(CBigMultiStringW(full)));
    // The extra "x" lies past the small buffer's end, so a comparison limited to the shorter
    // capacity would miss it. Both directions are checked, as either side may be the larger.
    EXPECT_FALSE(CMultiStringW(full).IsEqual(CBigMultiStringW(full + "x")));
    EXPECT_FALSE(CBigMultiStringW(full + "x").IsEqual(CMultiStringW(full)));
    EXPECT_TRUE(CMultiStringW().IsEqual(CBigMultiStringW()));

    CMultiStringW copy(first); // its own buffer
    copy.SetPart(1, "more");
    EXPECT_EQ(PartsOf(first), (Parts{"same"}));
    EXPECT_EQ(PartsOf(copy), (Parts{"same", "more"}));
    first = copy;
    EXPECT_TRUE(first.IsEqual(copy));
    const CMultiStringW& itself = first;
    // An assignment that cleared its target before reading the source would lose both parts here.
    first = itself; // self-assignment keeps the content
    EXPECT_EQ(PartsOf(first), (Parts{"same", "more"}));
}

// --- a narrow view over a record ---------------------------------------------------

TEST(MultiString, NarrowViewStaysInsideTheCallersBytes)
{
    // A 384-byte record whose texts lie in bytes 11..383 (capacity 372).
    std::vector<char> record(384, '\x55');
    // From offset 11 there are 384 - 11 = 373 bytes: 372 for the texts and one for the terminator,
    // at index 383.
    TBasicMultiString<char> view(record.data() + 11, 372);
    EXPECT_EQ(record[383], 0); // the terminator is made a zero
    // Needed because the record is filled with non-zero bytes, which would otherwise read as one
    // long part.
    view.Clear();
    const Parts texts = {"0301234", "Name", "First", "Town", std::string(400, 't')};
    for (int i = 0; i < 5; ++i)
        view.SetPart(i, texts[static_cast<std::size_t>(i)]);
    EXPECT_EQ(view.GetUsedSize(), 372u);
    const Parts parts = PartsOf(view);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[3], "Town");
    // The first four texts and their terminators take 8 + 5 + 6 + 5 = 24 bytes, so the last is cut
    // from 400 to 348.
    EXPECT_EQ(parts[4], std::string(372 - 24, 't'));
    // The bytes in front of the view belong to the caller and must keep their fill value.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(record[static_cast<std::size_t>(i)], '\x55') << i;
    EXPECT_EQ(record[383], 0);

    TBasicMultiString<char> none(nullptr, 372); // no record: empty, writes ignored
    none.SetPart(0, "x");
    none.AssignText("abc", kAll, 0);
    // The capacity passed in is dropped when there is no memory behind it, which also makes the
    // used size 0 instead of the 2 of an ordinary empty object.
    EXPECT_EQ(none.GetCapacity(), 0u);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetPart(0), "");
    EXPECT_EQ(none.GetPartPtr(0, true), nullptr);
    EXPECT_STREQ(none.GetPartPtr(0, false), "");
    EXPECT_EQ(none.GetUsedSize(), 0u);
}

} // namespace
