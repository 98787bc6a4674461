#include "platform/file_write_lock.h"

#include "platform/unique_fd.h"
#include "support/child_process.h"
#include "support/gate_pipe.h"
#include "support/refused_file_locks.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::FileLockCalls;
using platform::FileWriteLock;

using testsupport::kNoFolderLock;
using testsupport::kNoLockAtAll;

using Gate = testsupport::GatePipe;

// Another program that takes the lock of `file`, says "held" and does `then`
// before it lets go.
int HoldLock(const fs::path& file, const FileLockCalls& calls, const std::function<void()>& then)
{
    const FileWriteLock lock(file, 10s, calls);
    if (lock.GetState() != FileWriteLock::State::Held)
        return 2;
    std::cout << "held" << std::endl;
    then();
    return 0;
}

class FileWriteLockTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    fs::path file = dir.Path() / "shared.data";
};

// On a share whose folders refuse flock, the lock file beside the file still
// keeps two programs apart; once the holder ends, the lock is free.
TEST_F(FileWriteLockTest, OnAShareWhoseFoldersTakeNoFlockTwoProgramsStillExcludeEachOther)
{
    const Gate gate;
    testsupport::ChildProcess other([&] { return HoldLock(file, kNoFolderLock, [&] { gate.Wait(); }); });
    ASSERT_TRUE(other.WaitForOutput("held", 30s)) << other.Stderr();
    {
        const FileWriteLock lock(file, 200ms, kNoFolderLock);
        EXPECT_EQ(lock.GetState(), FileWriteLock::State::Busy);
    }
    gate.LetGo();
    EXPECT_EQ(other.WaitForExit(30s), 0);
    const FileWriteLock lock(file, 10s, kNoFolderLock);
    EXPECT_EQ(lock.GetState(), FileWriteLock::State::Held);
    // A program of the previous version saves there without any lock.
    EXPECT_FALSE(lock.ExcludesPreviousVersion());
}

TEST_F(FileWriteLockTest, WhereNoLockCanBeHadItSaysWhy)
{
    const FileWriteLock lock(file, 10s, kNoLockAtAll);
    EXPECT_EQ(lock.GetState(), FileWriteLock::State::Unsupported);
    EXPECT_EQ(lock.Error(), ENOLCK);
    const FileWriteLock inMissingFolder(dir.Path() / "missing" / "x.ini", 10s);
    EXPECT_EQ(inMissingFolder.GetState(), FileWriteLock::State::Unsupported);
    EXPECT_EQ(inMissingFolder.Error(), ENOENT);
}

// A program of the previous version locks the folder with flock: the two
// versions keep each other out both ways.
TEST_F(FileWriteLockTest, AProgramOfThePreviousVersionAndThisOneExcludeEachOther)
{
    const auto lockFolderAsBefore = [&] {
        const platform::UniqueFd folder(::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return ::flock(folder.Get(), LOCK_EX | LOCK_NB) == 0;
    };
    {
        const Gate gate;
        testsupport::ChildProcess previous([&] {
            const platform::UniqueFd folder(::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (::flock(folder.Get(), LOCK_EX) != 0)
                return 2;
            std::cout << "held" << std::endl;
            gate.Wait();
            return 0;
        });
        ASSERT_TRUE(previous.WaitForOutput("held", 30s)) << previous.Stderr();
        const FileWriteLock lock(file, 200ms);
        EXPECT_EQ(lock.GetState(), FileWriteLock::State::Busy);
        gate.LetGo();
        EXPECT_EQ(previous.WaitForExit(30s), 0);
    }
    EXPECT_TRUE(FileWriteLock(file, 10s).ExcludesPreviousVersion());
    const Gate gate;
    testsupport::ChildProcess current(
        [&] { return HoldLock(file, platform::SystemFileLockCalls(), [&] { gate.Wait(); }); });
    ASSERT_TRUE(current.WaitForOutput("held", 30s)) << current.Stderr();
    EXPECT_FALSE(lockFolderAsBefore());
    gate.LetGo();
    EXPECT_EQ(current.WaitForExit(30s), 0);
    EXPECT_TRUE(lockFolderAsBefore());
}

// Each file has a lock of its own; the thread that holds one takes it (and
// that of another file of its folder) again at once, and its inner lock
// going leaves the outer one held.
TEST_F(FileWriteLockTest, EachFileHasItsOwnLockAndItsHolderTakesItAgain)
{
    const fs::path elsewhere = dir.Path() / "other" / "settings.ini";
    fs::create_directory(elsewhere.parent_path());
    const auto stateOnAnotherThread = [](const fs::path& path) {
        FileWriteLock::State state = FileWriteLock::State::Unsupported;
        std::thread([&] { state = FileWriteLock(path, 100ms).GetState(); }).join();
        return state;
    };

    const FileWriteLock outer(file, 10s);
    ASSERT_EQ(outer.GetState(), FileWriteLock::State::Held);
    EXPECT_EQ(stateOnAnotherThread(elsewhere), FileWriteLock::State::Held);
    {
        const FileWriteLock again(file, 10s);
        EXPECT_EQ(again.GetState(), FileWriteLock::State::Held);
        const FileWriteLock besideIt(dir.Path() / "settings.ini", 10s);
        EXPECT_EQ(besideIt.GetState(), FileWriteLock::State::Held);
        EXPECT_EQ(stateOnAnotherThread(file), FileWriteLock::State::Busy);
    }
    EXPECT_EQ(stateOnAnotherThread(file), FileWriteLock::State::Busy);
}

// A holder that gets on (runs) is waited for beyond the bound for one that
// stands still; one that is stopped, or waits for something else, is not.
TEST_F(FileWriteLockTest, AHolderThatGetsOnIsWaitedForAndOneThatStandsStillIsNot)
{
    constexpr auto kStillWait = 500ms;
    struct Case {
        const char* holder;
        bool stopped;
        bool waitsOnPipe;
        FileWriteLock::State expected;
    };
    for (const Case& c : {Case{"runs for three times the bound", false, false, FileWriteLock::State::Held},
                          Case{"is stopped while it runs", true, false, FileWriteLock::State::Busy},
                          Case{"waits for something else", false, true, FileWriteLock::State::Busy}}) {
        SCOPED_TRACE(c.holder);
        const Gate gate;
        testsupport::ChildProcess other([&] {
            return HoldLock(file, platform::SystemFileLockCalls(), [&] {
                if (c.waitsOnPipe) {
                    gate.Wait();
                    return;
                }
                const auto end = std::chrono::steady_clock::now() + 3 * kStillWait;
                while (std::chrono::steady_clock::now() < end) {}
            });
        });
        ASSERT_TRUE(other.WaitForOutput("held", 30s)) << other.Stderr();
        if (c.stopped)
            ::kill(other.Pid(), SIGSTOP);
        {
            const FileWriteLock lock(file, kStillWait);
            EXPECT_EQ(lock.GetState(), c.expected);
            if (lock.GetState() == FileWriteLock::State::Busy) {
                EXPECT_FALSE(lock.HolderGotOn());
                EXPECT_GE(lock.Waited(), kStillWait);
            }
        }
        if (c.stopped)
            ::kill(other.Pid(), SIGCONT);
        gate.LetGo();
        EXPECT_EQ(other.WaitForExit(30s), 0);
    }
}

// A lock file names its holder as "<pid> <host>"; anything else, or a
// holder of another machine, names none.
TEST(LockHolder, IsNamedOnlyByItsExactLineOfThisHost)
{
    struct Case {
        std::string_view text;
        long pid;
    };
    for (const Case& c :
         {Case{"1234 host\n", 1234}, Case{"1234 host\nmore", 1234}, Case{"1234 other\n", 0}, Case{"1234 host", 0},
          Case{"12a4 host\n", 0}, Case{" host\n", 0}, Case{"", 0}, Case{"-5 host\n", 0}, Case{"1234567890 host\n", 0},
          Case{"1234  host\n", 0}, Case{"01234 host\n", 0}}) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(platform::ParseLockHolder(c.text, "host"), c.pid);
    }
}

} // namespace
