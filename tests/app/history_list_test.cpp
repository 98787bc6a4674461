// The most-recently-used text list and its slots in the settings.
#include "app/history_list.h"
#include "app/profile_storage.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HistoryListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
    }

    // Copies the entries into a vector, so that one expectation compares content, order and count
    // together.
    static std::vector<std::string> EntriesOf(const CHistoryList& list)
    {
        return {list.Entries().begin(), list.Entries().end()};
    }

    // Declared before the store, so the folders are in place when the store is constructed and
    // outlive it on destruction.
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
};

TEST_F(HistoryListTest, NewestFirstBoundedAndWithoutRepeats)
{
    CHistoryList list(3, "LRL", false, false, &store);
    // The empty text is not taken in: if it were, it would use one of the three places and "a"
    // would have dropped out.
    for (const char* text : {"a", "b", "", "c"})
        list.Add(text);
    EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"c", "b", "a"}));
    list.Add("a"); // already there: moves to the head, nothing drops out
    EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"a", "c", "b"}));
    list.Add("d"); // a fourth entry drops the oldest
    EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"d", "a", "c"}));
    list.Add("D"); // case counts
    EXPECT_EQ(list.GetAt(0), "D");
    // The list holds three entries, so 3 is just past the end; an index outside the list gives an
    // empty text.
    EXPECT_EQ(list.GetAt(3), "");
    EXPECT_EQ(list.GetAt(-1), "");
}

TEST_F(HistoryListTest, SavedSlotsAndLoading)
{
    {
        CHistoryList list(10, "LRL", true, false, &store);
        for (const char* text : {"1", "2", "3"})
            list.Add(text);
    } // saved on destruction
    EXPECT_EQ(store.GetString("HistoryList", "HistoryList\\LRL\\00", ""), "3");
    EXPECT_EQ(store.GetString("HistoryList", "HistoryList\\LRL\\02", ""), "1");
    // Saving fills the unused slots up to the list's bound of 10 with the marker, here 03 to 09.
    // Slot 10 is not written, so the default comes back.
    for (const char* key : {"HistoryList\\LRL\\03", "HistoryList\\LRL\\09"})
        EXPECT_EQ(store.GetString("HistoryList", key, ""), "~#~") << key;
    EXPECT_EQ(store.GetString("HistoryList", "HistoryList\\LRL\\10", "none"), "none");

    const CHistoryList loaded(10, "LRL", false, true, &store);
    EXPECT_EQ(EntriesOf(loaded), (std::vector<std::string>{"3", "2", "1"}));

    // Without a name the keys lose their "HistoryList\\LRL\\" part and are the bare slot numbers
    // in the same section.
    CHistoryList unnamed(2, "", false, false, &store);
    unnamed.Add("x");
    unnamed.Save();
    EXPECT_EQ(store.GetString("HistoryList", "00", ""), "x");
    EXPECT_EQ(store.GetString("HistoryList", "01", ""), "~#~");
    CHistoryList copy(10, "", false, false, &store);
    // Assign keeps the order of the source; adding its entries from first to last would turn it
    // round.
    copy.Assign(loaded);
    EXPECT_EQ(EntriesOf(copy), EntriesOf(loaded));
}

} // namespace
