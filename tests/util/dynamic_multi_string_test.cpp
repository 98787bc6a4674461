/*
 * Exercises TDynamicMultiString, a list of text parts kept in one buffer and separated by zero
 * characters, in its narrow and wide flavours. Parts go in and come out as UTF-8, while capacity
 * is counted in bytes for char and in UTF-16 units for wchar_t. Most tests set up a list of known
 * capacity, change it, and then compare both the parts and the new capacity, because the growth
 * rule is part of what callers see. The rest follow the buffer through reserving, freeing,
 * copying, moving and attaching.
 */
#include "util/dynamic_multi_string.h"

#include "multi_string_parts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;
using namespace multistring_test;

namespace {

// T cannot be deduced from the arguments, so callers name it. Content carries its own zero
// separators, which is why the literals passed in have the s suffix: without it, "a\0b" would end
// at its first zero and lose the second part.
template <typename T>
TDynamicMultiString<T> Holding(std::size_t capacity, const std::string& content)
{
    TDynamicMultiString<T> multi(capacity);
    multi.AssignText(content, kAll, 0);
    return multi;
}

TEST(DynamicMultiString, SetPartGrowsInSteps)
{
    struct Case {
        const char* name;
        std::size_t capacity;
        std::string initial;
        int n;
        std::string text;
        std::size_t expectedCapacity;
        Parts expected;
    };
    const std::string x150(150, 'x');
    // When a text does not fit, the new capacity is the larger of the need and a tenth more than
    // the old one, taken to the next multiple of 16 above. A need of 16 at capacity 16 gives
    // max(17, 16) = 17, then (17 & ~15) + 16 = 32. Eight surrogate pairs also make 16 units and
    // end at 32, while fifteen two-byte letters are 15 units and stay at 16.
    const std::vector<Case> cases = {
        // needed 20, max(17, 20) = 20, next multiple of 16 above is 32
        {"grows past the need", 16, "ab", 0, std::string(20, 'c'), 32, {std::string(20, 'c')}},
        {"fits below the capacity", 16, "ab", 0, std::string(15, 'c'), 16, {std::string(15, 'c')}},
        {"a need equal to the capacity grows", 16, "ab", 0, std::string(16, 'c'), 32, {std::string(16, 'c')}},
        // needed 170, a tenth more is 176: (176 & ~15) + 16
        {"at least a tenth more", 160, x150, 0, std::string(170, 'y'), 192, {std::string(170, 'y')}},
        {"same length in place", 32, "aa\0bbbb\0c"s, 1, "dddd", 32, {"aa", "dddd", "c"}},
        {"shorter in place", 32, "aa\0bbbb\0c"s, 1, "x", 32, {"aa", "x", "c"}},
        {"longer in place", 32, "aa\0bbbb\0c"s, 1, "0123456789", 32, {"aa", "0123456789", "c"}},
        {"longer than the room", 16, "aa\0bbbb\0c"s, 1, "0123456789ab", 32, {"aa", "0123456789ab", "c"}},
        {"appended part", 16, "a\0b"s, 2, "c", 16, {"a", "b", "c"}},
        {"beyond the parts adds empty ones", 16, "a", 3, "x", 16, {"a", "", "", "x"}},
        {"beyond the parts of an empty one", 4, "", 2, "xyz", 16, {"", "", "xyz"}},
        {"beyond with an empty text changes nothing", 16, "a", 5, "", 16, {"a"}},
        {"wide counts units, not bytes", 16, "ab", 0, Repeat(kE, 15), 16, {Repeat(kE, 15)}},
        {"wide surrogate pairs take two units", 16, "ab", 0, Repeat(kPhone, 8), 32, {Repeat(kPhone, 8)}},
    };
    for (const auto& c : cases) {
        auto multi = Holding<wchar_t>(c.capacity, c.initial);
        multi.SetPart(c.n, c.text);
        EXPECT_EQ(multi.GetCapacity(), c.expectedCapacity) << c.name;
        EXPECT_EQ(PartsOf(multi), c.expected) << c.name;
    }

    // The narrow flavour counts bytes: 40 bytes need 48.
    auto narrow = Holding<char>(16, "ab");
    // Twenty letters of two bytes each are 40 bytes: max(17, 40) = 40, then (40 & ~15) + 16 = 48.
    // The wide flavour would count only 20 units here.
    narrow.SetPart(0, Repeat(kE, 20));
    EXPECT_EQ(narrow.GetCapacity(), 48u);
    EXPECT_EQ(narrow.GetPart(0), Repeat(kE, 20));
}

TEST(DynamicMultiString, NeverCutsWhatAFixedOneCuts)
{
    const std::string text(20, 'c');
    auto dynamic = Holding<wchar_t>(16, "ab");
    dynamic.SetPart(0, text);
    EXPECT_EQ(dynamic.GetPart(0), text);

    // Starts without capacity, so the loop passes through many growth steps. AppendPart returns
    // the index of the new part, which is why each result must equal i.
    TDynamicMultiString<wchar_t> list(0);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(list.AppendPart("n" + std::to_string(i) + kEuro), i);
    EXPECT_EQ(list.GetPartCount(), 200);
    EXPECT_EQ(list.GetPart(199), "n199" + kEuro);
    // With false the search ignores case, so the capital N finds the part stored as n42.
    EXPECT_EQ(list.FindPart("N42" + kEuro, false), 42);
    EXPECT_GT(list.GetCapacity(), list.GetUsedLength());
}

TEST(DynamicMultiString, PartAccessAndLengthsOnASmallBuffer)
{
    auto ab = Holding<wchar_t>(8, "a\0b"s);
    EXPECT_EQ(ab.GetPart(1), "b");
    EXPECT_EQ(ab.GetPart(2), "");
    // A part past the end reads as an empty text through GetPart. GetPartPtr returns null for it
    // when the second argument is true, and an empty string when it is false, as further tests
    // show.
    EXPECT_EQ(ab.GetPartPtr(2, true), nullptr);

    TDynamicMultiString<wchar_t> zeros(8);
    EXPECT_EQ(zeros.CountTrailingZeros(), 7u);
    // An empty list that has a buffer still reports two used units; after Free the count is 0.
    EXPECT_EQ(zeros.GetUsedLength(), 2u);

    // The literal is split because "\02" would be read as one octal escape instead of a zero
    // followed by the digit 2.
    auto numbers = Holding<wchar_t>(16, "1\0"
                                        "2\0x"s);
    EXPECT_EQ(numbers.ScanPart(2, "%d"), 0);
    EXPECT_EQ(numbers.ScanPart(1, "%d"), 2);
}

TEST(DynamicMultiString, AssignGrowsToHoldTheSource)
{
    CBigMultiStringW source(std::string(39, 's')); // 40 used units
    TDynamicMultiString<wchar_t> target(10);
    target.Assign(source);
    // The need is the source's 40 used units, not its capacity: max(11, 40) = 40, then (40 & ~15)
    // + 16 = 48.
    EXPECT_EQ(target.GetCapacity(), 48u);
    EXPECT_TRUE(target.IsEqual(source));

    TDynamicMultiString<wchar_t> roomy(100);
    roomy.Assign(source); // enough room: the capacity stays
    EXPECT_EQ(roomy.GetCapacity(), 100u);
    EXPECT_TRUE(roomy.IsEqual(source));

    CBigMultiStringW big(std::string(300, 'b'));
    CMultiStringW fixed;
    TDynamicMultiString<wchar_t> dynamic(16);
    fixed = big;   // does not fit: empty
    dynamic = big; // grows
    EXPECT_TRUE(fixed.IsEmpty());
    EXPECT_EQ(dynamic.GetPart(0), std::string(300, 'b'));
}

TEST(DynamicMultiString, ReserveFreeAndConstruction)
{
    auto multi = Holding<wchar_t>(16, "text");
    EXPECT_TRUE(multi.Reserve(16)); // same capacity: cleared all the same
    EXPECT_TRUE(multi.IsEmpty());
    multi.SetPart(0, "again");
    // Reserve drops the content even when it enlarges the buffer, so it cannot be used to make
    // room around parts that must be kept.
    EXPECT_TRUE(multi.Reserve(64));
    EXPECT_EQ(multi.GetCapacity(), 64u);
    EXPECT_TRUE(multi.IsEmpty());

    EXPECT_TRUE(multi.Reserve(0)); // a one-unit buffer
    EXPECT_EQ(multi.GetCapacity(), 0u);
    EXPECT_TRUE(multi.IsEmpty());
    EXPECT_STREQ(multi.GetPartPtr(0, false), "");

    // After Free there is no capacity, yet reading still yields empty texts and a valid pointer to
    // an empty string, and the next SetPart allocates again.
    multi.Free();
    EXPECT_EQ(multi.GetCapacity(), 0u);
    EXPECT_TRUE(multi.IsEmpty());
    EXPECT_EQ(multi.GetPart(0), "");
    EXPECT_STREQ(multi.GetPartPtr(3, false), "");
    EXPECT_EQ(multi.GetUsedLength(), 0u);
    multi.SetPart(0, "hi"); // grows from nothing
    EXPECT_EQ(multi.GetCapacity(), 16u);
    EXPECT_EQ(multi.GetPart(0), "hi");

    EXPECT_FALSE(multi.Reserve(TDynamicMultiString<wchar_t>::kMaxCapacity + 1));
    // The capacity was 16 before the refused call. A failing Reserve leaves the list without its
    // old buffer, so callers cannot count on the former content.
    EXPECT_EQ(multi.GetCapacity(), 0u);

    TDynamicMultiString<char> narrow(4);
    EXPECT_TRUE(narrow.SetCapacity(32));
    EXPECT_EQ(narrow.GetCapacity(), 32u);

    // From a text: room for the larger of the capacity and the text, then the
    // growth rule of part 0 (a text as long as the capacity does not fit with
    // its terminator).
    TDynamicMultiString<wchar_t> fromText(Repeat(kE, 10), 4);
    EXPECT_EQ(fromText.GetPart(0), Repeat(kE, 10));
    EXPECT_GE(fromText.GetCapacity(), 10u);
    TDynamicMultiString<wchar_t> roomy("abc", 256);
    EXPECT_EQ(roomy.GetCapacity(), 256u);
    EXPECT_EQ(roomy.GetPart(0), "abc");
}

TEST(DynamicMultiString, CopiesAndMovesOwnTheirBuffers)
{
    TDynamicMultiString<wchar_t> original("one", 16);
    original.SetPart(1, "two");

    TDynamicMultiString<wchar_t> copy(original);
    copy.SetPart(1, std::string(40, 'z')); // grows the copy only
    EXPECT_EQ(PartsOf(original), (Parts{"one", "two"}));
    EXPECT_EQ(original.GetCapacity(), 16u);

    TDynamicMultiString<wchar_t> assigned(4);
    assigned = copy;
    EXPECT_TRUE(assigned.IsEqual(copy));

    TDynamicMultiString<wchar_t> moved(std::move(copy));
    EXPECT_EQ(PartsOf(moved), (Parts{"one", std::string(40, 'z')}));
    // A moved-from list is in the same state as a freed one: capacity 0, empty, and ready to grow
    // again.
    EXPECT_EQ(copy.GetCapacity(), 0u); // NOLINT(bugprone-use-after-move): the moved-from state is specified
    EXPECT_TRUE(copy.IsEmpty());
    copy.SetPart(0, "reused");
    EXPECT_EQ(copy.GetPart(0), "reused");

    // The vector reallocates while it fills, relocating the stored rows and destroying the old
    // ones. Two rows owning the same buffer would free it twice.
    std::vector<TDynamicMultiString<wchar_t>> rows;
    for (int i = 0; i < 20; ++i)
        rows.emplace_back("row" + std::to_string(i), 8);
    EXPECT_EQ(rows[19].GetPart(0), "row19");
}

TEST(DynamicMultiString, AttachTakesABuffer)
{
    using Wide = TDynamicMultiString<wchar_t>;
    const std::string content = "a\0b"s;
    // BufferSizeFor turns a capacity in units into the bytes to allocate. make_unique zeroes the
    // array, so the content copied in below is already terminated.
    auto buffer = std::make_unique<char[]>(Wide::BufferSizeFor(8));
    std::copy(content.begin(), content.end(), buffer.get());
    Wide multi(0);
    EXPECT_TRUE(multi.Attach(std::move(buffer), 8));
    EXPECT_EQ(PartsOf(multi), (Parts{"a", "b"}));
    EXPECT_EQ(multi.GetCapacity(), 8u);

    // Wide content must be well-formed and within the capacity.
    auto raw = std::make_unique<char[]>(Wide::BufferSizeFor(4));
    std::fill_n(raw.get(), Wide::BufferSizeFor(4), '\xFF');
    EXPECT_TRUE(multi.Attach(std::move(raw), 4));
    // 0xFF cannot occur in UTF-8, so each such byte becomes U+FFFD, three bytes in the expected
    // text. The buffer has no zero in it, and the result ends after four units because that is the
    // capacity.
    EXPECT_EQ(multi.GetPart(0), Repeat("\xEF\xBF\xBD", 4));
    EXPECT_EQ(multi.GetUsedLength(), 4u);

    EXPECT_FALSE(multi.Attach(nullptr, 8));
    // A null buffer is refused, and the buffer attached before is gone as well: the capacity falls
    // from 4 to 0.
    EXPECT_EQ(multi.GetCapacity(), 0u);
}

} // namespace
