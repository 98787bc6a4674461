// The most-recently-used text list and its slots in a handed-in store.
#include "util/history_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Section and key joined with a backslash, as the stores of the program do.
class MapStrings : public IProfileStrings {
public:
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const override
    {
        const auto it = values.find(Key(section, key));
        return it == values.end() ? std::string(defaultValue) : it->second;
    }
    void SetString(std::string_view section, std::string_view key, std::string_view text) override
    {
        values[Key(section, key)] = std::string(text);
    }
    static std::string Key(std::string_view section, std::string_view key)
    {
        return std::string(section) + "\\" + std::string(key);
    }
    std::map<std::string, std::string> values;
};

std::vector<std::string> EntriesOf(const CHistoryList& list)
{
    return {list.Entries().begin(), list.Entries().end()};
}

TEST(HistoryListTest, NewestFirstBoundedAndWithoutRepeats)
{
    MapStrings store;
    CHistoryList list(3, "LRL", false, false, &store);
    for (const char* text : {"a", "b", "", "c"})
        list.Add(text);
    EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"c", "b", "a"}));
    list.Add("a"); // already there: moves to the head, nothing drops out
    EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"a", "c", "b"}));
    list.Add("d"); // a fourth entry drops the oldest
    EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"d", "a", "c"}));
    list.Add("D"); // case counts
    EXPECT_EQ(list.GetAt(0), "D");
    EXPECT_EQ(list.GetAt(3), "");
    EXPECT_EQ(list.GetAt(-1), "");
    EXPECT_TRUE(store.values.empty()); // nothing is written without a save
}

TEST(HistoryListTest, EleventhEntryDropsTheOldest)
{
    CHistoryList list(10, "LRL", false, false, nullptr);
    for (int k = 1; k <= 11; ++k)
        list.Add(std::to_string(k));
    EXPECT_EQ(list.GetCount(), 10);
    EXPECT_EQ(list.GetAt(0), "11");
    EXPECT_EQ(list.GetAt(9), "2");
}

TEST(HistoryListTest, SavedSlotsAndLoading)
{
    MapStrings store;
    {
        CHistoryList list(10, "LRL", true, false, &store);
        for (const char* text : {"1", "2", "3"})
            list.Add(text);
    } // saved on destruction
    EXPECT_EQ(store.values["HistoryList\\HistoryList\\LRL\\00"], "3");
    EXPECT_EQ(store.values["HistoryList\\HistoryList\\LRL\\02"], "1");
    for (const char* key : {"HistoryList\\HistoryList\\LRL\\03", "HistoryList\\HistoryList\\LRL\\09"})
        EXPECT_EQ(store.values[key], "~#~") << key;
    EXPECT_EQ(store.values.count("HistoryList\\HistoryList\\LRL\\10"), 0u);

    const CHistoryList loaded(10, "LRL", false, true, &store);
    EXPECT_EQ(EntriesOf(loaded), (std::vector<std::string>{"3", "2", "1"}));

    CHistoryList unnamed(2, "", false, false, &store);
    unnamed.Add("x");
    unnamed.Save();
    EXPECT_EQ(store.values["HistoryList\\00"], "x");
    EXPECT_EQ(store.values["HistoryList\\01"], "~#~");
    CHistoryList copy(10, "", false, false, &store);
    copy.Assign(loaded);
    EXPECT_EQ(EntriesOf(copy), EntriesOf(loaded));
}

TEST(HistoryListTest, LoadSkipsEmptySlotsAndSaveClearsDroppedOnes)
{
    MapStrings store;
    // A hole in the middle (written by hand or an older program) closes up.
    store.values["HistoryList\\HistoryList\\GRL\\00"] = "a";
    store.values["HistoryList\\HistoryList\\GRL\\01"] = "~#~";
    store.values["HistoryList\\HistoryList\\GRL\\02"] = "b";
    CHistoryList list(3, "GRL", false, true, &store);
    EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"a", "b"}));

    CHistoryList empty(3, "GRL", false, false, &store);
    empty.Save(); // an empty history marks every slot empty
    for (const char* key : {"00", "01", "02"})
        EXPECT_EQ(store.values[std::string("HistoryList\\HistoryList\\GRL\\") + key], "~#~") << key;
    list.Load();
    EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
