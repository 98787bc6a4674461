/*
 * Checks creating and deleting folder trees against a real temporary folder, one fresh folder per
 * test. The calls under test report 0 for success and otherwise an error code, mostly a plain
 * errno value, so the tests compare exact codes and then look at the disk to see what was left.
 * Creation shares a path cache with PathExistsCached, and some tests fill that cache with a stale
 * answer before they create anything. Tests that depend on missing write permission make a folder
 * read-only with chmod and skip when run as root.
 */
#include "util/directory_tree.h"

#include "support/temp_dir.h"
#include "util/path_cache.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The path cache outlives a single test, so it is cleared before and after each one; an answer
// remembered for one test cannot decide the outcome of the next.
class DirectoryTreeTest : public ::testing::Test {
protected:
    void SetUp() override { ClearPathCache(); }
    void TearDown() override { ClearPathCache(); }

    fs::path Root() const { return m_dir.Path(); }
    // The temporary stream closes at the end of the statement, so the data is written out before
    // the next line runs. The parent folder must exist already, since a failed open goes
    // unreported here.
    static void WriteFile(const fs::path& path) { std::ofstream(path) << "data"; }

    testsupport::TempDir m_dir;
};

// Tests of refused access: root is never refused, so they skip as root and
// scripts/test runs every *Unprivileged* suite again as an ordinary user.
using DirectoryTreeUnprivilegedTest = DirectoryTreeTest;

} // namespace

TEST_F(DirectoryTreeTest, CreatesAllMissingLevels)
{
    const std::string inputs[] = {
        (Root() / "a/b/c").string(),
        "  " + (Root() / "d/e").string() + "//", // leading space, trailing separators
        Root().string() + "\\f\\g\\",            // Windows separators
        (Root() / "h").string() + "//i",         // doubled separator
    };
    for (const auto& input : inputs)
        EXPECT_EQ(CreateDirectoryTree(input), 0) << input;
    for (const char* made : {"a/b/c", "d/e", "f/g", "h/i"})
        EXPECT_TRUE(fs::is_directory(Root() / made)) << made;
    // Existing already: nothing to do.
    EXPECT_EQ(CreateDirectoryTree((Root() / "a/b").string()), 0);
}

TEST_F(DirectoryTreeTest, FoldersJustCreatedAreKnownToExist)
{
    const std::string path = (Root() / "fresh").string();
    EXPECT_FALSE(PathExistsCached(path)); // remembered as missing for 10 s
    // One call creates both fresh and fresh/sub. The checks below would fail if the answer
    // "missing", cached a moment ago for fresh, outlived the creation.
    ASSERT_EQ(CreateDirectoryTree(path + "/sub"), 0);
    EXPECT_TRUE(PathExistsCached(path));
    EXPECT_TRUE(PathExistsCached(path + "/sub"));
}

TEST_F(DirectoryTreeTest, ALevelMadeBySomeoneElseMeanwhileIsNoError)
{
    const std::string level = (Root() / "raced").string();
    EXPECT_FALSE(PathExistsCached(level)); // the cache still believes it missing
    // Made directly on disk, so the cache does not learn of it. The call below starts from a wrong
    // "missing" and must accept the existing folder and go on to inner.
    fs::create_directory(level);
    EXPECT_EQ(CreateDirectoryTree(level + "/inner"), 0);
    EXPECT_TRUE(fs::is_directory(level + "/inner"));
}

TEST_F(DirectoryTreeTest, AFailedLevelRemovesTheLevelsThisCallCreated)
{
    // Three missing levels below an existing folder; the last name is longer than
    // the file system takes, so only its creation fails (even for root).
    fs::create_directory(Root() / "keep");
    WriteFile(Root() / "keep/file");
    const std::string tooLong(300, 'x');
    // keep existed before the call, while p and q are created on the way to the name that fails.
    // Undoing therefore has to stop at p: it goes again, and keep stays with its file.
    EXPECT_EQ(CreateDirectoryTree((Root() / "keep/p/q" / tooLong).string()), ENAMETOOLONG);
    EXPECT_FALSE(fs::exists(Root() / "keep/p"));
    EXPECT_TRUE(fs::exists(Root() / "keep/file"));
}

TEST_F(DirectoryTreeTest, AFileInTheWayIsAnErrorNotSuccess)
{
    WriteFile(Root() / "plain");
    // The file is the target itself, then the direct parent, then two levels up. A bare mkdir
    // reports EEXIST for the first, so ENOTDIR there shows that an existing file is told apart
    // from an existing folder.
    for (const char* path : {"plain", "plain/below", "plain/below/deeper"}) {
        EXPECT_EQ(CreateDirectoryTree((Root() / path).string()), ENOTDIR) << path;
        EXPECT_TRUE(fs::is_regular_file(Root() / "plain"));
    }
}

TEST_F(DirectoryTreeUnprivilegedTest, AReadOnlyParentStopsTheCreation)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    fs::create_directory(Root() / "ro");
    ASSERT_EQ(chmod((Root() / "ro").c_str(), 0555), 0);
    EXPECT_EQ(CreateDirectoryTree((Root() / "ro/a/b").string()), EACCES);
    EXPECT_FALSE(fs::exists(Root() / "ro/a"));
}

TEST_F(DirectoryTreeTest, DeletesAWholeTree)
{
    // The tree has a nested folder, an empty one, a file at the top and a dot file at the bottom,
    // so a walk that skips hidden names would leave something behind and fail.
    const fs::path tree = Root() / "tree";
    fs::create_directories(tree / "sub/deeper");
    fs::create_directories(tree / "empty");
    WriteFile(tree / "top.txt");
    WriteFile(tree / "sub/deeper/.hidden");
    EXPECT_EQ(DeleteDirectoryTree(Root().string(), "tree"), 0);
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(Root()));
}

TEST_F(DirectoryTreeTest, JoinsBaseAndSubWithEitherSeparator)
{
    const std::string base = Root().string();
    // The pairs cover a joint with no separator, one with two slashes, one with two backslashes,
    // and an empty sub, where the base alone names the folder to delete.
    const std::pair<std::string, std::string> inputs[] = {
        {base, "one"},
        {base + "/", "/two/"},
        {base + "\\", "\\three\\"},
        {base + "/four", ""},
    };
    for (const char* name : {"one", "two", "three", "four"})
        fs::create_directories(Root() / name / "inner");
    for (const auto& [b, sub] : inputs)
        EXPECT_EQ(DeleteDirectoryTree(b, sub), 0) << b << " + " << sub;
    for (const char* name : {"one", "two", "three", "four"})
        EXPECT_FALSE(fs::exists(Root() / name)) << name;
}

TEST_F(DirectoryTreeTest, AMissingFolderIsPathNotFound)
{
    EXPECT_EQ(DeleteDirectoryTree(Root().string(), "nothing"), kDirectoryTreeNotFound);
    // Two empty parts name no folder, and the result is the same code as for a missing one.
    EXPECT_EQ(DeleteDirectoryTree("", ""), kDirectoryTreeNotFound);
    WriteFile(Root() / "file");
    EXPECT_EQ(DeleteDirectoryTree(Root().string(), "file"), ENOTDIR);
    EXPECT_TRUE(fs::exists(Root() / "file"));
}

TEST_F(DirectoryTreeTest, LinksAreRemovedNotFollowed)
{
    const fs::path outside = Root() / "outside";
    fs::create_directories(outside);
    WriteFile(outside / "precious");
    fs::create_directories(Root() / "tree");
    // One link lies inside the tree to be deleted, the other is itself the target. Both lead to
    // outside, so the file precious shows whether a deletion went through a link.
    fs::create_directory_symlink(outside, Root() / "tree/link");
    fs::create_directory_symlink(outside, Root() / "link-to-outside");

    EXPECT_EQ(DeleteDirectoryTree(Root().string(), "tree"), 0);
    // symlink_status looks at the entry itself. Calling exists() on the path alone would follow a
    // link and report a dangling one as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Root() / "tree")));
    // The folder named itself a link: refused, nothing behind it touched.
    EXPECT_NE(DeleteDirectoryTree(Root().string(), "link-to-outside"), 0);
    EXPECT_TRUE(fs::exists(outside / "precious"));
}

TEST_F(DirectoryTreeTest, DotNamesAreRefusedUntouched)
{
    fs::create_directories(Root() / "a");
    WriteFile(Root() / "kept");
    // Resolved, a/.. is the root folder with the file kept in it, and "." is the root folder
    // itself, so obeying either name would delete far more than the named folder.
    EXPECT_EQ(DeleteDirectoryTree((Root() / "a").string(), ".."), EINVAL);
    EXPECT_EQ(DeleteDirectoryTree(Root().string(), "."), EINVAL);
    EXPECT_TRUE(fs::exists(Root() / "kept"));
    EXPECT_TRUE(fs::exists(Root() / "a"));
}

TEST_F(DirectoryTreeUnprivilegedTest, UndeletableEntriesMakeTheFinalRemovalFail)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root deletes from read-only folders";
    const fs::path tree = Root() / "tree";
    fs::create_directories(tree / "locked");
    WriteFile(tree / "locked/stuck");
    WriteFile(tree / "loose");
    // Removing an entry needs write permission on the folder that holds it. Mode 0555 on locked
    // thus protects stuck, while loose lies in the writable tree and can still go.
    ASSERT_EQ(chmod((tree / "locked").c_str(), 0555), 0);
    // The code is that of removing the non-empty folder at the end, not the EACCES met at stuck.
    EXPECT_EQ(DeleteDirectoryTree(Root().string(), "tree"), ENOTEMPTY);
    EXPECT_FALSE(fs::exists(tree / "loose")); // went on past the stuck entry
    EXPECT_TRUE(fs::exists(tree / "locked/stuck"));
}
