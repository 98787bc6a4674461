// A history list kept in the settings store survives the store's save and a
// fresh store's load of the same data file.
#include "app/profile_storage.h"
#include "support/temp_dir.h"
#include "util/history_list.h"

#include <gtest/gtest.h>

namespace {

TEST(HistoryListStorageTest, SurvivesSaveAndReloadOfTheStore)
{
    const testsupport::IsolatedFolders folders;
    const std::string path = (folders.Root() / "settings.dat").string();
    {
        CProfileStorage store;
        store.SetLocation(path, 0);
        store.Load(false);
        CHistoryList numbers(10, "LRL", false, false, &store);
        for (const char* number : {"0301234", "+49 30 5555", "112"})
            numbers.Add(number);
        // With the third constructor argument false nothing is written on destruction, so the list
        // is saved by hand, and before store.Save, which puts the values into the file.
        numbers.Save();
        CHistoryList empty(10, "GRL", false, false, &store);
        empty.Save();
        ASSERT_TRUE(store.Save(true));
    }
    // A second store that has only the file to read from, as the first one is gone with its block.
    CProfileStorage reloaded;
    reloaded.SetLocation(path, 0);
    ASSERT_TRUE(reloaded.Load(false));
    const CHistoryList numbers(10, "LRL", false, true, &reloaded);
    ASSERT_EQ(numbers.GetCount(), 3);
    EXPECT_EQ(numbers.GetAt(0), "112");
    EXPECT_EQ(numbers.GetAt(2), "0301234");
    // Three entries fill slots 00 to 02, so 03 is the first to hold the marker of an unused slot;
    // in the empty list that is already 00, and it does not come back as an entry.
    EXPECT_EQ(reloaded.GetString("HistoryList", "HistoryList\\LRL\\03", ""), "~#~");
    EXPECT_EQ(reloaded.GetString("HistoryList", "HistoryList\\GRL\\00", ""), "~#~");
    EXPECT_EQ(CHistoryList(10, "GRL", false, true, &reloaded).GetCount(), 0);
}

} // namespace
