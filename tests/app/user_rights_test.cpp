#include "app/user_rights.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class UserRightsTest : public ::testing::Test {
protected:
    fs::path Common() const { return m_folders.Root() / "common"; }

    testsupport::IsolatedFolders m_folders;
};

// Tests of refused access: as root they check root's answer only, so scripts/test
// runs every *Unprivileged* suite again as an ordinary user.
using UserRightsUnprivilegedTest = UserRightsTest;

} // namespace

TEST_F(UserRightsTest, AWritableSharedSettingsFolderMakesAnAdministrator)
{
    // Neither the settings folder nor its parent exists yet: the nearest existing
    // folder above them decides.
    fs::remove_all(Common());
    EXPECT_TRUE(IsUserAdministrator());
    fs::create_directories(Common() / "OBN");
    EXPECT_TRUE(IsUserAdministrator());
}

TEST_F(UserRightsUnprivilegedTest, ReadOnlySharedSettingsDenyAnOrdinaryUser)
{
    if (geteuid() == 0) {
        // Root is an administrator whatever the folder says.
        fs::create_directories(Common() / "OBN");
        chmod((Common() / "OBN").c_str(), 0555);
        EXPECT_TRUE(IsUserAdministrator());
        return;
    }
    // Settings folder still to be created in a read-only common folder.
    ASSERT_EQ(chmod(Common().c_str(), 0555), 0);
    EXPECT_FALSE(IsUserAdministrator());
    // Settings folder present but read-only, its parent writable.
    chmod(Common().c_str(), 0755);
    fs::create_directories(Common() / "OBN");
    ASSERT_EQ(chmod((Common() / "OBN").c_str(), 0555), 0);
    EXPECT_FALSE(IsUserAdministrator());
}
