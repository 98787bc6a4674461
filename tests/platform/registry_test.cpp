/*
 * Checks a store of named values that is kept as an ini file below the configuration folder.
 * Values are addressed by sub key and name, and a read passes the default to return when nothing
 * is stored. The file path follows from ConfigFolder, so each test sets up IsolatedFolders before
 * it builds a Registry.
 */
#include "platform/registry.h"

#include "platform/folders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Registry, MissingFileIsAnEmptyRegistry)
{
    testsupport::IsolatedFolders folders;
    const Registry registry("OBN", "qx4");
    EXPECT_EQ(registry.FilePath(), ConfigFolder() / "OBN" / "qx4.ini");
    EXPECT_EQ(registry.GetString("GUI", "ResourceFile", "Resources.so"), "Resources.so");
    EXPECT_EQ(registry.GetInt("GUI", "RtlLayout", -1), -1);
    // Neither building the object nor reading defaults may create the file.
    EXPECT_FALSE(std::filesystem::exists(registry.FilePath()));
}

TEST(Registry, ValuesLiveInSubKeysOfOneFile)
{
    testsupport::IsolatedFolders folders;
    Registry registry("OBN", "qx4");
    ASSERT_TRUE(registry.WriteString("GUI", "ResourceFile", "/opt/qx4/Resources.so"));
    ASSERT_TRUE(registry.WriteInt("Interfaces\\3", "Used", 1));
    ASSERT_TRUE(registry.WriteInt("Interfaces\\3", "Colour", -1));
    ASSERT_TRUE(registry.WriteInt("Interfaces\\4", "Used", 0));

    // A second object for the same key sees the same values; names ignore case.
    const Registry again("OBN", "qx4");
    EXPECT_EQ(again.GetString("gui", "resourcefile", ""), "/opt/qx4/Resources.so");
    // The defaults here differ from the stored values, so a lost value cannot pass unnoticed.
    EXPECT_EQ(again.GetInt("Interfaces\\3", "Used", 0), 1);
    EXPECT_EQ(again.GetInt("Interfaces\\3", "Colour", 0), -1);
    // A stored 0 is a value and not an absence: the default 5 must not come back.
    EXPECT_EQ(again.GetInt("Interfaces\\4", "Used", 5), 0);

    EXPECT_TRUE(registry.DeleteValue("Interfaces\\3", "Used"));
    // This object was built before the deletion, so it must notice changes made through the other
    // one.
    EXPECT_EQ(again.GetInt("Interfaces\\3", "Used", 7), 7);
    EXPECT_EQ(again.GetInt("Interfaces\\3", "Colour", 0), -1);
    EXPECT_TRUE(registry.DeleteSubKey("Interfaces\\3"));
    EXPECT_EQ(again.GetInt("Interfaces\\3", "Colour", 0), 0);
    // Deleting one sub key leaves its neighbour: the stored 0 is still there.
    EXPECT_EQ(again.GetInt("Interfaces\\4", "Used", 5), 0);

    // Other applications under the same root keep their own file.
    EXPECT_EQ(Registry("OBN", "other").GetString("GUI", "ResourceFile", "none"), "none");
}

TEST(Registry, NamesNeverLeaveTheConfigFolder)
{
    testsupport::IsolatedFolders folders;
    Registry registry("../OBN", "a/b");
    ASSERT_TRUE(registry.WriteInt("S", "K", 1));
    // Two steps up from the file lead to the configuration folder, so "../OBN" became a single
    // folder name and did not climb out.
    EXPECT_EQ(registry.FilePath().parent_path().parent_path(), ConfigFolder());
    EXPECT_EQ(registry.FilePath().filename(), "a-b.ini");
    EXPECT_EQ(registry.GetInt("S", "K", 0), 1);
}

TEST(Registry, DeletingFromAnEmptyRegistryCreatesNothing)
{
    testsupport::IsolatedFolders folders;
    Registry registry("OBN", "qx4");
    // Deleting what is not there counts as success.
    EXPECT_TRUE(registry.DeleteValue("GUI", "x"));
    EXPECT_TRUE(registry.DeleteSubKey("GUI"));
    EXPECT_FALSE(std::filesystem::exists(ConfigFolder() / "OBN"));
}
