#include "platform/folders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

TEST(Folders, FollowTheEnvironment)
{
    testsupport::IsolatedFolders folders;
    const fs::path root = folders.Root();
    EXPECT_EQ(PerUserDataFolder(), root / "data");
    EXPECT_EQ(ConfigFolder(), root / "config");
    EXPECT_EQ(CommonDataFolder(), root / "common");
    EXPECT_EQ(RuntimeFolder(), root / "runtime");
    EXPECT_EQ(TempFolder(), root / "tmp");
    EXPECT_EQ(DumpFolder(), root / "dumps");

    // Read anew on every call.
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", (root / "elsewhere").string());
    EXPECT_EQ(ConfigFolder(), root / "elsewhere");
}

TEST(Folders, FallBackWhenUnsetEmptyOrRelative)
{
    testsupport::TempDir home;
    testsupport::ScopedEnv homeVar("HOME", home.Path().string());
    testsupport::ScopedEnv data("XDG_DATA_HOME", "");
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", "relative/config"); // ignored: not absolute
    testsupport::ScopedEnv common("QX4_COMMON_DATA_DIR", "");
    testsupport::ScopedEnv temp("TMPDIR", "");
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    testsupport::ScopedEnv dumps("QX4_DUMP_DIR", "");

    EXPECT_EQ(PerUserDataFolder(), home.Path() / ".local" / "share");
    EXPECT_EQ(ConfigFolder(), home.Path() / ".config");
    EXPECT_EQ(CommonDataFolder(), "/var/lib");
    EXPECT_EQ(TempFolder(), "/tmp");
    // Per user: another user's lock files in the shared temp folder never count.
    EXPECT_EQ(RuntimeFolder(), fs::path("/tmp") / ("qx4-" + std::to_string(::geteuid())));
    EXPECT_EQ(DumpFolder(), PerUserDataFolder());
}

TEST(Folders, ProgramFolderIsTheExecutablesUnlessOverridden)
{
    testsupport::ScopedEnv unset("QX4_PROGRAM_DIR", "");
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(ProgramFile(), exe);
    EXPECT_EQ(ProgramFolder(), exe.parent_path());
    EXPECT_TRUE(fs::is_directory(ProgramFolder()));

    testsupport::ScopedEnv program("QX4_PROGRAM_DIR", "/opt/qx4");
    EXPECT_EQ(ProgramFolder(), "/opt/qx4");
    EXPECT_EQ(ProgramFile(), fs::path("/opt/qx4") / exe.filename());
}

// The documents folder the user's folder list names, or ~/Documents; the home
// folder while that is no folder.
TEST(Folders, DocumentsFolderIsTheUsersWhileItIsAFolder)
{
    testsupport::IsolatedFolders folders;
    const fs::path home = folders.Root() / "home";
    fs::create_directories(home);
    testsupport::ScopedEnv homeVar("HOME", home.string());
    EXPECT_EQ(DocumentsFolder(), home);
    fs::create_directories(home / "Documents");
    EXPECT_EQ(DocumentsFolder(), home / "Documents");
    std::ofstream(folders.Root() / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(DocumentsFolder(), home);
    fs::create_directories(home / "Papers");
    EXPECT_EQ(DocumentsFolder(), home / "Papers");
}

// A relative HOME would put the home folder, every folder below it and a
// typed "~/..." where the program happened to start: the user's entry in the
// password database is taken instead, and the documents folder is absolute.
TEST(Folders, ARelativeHomeIsNotTaken)
{
    testsupport::IsolatedFolders folders;
    const fs::path start = folders.Root() / "start";
    fs::create_directories(start / "relative" / "home" / "Documents");
    const fs::path before = fs::current_path();
    fs::current_path(start);
    testsupport::ScopedEnv homeVar("HOME", "relative/home");
    const fs::path home = HomeFolder();
    const fs::path documents = DocumentsFolder();
    fs::current_path(before);
    EXPECT_TRUE(home.is_absolute()) << home;
    EXPECT_NE(home, fs::path("relative/home"));
    EXPECT_TRUE(documents.is_absolute()) << documents;
}
