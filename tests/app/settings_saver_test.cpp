// A window's saves while the store keeps a data file it could not read: the
// operator is asked once per window, and the answer holds for that window.
#include "app/settings_saver.h"

#include "app/profile_storage.h"
#include "app/unsaved_settings.h"
#include "support/kept_settings_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class SettingsSaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetErrorReporter([this](const std::string& text) { reports.push_back(text); });
        ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, file));
    }

    // A saver whose question is answered with replace and counted.
    SettingsSaver Saver(bool replace)
    {
        return SettingsSaver(&store, [this, replace](const std::string& question) {
            questions.push_back(question);
            return replace;
        });
    }

    std::uintmax_t FileSize() const { return std::filesystem::file_size(file); }

    testsupport::IsolatedFolders folders;
    std::filesystem::path file = folders.Root() / "settings.data";
    CProfileStorage store;
    std::vector<std::string> questions;
    std::vector<std::string> reports;
};

TEST_F(SettingsSaverTest, KeepingWorkingAsksOnceLeavesTheFileAndTheExitNamesWhatWasNotSaved)
{
    SettingsSaver saver = Saver(false);
    store.SetInt("DTMF", "Mode", 2);
    EXPECT_TRUE(saver.Save());
    store.SetString("QuickDial", "Name1", "Newsdesk");
    EXPECT_TRUE(saver.Save());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], store.KeptFileQuestion());
    EXPECT_NE(questions[0].find("\"" + file.string() + "\""), std::string::npos);
    EXPECT_TRUE(saver.KeepsWorkingWithoutSaving());
    EXPECT_EQ(FileSize(), testsupport::kOversizedDataFileBytes);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(store.GetInt("DTMF", "Mode", 0), 2);
    EXPECT_EQ(UnsavedSettingsWarning(store), "Settings of this session were not saved: DTMF, QuickDial.\n\nThey are "
                                             "lost when the program ends. The configuration file is \"" +
                                                 file.string() + "\".");

    // Another window asks nothing about the changes declined already, and
    // again once there is a new one.
    SettingsSaver other = Saver(false);
    EXPECT_TRUE(other.Save());
    EXPECT_EQ(questions.size(), 1u);
    store.SetString("QuickDial", "Name2", "Sport");
    SettingsSaver third = Saver(false);
    EXPECT_TRUE(third.Save());
    EXPECT_EQ(questions.size(), 2u);
}

// Where the start could not read "settings.ini", the place is not known: the
// exit names that file, not the guessed data file no save writes.
TEST_F(SettingsSaverTest, TheExitNamesTheSettingsFileThatCouldNotBeReadWhereThePlaceIsNotKnown)
{
    const std::string settingsIni = (folders.Root() / "common" / "settings.ini").string();
    CProfileStorage unplaced;
    unplaced.SetErrorReporter([this](const std::string& text) { reports.push_back(text); });
    unplaced.SetLocation(CProfileStorage::GetDefaultDataFilePath(true), 1);
    unplaced.KeepPlaceUnknown(settingsIni, [] { return std::optional<CProfileStorage::Place>(); });
    unplaced.SetInt("DTMF", "Mode", 2);
    SettingsSaver saver(&unplaced, [](const std::string&) { return false; });
    EXPECT_TRUE(saver.Save());
    EXPECT_EQ(UnsavedSettingsWarning(unplaced),
              "Settings of this session were not saved: DTMF.\n\nThey are lost when the program ends. Where they "
              "live is not known: settings file \"" +
                  settingsIni + "\" could not be read.");
}

TEST_F(SettingsSaverTest, ReplacingWritesTheSessionsSettingsAndLaterSavesDoNotAsk)
{
    SettingsSaver saver = Saver(true);
    store.SetInt("DTMF", "Mode", 2);
    EXPECT_TRUE(saver.Save());
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(saver.KeepsWorkingWithoutSaving());
    EXPECT_TRUE(UnsavedSettingsWarning(store).empty());

    store.SetInt("DTMF", "Mode", 3);
    EXPECT_TRUE(Saver(true).Save());
    EXPECT_EQ(questions.size(), 1u);
    CProfileStorage written;
    written.SetLocation(file.string(), 2);
    ASSERT_TRUE(written.Load(true));
    EXPECT_EQ(written.Values(), (SettingsValues{{"DTMF\\Mode", "3"}}));
}

// After the choice to keep working, a file that can be read again is read and
// the next save of the same window writes it with the session's change over it.
TEST_F(SettingsSaverTest, AFileReadableAgainIsWrittenWithoutAskingAfterTheChoiceToKeepWorking)
{
    SettingsSaver saver = Saver(false);
    store.SetInt("DTMF", "Mode", 2);
    EXPECT_TRUE(saver.Save());
    std::filesystem::remove(file);
    CProfileStorage other;
    other.SetLocation(file.string(), 2);
    other.SetString("GUI", "LabelPage1", "Studio A");
    ASSERT_TRUE(other.Save(true));

    store.SetInt("GUI", "ColumnCount", 2);
    EXPECT_TRUE(saver.Save());
    EXPECT_EQ(questions.size(), 1u);
    ASSERT_TRUE(other.Load(true));
    EXPECT_EQ(other.Values(),
              (SettingsValues{{"DTMF\\Mode", "2"}, {"GUI\\LabelPage1", "Studio A"}, {"GUI\\ColumnCount", "2"}}));
    EXPECT_TRUE(UnsavedSettingsWarning(store).empty());
}

// The question turns the event loop, in which the window that owns the saver
// may close: the answer still reaches the store, and nothing of the saver is
// touched after it went.
TEST_F(SettingsSaverTest, TheWindowClosingDuringTheQuestionStillHasTheAnswerApplied)
{
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "keep working");
        if (!replace)
            ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, file));
        auto saver = std::make_unique<SettingsSaver>(nullptr, nullptr);
        saver = std::make_unique<SettingsSaver>(&store, [&](const std::string&) {
            saver.reset();
            return replace;
        });
        store.SetInt("DTMF", "Mode", 2);
        EXPECT_TRUE(saver->Save());
        EXPECT_EQ(saver, nullptr);
        EXPECT_EQ(FileSize() == testsupport::kOversizedDataFileBytes, !replace);
    }
}

// Without a question (code that saves outside a window) the store reports the
// kept file once and the save fails.
TEST_F(SettingsSaverTest, WithoutAQuestionTheSaveFailsWithTheStoresReport)
{
    SettingsSaver saver(&store, {});
    store.SetInt("DTMF", "Mode", 2);
    EXPECT_FALSE(saver.Save());
    EXPECT_FALSE(saver.Save());
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(FileSize(), testsupport::kOversizedDataFileBytes);
    EXPECT_TRUE(SettingsSaver(nullptr, {}).Save());
}

} // namespace
