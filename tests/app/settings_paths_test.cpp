/*
 * Checks where the settings files and folders are placed, with the data, common and program
 * folders redirected below a temporary root. Each test compares whole paths, and several also
 * check that folders appear on disk only when creation is asked for. MakeCommonFolderUnavailable
 * holds for the rest of a test, so the fallback cases come last.
 */
#include "app/settings_paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class SettingsPathsTest : public ::testing::Test {
protected:
    std::string Under(const char* folder, const std::string& relative) const
    {
        return (folders.Root() / folder / relative).string();
    }

    // Points the common data folder below a plain file, so it cannot be created.
    void MakeCommonFolderUnavailable()
    {
        // No folder can be created below a plain file, whatever rights the user has, so this also
        // works when the tests run as root.
        std::ofstream(folders.Root() / "blocker") << "x";
        m_common = std::make_unique<testsupport::ScopedEnv>("QX4_COMMON_DATA_DIR",
                                                            (folders.Root() / "blocker/common").string());
    }

    // Declared before programFolder, whose initializer calls folders.Root().
    testsupport::IsolatedFolders folders;
    testsupport::ScopedEnv programFolder{"QX4_PROGRAM_DIR", (folders.Root() / "program").string()};

private:
    std::unique_ptr<testsupport::ScopedEnv> m_common;
};

TEST_F(SettingsPathsTest, DefaultDataFiles)
{
    EXPECT_EQ(GetDefaultDataFilePath(false), Under("data", "OBN/ROVAN QX4/ROVAN QX4 Riredovo.data"));
    EXPECT_EQ(GetDefaultDataFilePath(true), Under("common", "OBN/ROVAN QX4/ROVAN QX4 Riredovo.data"));

    MakeCommonFolderUnavailable();
    // The fallback puts the file directly in the program folder, without the subfolders used
    // elsewhere.
    EXPECT_EQ(GetDefaultDataFilePath(true), Under("program", "ROVAN QX4 Riredovo.data"));
}

TEST_F(SettingsPathsTest, SettingsIniInTheSharedFolder)
{
    EXPECT_EQ(GetSettingsIniPath(), Under("common", "OBN/ROVAN QX4/settings.ini"));
    EXPECT_FALSE(fs::exists(folders.Root() / "common/OBN"));

    EXPECT_EQ(GetSettingsIniPath("local", true), Under("common", "OBN/ROVAN QX4/local.ini"));
    EXPECT_TRUE(fs::is_directory(folders.Root() / "common/OBN/ROVAN QX4"));

    MakeCommonFolderUnavailable();
    EXPECT_EQ(GetSettingsIniPath(std::nullopt, true), Under("program", "settings.ini"));
}

TEST_F(SettingsPathsTest, CompanyFolderNamesTheInstanceAndReplacesSlashes)
{
    // Instances 0 and 1 add no suffix; from 2 on the number follows the name, ahead of any
    // subfolder, as in "Name_2/Sub". A slash within a name becomes "-", so "a/b" stays one folder.
    EXPECT_EQ(GetCompanyFolderPath(SpecialFolder::CommonDocuments, "Riredovo", std::nullopt, 1, false),
              Under("common", "OBN/Riredovo"));
    EXPECT_EQ(GetCompanyFolderPath(SpecialFolder::CommonDocuments, "Riredovo", std::nullopt, 3, false),
              Under("common", "OBN/Riredovo_3"));
    EXPECT_EQ(GetCompanyFolderPath(SpecialFolder::PerUserData, "a/b", "c/d", 0, false), Under("data", "OBN/a-b/c-d"));
    EXPECT_FALSE(fs::exists(folders.Root() / "data/OBN"));

    const std::string created = GetCompanyFolderPath(SpecialFolder::PerUserData, "Name", "Sub", 2, true);
    EXPECT_EQ(created, Under("data", "OBN/Name_2/Sub"));
    EXPECT_TRUE(fs::is_directory(created));

    MakeCommonFolderUnavailable();
    // A folder falls back to the per-user data folder, unlike the files above, which go to the
    // program folder.
    EXPECT_EQ(GetCompanyFolderPath(SpecialFolder::CommonData, "Name", "Sub", 0, true), Under("data", "OBN/Name/Sub"));
}

TEST_F(SettingsPathsTest, ProductFolderKeepsNestedSubFolders)
{
    const std::string recordings = GetProductFolderPath(SpecialFolder::PerUserDocuments, "Recordings", 2, true);
    EXPECT_EQ(recordings, Under("data", "OBN/ROVAN QX4_2/Recordings"));
    EXPECT_TRUE(fs::is_directory(recordings));
    // Here the slash does separate folders, unlike in GetCompanyFolderPath, and an empty subfolder
    // gives the product folder itself with no trailing slash.
    EXPECT_EQ(GetProductFolderPath(SpecialFolder::CommonData, "a/b", 0, false), Under("common", "OBN/ROVAN QX4/a/b"));
    EXPECT_EQ(GetProductFolderPath(SpecialFolder::CommonData, "", 1, false), Under("common", "OBN/ROVAN QX4"));
}

} // namespace
