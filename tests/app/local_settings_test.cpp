// The local settings without their sheet: the tile ranges a window size allows
// and what happens to the store and both "settings.ini" files when the
// settings location changes.
#include "app/local_settings.h"
#include "app/profile_storage.h"
#include "app/settings_saver.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(LocalSettingsRanges, ColumnsAndLinesFollowTheResolution)
{
    struct Case {
        int resolution;
        int size;
        int dpi;
        NumberRange columns;
        NumberRange lines;
    };
    const Case cases[] = {
        {0, 1600, 96, {1, 2}, {1, 6}}, // custom: 1600 / 729 columns, 1600 / 230 lines
        {0, 768, 96, {1, 1}, {1, 3}},  // 768 / 230
        {0, 900, 144, {1, 1}, {1, 2}}, // narrower than a tile at 144 DPI: still one column
        {0, 520, 300, {1, 1}, {1, 1}}, // lower than a line: still one line
        {9, 0, 96, {1, 2}, {2, 4}},    {7, 0, 96, {1, 1}, {2, 5}},  {5, 0, 96, {1, 1}, {2, 4}},
        {8, 0, 96, {1, 1}, {2, 4}},    {3, 0, 96, {1, 1}, {2, 3}},  {4, 0, 96, {1, 1}, {2, 3}},
        {6, 0, 96, {1, 1}, {2, 3}},    {1, 0, 96, {1, 1}, {2, 2}},  {2, 0, 96, {1, 1}, {2, 2}},
        {-1, 0, 96, {1, 1}, {2, 2}},   {12, 0, 96, {1, 1}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        SCOPED_TRACE(c.size);
        const NumberRange columns = ColumnRange(c.resolution, c.size, c.dpi);
        const NumberRange lines = LineRange(c.resolution, c.size, c.dpi);
        EXPECT_EQ(columns.min, c.columns.min);
        EXPECT_EQ(columns.max, c.columns.max);
        EXPECT_EQ(lines.min, c.lines.min);
        EXPECT_EQ(lines.max, c.lines.max);
    }
    // The window-size choice: the listed values stand for themselves, anything else for 1024*768.
    for (const long long value : {-1LL, 0LL, 1LL, 2LL, 4LL, 9LL})
        EXPECT_EQ(ResolutionOfChoice(value), value);
    for (const long long value : {3LL, -2LL, 10LL, 1LL << 40})
        EXPECT_EQ(ResolutionOfChoice(value), 3);
}

// A column or line list offers the count the main window lays out with also
// where the size's range lacks it: before or after the range.
TEST(LocalSettingsRanges, AListOffersTheCountInUseBesideTheRange)
{
    EXPECT_EQ(CountsOffered({2, 3}, 1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CountsOffered({1, 1}, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(CountsOffered({2, 4}, 3), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(CountsOffered({2, 3}, 0), (std::vector<int>{2, 3})); // none in use
}

TEST(LocalSettingsValues, WindowParametersReadWithDefaultsAndStoreBack)
{
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    store.SetLocation((folders.Root() / "settings.data").string(), 0);
    const WindowParameters defaults = ReadWindowParameters(store);
    EXPECT_EQ(defaults.resolution, 3);
    EXPECT_EQ(defaults.customWidth, 1024);
    EXPECT_EQ(defaults.customHeight, 768);
    EXPECT_EQ(defaults.columnCount, 1); // as the main window lays the tiles out
    EXPECT_EQ(defaults.lineCount, 3);
    EXPECT_TRUE(defaults.hideUnusedUnits);
    EXPECT_FALSE(defaults.rtlLayout);

    WindowParameters chosen = defaults;
    chosen.resolution = 0;
    chosen.customWidth = 1600;
    chosen.hideUnusedUnits = false;
    chosen.rtlLayout = true;
    chosen.pageLabels[0] = "News";
    chosen.pageLabels[9] = "Sport; late";
    StoreWindowParameters(store, chosen);
    EXPECT_EQ(store.GetString("GUI", "LabelPage10", ""), "Sport; late");
    EXPECT_EQ(store.GetInt("GUI", "HideUnusedUnits", 1), 0);
    const WindowParameters back = ReadWindowParameters(store);
    EXPECT_EQ(back.resolution, 0);
    EXPECT_EQ(back.customWidth, 1600);
    EXPECT_TRUE(back.rtlLayout);
    EXPECT_EQ(back.pageLabels, chosen.pageLabels);
}

// A store in the per-user data file, with the program's and the shared "settings.ini".
class SettingsLocationTest : public ::testing::Test {
protected:
    SettingsLocationTest()
    {
        files.program = (folders.Root() / "program-settings.ini").string();
        files.application = (folders.Root() / "shared" / "settings.ini").string();
        std::filesystem::create_directories(folders.Root() / "shared");
        store.SetLocation(CProfileStorage::GetDefaultDataFilePath(false), 0);
        store.enciphered = true;
        store.SetInt("GUI", "Resolution", 5);
        platform::WriteProfileString(files.application, "Global", "Global", "0");
    }
    std::string Read(const std::string& file, const char* key) const
    {
        return platform::GetProfileString(file, "Global", key, "<none>");
    }

    testsupport::IsolatedFolders folders;
    SettingsIniFiles files;
    CProfileStorage store;
    SettingsSaver saver{&store, {}};
};

TEST_F(SettingsLocationTest, ACustomPathIsSavedToAndRecordedInTheFiles)
{
    const SettingsLocation current = ReadSettingsLocation(files.application);
    EXPECT_EQ(current.mode, 0);
    EXPECT_TRUE(current.crypted);
    EXPECT_EQ(current.iniFile, "");
    const std::string custom = (folders.Root() / "custom.data").string();
    SettingsLocation chosen{2, false, custom};
    EXPECT_TRUE(SettingsLocationChanged(current, chosen));
    EXPECT_EQ(ApplySettingsLocation(store, files, current, chosen, false, saver), LocationOutcome::Saved);
    EXPECT_EQ(store.GetPath(), custom);
    EXPECT_EQ(store.mode, 2);
    EXPECT_FALSE(store.enciphered);
    EXPECT_TRUE(std::filesystem::exists(custom));
    // "Global" goes into both files, "IniFile" and "Crypted" only into the one start-up read.
    EXPECT_EQ(Read(files.program, "Global"), "2");
    EXPECT_EQ(Read(files.application, "Global"), "2");
    EXPECT_EQ(Read(files.application, "IniFile"), custom);
    EXPECT_EQ(Read(files.application, "Crypted"), "0");
    EXPECT_EQ(Read(files.program, "IniFile"), "<none>");
    EXPECT_EQ(Read(files.program, "Crypted"), "<none>");

    // Nothing changed: saved in place, nothing to deny.
    const SettingsLocation now = ReadSettingsLocation(files.application);
    EXPECT_FALSE(SettingsLocationChanged(now, now));
}

TEST_F(SettingsLocationTest, SharedSettingsNeedAnAdministrator)
{
    store.SetLocation(CProfileStorage::GetDefaultDataFilePath(true), 1);
    platform::WriteProfileString(files.application, "Global", "Global", "1");
    const std::string path = store.GetPath();
    const SettingsLocation current = ReadSettingsLocation(files.application);
    const SettingsLocation chosen{0, true, ""};
    EXPECT_EQ(ApplySettingsLocation(store, files, current, chosen, false, saver), LocationOutcome::Denied);
    EXPECT_EQ(store.GetPath(), path);
    EXPECT_EQ(store.mode, 1);
    EXPECT_EQ(Read(files.application, "Global"), "1");
    EXPECT_EQ(Read(files.program, "Global"), "<none>");

    EXPECT_EQ(ApplySettingsLocation(store, files, current, chosen, true, saver), LocationOutcome::Saved);
    EXPECT_EQ(store.mode, 0);
    EXPECT_EQ(Read(files.application, "Global"), "0");
}

TEST_F(SettingsLocationTest, ALocationThatCannotBeWrittenKeepsTheOldOne)
{
    // The chosen file's folder is a file: nothing can be saved there.
    std::ofstream(folders.Root() / "blocker") << "x";
    const std::string path = store.GetPath();
    const SettingsLocation current = ReadSettingsLocation(files.application);
    const SettingsLocation chosen{2, true, (folders.Root() / "blocker" / "custom.data").string()};
    EXPECT_EQ(ApplySettingsLocation(store, files, current, chosen, true, saver), LocationOutcome::SaveFailed);
    EXPECT_EQ(store.GetPath(), path);
    EXPECT_EQ(store.mode, 0);
    EXPECT_TRUE(store.enciphered);
    // The operator's other settings are still there, and "settings.ini" is untouched.
    EXPECT_EQ(store.GetInt("GUI", "Resolution", 3), 5);
    EXPECT_EQ(Read(files.application, "Global"), "0");
    EXPECT_EQ(Read(files.program, "Global"), "<none>");
}

// A move to a file that holds settings reads them before writing; when the
// write fails after all, the store goes back to its place with its own
// values, not with those it read there, and the file stays as it was.
TEST_F(SettingsLocationTest, AFailedMoveToAnExistingFileKeepsTheSessionsValues)
{
    store.SetString("Station", "Own", "kept here");
    ASSERT_TRUE(store.Save(true));
    const std::string other = (folders.Root() / "other.data").string();
    {
        CProfileStorage another;
        another.SetLocation(other, 2);
        for (int i = 0; i < 10; ++i)
            another.SetString("Other", "Value" + std::to_string(i), "other " + std::to_string(i));
        ASSERT_TRUE(another.Save(true));
    }
    const std::string otherBytes = testsupport::FileBytesNow(other);
    // A value the data file cannot carry (a line end with the codec's own key character).
    store.SetString("Station", "Note", "x\xEE\x96\xA7\n");
    const std::string path = store.GetPath();
    const SettingsLocation shown = ReadSettingsLocation(files.application);
    EXPECT_EQ(ApplySettingsLocation(store, files, shown, {2, true, other}, true, saver), LocationOutcome::SaveFailed);
    EXPECT_EQ(store.GetPath(), path);
    EXPECT_EQ(store.mode, 0);
    EXPECT_EQ(store.GetString("Station", "Own", ""), "kept here");
    EXPECT_EQ(store.GetString("Other", "Value0", "<none>"), "<none>");
    EXPECT_EQ(testsupport::FileBytesNow(other), otherBytes);
    EXPECT_EQ(Read(files.application, "Global"), "0");
}

// A "settings.ini" that cannot record the new place (a folder stands at its
// path): the store is saved at its new place, the other file still records
// it, and the operator is told which file does not, so that a start that
// finds the settings elsewhere is no surprise.
TEST(SettingsLocationRecord, ASettingsIniThatCannotRecordThePlaceIsSaid)
{
    struct Case {
        const char* name;
        bool programFileBlocked; // else the application's
    };
    for (const Case& c : {Case{"program folder's", true}, Case{"application's", false}}) {
        SCOPED_TRACE(c.name);
        testsupport::IsolatedFolders own;
        SettingsIniFiles files{(own.Root() / "shared" / "settings.ini").string(),
                               (own.Root() / "program-settings.ini").string()};
        std::filesystem::create_directories(own.Root() / "shared");
        platform::WriteProfileString(files.application, "Global", "Global", "0");
        CProfileStorage store;
        std::vector<std::string> messages;
        store.SetErrorReporter([&](const std::string& text) { messages.push_back(text); });
        store.SetLocation(CProfileStorage::GetDefaultDataFilePath(false), 0);
        store.SetInt("GUI", "Resolution", 5);
        SettingsSaver saver{&store, {}};
        const SettingsLocation current = ReadSettingsLocation(files.application);
        const std::string blocked = c.programFileBlocked ? files.program : files.application;
        const std::string other = c.programFileBlocked ? files.application : files.program;
        std::filesystem::remove(blocked);
        std::filesystem::create_directory(blocked);

        const std::string custom = (own.Root() / "custom.data").string();
        EXPECT_EQ(ApplySettingsLocation(store, files, current, {2, false, custom}, false, saver),
                  LocationOutcome::IniNotWritten);
        EXPECT_EQ(store.GetPath(), custom);
        EXPECT_TRUE(std::filesystem::is_regular_file(custom));
        EXPECT_EQ(platform::GetProfileString(other, "Global", "Global", "<none>"), "2");
        ASSERT_EQ(messages.size(), 1u);
        std::string expected = "The settings are saved in \"" + custom;
        expected += "\", but where they live could not be written into\n\"" + blocked;
        expected += "\"\n\nThe next start may read the settings from another place.";
        EXPECT_EQ(messages[0], expected);
    }
}

} // namespace
