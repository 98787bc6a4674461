/*
 * Checks a named lock that is kept as a file in the runtime folder, within one process and between
 * processes. IsHeld and AlreadyExists are read together: when both are false the lock could not be
 * made, and Error tells why. The folder is looked up when a NamedMutex is built, so tests set up
 * IsolatedFolders and the environment before that. The last two tests depend on permission bits
 * and skip themselves for root.
 */
#include "platform/named_mutex.h"

#include "platform/folders.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

const char* const kInstanceName = "VEX-OBN QX4-XEVVAVEZEVU-Default";

constexpr auto kChildTime = std::chrono::seconds(30); // a bound for a loaded machine

// Runs the function in a child process; its exit code, -1 when it did not end by itself.
int InChild(const std::function<int()>& function)
{
    testsupport::ChildProcess child(function);
    // An exit code lies between 0 and 255, so -1 cannot be mistaken for one.
    return child.WaitForExit(kChildTime).value_or(-1);
}

} // namespace

TEST(NamedMutex, SecondHolderLearnsThatItExists)
{
    testsupport::IsolatedFolders folders;
    {
        // The inner scope ends the life of all these holders before the name is taken again below.
        NamedMutex first(kInstanceName);
        EXPECT_TRUE(first.IsHeld());
        EXPECT_FALSE(first.AlreadyExists());
        EXPECT_EQ(first.LockFilePath().parent_path(), RuntimeFolder());

        // The second object lives in the same process, so the lock must count between objects too.
        // A POSIX record lock belongs to the whole process and would not clash here.
        NamedMutex second(kInstanceName);
        EXPECT_TRUE(second.AlreadyExists());
        EXPECT_FALSE(second.IsHeld());

        NamedMutex other(std::string(kInstanceName) + "-Desktop2");
        EXPECT_FALSE(other.AlreadyExists());

        // Another process sees it too.
        EXPECT_EQ(InChild([] { return NamedMutex(kInstanceName).AlreadyExists() ? 7 : 0; }), 7);

        // Moving keeps the lock.
        NamedMutex moved(std::move(first));
        EXPECT_TRUE(moved.IsHeld());
        // The temporary is a further contender: it still finds the name taken although the object
        // that took it has been moved from.
        EXPECT_TRUE(NamedMutex(kInstanceName).AlreadyExists());
    }
    // Released with the object.
    NamedMutex again(kInstanceName);
    EXPECT_TRUE(again.IsHeld());
    EXPECT_FALSE(again.AlreadyExists());
}

TEST(NamedMutex, AnEndedOrCrashedHolderLeavesNoLockBehind)
{
    testsupport::IsolatedFolders folders;
    // The child takes the name and dies without running any destructor.
    EXPECT_EQ(InChild([] {
                  // Allocated and not deleted, and abort runs no destructors, so only the end of
                  // the process can free the name.
                  auto* held = new NamedMutex(kInstanceName);
                  // Returning 1 here would make the expected -1 fail, so -1 shows that the child
                  // held the name when it died.
                  if (!held->IsHeld())
                      return 1;
                  std::abort();
              }),
              -1);
    EXPECT_EQ(InChild([] {
                  // A static object lives until the process exits, so this child ends normally
                  // while it still holds the name. Its 0 also shows that the crashed child left
                  // the name free.
                  static NamedMutex held(kInstanceName);
                  return held.IsHeld() ? 0 : 1;
              }),
              0);
    NamedMutex now(kInstanceName);
    EXPECT_TRUE(now.IsHeld());
    EXPECT_FALSE(now.AlreadyExists());
}

TEST(NamedMutex, LockFileNamesAreSafeAndDistinct)
{
    // Several names would fall together under a simple rule: "a b", "a_b" and "a/b" if each odd
    // character became "_", "a b" and "a%20b" if escapes were not escaped themselves. The two
    // names of 1000 characters differ only in the last one, so cutting them short would merge
    // them.
    const std::string names[] = {kInstanceName,
                                 "a b",
                                 "a_b",
                                 "a%20b",
                                 "a/b",
                                 "../etc/passwd",
                                 ".",
                                 "..",
                                 "",
                                 std::string(1000, 'x'),
                                 std::string(999, 'x') + "y",
                                 "\xC3\xA4\n\t"};
    std::set<std::string> files;
    for (const auto& name : names) {
        const std::string file = NamedMutex::LockFileName(name);
        EXPECT_EQ(file, NamedMutex::LockFileName(name)) << "deterministic";
        // 255 bytes is the usual limit for a file name on Linux, so the long names must be
        // shortened.
        EXPECT_LE(file.size(), 255u);
        EXPECT_EQ(file.find('/'), std::string::npos) << file;
        // Rules out "." and "..", which name folders, and hidden files.
        EXPECT_NE(file.front(), '.');
        for (const char c : file)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                        std::string_view("-_.%~").find(c) != std::string_view::npos)
                << file;
        files.insert(file);
    }
    // The set drops duplicates, so the 12 names must leave 12 different files.
    EXPECT_EQ(files.size(), std::size(names));
}

TEST(NamedMutex, ABrokenRuntimeFolderLetsTheProgramStart)
{
    testsupport::IsolatedFolders folders;
    // A plain file stands where the path needs a folder. Creating "sub" below it fails with
    // ENOTDIR even for root, whom permission bits would not stop.
    const auto blocker = folders.Root() / "file";
    {
        std::FILE* f = std::fopen(blocker.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (blocker / "sub").string());
    NamedMutex mutex(kInstanceName);
    // A lock that cannot be made is not reported as another instance, so a caller that quits on
    // AlreadyExists still starts.
    EXPECT_FALSE(mutex.AlreadyExists());
    EXPECT_FALSE(mutex.IsHeld());
    EXPECT_EQ(mutex.Error(), "The lock folder \"" + (blocker / "sub").string() + "\" cannot be created (" +
                                 std::to_string(ENOTDIR) + ": " + std::strerror(ENOTDIR) + ").");
}

TEST(NamedMutex, WithoutRuntimeFolderTheLocksLiveInAFolderOfTheUser)
{
    testsupport::IsolatedFolders folders;
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    // The folder name carries the effective user id, for example qx4-1000 for user 1000, so two
    // users do not meet in one folder.
    const std::filesystem::path own = TempFolder() / ("qx4-" + std::to_string(::geteuid()));
    NamedMutex mutex(kInstanceName);
    EXPECT_TRUE(mutex.IsHeld());
    EXPECT_EQ(mutex.Error(), "");
    EXPECT_EQ(mutex.LockFilePath().parent_path(), own);
    struct stat info {};
    // lstat does not follow a link, so a link to a suitable folder would not pass for the folder
    // itself.
    ASSERT_EQ(::lstat(own.c_str(), &info), 0);
    // The mask removes the file type and keeps the permission and special bits; the mode must be
    // exactly 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST(NamedMutex, ALockFolderOthersCouldWriteInIsRefusedWithItsName)
{
    testsupport::IsolatedFolders folders;
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    const std::filesystem::path own = TempFolder() / ("qx4-" + std::to_string(::geteuid()));
    // The link's target is itself a private folder of this user, so the link alone can be the
    // reason for the refusal.
    const std::filesystem::path elsewhere = folders.Root() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"open to everybody",
         [&] {
             std::filesystem::create_directory(own);
             ::chmod(own.c_str(), 0777);
         }},
        {"a link to a folder",
         [&] {
             std::filesystem::create_directory_symlink(elsewhere, own);
         }},
        {"a plain file",
         [&] {
             std::FILE* f = std::fopen(own.c_str(), "w");
             std::fclose(f);
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // Clears what the round before left. For a link this removes the link and not its target,
        // and a path that does not exist is no error.
        std::filesystem::remove_all(own);
        make();
        NamedMutex mutex(kInstanceName);
        EXPECT_FALSE(mutex.AlreadyExists());
        EXPECT_FALSE(mutex.IsHeld());
        EXPECT_EQ(mutex.Error(), "The lock folder \"" + own.string() +
                                     "\" is not a folder of this user closed to others; it is not used.");
    }
    std::filesystem::remove_all(own);
}

// scripts/test runs every *Unprivileged* suite again as an ordinary user.
TEST(NamedMutexUnprivilegedTest, AnUnwritableLockFolderIsAnErrorAndNotAnotherInstance)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes in any folder";
    testsupport::IsolatedFolders folders;
    const std::filesystem::path runtime = RuntimeFolder();
    // Mode 0500 lets the owner list and enter the folder but create nothing in it.
    ASSERT_EQ(::chmod(runtime.c_str(), 0500), 0);
    // Built while the folder is read-only; the mode is put back before the checks, so the folder
    // can be cleaned up even if one fails.
    NamedMutex mutex(kInstanceName);
    ::chmod(runtime.c_str(), 0700);
    EXPECT_FALSE(mutex.AlreadyExists());
    EXPECT_FALSE(mutex.IsHeld());
    EXPECT_EQ(mutex.Error(), "The lock file \"" + mutex.LockFilePath().string() + "\" cannot be created (" +
                                 std::to_string(EACCES) + ": " + std::strerror(EACCES) + ").");
}

TEST(NamedMutexUnprivilegedTest, ALockFileWeMayNotOpenCountsAsAnotherHolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root opens any file";
    testsupport::IsolatedFolders folders;
    const std::filesystem::path file = RuntimeFolder() / NamedMutex::LockFileName(kInstanceName);
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // With mode 0 even the owner may not open the file. Access is denied as in the test above, but
    // here the file exists, which is taken as the sign of another holder and leaves no error text.
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    NamedMutex mutex(kInstanceName);
    EXPECT_TRUE(mutex.AlreadyExists());
    EXPECT_EQ(mutex.Error(), "");
}
