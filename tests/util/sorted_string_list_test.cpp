#include "util/sorted_string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Items(const CSortedStringList& list)
{
    return {list.begin(), list.end()};
}

} // namespace

TEST(SortedStringList, OrdersByCodeUnitsCaseSensitive)
{
    CSortedStringList list;
    for (const char* text : {"b", "B", "a"})
        list.AddSorted(text);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"B", "a", "b"}));

    // Beyond ASCII the order is that of UTF-16 code units: U+00E4 before U+20AC
    // before a surrogate pair (0xD83D...) before U+FF21.
    CSortedStringList wide;
    for (const char* text : {"\xEF\xBC\xA1", "\xF0\x9F\x93\x9E", "\xE2\x82\xAC", "\xC3\xA4", "z"})
        wide.AddSorted(text);
    EXPECT_EQ(Items(wide),
              (std::vector<std::string>{"z", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x93\x9E", "\xEF\xBC\xA1"}));
}

TEST(SortedStringList, AnEqualTextGoesBeforeTheExistingOnes)
{
    CSortedStringList list;
    list.AddSorted("Key");
    list.AddSorted("Other");
    const std::string* first = &*list.begin();
    const auto position = list.AddSorted("Key");
    EXPECT_EQ(position, list.begin()) << "inserted before the equal element";
    EXPECT_EQ(&*std::next(list.begin()), first);
    EXPECT_EQ(list.GetCount(), 3u);

    // A text greater than all goes to the tail; a prefix sorts before the longer text.
    EXPECT_EQ(*list.AddSorted("Zeta"), "Zeta");
    list.AddSorted("Ke");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Ke", "Key", "Key", "Other", "Zeta"}));
}

TEST(SortedStringList, SortReordersAppendedTexts)
{
    CSortedStringList list;
    for (const char* text : {"port", "Host", "host", "", "Port", "host"})
        list.AddTail(text);
    list.Sort();
    EXPECT_EQ(Items(list), (std::vector<std::string>{"", "Host", "Port", "host", "host", "port"}));
    list.RemoveAll();
    list.Sort();
    EXPECT_TRUE(list.IsEmpty());
}
