// Whole-file reads of a file that another process writes meanwhile: what is
// taken is one whole state of the file or nothing, and the reader lives
// whatever the other process does to the file.
#include "platform/file_io.h"

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace whole_file_read_test {
namespace {

namespace fs = std::filesystem;
using platform::ReadStatus;

// Generous for a loaded machine; what the tests wait for normally comes at once.
constexpr auto kBound = std::chrono::seconds(20);
// Longer than a test runs: a read made without a lease is taken only once the
// file stood still this long, so it always meets a writer still at work.
constexpr auto kLongSettle = std::chrono::milliseconds(60000);

// The file as a changer leaves it: size bytes of one letter.
struct FileState {
    char letter;
    std::size_t size;
    std::string Bytes() const { return std::string(size, letter); }
};

// Puts the open file in the state as an in-place writer does: writes over it
// from the start, then cuts it to its size.
bool WriteState(int fd, FileState state)
{
    const std::string bytes = state.Bytes();
    return ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
           ::ftruncate(fd, static_cast<off_t>(state.size)) == 0;
}

// "4194304 bytes: 2097152 'b', then 'a'": what a failed read took.
std::string Describe(const std::string& bytes)
{
    const std::size_t run = bytes.find_first_not_of(bytes.empty() ? '\0' : bytes[0]);
    std::string text = std::to_string(bytes.size()) + " bytes";
    if (!bytes.empty())
        text += ": " + std::to_string(run == std::string::npos ? bytes.size() : run) + " '" + bytes[0] + "'";
    if (run != std::string::npos)
        text += std::string(", then '") + bytes[run] + "'";
    return text;
}

// A read on a thread of its own, and where that thread is meanwhile.
struct ThreadRead {
    std::atomic<pid_t> tid{0};
    std::atomic<bool> done{false};
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
};

// Shared with the thread, so that a read that never ends fails the test
// without taking it down.
std::shared_ptr<ThreadRead> StartRead(const fs::path& path, std::chrono::milliseconds settleTime)
{
    auto read = std::make_shared<ThreadRead>();
    std::thread([read, path, settleTime] {
        read->tid = static_cast<pid_t>(::gettid());
        read->status = platform::ReadWholeFile(path, read->bytes, platform::kMaxReadFileSize, settleTime);
        read->done = true;
    }).detach();
    return read;
}

// True when the thread is asleep: a read waits so for the file to settle, or
// between its attempts.
bool Sleeping(pid_t tid)
{
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    if (!(file >> number))
        return false; // "running"
#ifdef SYS_nanosleep
    if (number == SYS_nanosleep)
        return true;
#endif
    return number == SYS_clock_nanosleep;
}

// True when some process holds a lease on the file of that inode number, as
// /proc/locks shows it: "1: LEASE  ACTIVE    READ 4711 fd:01:123456 0 EOF".
bool LeaseHeldOn(ino_t inode)
{
    std::ifstream locks("/proc/locks");
    const std::string device = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find(" LEASE ") != std::string::npos && line.find(device) != std::string::npos)
            return true;
    return false;
}

TEST(FileIo, ReadStatesPrintByName)
{
    const std::pair<ReadStatus, const char*> cases[] = {
        {ReadStatus::Ok, "Ok"},
        {ReadStatus::Missing, "Missing"},
        {ReadStatus::Failed, "Failed"},
        {ReadStatus::NotRegular, "NotRegular"},
        {ReadStatus::TooLarge, "TooLarge"},
        {ReadStatus::Changed, "Changed"},
    };
    for (const auto& [status, name] : cases)
        EXPECT_EQ(::testing::PrintToString(status), name);
}

// A writer that holds the file open (so no read lease is granted) stops
// half-way through rewriting it, and goes on only once the read has gone as
// far as it can without the writer: finished, or asleep. The times of the
// file were set when the write began, before the read opened the file, and
// the half-written bytes hold still across the read: the read must still not
// take them, but the whole new state once the writer is done.
TEST(FileIo, AFileHalfWayThroughItsRewriteIsNeverTaken)
{
    const FileState before{'a', std::size_t{4} << 20};
    const FileState after{'b', before.size};
    const struct {
        const char* name;
        bool cutFirst;
        bool timeSetBack; // as a copy that keeps its source's time sets it
    } cases[] = {
        {"written over in place", false, false},
        {"cut, then written anew", true, false},
        {"written over, its modification time set an hour back", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path path = dir.Path() / "image.SSW";
        const int writer = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(writer, 0);
        ASSERT_TRUE(WriteState(writer, before));
        const std::string bytes = after.Bytes();
        const std::size_t half = bytes.size() / 2;
        if (c.cutFirst) {
            ASSERT_EQ(::ftruncate(writer, 0), 0);
        }
        ASSERT_EQ(::pwrite(writer, bytes.data(), half, 0), static_cast<ssize_t>(half));
        if (c.timeSetBack) {
            const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::futimens(writer, times), 0);
        }

        const auto read = StartRead(path, kLongSettle);
        ASSERT_TRUE(
            testsupport::WaitUntil([&] { return read->done || (read->tid != 0 && Sleeping(read->tid)); }, kBound));
        ASSERT_EQ(::pwrite(writer, bytes.data() + half, bytes.size() - half, static_cast<off_t>(half)),
                  static_cast<ssize_t>(bytes.size() - half));
        ::close(writer);

        ASSERT_TRUE(testsupport::WaitUntil([&] { return read->done.load(); }, kBound)) << "the read never ended";
        EXPECT_EQ(read->status, ReadStatus::Ok);
        EXPECT_TRUE(read->bytes == bytes) << "took " << Describe(read->bytes);
    }
}

// Another process opens the file for writing, touches it and copies other
// bytes over it, again and again, while this reader reads it under its lease:
// each of them breaks the lease. The reader lives (a signal the kernel sends
// for the break, or one sent from outside, does nothing to it), and every
// read it takes is one whole state.
TEST(FileIo, AReaderLivesThroughOpensTouchesAndCopiesOfItsFile)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "settings.data";
    const fs::path stop = dir.Path() / "stop";
    const std::string first = FileState{'a', std::size_t{7} << 20}.Bytes();
    const std::string second = FileState{'b', first.size()}.Bytes();
    std::ofstream(path, std::ios::binary) << first;

    testsupport::ChildProcess reader([&] {
        int whole = 0;
        int refused = 0;
        int torn = 0;
        std::string bytes;
        for (int n = 0; !fs::exists(stop); ++n) {
            const ReadStatus status = platform::ReadWholeFile(path, bytes);
            if (status == ReadStatus::Changed)
                ++refused;
            else if (status == ReadStatus::Ok && (bytes == first || bytes == second))
                ++whole;
            else
                ++torn;
            if (n == 0 && ::write(STDOUT_FILENO, "reading\n", 8) != 8)
                return 2;
        }
        const std::string counts = "whole " + std::to_string(whole) + " refused " + std::to_string(refused) + " torn " +
                                   std::to_string(torn) + "\n";
        return ::write(STDOUT_FILENO, counts.data(), counts.size()) == static_cast<ssize_t>(counts.size()) && torn == 0
                   ? 0
                   : 3;
    });
    ASSERT_TRUE(reader.WaitForOutput("reading", kBound)) << reader.Stderr();
    for (int n = 0; n < 3; ++n)
        ASSERT_EQ(::kill(reader.Pid(), SIGURG), 0);

    // Each opens the file for writing first without waiting, as touch does:
    // EWOULDBLOCK says that a read held its lease, which the open has now
    // broken. The others then open it as they always do, waiting for the read.
    enum class Writer { OpenAndClose, Touch, CopyOver };
    const std::pair<Writer, const char*> writers[] = {
        {Writer::OpenAndClose, "open for writing and close"},
        {Writer::Touch, "touch"},
        {Writer::CopyOver, "copy over"},
    };
    struct stat file {};
    ASSERT_EQ(::stat(path.c_str(), &file), 0);
    const auto leaseHeld = [&] {
        // Paced by the reads: a lease is held for a moment of each.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (!LeaseHeldOn(file.st_ino))
            if (std::chrono::steady_clock::now() >= until)
                return false;
        return true;
    };
    for (const auto& [writer, name] : writers) {
        SCOPED_TRACE(name);
        const int flags = O_WRONLY | O_CLOEXEC | (writer == Writer::CopyOver ? O_TRUNC : 0);
        int broken = 0;
        const auto end = std::chrono::steady_clock::now() + kBound;
        for (int n = 0;
             broken < 3 && !reader.WaitForExit(std::chrono::milliseconds(0)) && std::chrono::steady_clock::now() < end;
             ++n) {
            leaseHeld();
            int fd = ::open(path.c_str(), flags | O_NONBLOCK);
            if (fd < 0 && errno == EWOULDBLOCK)
                ++broken;
            if (writer == Writer::Touch) {
                if (fd < 0)
                    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
                else
                    ASSERT_EQ(::futimens(fd, nullptr), 0);
            } else if (fd < 0) {
                fd = ::open(path.c_str(), flags);
                ASSERT_GE(fd, 0);
            }
            if (writer == Writer::CopyOver) {
                const std::string& bytes = n % 2 == 0 ? second : first;
                ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            }
            if (fd >= 0)
                ::close(fd);
        }
        // The reads really held leases that these writers broke.
        EXPECT_GT(broken, 0);
    }
    for (int n = 0; n < 3; ++n)
        ASSERT_EQ(::kill(reader.Pid(), SIGURG), 0);

    std::ofstream(stop) << "";
    EXPECT_EQ(reader.WaitForExit(kBound), 0) << "-1: ended by a signal; " << reader.Stdout() << reader.Stderr();
    EXPECT_NE(reader.Stdout().find(" torn 0\n"), std::string::npos) << reader.Stdout();
}

// A file cut, lengthened or written over in place at the same size while it is
// read is refused, never taken torn: a read that is taken is one whole state.
TEST(FileIo, AFileThatChangesWhileItIsReadIsRefused)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "image.SSW";
    const FileState first{'a', std::size_t{4} << 20};
    const struct {
        const char* name;
        FileState other;
    } cases[] = {
        {"cut", {'a', std::size_t{256} << 10}},
        {"lengthened", {'a', std::size_t{6} << 20}},
        {"written over at the same size", {'b', first.size}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(WriteState(fd, first));
        // Another process changes the file over and over while this one reads;
        // it holds the file open for writing, so no read gets a lease.
        testsupport::ChildProcess changer([&] {
            for (int n = 0;; ++n) {
                if (!WriteState(fd, n % 2 == 0 ? c.other : first))
                    return 2;
                ::usleep(50); // the reads get their turn at the file
            }
        });
        ::close(fd);
        ASSERT_TRUE(changer.Started());
        int refused = 0;
        for (int round = 0; round < 8; ++round) {
            std::string bytes;
            const ReadStatus status = platform::ReadWholeFile(path, bytes, platform::kMaxReadFileSize, kLongSettle);
            if (status == ReadStatus::Changed) {
                EXPECT_TRUE(bytes.empty());
                ++refused;
                continue;
            }
            ASSERT_EQ(status, ReadStatus::Ok);
            const bool whole = bytes == first.Bytes() || bytes == c.other.Bytes();
            EXPECT_TRUE(whole) << "a torn read of " << Describe(bytes);
        }
        changer.Stop(SIGKILL, kBound);
        // The reads met the writes: a file never still for the settle time is refused.
        EXPECT_GT(refused, 0);
    }
}

// A write in progress is mostly over after a moment: a file that changed while
// it was read is read again, and taken once it stays as it is.
TEST(FileIo, AFileThatChangedWhileItWasReadIsReadAgain)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "settings.data";
    const FileState before{'a', std::size_t{4} << 20};
    const FileState after{'b', std::size_t{4} << 20};
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteState(fd, before));
    // A writer busy for a moment, much shorter than the reader's waits, that
    // leaves the file in its last state.
    testsupport::ChildProcess changer([&] {
        if (::write(STDOUT_FILENO, "busy\n", 5) != 5)
            return 2;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(15);
        for (int n = 0; std::chrono::steady_clock::now() < end; ++n)
            if (!WriteState(fd, n % 2 == 0 ? after : before))
                return 2;
        return WriteState(fd, after) ? 0 : 2;
    });
    ::close(fd);
    ASSERT_TRUE(changer.WaitForOutput("busy", kBound));
    std::string bytes;
    EXPECT_EQ(platform::ReadWholeFile(path, bytes), ReadStatus::Ok);
    EXPECT_EQ(changer.WaitForExit(kBound), 0);
    EXPECT_TRUE(bytes == after.Bytes() || bytes == before.Bytes()) << "a torn read of " << Describe(bytes);
}

} // namespace
} // namespace whole_file_read_test
