#include "platform/file_io.h"

#include "platform/ini_file.h"
#include "support/child_process.h"
#include "support/killed_writes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::ReadStatus;

// Generous for a loaded machine; a blocking open or an endless read never ends.
constexpr auto kBound = std::chrono::seconds(20);

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file of the given size that takes no disk space.
void MakeSparseFile(const fs::path& path, off_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// Runs the call on a thread of its own so that a hang fails the test instead
// of stopping it; a hung thread is left behind (the test has failed anyway).
template <class Call>
auto WithinBound(Call call)
{
    auto task = std::make_shared<std::packaged_task<decltype(call())()>>(std::move(call));
    auto result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    EXPECT_EQ(result.wait_for(kBound), std::future_status::ready) << "the call did not come back";
    return result.get();
}

struct Case {
    const char* name;
    ReadStatus expected;
};

class FileIoTest : public ::testing::Test {
protected:
    // Makes the kind of file the case names and returns its path.
    fs::path Make(const std::string& kind)
    {
        const fs::path path = dir.Path() / kind;
        if (kind == "regular")
            WriteFile(path, "[S]\nK=1\n");
        else if (kind == "fifo")
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else if (kind == "dev-zero-link")
            fs::create_symlink("/dev/zero", path);
        else if (kind == "sparse-over-limit")
            MakeSparseFile(path, static_cast<off_t>(platform::kMaxReadFileSize) + 1);
        else if (kind == "exactly-at-limit")
            MakeSparseFile(path, static_cast<off_t>(platform::kMaxReadFileSize));
        else if (kind == "folder")
            fs::create_directory(path);
        return path;
    }

    testsupport::TempDir dir;
};

TEST_F(FileIoTest, OnlyRegularFilesUpToTheLimitAreRead)
{
    const Case cases[] = {
        {"regular", ReadStatus::Ok},
        {"missing", ReadStatus::Missing},
        {"folder", ReadStatus::Failed},
        {"fifo", ReadStatus::NotRegular},
        {"dev-zero-link", ReadStatus::NotRegular},
        {"sparse-over-limit", ReadStatus::TooLarge},
        {"exactly-at-limit", ReadStatus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Make(c.name);
        const auto [status, size] = WithinBound([path] {
            std::string bytes;
            const ReadStatus got = platform::ReadWholeFile(path, bytes);
            return std::pair(got, bytes.size());
        });
        EXPECT_EQ(status, c.expected);
        if (status != ReadStatus::Ok) {
            EXPECT_EQ(size, 0u);
        }
        EXPECT_EQ(platform::CheckReadableFile(path), c.expected);
        // The start of a file is read whatever its size.
        const auto [startStatus, start] = WithinBound([path] {
            std::string bytes;
            const ReadStatus got = platform::ReadFileStart(path, 4, bytes);
            return std::pair(got, bytes);
        });
        EXPECT_EQ(startStatus, c.expected == ReadStatus::TooLarge ? ReadStatus::Ok : c.expected);
        if (c.name == std::string("regular")) {
            EXPECT_EQ(start, "[S]\n");
        }
    }
}

TEST_F(FileIoTest, ARefusedFileIsNamedInItsMessage)
{
    const fs::path path = Make("fifo");
    EXPECT_NE(platform::ReadRefusalMessage(path, ReadStatus::NotRegular).find("\"" + path.string() + "\""),
              std::string::npos);
    EXPECT_NE(platform::ReadRefusalMessage(path, ReadStatus::TooLarge).find("64 MiB"), std::string::npos);
    EXPECT_EQ(platform::ReadRefusalMessage(path, ReadStatus::Missing), "");
}

TEST_F(FileIoTest, ARefusedFileIsQuotedOnItsLineAndInItsDirection)
{
    struct Case {
        std::string name;
        std::string quoted;
    };
    const Case cases[] = {
        {"list\nsecond line.SSW", "list?second line.SSW"},
        {"settings\u202Etad.ini", "settings?tad.ini"},
        {"\x1b]0;title\x07.ini", "?]0;title?.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        for (const ReadStatus status : {ReadStatus::NotRegular, ReadStatus::TooLarge}) {
            const std::string message = platform::ReadRefusalMessage(fs::path("/data") / c.name, status);
            EXPECT_TRUE(message.starts_with("The file \"/data/" + c.quoted + "\" is ")) << message;
        }
    }
}

TEST_F(FileIoTest, ProfileReadsAndWritesNeverBlockOnNorReplaceAPipeOrDevice)
{
    // A whole-file write may replace a huge regular file (saving the settings
    // store does); a pipe or a device is never replaced.
    for (const std::string kind : {"fifo", "dev-zero-link", "sparse-over-limit"}) {
        SCOPED_TRACE(kind);
        const fs::path path = Make(kind);
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        EXPECT_EQ(WithinBound([path] { return platform::GetProfileInt(path, "S", "K", 7); }), 7);
        EXPECT_FALSE(WithinBound([path] { return platform::WriteProfileString(path, "S", "K", "1"); }));
        if (kind != "sparse-over-limit") {
            EXPECT_FALSE(WithinBound([path] { return platform::WriteFileAtomically(path, "x"); }));
        }
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

TEST_F(FileIoTest, DanglingLinksAreToldFromMissingFiles)
{
    fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "dangling");
    fs::create_symlink("/dev/zero", dir.Path() / "to-device");
    EXPECT_TRUE(platform::IsDanglingSymbolicLink(dir.Path() / "dangling"));
    EXPECT_FALSE(platform::IsDanglingSymbolicLink(dir.Path() / "to-device"));
    EXPECT_FALSE(platform::IsDanglingSymbolicLink(dir.Path() / "nowhere"));
}

// A file the operator chose replaces a link at its path, never what the link
// points to; a file there keeps its mode, a folder is never replaced.
TEST_F(FileIoTest, AChosenFileReplacesALinkAndNeverWritesThroughIt)
{
    const fs::path victim = dir.Path() / "victim.txt";
    WriteFile(victim, "not yours");
    const fs::path link = dir.Path() / "link.DAT";
    fs::create_symlink(victim, link);
    const fs::path dangling = dir.Path() / "dangling.DAT";
    const fs::path nowhere = dir.Path() / "nowhere.txt";
    fs::create_symlink(nowhere, dangling);
    for (const fs::path& path : {link, dangling}) {
        ASSERT_TRUE(platform::WriteChosenFile(path, "copied")) << path;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << path;
        EXPECT_EQ(ReadWhole(path), "copied") << path;
    }
    EXPECT_EQ(ReadWhole(victim), "not yours");
    EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));

    const fs::path kept = dir.Path() / "kept.DAT";
    WriteFile(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    ASSERT_TRUE(platform::WriteChosenFile(kept, "new"));
    EXPECT_EQ(ReadWhole(kept), "new");
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0640));

    const fs::path folder = dir.Path() / "folder";
    fs::create_directory(folder);
    EXPECT_FALSE(platform::WriteChosenFile(folder, "x"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 5); // no temporary file left
}

// A file the operator chose that replaces another keeps its owner, group and
// mode where this process may give them, and says what it could not keep: an
// owner only an administrator may give, other names (hard links) of the old
// file, which keep the old content as the write stays a whole new file.
TEST_F(FileIoTest, AReplacedChosenFileKeepsItsOwnerAndSaysWhatItCouldNotKeep)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs an administrator";
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNogroup = 65534;
    const fs::path owned = dir.Path() / "owned.Q4P";
    WriteFile(owned, "old");
    ASSERT_EQ(::chown(owned.c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(::chmod(owned.c_str(), 0640), 0);
    std::string notKept = "stale";
    ASSERT_TRUE(platform::WriteChosenFile(owned, "new", &notKept));
    struct stat info {};
    ASSERT_EQ(::stat(owned.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNogroup);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(notKept, "");
    EXPECT_EQ(ReadWhole(owned), "new");

    // A hard link of the file keeps the old content, and that is said.
    const fs::path other = dir.Path() / "other name.Q4P";
    fs::create_hard_link(owned, other);
    ASSERT_TRUE(platform::WriteChosenFile(owned, "newer", &notKept));
    EXPECT_EQ(ReadWhole(owned), "newer");
    EXPECT_EQ(ReadWhole(other), "new");
    EXPECT_NE(notKept.find("had 1 other name (a hard link), which keeps the old content"), std::string::npos)
        << notKept;

    // A user who may not give the file back to its owner says so.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const fs::path rootsFile = dir.Path() / "root's.Q4P";
    WriteFile(rootsFile, "root's");
    ASSERT_EQ(::chmod(rootsFile.c_str(), 0644), 0);
    testsupport::ChildProcess writer([&] {
        if (::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)
            return 2;
        std::string said;
        if (!platform::WriteChosenFile(rootsFile, "nobody's", &said))
            return 3;
        return ::write(STDOUT_FILENO, said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 4;
    });
    ASSERT_EQ(writer.WaitForExit(kBound), 0) << writer.Stderr();
    EXPECT_EQ(ReadWhole(rootsFile), "nobody's");
    EXPECT_EQ(writer.Stdout(), "The file \"" + rootsFile.string() +
                                   "\" now belongs to nobody:nogroup, no longer to root:root: only an administrator "
                                   "may give a file to another user, and a user only to a group of their own.");
}

// A name as long as a file name may be (255 bytes) is written, its
// temporary name being shorter; its leftovers are swept as any.
TEST_F(FileIoTest, AFileOfTheLongestNameIsWrittenAndItsLeftoversSwept)
{
    for (const std::size_t length : {233u, 255u}) {
        const fs::path target = dir.Path() / (std::string(length - 4, 'n') + ".TXT");
        SCOPED_TRACE(length);
        EXPECT_LE(platform::TemporaryPrefix(target).size() + 22, 255u);
        EXPECT_EQ(platform::CheckChosenPath(target), platform::ChosenPathState::Writable);
        const fs::path leftover = testsupport::PlaceKilledWriteLeftover(target, 1);
        ASSERT_TRUE(platform::WriteChosenFile(target, "long")) << std::strerror(errno);
        EXPECT_EQ(ReadWhole(target), "long");
        EXPECT_FALSE(fs::exists(leftover));
        ASSERT_TRUE(platform::WriteFileAtomically(target, "longer")) << std::strerror(errno);
        EXPECT_EQ(ReadWhole(target), "longer");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

// What is at a chosen path is looked at before any work is done for it: a
// folder, a pipe or a device there is refused at once.
TEST_F(FileIoTest, AChosenPathIsLookedAtBeforeTheWork)
{
    const fs::path link = dir.Path() / "link";
    fs::create_symlink("/dev/null", link);
    const std::pair<fs::path, platform::ChosenPathState> cases[] = {
        {Make("regular"), platform::ChosenPathState::Writable},
        {dir.Path() / "new.txt", platform::ChosenPathState::Writable},
        {link, platform::ChosenPathState::Writable}, // the link is replaced, the device never opened
        {Make("folder"), platform::ChosenPathState::Folder},
        {Make("fifo"), platform::ChosenPathState::NotAFile},
        {"/dev/null", platform::ChosenPathState::NotAFile},
        {dir.Path() / "missing" / "new.txt", platform::ChosenPathState::CannotCreate},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(platform::CheckChosenPath(path), expected) << path;
}

} // namespace

// A program killed while it replaces a file leaves the old content or the new,
// never a part of either, under the file's name.
TEST(FileIo, KilledWhileWritingLeavesAWholeFile)
{
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "notes.txt";
    const std::string older(1 << 20, 'o');
    const std::string newer(1 << 20, 'n');
    ASSERT_TRUE(platform::WriteFileAtomically(path, older));
    testsupport::ChildProcess writer([&] {
        for (int n = 0;; ++n) {
            if (!platform::WriteFileAtomically(path, n % 2 == 0 ? newer : older))
                return 2;
            if (n == 3 && write(STDOUT_FILENO, "busy\n", 5) != 5)
                return 3;
        }
    });
    ASSERT_TRUE(writer.Started());
    ASSERT_TRUE(writer.WaitForOutput("busy", std::chrono::seconds(30))) << writer.Stderr();
    writer.Stop(SIGKILL, std::chrono::seconds(10));
    std::ifstream file(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(content == older || content == newer) << "a file of " << content.size() << " bytes";
}

// Each write sweeps away what killed writes of its own file left, and nothing
// else: not the temporary files of other files, of other hosts, of a writer
// that still holds its file, nor a link or a folder under such a name. A
// file the operator chose sweeps those of other files too.
TEST(FileIo, AWriteSweepsOnlyWhatKilledWritesOfItsOwnFileLeft)
{
    testsupport::TempDir dir;
    const fs::path target = dir.Path() / "export.QX4";
    const std::string prefix = platform::TemporaryPrefix(target);
    const std::vector<fs::path> swept = {
        testsupport::PlaceKilledWriteLeftover(target, 0),
        testsupport::PlaceKilledWriteLeftover(target, 1),
    };
    std::string otherHost = prefix;
    otherHost[otherHost.size() - 2] = otherHost[otherHost.size() - 2] == '0' ? '1' : '0';
    std::vector<fs::path> kept = {
        testsupport::PlaceKilledWriteLeftover(dir.Path() / "thesis.odt", 1),
        testsupport::PlaceKilledWriteLeftover(dir.Path() / ".bashrc"),
        dir.Path() / (otherHost + "4194305-0"),
        dir.Path() / (prefix + "4194305-x"),
        dir.Path() / (prefix + "4194305"),
        dir.Path() / "user.txt",
    };
    for (const fs::path& file : {kept[2], kept[3], kept[4], kept[5]})
        WriteFile(file, "not a leftover");
    const fs::path hardLink = dir.Path() / (prefix + "4194305-2");
    fs::create_hard_link(dir.Path() / "user.txt", hardLink);
    const fs::path symbolicLink = dir.Path() / (prefix + "4194305-3");
    fs::create_symlink("user.txt", symbolicLink);
    const fs::path folder = dir.Path() / (prefix + "4194305-4");
    fs::create_directory(folder);
    kept.insert(kept.end(), {hardLink, symbolicLink, folder});
    // A writer that holds its file, whatever its process id means here (one of
    // another PID namespace) and however long ago it last wrote.
    const fs::path held = testsupport::PlaceKilledWriteLeftover(target, 5);
    testsupport::ChildProcess writer([&] {
        const int fd = ::open(held.c_str(), O_RDONLY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(STDOUT_FILENO, "held\n", 5) != 5)
            return 2;
        ::pause();
        return 0;
    });
    ASSERT_TRUE(writer.WaitForOutput("held", kBound)) << writer.Stderr();

    ASSERT_TRUE(platform::WriteFileAtomically(target, "export"));
    for (const fs::path& file : swept)
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
    for (const fs::path& file : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << file;
    EXPECT_EQ(ReadWhole(dir.Path() / "user.txt"), "not a leftover");
    EXPECT_TRUE(fs::exists(held));

    // A file the operator chose sweeps what killed writes of every file in its
    // folder left (a copy killed half-way leaves its temporary file only until
    // the next write there), and nothing else.
    const std::vector<fs::path> others = {kept[0], kept[1]};
    kept.erase(kept.begin(), kept.begin() + 2);
    ASSERT_TRUE(platform::WriteChosenFile(dir.Path() / "notes.txt", "notes"));
    for (const fs::path& file : others)
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
    for (const fs::path& file : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << file;
    EXPECT_TRUE(fs::exists(held));

    // Once its writer is gone, the next write takes it away.
    writer.Stop(SIGKILL, kBound);
    ASSERT_TRUE(platform::WriteFileAtomically(target, "export"));
    EXPECT_FALSE(fs::exists(held));
}

namespace {

// Saves the target ten times: then the leftovers are gone, and the folder
// holds that many files.
void SaveTenTimes(const fs::path& target, const std::vector<fs::path>& leftovers, long filesLeft)
{
    for (int save = 0; save < 10; ++save)
        ASSERT_TRUE(platform::WriteFileAtomically(target, "export"));
    for (const fs::path& file : leftovers)
        EXPECT_FALSE(fs::exists(file)) << file;
    const fs::path folder = target.parent_path();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), filesLeft);
}

} // namespace

// A sweep looks at a bounded number of names and files per save, and the next
// save's sweep goes on where it stopped: leftovers behind many names it cannot
// take (the files of live writes) or behind a crowd of other names are all gone
// after a few saves, and the files of the live writes stay.
TEST(FileIo, LeftoversBehindManyOtherNamesAreSweptWithinAFewSaves)
{
    const struct {
        const char* name;
        int held;
        int others;
    } cases[] = {
        {"behind the files of live writes", 200, 0},
        {"in a crowded folder", 0, 45000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path target = dir.Path() / "export.QX4";
        std::vector<fs::path> leftovers;
        for (int n = 0; n < 10; ++n)
            leftovers.push_back(testsupport::PlaceKilledWriteLeftover(target, n));
        for (int n = 0; n < c.others; ++n) {
            const int fd =
                ::open((dir.Path() / ("file" + std::to_string(n))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        // A process whose writes of the file are all in progress.
        const std::string heldPrefix = (dir.Path() / platform::TemporaryPrefix(target)).string();
        testsupport::ChildProcess writer([&] {
            for (int n = 0; n < c.held; ++n) {
                const std::string name = heldPrefix + std::to_string(::getpid()) + "-" + std::to_string(n);
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                    return 2;
            }
            if (::write(STDOUT_FILENO, "held\n", 5) != 5)
                return 2;
            ::pause();
            return 0;
        });
        ASSERT_TRUE(writer.WaitForOutput("held", kBound)) << writer.Stderr();

        SaveTenTimes(target, leftovers, 1 + c.held + c.others);
    }
}

// Another user's leftovers in a shared folder, which the sweep cannot open:
// they stay, and the leftovers behind them go.
TEST(FileIoUnprivilegedTest, LeftoversBehindFilesTheSweepCannotOpenAreSwept)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root opens any file";
    testsupport::TempDir dir;
    const fs::path target = dir.Path() / "export.QX4";
    std::vector<fs::path> leftovers;
    for (int n = 0; n < 10; ++n)
        leftovers.push_back(testsupport::PlaceKilledWriteLeftover(target, n));
    for (int n = 0; n < 200; ++n)
        fs::permissions(testsupport::PlaceKilledWriteLeftover(target, 100 + n), fs::perms::none);
    SaveTenTimes(target, leftovers, 1 + 200);
}

// A sweep never takes the file of a write in progress, even one it meets
// between the file's creation and its lock.
TEST(FileIo, SweepsNeverTakeTheFileOfAWriteInProgress)
{
    testsupport::TempDir dir;
    const fs::path target = dir.Path() / "book.csv";
    testsupport::ChildProcess sweeper([&]() -> int {
        for (;;)
            platform::RemoveInterruptedWrites(target);
    });
    ASSERT_TRUE(sweeper.Started());
    for (int n = 0; n < 300; ++n)
        ASSERT_TRUE(platform::WriteFileAtomically(target, std::to_string(n))) << n << ": " << std::strerror(errno);
    sweeper.Stop(SIGKILL, kBound);
    EXPECT_EQ(ReadWhole(target), "299");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}
